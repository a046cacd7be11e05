/*
 * Answers which casinos are unlocked and which of their levels are finished, and drives the
 * hand-over of the first casino to a new player. The answers come from the casino database, the
 * level config and the account's flags. StartPlayerProfileTutorial reads those flags to pick the
 * next step, and the upgrade routine it may start runs on the component given to Initialize, which
 * therefore has to come first. Two flags held only in memory keep a step from starting twice in
 * one run. The remaining functions print reports or change progress directly for testing.
 */
#include "game/levels/casino_testing_helper.h"

#include "engine/scene/register.h"
#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/casino/casino_database.h"
#include "game/casino/casino_manager.h"
#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "game/hub/game_manager.h"
#include "game/hub/icons_database.h"
#include "game/levels/area_progress.h"
#include "game/levels/gameboard_levels.h"

namespace Tarv::BQY {

REGISTER_COMPONENT(CasinoTestingInitializer);

// Offers this component as the host for the upgrade routine. While no live host is known,
// StartUpgradeRoutine only logs an error.
void CasinoTestingInitializer::Start() {
    Log::Info("CasinoTestingInitializer: Initializing casino testing helper");
    CasinoTestingHelper::Initialize(Ref<Component>(this));
}

namespace CasinoTestingHelper {

namespace {

// Both prefixes already end in "Level", so a number is added directly: "VoreDadoziLevel" and 3
// give "VoreDadoziLevel3".
constexpr const char* FirstAreaPrefix = "VoreDadoziLevel";
constexpr const char* SecondAreaPrefix = "DuvuvoZezeviLevel";
// Saved in the account by the upgrade routine along with the free building level, and read by
// StartPlayerProfileTutorial to tell an interrupted hand-over from one that has not begun.
constexpr const char* HandedOverKey = "tutorial-casino-handed-over";
constexpr int MaxAreaLevels = GameboardLevelsAreaRewardsHelper::MaxAreaLevels;

bool isInitialized = false;
Ref<Component> hostInstance;
// What the completion flow started in this process: the hand-over of the tutorial casino, the automatch tutorial.
bool handOverStarted = false;
// Neither of the two is saved or set back to false. After a relaunch both are false again, and the
// account's flags alone decide where the flow goes on.
bool automatchStarted = false;

Ref<CasinoDatabase> Casinos() {
    return CasinoDatabase::Exists() ? CasinoDatabase::Instance() : nullptr;
}

std::shared_ptr<CasinoDataElement> CasinoWithKey(const std::string& key) {
    const Ref<CasinoDatabase> casinos = Casinos();
    return casinos && !key.empty() ? casinos->TryFind<CasinoDataElement>(key) : nullptr;
}

// Looks up a casino by its place in play order, where 0 is the tutorial casino. Null covers a
// missing database, an index out of range and a key that has no casino, so callers need only one
// test.
std::shared_ptr<CasinoDataElement> CasinoAt(int index) {
    const Ref<CasinoDatabase> casinos = Casinos();
    if (!casinos || !IsValidIndex(casinos->CasinoOrder(), index))
        return nullptr;
    return CasinoWithKey(casinos->CasinoOrder()[index]);
}

// False without a level config too, so a scan that stops at the first missing group ends at once
// in that case.
bool HasGroup(const std::string& name) {
    const GameboardLevels* levels = GameboardLevels::Current();
    return levels && levels->GetLevelByVariantsGroupName(name);
}

std::vector<std::string> AreaLevelsOf(const CasinoDataElement& casino) {
    return GetCasinoAreaLevelNames(casino.key, casino.casinoName);
}

/// What a casino must have for the first-casino flow to reach a player: its key, or its display name cleaned of
/// spaces and quotes, which is how the game names casinos.
std::string CleanName(std::string name) {
    // "Vore Dadozi" becomes "VoreDadozi". Other marks, such as hyphens, stay, which sets this
    // apart from RemoveNonAlphanumericHelper.
    std::erase_if(name, [](char letter) { return letter == ' ' || letter == '\'' || letter == '"'; });
    return name;
}

// Uses the manager without a test, as do the two wrappers below. Callers check
// CasinoManager::Exists() first.
Task<bool> ShowCasino(int position) {
    return CasinoManager::Instance()->ShowCasino(position);
}

void RefreshCasinoViews() {
    CasinoManager::Instance()->RefreshViews();
}

/// The developer upgrade of a building, free of charge.
Task<> UpgradeBuildingBypassingCost(std::shared_ptr<CasinoDataElement> casino, int buildingIndex) {
    return CasinoManager::Instance()->TryUpgradeBuilding(std::move(casino), buildingIndex, nullptr, true);
}

// The caller's name goes into the error, so the log shows which entry point found no host. The
// routine waits several times, so it needs a living component to run on.
void StartUpgradeRoutine(std::string_view caller) {
    const Ref<Component> host = Host();
    if (!host) {
        return Log::Error("{0}: no CasinoTestingInitializer hosts the casino upgrade routine; it does not start",
                          caller);
    }
    host->StartRoutine(TestTutorialCasinoUpgradeCoroutine());
}

} // namespace

void Initialize(const Ref<Component>& host) {
    // The host lives with its scene: once that is gone, the next scene's initializer takes its place.
    if (isInitialized && hostInstance)
        return;
    hostInstance = host;
    // A null host leaves the helper uninitialized, so a later call with a real component still
    // takes effect.
    isInitialized = static_cast<bool>(host);
    Log::Info("CasinoTestingHelper: Initialized");
}

// Gives an empty reference once the host's component is gone, so callers can test the result
// directly.
Ref<Component> Host() {
    return hostInstance ? hostInstance : Ref<Component>();
}

// Writes the two flags that IsLevelCompleted reads. Since either one alone makes a level count as
// finished, passing false has to reach both: a flag left true would keep the level completed.
void MarkAreaLevelCompleted(const std::string& key, bool completed) {
    PlayerAccountData::Instance().SetBool(key, completed);
    PlayerAccountData::Instance().SetBool("GameboardLevelCompleted_" + key, completed);
    DebugLogs::Add("GameboardLevels", "💾 Save Completion | group='{0}' | completed={1}", key, completed);
}

bool IsAreaLevelCompleted(const std::string& key) {
    return GameboardLevelsAreaRewardsHelper::IsLevelCompleted(key);
}

std::string RemoveSpacesHelper(std::string_view text) {
    return GameboardLevelsAreaRewardsHelper::RemoveSpaces(text);
}

std::string RemoveNonAlphanumericHelper(std::string_view text) {
    return GameboardLevelsAreaRewardsHelper::RemoveNonAlphanumeric(text);
}

int ExtractNumericSuffix(std::string_view name) {
    return GameboardLevelsAreaRewardsHelper::ExtractNumericSuffix(name);
}

// Collects a casino's levels under more names than GetAreaVariantGroupNames does. It joins the
// groups of all name forms instead of stopping at the first form that has some, and it accepts the
// suffix "Area" as well as "Level". The two functions can therefore give different lists, and
// different completion counts, for the same casino.
std::vector<std::string> GetCasinoAreaLevelNames(const std::string& casinoKey, const std::string& casinoName) {
    const GameboardLevels* levels = GameboardLevels::Current();
    if (!levels || casinoKey.empty())
        return {};
    std::vector<std::string> candidates;
    for (const std::string& source : {casinoKey, casinoName}) {
        // The key "VoreDadozi" with the name "Vore Dadozi" leaves two candidates: the key, whose
        // three forms are the same, and the name as it is. The name's cleaned forms repeat the key
        // and are dropped.
        for (const std::string& form : {source, RemoveNonAlphanumericHelper(source), RemoveSpacesHelper(source)}) {
            if (!form.empty() && !Contains(candidates, form))
                candidates.push_back(form);
        }
    }
    std::vector<std::string> keys;
    for (const std::string& candidate : candidates) {
        for (const char* suffix : {"Level", "Area"}) {
            // Numbers without a group are passed over, so a gap does not hide the levels after it.
            // Two candidates cost 2 * 2 * 50 = 200 look-ups.
            for (int number = 1; number <= MaxAreaLevels; ++number) {
                std::string key = Format("{0}{1}{2}", candidate, suffix, number);
                if (!Contains(keys, key) && levels->GetLevelByVariantsGroupName(key))
                    keys.push_back(std::move(key));
            }
        }
    }
    // The scan leaves the keys grouped by candidate and suffix; sorting brings them into order by
    // number. "VoreDadoziLevel1" and "VoreDadoziArea1" both have the number 1 and count as two
    // levels.
    SortBy(keys, [](const std::string& key) { return ExtractNumericSuffix(key); });
    return keys;
}

int CountCompletedCasinoLevels(const std::vector<std::string>& keys) {
    return static_cast<int>(std::ranges::count_if(keys, IsAreaLevelCompleted));
}

// Finds the first unfinished level after a prefix. With levels 1 to 5 configured and 1 and 2
// finished, it gives number 3. The empty result has several meanings: no config, no level 1, or
// nothing left before the first missing number.
std::optional<std::string> GetNextAreaLevelKeyDynamic(const std::string& prefix) {
    if (!GameboardLevels::Current()) {
        Log::Warning(
            "CasinoTestingHelper: ZevodGameConfig.Instance.GameboardLevels.Current is null, cannot dynamically "
            "scan " +
            prefix + " levels");
        return std::nullopt;
    }
    for (int number = 1; number <= MaxAreaLevels; ++number) {
        std::string key = prefix + ToString(number);
        // The first missing number ends the scan, unlike in GetCasinoAreaLevelNames, so levels are
        // reached here only while their numbers run on from 1 without a gap.
        if (!HasGroup(key))
            return std::nullopt;
        if (!IsAreaLevelCompleted(key))
            return key;
    }
    return std::nullopt;
}

std::optional<std::string> GetNextVoreDadoziLevelKey() {
    return GetNextAreaLevelKeyDynamic(FirstAreaPrefix);
}

std::optional<std::string> GetNextDuvuvoZezeviLevelKey() {
    return GetNextAreaLevelKeyDynamic(SecondAreaPrefix);
}

// Goes by the completion flags alone, with both ends included. It does not ask whether a level is
// configured, so the caller must pass a range that exists. A range with first above last gives no
// key.
std::optional<std::string> GetNextAreaLevelKey(const std::string& prefix, int first, int last) {
    for (int number = first; number <= last; ++number) {
        std::string key = prefix + ToString(number);
        if (!IsAreaLevelCompleted(key))
            return key;
    }
    return std::nullopt;
}

// The tutorial casino is whichever comes first in play order. The result is empty when there is no
// database or no casino, and a key that is not empty therefore shows that the database was there.
std::string FindTutorialCasinoKey() {
    const Ref<CasinoDatabase> casinos = Casinos();
    return casinos && !casinos->CasinoOrder().empty() ? casinos->CasinoOrder().front() : "";
}

// Having no next level counts as finished here, so the unlock test comes first: a locked or
// missing casino gives false whatever its levels say.
bool AllVoreDadoziLevelsCompleted() {
    const auto first = CasinoAt(0);
    if (!first || !first->IsUnlocked())
        return false;
    const std::optional<std::string> next = GetNextVoreDadoziLevelKey();
    return !next || next->empty();
}

bool IsDuvuvoZezeviUnlocked() {
    const auto second = CasinoAt(1);
    return second && second->IsUnlocked();
}

// The unlock test keeps a locked second casino from counting as finished when the scan finds no
// next level.
bool AllDuvuvoZezeviLevelsCompleted() {
    return IsDuvuvoZezeviUnlocked() && !GetNextDuvuvoZezeviLevelKey();
}

// Looks at levels only, not at whether the casino is unlocked. Failures of any kind give false, so
// false can also mean that the answer could not be found; the log tells the cases apart.
bool IsCasinoFullyCompleted(int casinoIndex) {
    try {
        const Ref<CasinoDatabase> casinos = Casinos();
        if (!casinos || !IsValidIndex(casinos->CasinoOrder(), casinoIndex)) {
            Log::Warning("✏️ CasinoTestingHelper: Invalid casino index {0} or CasinoDatabase unavailable", casinoIndex);
            return false;
        }
        const std::string& key = casinos->CasinoOrder()[casinoIndex];
        const auto casino = CasinoWithKey(key);
        if (!casino) {
            Log::Warning("✏️ CasinoTestingHelper: No casino found for key '{0}' at index {1}", key, casinoIndex);
            return false;
        }
        const std::vector<std::string> names = AreaLevelsOf(*casino);
        // A casino without levels counts as completed here, while IsAreaFullyCompleted gives false
        // for an area without levels. Swapping one for the other changes the result for such
        // casinos.
        if (names.empty()) {
            Log::Info("✏️ CasinoTestingHelper: No levels configured for casino '" + casino->casinoName +
                      "' - considering completed");
            return true;
        }
        const int completed = CountCompletedCasinoLevels(names);
        Log::Info("✏️ CasinoTestingHelper: Casino '{0}' (index {1}) completion: {2}/{3} = {4}", casino->casinoName,
                  casinoIndex, completed, names.size(), completed == Count(names));
        return completed == Count(names);
    } catch (const std::exception& error) {
        Log::Error("✏️ CasinoTestingHelper: Error checking casino completion for index {0}: {1}", casinoIndex, error);
        return false;
    }
}

// Two finished levels of five give "2/5". "0/0" stands for a missing casino, a casino without
// levels and an error alike.
std::string GetCasinoCompletionProgress(int casinoIndex) {
    try {
        const auto casino = CasinoAt(casinoIndex);
        if (!casino)
            return "0/0";
        const std::vector<std::string> names = AreaLevelsOf(*casino);
        return names.empty() ? "0/0" : Format("{0}/{1}", CountCompletedCasinoLevels(names), names.size());
    } catch (const std::exception&) {
        return "0/0";
    }
}

namespace {

/// The display name of the first unlocked casino, in the order given, with a level left.
std::string FirstPendingCasinoName(const std::vector<std::string>& order, bool verbose) {
    // The order passed in decides what "first" means: play order gives the earliest casino, the
    // reversed order the latest. Both public look-ups share this loop, and only the earliest one
    // asks for the detailed log.
    for (const std::string& key : order) {
        const auto casino = CasinoWithKey(key);
        if (verbose)
            Log::Info("🔍 Examining casino '{0}'", key);
        if (!casino || !casino->IsUnlocked()) {
            if (verbose)
                Log::Info("🔍   skipped: {0}", casino ? "locked" : "missing");
            continue;
        }
        const std::vector<std::string> names = AreaLevelsOf(*casino);
        if (verbose)
            Log::Info("🔍   levels: {0}", Join(", ", names));
        // With no levels, 0 < 0 would not pick this casino either; leaving here also skips its
        // completion log.
        if (names.empty())
            continue;
        const int completed = CountCompletedCasinoLevels(names);
        if (verbose) {
            Log::Info("🔍   completion: {0}/{1}", completed, names.size());
            for (const std::string& name : names)
                Log::Info("🔍     {0}: {1}", name, IsAreaLevelCompleted(name) ? "completed" : "pending");
        }
        if (completed < Count(names)) {
            if (verbose)
                Log::Info("🔍   found: '{0}'", casino->casinoName);
            return casino->casinoName;
        }
    }
    return "";
}

} // namespace

std::string GetEarliestUnlockedCasinoWithPendingAreaLevelsName() {
    try {
        const Ref<CasinoDatabase> casinos = Casinos();
        if (!casinos || casinos->CasinoOrder().empty()) {
            Log::Info("🔍 GetEarliestUnlockedCasinoWithPendingAreaLevelsName: Database not available");
            return "";
        }
        // An empty string means that nothing is pending, but a pending casino whose display name
        // is empty gives the same result.
        std::string name = FirstPendingCasinoName(casinos->CasinoOrder(), true);
        if (name.empty())
            Log::Info("🔍 GetEarliestUnlockedCasinoWithPendingAreaLevelsName: No casino found with pending levels");
        return name;
    } catch (const std::exception& error) {
        Log::Warning("GetEarliestUnlockedCasinoWithPendingAreaLevelsName ▶ Exception: " + std::string(error.what()));
        return "";
    }
}

std::string GetLatestUnlockedCasinoWithPendingAreaLevelsName() {
    const Ref<CasinoDatabase> casinos = Casinos();
    if (!casinos)
        return "";
    // A copy, because the list is reversed in place and the database's play order must stay as it
    // is.
    std::vector<std::string> order = casinos->CasinoOrder();
    std::ranges::reverse(order);
    return FirstPendingCasinoName(order, false);
}

// An empty list does not prove that the casino is finished: a locked or unknown casino gives one
// too. After an exception, the levels gathered so far are returned.
std::vector<std::string> GetIncompleteAreaLevelsForCasino(const std::string& casinoKey) {
    std::vector<std::string> incomplete;
    try {
        const auto casino = CasinoWithKey(casinoKey);
        if (!casino || !casino->IsUnlocked())
            return incomplete;
        for (const std::string& name : AreaLevelsOf(*casino)) {
            if (!IsAreaLevelCompleted(name))
                incomplete.push_back(name);
        }
    } catch (const std::exception& error) {
        Log::Warning("GetIncompleteAreaLevelsForCasino ▶ Exception: " + std::string(error.what()));
    }
    return incomplete;
}

// Turns a position in play order into a key and leaves the rest to the overload above. A position
// out of range gives an empty list.
std::vector<std::string> GetIncompleteAreaLevelsForCasino(int casinoIndex) {
    const Ref<CasinoDatabase> casinos = Casinos();
    if (!casinos || !IsValidIndex(casinos->CasinoOrder(), casinoIndex))
        return {};
    return GetIncompleteAreaLevelsForCasino(casinos->CasinoOrder()[casinoIndex]);
}

// Counts levels, not casinos: two unlocked casinos with 2 and 3 levels left give 5. Locked casinos
// add nothing, because their list comes back empty.
int CountIncompleteAreaLevelsAcrossUnlockedCasinos() {
    try {
        const Ref<CasinoDatabase> casinos = Casinos();
        if (!casinos)
            return 0;
        int count = 0;
        for (const std::string& key : casinos->CasinoOrder())
            count += Count(GetIncompleteAreaLevelsForCasino(key));
        return count;
    } catch (const std::exception& error) {
        Log::Warning("CountIncompleteAreaLevelsAcrossUnlockedCasinos ▶ Exception: " + std::string(error.what()));
        return 0;
    }
}

// Counts casinos, not levels: two unlocked casinos with 2 and 3 levels left give 2. A casino
// without levels is not counted, since 0 < 0 is false.
int CountUnlockedCasinosWithPendingAreaLevels() {
    try {
        const Ref<CasinoDatabase> casinos = Casinos();
        if (!casinos)
            return 0;
        int count = 0;
        for (const std::string& key : casinos->CasinoOrder()) {
            const auto casino = CasinoWithKey(key);
            if (!casino || !casino->IsUnlocked())
                continue;
            const std::vector<std::string> names = AreaLevelsOf(*casino);
            if (CountCompletedCasinoLevels(names) < Count(names))
                ++count;
        }
        return count;
    } catch (const std::exception& error) {
        Log::Warning("CountUnlockedCasinosWithPendingAreaLevels ▶ Exception: " + std::string(error.what()));
        return 0;
    }
}

// Goes by the casinos after the first; the first one's own state is not looked at. Without a
// database the answer is true, and IsAnyCasinoUnlockedBeyondFirst then gives false.
bool AreNoCasinosUnlocked() {
    const Ref<CasinoDatabase> casinos = Casinos();
    if (!casinos)
        return true;
    for (int index = 1; index < Count(casinos->CasinoOrder()); ++index) {
        if (const auto casino = CasinoAt(index); casino && casino->IsUnlocked())
            return false;
    }
    return true;
}

bool IsAnyCasinoUnlockedBeyondFirst() {
    return !AreNoCasinosUnlocked();
}

// Adds the test of the first casino that AreNoCasinosUnlocked leaves out, so a missing database
// gives false here.
bool AreOnlyFirstCasinoUnlocked() {
    const auto first = CasinoAt(0);
    return first && first->IsUnlocked() && AreNoCasinosUnlocked();
}

std::optional<std::string> GetLatestEligibleCasinoKey() {
    const Ref<CasinoDatabase> casinos = Casinos();
    if (!casinos || casinos->CasinoOrder().empty())
        return std::nullopt;
    const std::vector<std::string>& order = casinos->CasinoOrder();
    // Searches from the end of play order for the furthest unlocked casino.
    for (int index = Count(order) - 1; index >= 0; --index) {
        const auto casino = CasinoAt(index);
        if (!casino || !casino->IsUnlocked())
            continue;
        // The third casino and later ones are held back until the second casino's levels are
        // finished. With four casinos unlocked and a level left in the second, the result is
        // order[1]; once that level is finished, it is order[3]. An index of at least 2 also
        // guarantees that order[1] exists.
        if (index >= 2 && !AllDuvuvoZezeviLevelsCompleted())
            return order[1];
        return order[index];
    }
    return std::nullopt;
}

// Builds the icon's name from the cleaned key, so "Vore Dadozi" asks for
// "VoreDadozi-SagaTowerActive". A missing icon database, a missing sprite and an exception all end
// in a log entry and null, which callers must expect.
Ref<Sprite> GetCasinoSagaTowerActiveSprite(const std::string& areaKey) {
    if (areaKey.empty()) {
        Log::Warning("CasinoTestingHelper.GetCasinoSagaTowerActiveSprite: areaKey is null or empty");
        return nullptr;
    }
    try {
        const std::string iconName = CleanName(areaKey) + "-SagaTowerActive";
        const Ref<IconsDatabase> icons =
            GameManagerVavuzZevod3::Exists() ? GameManagerVavuzZevod3::Instance()->iconsDatabase : nullptr;
        if (const Ref<Sprite> sprite = icons ? icons->GetSprite(iconName, IconsDatabase::Cartoon) : nullptr) {
            Log::Info("🎨 CasinoTestingHelper: Found SagaTowerActive sprite '" + iconName + "' for area '" + areaKey +
                      "'");
            return sprite;
        }
        Log::Warning("🎨 CasinoTestingHelper: Could not find SagaTowerActive sprite '" + iconName + "' for area '" +
                     areaKey + "'");
    } catch (const std::exception& error) {
        Log::Error("🎨 CasinoTestingHelper: Error loading SagaTowerActive sprite for '" + areaKey +
                   "': " + error.what());
    }
    return nullptr;
}

void BroadcastCurrentCasinoInfo() {
    Log::Info("✏️ CasinoTestingHelper: Broadcasting current casino info via static method");
    CasinoManager::StaticBroadcastCasinoInfo();
}

// True while a level 1 player has enough XP for the next level and the current casino is one of
// the first two. The tutorial flow uses it as the sign that the first level-up is due but has not
// been taken; once the level rises to 2, it is false.
bool IsLevelUpThreshold() {
    const Ref<CasinoDatabase> casinos = Casinos();
    if (!PlayerAccountData::Exists() || !casinos || casinos->CasinoOrder().empty())
        return false;
    const PlayerAccountData& account = PlayerAccountData::Instance();
    const int64_t level = account.GetPlayerLevel();
    const int64_t xp = account.GetPlayerXP();
    const int requirement = account.GetNextLevelRequirement();
    const auto current = casinos->GetCurrentCasino();
    const std::string casino = current ? current->casinoName : "";
    // Casinos are named for players ("Vore Dadozi"), and keyed without the spaces.
    const std::string clean = CleanName(casino);
    const std::vector<std::string>& order = casinos->CasinoOrder();
    // The current casino's cleaned display name is compared with keys, so "Vore Dadozi" matches
    // the key "VoreDadozi". The empty test covers a missing current casino, and the size test
    // guards order[1].
    const bool inFirstCasinos = !clean.empty() && (clean == order[0] || (order.size() > 1 && clean == order[1]));
    const bool result = level == 1 && xp >= requirement && inFirstCasinos;
    Log::Info("IsLevelUpThreshold: Level={0}, XP={1}/{2}, Casino={3}, Result={4}", level, xp, requirement, casino,
              result);
    return result;
}

// Any one of the six signs is enough. They are read into variables first, not joined in one
// condition, so that the log shows each value even when an earlier one already settles the answer.
bool IsCasinoTutorialCompleted() {
    const PlayerAccountData& account = PlayerAccountData::Instance();
    const bool save2 = account.TryGetBool("FTUE_TutorialSave2", false);
    const bool threshold = IsLevelUpThreshold();
    const bool profileBegin = account.TryGetBool("player-profile-begin", false);
    const bool firstZevod = account.TryGetBool("hasCompletedFirstSuggestedZevod", false);
    const bool firstGameboard = account.TryGetBool("first-gameboard-started", false);
    const bool checkpoint = account.TryGetBool("building-tutorial-started-checkpoint-complete", false);
    DebugLogs::Add("Tutorial", "building-tutorial-started-checkpoint-complete: {0}", checkpoint);
    DebugLogs::Add("Tutorial", "FTUE_TutorialSave2: {0}", save2);
    DebugLogs::Add("Tutorial", "IsLevelUpThreshold: {0}", threshold);
    DebugLogs::Add("Tutorial", "player-profile-begin: {0}", profileBegin);
    DebugLogs::Add("Tutorial", "hasCompletedFirstSuggestedZevod: {0}", firstZevod);
    DebugLogs::Add("Tutorial", "first-gameboard-started: {0}", firstGameboard);
    const bool completed = save2 || threshold || profileBegin || firstZevod || firstGameboard || checkpoint;
    DebugLogs::Add("Tutorial", completed ? "Casino tutorial considered completed" : "Casino tutorial not completed");
    return completed;
}

// Acts rather than answers: it hides the object once the tutorial counts as completed. Otherwise
// the object is left as it is and is not switched on.
void DoesCasinoTutorialNeedToBeCompleted(const Ref<SceneObject>& sceneObject) {
    if (IsCasinoTutorialCompleted() && sceneObject)
        sceneObject->SetActive(false);
}

// Puts the account into the state in which the hand-over begins. "ftue-first-casino-completed" has
// to be true, because StartPlayerProfileTutorial goes no further without it. "automatch-complete"
// and "player-profile-pt2-completed", which the same function reads, are not reset here.
void SetupTutorialFlags(bool a, bool b, bool c) {
    PlayerAccountData& account = PlayerAccountData::Instance();
    account.SetBool("automatch", false);
    account.SetBool("ftue-first-casino-completed", true);
    account.SetBool("ftue-first-casino-completed2", b);
    account.SetBool("player-profile-part1-completed", c);
    for (const char* key :
         {"ftue-player-profile-completed", "ftue-player-profile-completed2", "ftue-player-profile-shown",
          "player-leveled-up", "last-oasis-completed", "casino-upgrade-tutorial-completed"})
        account.SetBool(key, false);
    Log::Info("✏️ CasinoTestingHelper: Tutorial flags set up (a={0}, b={1}, c={2})", a, b, c);
}

void SetupTutorialBuildingLevelUpScenario() {
    const std::string key = FindTutorialCasinoKey();
    if (key.empty())
        return Log::Error("✏️Could not find Tutorial Casino in the database");
    // The account holds the farthest casino by its display name.
    const auto casino = CasinoWithKey(key);
    // Casinos() needs no test here, because the key was not empty and so came from an existing
    // database.
    Casinos()->SetFarthestUnlockedCasino(casino ? casino->casinoName : key);
    Log::Info("✏️ CasinoTestingHelper: The tutorial casino is '{0}'", key);
    Log::Info("✏️ CasinoTestingHelper: Farthest unlocked casino set to the tutorial casino");
}

// Picks one of three continuations from the account's flags. At the level-up threshold it resumes
// a hand-over that was already recorded, or else begins a new one. Below the threshold it starts
// the automatch tutorial, provided that the profile's second part is finished. The recorded case
// must be tested first, or a relaunch would begin the hand-over again.
void StartPlayerProfileTutorial() {
    const PlayerAccountData& account = PlayerAccountData::Instance();
    Log::Info("✏️ StartPlayerProfileTutorial STEP 1: automatch-complete={0}",
              account.TryGetBool("automatch-complete", false));
    if (account.TryGetBool("automatch-complete", false))
        return;
    Log::Info("✏️ StartPlayerProfileTutorial STEP 2: ftue-first-casino-completed={0}",
              account.TryGetBool("ftue-first-casino-completed", false));
    if (!account.TryGetBool("ftue-first-casino-completed", false))
        return;
    const bool threshold = IsLevelUpThreshold();
    Log::Info("✏️ StartPlayerProfileTutorial STEP 3: level-up threshold={0}", threshold);
    if (threshold && account.TryGetBool(HandedOverKey, false)) {
        // A relaunch during the hand-over gives neither its flags nor its free level again: the profile goes on where
        // it was, and the auto-match learnt before it is not taught again.
        handOverStarted = true;
        // SetupTutorialFlags stored false under this key when the hand-over began, so the value
        // has to be put back.
        PlayerAccountData::Instance().SetBool("automatch", true);
        const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Ready();
        if (manager && !account.TryGetBool("player-profile-pt2-completed", false))
            manager->StartGameplayTutorialHelperMethod("Control", "player-profile", false, 0);
        return;
    }
    if (threshold) {
        const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Ready();
        const Ref<SceneObject> building = manager ? manager->GetRegisteredGameObject("CanvasBuilding") : nullptr;
        // Comes before anything is written: without the canvas neither the account nor
        // handOverStarted changes, and a later return to the board can try again.
        if (!building)
            return Log::Error("✏️CasinoTestingHelper.StartPlayerProfileTutorial ERROR: CanvasBuilding not found!");
        Log::Info("✏️ StartPlayerProfileTutorial STEP 4: showing CanvasBuilding");
        building->SetActive(true);
        Log::Info("✏️ StartPlayerProfileTutorial STEP 5: resetting the tutorial flags");
        SetupTutorialFlags(false, false, false);
        Log::Info("✏️ StartPlayerProfileTutorial STEP 6: making the tutorial casino current");
        SetupTutorialBuildingLevelUpScenario();
        Log::Info("✏️ StartPlayerProfileTutorial STEP 7: starting the upgrade routine");
        // Set before the routine starts, since the routine spreads over several waits and the
        // board may come back in the meantime.
        handOverStarted = true;
        StartUpgradeRoutine("StartPlayerProfileTutorial");
        return;
    }
    if (!account.TryGetBool("automatch-complete", false) && account.TryGetBool("player-profile-pt2-completed", false)) {
        const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Ready();
        // Leaving here keeps automatchStarted false, so the step can still start on a later call.
        if (!manager)
            return;
        // The redo sets the player back to level 1 to show the first level-up: only for a player who never had it, as
        // it would pay that level's rewards again and take away what was earned since.
        if (account.GetPlayerLevel() < 2) {
            Log::Info("✏️ StartPlayerProfileTutorial STEP 8: redoing the level-up panel");
            manager->RedoPlayerLevelUpPanel();
        }
        Log::Info("✏️ StartPlayerProfileTutorial STEP 9: starting the automatch tutorial");
        automatchStarted = true;
        manager->StartGameplayTutorialHelperMethod("Control", "automatch", false, 1);
    }
}

// Meant to be called repeatedly. A player at the threshold gets the hand-over on the first call
// and nothing on the next. Once the level-up has ended the threshold and the profile's second part
// is finished, a further call starts the automatch tutorial. With both steps started, calls have
// no effect for the rest of the run.
void StartPlayerProfileTutorialWhenBoardIsBack() {
    const PlayerAccountData& account = PlayerAccountData::Instance();
    if ((handOverStarted && automatchStarted) || account.TryGetBool("automatch-complete", false) ||
        !account.TryGetBool("ftue-first-casino-completed", false))
        return;
    // At the threshold only the hand-over can be due, below it only the automatch tutorial, so
    // each branch tests its own flag.
    if (IsLevelUpThreshold()) {
        if (handOverStarted)
            return;
    } else if (automatchStarted || !account.TryGetBool("player-profile-pt2-completed", false)) {
        // The level-up ends the threshold; the automatch tutorial follows the profile's second part.
        return;
    }
    StartPlayerProfileTutorial();
}

// Shows the tutorial casino, refreshes the views and raises its last building by a free upgrade,
// waiting for each task to finish before going on. Leaving early is possible up to the upgrade:
// without a casino key or a manager, the routine ends before the hand-over is recorded.
Routine TestTutorialCasinoUpgradeCoroutine() {
    Log::Info("✏️ Upgrade routine STEP 1: tutorial flags");
    SetupTutorialFlags(false, false, false);
    const std::string key = FindTutorialCasinoKey();
    Log::Info("✏️ Upgrade routine STEP 2: tutorial casino '{0}'", key);
    if (key.empty()) {
        Log::Error("✏️CasinoTestingHelper: Could not find Tutorial Casino!");
        co_return;
    }
    const std::shared_ptr<CasinoDataElement> casino = CasinoWithKey(key);
    const Ref<CasinoDatabase> casinos = Casinos();
    // The -1 makes the routine skip the showing step when there is no database.
    const int position = casinos ? IndexOf(casinos->CasinoOrder(), key) : -1;
    Log::Info("✏️ Upgrade routine STEP 3: showing the casino at position {0}", position);
    if (CasinoManager::Exists() && position >= 0) {
        Task<bool> shown = ShowCasino(position);
        Log::Info("✏️ Upgrade routine STEP 4: waiting for the casino view");
        // The lambda refers to a local variable of the routine. That holds across the wait because
        // a coroutine's locals live in its frame, not on the stack.
        co_await Until([&shown] { return shown.IsDone(); });
        Log::Info("✏️ Upgrade routine STEP 5: casino view ready");
        co_await Seconds(0.1f);
        Log::Info("✏️ Upgrade routine STEP 6: casino view settled");
    }
    // Four buildings give index 3. A casino without buildings, or no casino at all, gives -1,
    // which skips the upgrade below.
    const int lastBuilding = casino ? Count(casino->Buildings) - 1 : -1;
    Log::Info("✏️ Upgrade routine STEP 7: last building {0}, level {1}", lastBuilding,
              casino && lastBuilding >= 0 ? casino->GetBuildingLevel(lastBuilding) : 0);
    // The showing step above can be left out, but the refresh and the upgrade both need the
    // manager, so the routine ends here without it.
    if (!CasinoManager::Exists()) {
        Log::Error("✏️ERROR: CasinoManager.Instance is null!");
        co_return;
    }
    Log::Info("✏️ Upgrade routine STEP 8: refreshing the views");
    RefreshCasinoViews();
    Log::Info("✏️ Upgrade routine STEP 9: waiting");
    co_await Seconds(0.1f);
    Log::Info("✏️ Upgrade routine STEP 10: upgrading building {0} without cost", lastBuilding);
    if (casino && lastBuilding >= 0) {
        // Recorded with the free level, which the upgrade stores at once.
        PlayerAccountData::Instance().SetBool(HandedOverKey, true);
        Task<> upgrade = UpgradeBuildingBypassingCost(casino, lastBuilding);
        // Requested after both the flag and the upgrade call, so that the save can hold the two
        // together. If the flag were missing after a relaunch at the threshold, the hand-over
        // would run again and give another free level.
        GlobalEvents::Instance().onRequestImmediateSave.Invoke();
        Log::Info("✏️ Upgrade routine STEP 11: waiting for the upgrade");
        co_await Until([&upgrade] { return upgrade.IsDone(); });
        Log::Info("✏️ Upgrade routine STEP 12: upgrade done");
        co_await Seconds(0.5f);
        Log::Info("✏️ Upgrade routine STEP 13: settled after the upgrade");
    }
    Log::Info("✏️ Upgrade routine STEP 14: level-up threshold={0}", IsLevelUpThreshold());
    Log::Info("✏️ Upgrade routine STEP 15: done");
}

// Finishes the first casino's levels and opens the second casino. The steps can be repeated:
// levels already finished are only counted, and the unlock is skipped once the second casino is
// open.
void AutoCompleteVoreDadoziAreaLevels() {
    try {
        // This is the flag that GrantedKey gives for "VoreDadozi". Setting it before the levels
        // are marked keeps the area from turning up as a pending reward.
        PlayerAccountData::Instance().SetBool("VoreDadoziAreaRewardGranted", true);
        if (!GameboardLevels::Current())
            return Log::Error(
                "🎰 AutoCompleteVoreDadoziAreaLevels: ZevodGameConfig.Instance.GameboardLevels.Current is "
                "null");
        std::vector<std::string> keys;
        // Stops at the first missing number, as GetNextAreaLevelKeyDynamic does, so the same
        // levels are marked that the other scans by this prefix look at.
        for (int number = 1; number <= MaxAreaLevels && HasGroup(FirstAreaPrefix + ToString(number)); ++number)
            keys.push_back(FirstAreaPrefix + ToString(number));
        if (keys.empty())
            return Log::Warning("🎰 AutoCompleteVoreDadoziAreaLevels: No VoreDadoziLevel configurations found in "
                                "ZevodGameConfig");
        int previously = 0;
        int newly = 0;
        for (const std::string& key : keys) {
            if (IsAreaLevelCompleted(key)) {
                ++previously;
            } else {
                MarkAreaLevelCompleted(key, true);
                ++newly;
            }
        }
        Log::Info("🎰 AutoCompleteVoreDadoziAreaLevels: {0} found, {1} previously completed, {2} newly completed",
                  keys.size(), previously, newly);
        const Ref<CasinoDatabase> casinos = Casinos();
        // Only while the second casino is locked, so a player who is further on keeps the farthest
        // casino already stored.
        if (!IsDuvuvoZezeviUnlocked() && casinos && casinos->CasinoOrder().size() > 1) {
            const auto second = CasinoAt(1);
            casinos->SetFarthestUnlockedCasino(second ? second->casinoName : casinos->CasinoOrder()[1]);
            if (CasinoManager::Exists())
                RefreshCasinoViews();
        }
        Log::Info("🎰 AutoCompleteVoreDadoziAreaLevels: Completed");
        PrintVoreDadoziCompletionStatus();
    } catch (const std::exception& error) {
        Log::Error("🎰 AutoCompleteVoreDadoziAreaLevels: Exception occurred: " + std::string(error.what()));
    }
}

// Begins the hand-over without asking for the threshold or the account's flags. A missing canvas
// is logged but does not stop it, whereas StartPlayerProfileTutorial gives up at that point.
void ForcePlayerProfileTutorial() {
    const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Ready();
    const Ref<SceneObject> building = manager ? manager->GetRegisteredGameObject("CanvasBuilding") : nullptr;
    if (!building)
        Log::Error("CasinoTestingHelper: CanvasBuilding not found!");
    else
        building->SetActive(true);
    SetupTutorialFlags(false, false, false);
    SetupTutorialBuildingLevelUpScenario();
    StartUpgradeRoutine("ForcePlayerProfileTutorial");
}

// Only the farthest unlocked casino is set back. Completion flags of levels and granted rewards
// stay in the account, so levels finished before still count.
void ResetCasinoProgressUpToTutorialCasino() {
    const std::string key = FindTutorialCasinoKey();
    if (key.empty())
        return;
    const auto casino = CasinoWithKey(key);
    Casinos()->SetFarthestUnlockedCasino(casino ? casino->casinoName : key);
    if (CasinoManager::Exists())
        RefreshCasinoViews();
}

void LogCompletedCasinos() {
    const Ref<CasinoDatabase> casinos = Casinos();
    std::string report = "=== Casino Completion Report ===\n";
    int completed = 0;
    const int total = casinos ? Count(casinos->CasinoOrder()) : 0;
    for (int index = 0; index < total; ++index) {
        const auto casino = CasinoAt(index);
        if (!casino) {
            report += Format("[{0}] <null casino>\n", index);
            continue;
        }
        // Locked casinos are included, and a casino without levels counts as completed, so the
        // total can be higher than the number of casinos that were played through.
        const bool done = IsCasinoFullyCompleted(index);
        completed += done ? 1 : 0;
        report +=
            Format("[{0}] {1} - Unlocked={2}, Completed={3}\n", index, casino->casinoName, casino->IsUnlocked(), done);
    }
    report += Format("Completed: {0}/{1}", completed, total);
    // Passed as an argument and not as the format text, so a brace in a casino's name cannot be
    // taken for a placeholder.
    Log::Info("{0}", report);
}

void PrintVoreDadoziCompletionStatus() {
    std::string report;
    int found = 0;
    int completed = 0;
    for (int number = 1; number <= MaxAreaLevels; ++number) {
        const std::string key = FirstAreaPrefix + ToString(number);
        // Ends the list at the first missing number, so the summary covers the same levels as
        // GetNextVoreDadoziLevelKey.
        if (!HasGroup(key))
            break;
        ++found;
        const bool done = IsAreaLevelCompleted(key);
        completed += done ? 1 : 0;
        report += Format("🎰 {0}: {1}\n", key, done ? "✅ Completed" : "❌ Not completed");
    }
    report += Format("🎰 Summary: {0}/{1} Zoza Zezuvo levels completed\n", completed, found);
    report += Format("🎰 Second casino unlocked: {0}\n", IsDuvuvoZezeviUnlocked());
    report += Format("🎰 AllVoreDadoziLevelsCompleted: {0}", AllVoreDadoziLevelsCompleted());
    Log::Info("{0}", report);
}

// Gathers the values that the tutorial flow depends on into one log entry and changes none of
// them. The casino part is left out when the database is missing or empty.
void PrintDebugInfo() {
    const PlayerAccountData& account = PlayerAccountData::Instance();
    std::string report = "=== CasinoTestingHelper Debug Info ===\n";
    report += Format("Level-up threshold: {0}\n", IsLevelUpThreshold());
    report += Format("Coins: {0}\n", account.TryGetLong("currency-coins", 0));
    report += Format("Moves: {0}\n", account.TryGetLong("currency-moves", 0));
    for (const char* flag : {"automatch", "automatch-complete", "ftue-first-casino-completed",
                             "ftue-first-casino-completed2", "player-profile-part1-completed",
                             "player-profile-pt2-completed", "ftue-player-profile-completed", "FTUE_TutorialSave2"})
        report += Format("{0}: {1}\n", flag, account.TryGetBool(flag, false));
    report += Format("Player level: {0}, XP: {1}/{2}\n", account.GetPlayerLevel(), account.GetPlayerXP(),
                     account.GetNextLevelRequirement());
    if (const Ref<CasinoDatabase> casinos = Casinos(); casinos && !casinos->CasinoOrder().empty()) {
        if (const auto current = casinos->GetCurrentCasino()) {
            for (int index = 0; index < Count(current->Buildings); ++index)
                report += Format("- Building {0}: Level {1}/{2}\n", index, current->GetBuildingLevel(index),
                                 current->Buildings[index].MaxLevel());
        }
        report += Format("Farthest unlocked casino: {0}\n", casinos->FarthestUnlockedCasino());
        for (int index = 0; index < Count(casinos->CasinoOrder()); ++index) {
            if (const auto casino = CasinoAt(index))
                report += Format("[{0}] {1}: unlocked={2}, progress={3}\n", index, casino->casinoName,
                                 casino->IsUnlocked(), GetCasinoCompletionProgress(index));
        }
    }
    Log::Info("{0}", report);
}

// Marks a single level per call: the lowest unfinished one of the first unlocked casino that has
// any left. Repeated calls thus walk through the casinos in play order until the result is false.
// The reward flag is not touched.
bool AdvanceNextEligibleCasinoLevel() {
    try {
        const Ref<CasinoDatabase> casinos = Casinos();
        if (!GameboardLevels::Current() || !casinos) {
            Log::Info("AdvanceNextEligibleCasinoLevel ▶ Missing config or casino database");
            return false;
        }
        for (const std::string& key : casinos->CasinoOrder()) {
            const auto casino = CasinoWithKey(key);
            if (!casino || !casino->IsUnlocked())
                continue;
            std::vector<std::string> keys;
            for (int number = 1; number <= MaxAreaLevels; ++number) {
                // Only names made from the key and "Level" are tried, so levels that
                // GetCasinoAreaLevelNames finds through the display name or the suffix "Area" are
                // not advanced. Gaps are passed over: with 1 to 3 finished and no 4, number 5 is
                // next.
                if (HasGroup(key + "Level" + ToString(number)))
                    keys.push_back(key + "Level" + ToString(number));
            }
            SortBy(keys, [](const std::string& level) { return ExtractNumericSuffix(level); });
            for (const std::string& level : keys) {
                if (IsAreaLevelCompleted(level))
                    continue;
                MarkAreaLevelCompleted(level, true);
                Log::Info("AdvanceNextEligibleCasinoLevel ▶ Marked completed: " + level + " (area='" + key + "')");
                return true;
            }
        }
        Log::Info("AdvanceNextEligibleCasinoLevel ▶ No unlocked casinos with uncompleted configured area levels found");
    } catch (const std::exception& error) {
        Log::Warning("AdvanceNextEligibleCasinoLevel ▶ Exception: " + std::string(error.what()));
    }
    return false;
}

} // namespace CasinoTestingHelper

} // namespace Tarv::BQY
