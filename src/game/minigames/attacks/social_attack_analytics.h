#pragma once

#include "game/core/prelude.h"

namespace Tarv {

ENUM(SocialAttackFeatureType, VaultHeist = 0, RaidMinigame = 1);

/// The feature names that attacks carry on the wire and in the inbox.
namespace SocialAttackFeatureTypeExtensions {
std::string ToFeatureString(SocialAttackFeatureType featureType);
/// "CasinoCashOut", the raid's stored name, is a raid; any name it does not know is a heist.
SocialAttackFeatureType FromFeatureString(std::string_view featureString);
bool IsHeistFeature(SocialAttackFeatureType featureType);
} // namespace SocialAttackFeatureTypeExtensions

/// Reports attacks made ("playerAttack") and suffered ("playerAttacked") on the game's event hub.
namespace SocialAttackAnalyticsDispatcher {
void FirePlayerAttackEvent(SocialAttackFeatureType featureType, const std::string& opponentId, int64_t goldCollected,
                           int64_t goldLostByTarget, bool playerInitiated);
void FirePlayerAttackEvent(std::string_view featureType, const std::string& opponentId, int64_t goldCollected,
                           int64_t goldLostByTarget, bool playerInitiated);
void FirePlayerAttackedEvent(SocialAttackFeatureType featureType, const std::string& attackerId,
                             int64_t goldLostByTarget, bool playerInitiated);
void FirePlayerAttackedEvent(std::string_view featureType, const std::string& attackerId, int64_t goldLostByTarget,
                             bool playerInitiated);
} // namespace SocialAttackAnalyticsDispatcher

} // namespace Tarv
