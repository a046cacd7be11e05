/*
 * Turns a display mode into an area key, the key into an award set, and the set into rows of a
 * reward list plus a title and description. RefreshAwardsDisplay drives that path and runs on
 * enable and after the mode or manual key changes. The key comes from the field set by hand, from
 * the pending reward, or from a static search through the casino order that weighs unlock state
 * and completed levels. Results are recomputed on demand, so the panel changes only when a refresh
 * is requested.
 */
#include "game/levels/adaptor_gameboard_levels_area_rewards_source.h"

#include "engine/scene/register.h"
#include "game/account/awards.h"
#include "game/binding/adaptor_list.h"
#include "game/casino/casino_database.h"
#include "game/levels/area_progress.h"

namespace Tarv {

using namespace Tarv::BQY;
namespace Areas = GameboardLevelsAreaRewardsHelper;

REGISTER_COMPONENT(AdaptorGameboardLevelsAreaRewardsSource);
REGISTER_CALLABLE(AdaptorGameboardLevelsAreaRewardsSource, RefreshAwardsDisplay);
REGISTER_CALLABLE(AdaptorGameboardLevelsAreaRewardsSource, SetManualAreaKey);
REGISTER_CALLABLE(AdaptorGameboardLevelsAreaRewardsSource, TestCurrentAreaPreviewMode);
REGISTER_CALLABLE(AdaptorGameboardLevelsAreaRewardsSource, TestPendingRewardMode);
REGISTER_CALLABLE(AdaptorGameboardLevelsAreaRewardsSource, TestManualMode);

namespace {

// Gives null for an empty key or while the database doesn't exist, so callers need just one null
// test before reading a casino.
std::shared_ptr<CasinoDataElement> CasinoOf(const std::string& key) {
    return CasinoDatabase::Exists() && !key.empty() ? CasinoDatabase::Instance()->TryFind<CasinoDataElement>(key)
                                                    : nullptr;
}

// Builds the same form as the literals in TryGetCurrentAreaKey: the filtered casino key with
// "AreaRewards" on the end. AreaDisplayName takes that ending off again, so the two must change
// together.
std::string RewardKeyOf(const std::string& areaKey) {
    return Areas::RemoveNonAlphanumeric(areaKey) + "AreaRewards";
}

} // namespace

// --- Which area ---

std::optional<std::string> AdaptorGameboardLevelsAreaRewardsSource::TryGetCurrentAreaKey() {
    // The finished second area is tested first, because its casino is still unlocked then and the
    // branch below would go on naming it. An exception from the lookups becomes "no area" and is
    // logged whatever enableDebugLogs says, since a static method can't read that field.
    try {
        if (CasinoTestingHelper::AllDuvuvoZezeviLevelsCompleted())
            return TryGetNextUnlockedIncompleteAreaKey();
        if (CasinoDatabase::Exists()) {
            const std::vector<std::string>& order = CasinoDatabase::Instance()->CasinoOrder();
            // The size test keeps at(1) from throwing when the order holds fewer than two casinos;
            // the first area's key is then returned.
            const auto second = order.size() > 1 ? CasinoOf(order.at(1)) : nullptr;
            if (second && second->IsUnlocked())
                return "DuvuvoZezeviAreaRewards";
        }
        return "VoreDadoziAreaRewards";
    } catch (const std::exception& error) {
        Log::Info("❌ TryGetCurrentAreaKey: Exception - {0}", error.what());
        return std::nullopt;
    }
}

std::optional<std::string> AdaptorGameboardLevelsAreaRewardsSource::TryGetNextUnlockedIncompleteAreaKey() {
    if (!CasinoDatabase::Exists())
        return std::nullopt;
    // Walks in casino order, so the earliest open area with work left wins. With 3 levels, 2
    // completed gives 2 < 3 and picks the area; 3 completed moves on to the next casino.
    for (const std::string& key : CasinoDatabase::Instance()->CasinoOrder()) {
        const auto casino = CasinoOf(key);
        if (!casino || !casino->IsUnlocked())
            continue;
        const std::vector<std::string> names = Areas::GetAreaVariantGroupNames(key);
        if (!names.empty() && Areas::CountCompletedAreaLevels(names) < Count(names))
            return RewardKeyOf(key);
    }
    // Nothing open is unfinished, so the panel falls back to a finished area rather than going
    // blank.
    return TryGetLastCompletedAreaKey();
}

std::optional<std::string> AdaptorGameboardLevelsAreaRewardsSource::TryGetLastCompletedAreaKey() {
    if (!CasinoDatabase::Exists())
        return std::nullopt;
    const std::vector<std::string>& order = CasinoDatabase::Instance()->CasinoOrder();
    // Searches from the end, so "last" means furthest along the casino order, not most recently
    // finished.
    for (auto key = order.rbegin(); key != order.rend(); ++key) {
        if (!CasinoOf(*key))
            continue;
        const std::vector<std::string> names = Areas::GetAreaVariantGroupNames(*key);
        // The empty test matters here: an area without levels would compare 0 >= 0 and pass for
        // completed.
        if (!names.empty() && Areas::CountCompletedAreaLevels(names) >= Count(names))
            return RewardKeyOf(*key);
    }
    return std::nullopt;
}

std::optional<std::string> AdaptorGameboardLevelsAreaRewardsSource::GetCurrentAreaKey() const {
    // Empty results are normal: Manual gives none for an empty field, and PendingReward gives none
    // while no reward waits. RefreshAwardsDisplay picks its log message by the same mode.
    switch (rewardsMode) {
    case AreaRewardsMode::Manual: return manualAreaKey.empty() ? std::nullopt : std::optional(manualAreaKey);
    case AreaRewardsMode::PendingReward:
        if (const auto pending = Areas::TryGetPendingAreaReward())
            return pending->areaKey;
        return std::nullopt;
    case AreaRewardsMode::CurrentAreaPreview: return TryGetCurrentAreaKey();
    }
    return std::nullopt;
}

std::shared_ptr<AwardSet> AdaptorGameboardLevelsAreaRewardsSource::GetCurrentAwardSet() const {
    const auto key = GetCurrentAreaKey();
    // Starts null, so a caller gets null when there is no key to look up.
    std::shared_ptr<AwardSet> awards;
    if (key && !key->empty())
        Areas::TryGetAreaRewards(*key, awards);
    return awards;
}

// --- Showing it ---

void AdaptorGameboardLevelsAreaRewardsSource::RefreshAwardsDisplay() {
    // The early returns leave the list and texts as they were; a failed refresh doesn't clear what
    // an earlier one put there.
    const std::optional<std::string> key = GetCurrentAreaKey();
    if (!key || key->empty()) {
        switch (rewardsMode) {
        case AreaRewardsMode::PendingReward:
            return LogDebug("❌ AdaptorGameboardLevelsAreaRewardsSource: No pending area rewards found.");
        case AreaRewardsMode::Manual:
            return LogDebug("❌ AdaptorGameboardLevelsAreaRewardsSource: Manual area key '" + manualAreaKey +
                            "' is empty or invalid.");
        default: return LogDebug("❌ AdaptorGameboardLevelsAreaRewardsSource: No current area found.");
        }
    }
    std::shared_ptr<AwardSet> awards;
    if (!Areas::TryGetAreaRewards(*key, awards) || !awards)
        return LogDebug("❌ AdaptorGameboardLevelsAreaRewardsSource: No rewards found for area '" + *key +
                        "'. Check config.");
    // Null awards and those marked SkipVisual are left out of the rows only; the award set itself
    // is not changed.
    DataList shown;
    for (const std::shared_ptr<Award>& award : awards->Awards) {
        if (award && !award->SkipVisual)
            shown.push_back(award);
    }
    if (adaptorList)
        adaptorList->SetFloatingData(shown);
    else
        LogDebug("❌ AdaptorGameboardLevelsAreaRewardsSource: AdaptorList reference is null! Please assign it in the "
                 "inspector.");
    // Runs even without a list, so the texts still follow the area.
    UpdateTitleAndDescription(*key);
}

std::string AdaptorGameboardLevelsAreaRewardsSource::AreaDisplayName(const std::string& areaKey) {
    // "DuvuvoZezeviAreaRewards" becomes "DuvuvoZezevi" before the lookup, while a plain casino key
    // passes unchanged. Each pass erases one occurrence, so the loop ends. If no casino or no name
    // is found, the caller's untouched key is returned.
    std::string casinoKey = areaKey;
    for (size_t at = casinoKey.find("AreaRewards"); at != std::string::npos; at = casinoKey.find("AreaRewards"))
        casinoKey.erase(at, std::string_view("AreaRewards").size());
    const auto casino = CasinoOf(casinoKey);
    return casino && !casino->casinoName.empty() ? casino->casinoName : areaKey;
}

void AdaptorGameboardLevelsAreaRewardsSource::UpdateTitleAndDescription(const std::string& areaKey) {
    const std::string name = AreaDisplayName(areaKey);
    if (Title)
        AdaptorBase::SendText(Title, name);
    if (Description)
        AdaptorBase::SendText(Description, "Complete all levels in " + name + " to earn these rewards!");
}

void AdaptorGameboardLevelsAreaRewardsSource::SetRewardsMode(AreaRewardsMode newMode) {
    // The mode is stored before the refresh, which reads it to choose the key.
    rewardsMode = newMode;
    RefreshAwardsDisplay();
}

void AdaptorGameboardLevelsAreaRewardsSource::SetManualAreaKey(const std::string& newAreaKey) {
    // An empty key is refused and the previous one stays. An accepted key is stored in whatever
    // mode is active, but shows only in Manual mode.
    if (newAreaKey.empty())
        return Log::Info("❌ AdaptorGameboardLevelsAreaRewardsSource: Cannot set empty area key");
    manualAreaKey = newAreaKey;
    RefreshAwardsDisplay();
}

// --- Diagnostics ---

bool AdaptorGameboardLevelsAreaRewardsSource::IsProperlyConfigured() const {
    // The list alone is required; Title and Description are null-checked where they are used and
    // may stay unassigned.
    if (!adaptorList)
        Log::Info("❌ AdaptorGameboardLevelsAreaRewardsSource: AdaptorList reference is not assigned");
    return adaptorList != nullptr;
}

void AdaptorGameboardLevelsAreaRewardsSource::ValidateConfiguration() const {
    Log::Info(IsProperlyConfigured() ? "✅ AdaptorGameboardLevelsAreaRewardsSource: Configuration is valid"
                                     : "❌ AdaptorGameboardLevelsAreaRewardsSource: Configuration has issues - check "
                                       "the logs above");
}

void AdaptorGameboardLevelsAreaRewardsSource::LogCurrentState() const {
    // Preview and pending keys are worked out whatever the mode, so the log shows what the other
    // modes would select beside the current selection.
    const auto preview = TryGetCurrentAreaKey();
    const auto pending = Areas::TryGetPendingAreaReward();
    const auto key = GetCurrentAreaKey();
    const auto awards = GetCurrentAwardSet();
    Log::Info("=== AREA REWARDS SOURCE STATE ===\nObject: {0}\nMode: {1}\nManual key: {2}\nAdaptorList: {3}, Title: "
              "{4}, Description: {5}\nPreview key: {6}\nPending: {7}\nSelected: {8}\nRewards: {9}\n"
              "===========================",
              sceneObject->name, rewardsMode, manualAreaKey, adaptorList != nullptr, Title != nullptr,
              Description != nullptr, preview.value_or("none"), pending ? pending->areaKey : "none",
              key.value_or("none"), awards ? awards->ToString() : "none");
}

void AdaptorGameboardLevelsAreaRewardsSource::LogDebug(const std::string& message) const {
    // The switch silences just the messages sent through here; the direct Log::Info calls
    // elsewhere still appear.
    if (enableDebugLogs)
        Log::Info("[{0:yyyy-MM-dd HH:mm:ss}] {1}", Clock::LocalNow(), message);
}

} // namespace Tarv
