/*
 * Turns attacks between players into events on the shared GameEvents hub, with one pair of events
 * for raids and another for vault heists. A caller may hold the feature as a stored name or as the
 * enum: the text overloads translate the name and pass on to the enum overloads, which build the
 * event data and invoke the hub. Nothing is kept between calls, and a std::exception raised on the
 * way ends in the log instead of reaching the caller.
 */
#include "game/minigames/attacks/social_attack_analytics.h"

#include "game/core/debug_logs.h"
#include "game/core/game_events.h"
#include "game/online/game_analytics_events.h"

namespace Tarv {

namespace {
constexpr const char* LogCategory = "SocialAttackAnalytics";
using namespace BQY;
} // namespace

std::string SocialAttackFeatureTypeExtensions::ToFeatureString(SocialAttackFeatureType featureType) {
    return featureType == SocialAttackFeatureType::RaidMinigame ? "RaidMinigame" : "VaultHeist";
}

// The comparison is exact, so "raidminigame" or an empty name gives VaultHeist and no error. The
// mapping is not symmetric: "CasinoCashOut" reads as a raid, which ToFeatureString then writes as
// "RaidMinigame".
SocialAttackFeatureType SocialAttackFeatureTypeExtensions::FromFeatureString(std::string_view featureString) {
    return featureString == "RaidMinigame" || featureString == "CasinoCashOut" ? SocialAttackFeatureType::RaidMinigame
                                                                               : SocialAttackFeatureType::VaultHeist;
}

bool SocialAttackFeatureTypeExtensions::IsHeistFeature(SocialAttackFeatureType featureType) {
    return featureType == SocialAttackFeatureType::VaultHeist;
}

void SocialAttackAnalyticsDispatcher::FirePlayerAttackEvent(SocialAttackFeatureType featureType,
                                                            const std::string& opponentId, int64_t goldCollected,
                                                            int64_t goldLostByTarget, bool playerInitiated) {
    // Both building the data and running the listeners sit inside the try, so a listener that
    // throws costs a log line and not the caller's remaining steps.
    try {
        GameEvents& hub = GameEvents::Instance();
        if (featureType == SocialAttackFeatureType::RaidMinigame)
            hub.onRaidPlayerAttack.Invoke(std::make_shared<RaidPlayerAttackEventData>(
                opponentId, goldCollected, goldLostByTarget, playerInitiated));
        else
            hub.onHeistPlayerAttack.Invoke(std::make_shared<HeistPlayerAttackEventData>(
                opponentId, goldCollected, goldLostByTarget, playerInitiated));
    } catch (const std::exception& error) {
        DebugLogs::AddError(LogCategory, "Failed to fire player attack event: {0}", error.what());
    }
}

// The name is resolved first, so "CasinoCashOut" ends at onRaidPlayerAttack and an unknown name at
// onHeistPlayerAttack.
void SocialAttackAnalyticsDispatcher::FirePlayerAttackEvent(std::string_view featureType, const std::string& opponentId,
                                                            int64_t goldCollected, int64_t goldLostByTarget,
                                                            bool playerInitiated) {
    FirePlayerAttackEvent(SocialAttackFeatureTypeExtensions::FromFeatureString(featureType), opponentId, goldCollected,
                          goldLostByTarget, playerInitiated);
}

void SocialAttackAnalyticsDispatcher::FirePlayerAttackedEvent(SocialAttackFeatureType featureType,
                                                              const std::string& attackerId, int64_t goldLostByTarget,
                                                              bool playerInitiated) {
    // The inbox reports attacks one after another while it settles them; catching here lets the
    // next attack be reported when this one throws.
    try {
        GameEvents& hub = GameEvents::Instance();
        // The victim's events carry a single amount, the loss, where the attacker's carry both the
        // gain and the loss.
        if (featureType == SocialAttackFeatureType::RaidMinigame)
            hub.onRaidPlayerAttacked.Invoke(
                std::make_shared<RaidPlayerAttackedEventData>(attackerId, goldLostByTarget, playerInitiated));
        else
            hub.onHeistPlayerAttacked.Invoke(
                std::make_shared<HeistPlayerAttackedEventData>(attackerId, goldLostByTarget, playerInitiated));
    } catch (const std::exception& error) {
        DebugLogs::AddError(LogCategory, "Failed to fire player attacked event: {0}", error.what());
    }
}

void SocialAttackAnalyticsDispatcher::FirePlayerAttackedEvent(std::string_view featureType,
                                                              const std::string& attackerId, int64_t goldLostByTarget,
                                                              bool playerInitiated) {
    FirePlayerAttackedEvent(SocialAttackFeatureTypeExtensions::FromFeatureString(featureType), attackerId,
                            goldLostByTarget, playerInitiated);
}

} // namespace Tarv
