/*
 * Works out which level groups belong to a casino's area, how many of them the account marks as
 * finished, and whether the area's reward is still owed. GetAreaVariantGroupNames rebuilds the
 * group names from the casino's key or display name, and the counting, progress and reward
 * functions rest on its result. A reward goes from TryGetPendingAreaReward to TryGetAreaRewards
 * and then to MarkAreaRewardGranted; until that last call the same area is found again. The second
 * namespace keeps a separate saved level index, which the group flags do not touch.
 */
#include "game/levels/area_progress.h"

#include "game/account/awards.h"
#include "game/account/player_account_data.h"
#include "game/casino/casino_database.h"
#include "game/core/debug_logs.h"
#include "game/levels/gameboard_levels.h"

namespace Tarv::BQY {

namespace {

constexpr std::string_view Category = "AreaRewards";
// The account is read and written under this one name; under another name, the index saved so far
// would read as 0.
constexpr const char* LevelIndexKey = "SavedGameboardLevelIndex";

// Null while the database does not exist, so callers test the result before they use it.
Ref<CasinoDatabase> Casinos() {
    return CasinoDatabase::Exists() ? CasinoDatabase::Instance() : nullptr;
}

/// Null for a key that no casino has (the database's own look-up would give the first casino).
std::shared_ptr<CasinoDataElement> CasinoOf(const std::string& areaKey) {
    const Ref<CasinoDatabase> casinos = Casinos();
    return casinos && !areaKey.empty() ? casinos->TryFind<CasinoDataElement>(areaKey) : nullptr;
}

bool IsPunctuation(char32_t codePoint) {
    // The single values 0xD7 and 0xF7 are the multiplication and division signs, which lie among
    // the accented Latin letters and so need a test of their own. 0xFFFD is Unicode's replacement
    // character.
    return (codePoint >= 0x80 && codePoint <= 0xBF) || codePoint == 0xD7 || codePoint == 0xF7 ||
           (codePoint >= 0x2000 && codePoint <= 0x2BFF) || (codePoint >= 0x3000 && codePoint <= 0x303F) ||
           (codePoint >= 0xFE30 && codePoint <= 0xFE4F) || (codePoint >= 0xFF00 && codePoint <= 0xFF0F) ||
           codePoint == 0xFFFD;
}

void AddCandidate(std::vector<std::string>& candidates, const std::string& candidate) {
    // A name that comes up twice keeps its first place, since the order decides which candidate
    // wins.
    if (!candidate.empty() && !Contains(candidates, candidate))
        candidates.push_back(candidate);
}

} // namespace

namespace GameboardLevelsAreaRewardsHelper {

std::string RemoveNonAlphanumeric(std::string_view input) {
    std::string result;
    // NextCodePoint moves position on, so the loop has no step of its own.
    for (size_t position = 0; position < input.size();) {
        const char32_t codePoint = NextCodePoint(input, position);
        // std::isalnum is asked only about values below 0x80, which it accepts; above that a code
        // point stays unless IsPunctuation knows it. "Zeze's Bay 2" becomes "ZezesBay2".
        const bool keep = codePoint < 0x80 ? std::isalnum(static_cast<int>(codePoint)) != 0 : !IsPunctuation(codePoint);
        if (keep)
            AppendUtf8(result, codePoint);
    }
    return result;
}

std::string RemoveSpaces(std::string_view input) {
    std::string result(input);
    std::erase(result, ' ');
    return result;
}

// Walks back over the closing digits, then reads them forwards: "DuvuvoZezeviLevel12" gives 1,
// then 1 * 10 + 2 = 12. A name without digits at its end gives 0, which the last line lifts to 1.
int ExtractNumericSuffix(std::string_view groupName) {
    size_t start = groupName.size();
    while (start > 0 && std::isdigit(static_cast<unsigned char>(groupName[start - 1])))
        --start;
    // Capped after each digit, so the 64-bit product cannot overflow however long the run of
    // digits is.
    int64_t number = 0;
    for (size_t index = start; index < groupName.size(); ++index)
        number = std::min<int64_t>(number * 10 + (groupName[index] - '0'), std::numeric_limits<int>::max());
    return static_cast<int>(std::max<int64_t>(number, 1));
}

std::vector<std::string> AreaNameCandidates(const std::string& areaKey, CandidateOrder order) {
    std::vector<std::string> candidates;
    std::vector<std::string> sources{areaKey};
    if (const auto casino = CasinoOf(areaKey))
        sources.push_back(casino->casinoName);
    for (const std::string& source : sources) {
        if (source.empty())
            continue;
        AddCandidate(candidates, source);
        // This matters only for names with other marks besides spaces: "Zeze's Bay" then gives
        // "Zeze'sBay" before "ZezesBay". The later call adds nothing in that case, because
        // AddCandidate drops repeats.
        if (order == CandidateOrder::SpacesFirst)
            AddCandidate(candidates, RemoveSpaces(source));
        AddCandidate(candidates, RemoveNonAlphanumeric(source));
        AddCandidate(candidates, RemoveSpaces(source));
    }
    return candidates;
}

std::vector<std::string> GetAreaVariantGroupNames(const std::string& areaKey, CandidateOrder order) {
    const GameboardLevels* levels = GameboardLevels::Current();
    if (!levels || areaKey.empty())
        return {};
    // Candidates are not mixed: the first one with a configured group supplies the whole list.
    for (const std::string& candidate : AreaNameCandidates(areaKey, order)) {
        std::vector<std::string> names;
        // A missing number is passed over and does not end the search, so groups 1, 2 and 4 give
        // three names. Counting upwards is what puts the list in ascending order.
        for (int number = 1; number <= MaxAreaLevels; ++number) {
            std::string name = Format("{0}Level{1}", candidate, number);
            if (levels->GetLevelByVariantsGroupName(name))
                names.push_back(std::move(name));
        }
        if (!names.empty())
            return names;
    }
    return {};
}

// Either flag is enough. CasinoTestingHelper::MarkAreaLevelCompleted writes both, and clearing a
// level means clearing both.
bool IsLevelCompleted(const std::string& groupName) {
    const PlayerAccountData& account = PlayerAccountData::Instance();
    return account.TryGetBool(groupName, false) || account.TryGetBool("GameboardLevelCompleted_" + groupName, false);
}

int CountCompletedAreaLevels(const std::vector<std::string>& variantGroupNames) {
    return static_cast<int>(std::ranges::count_if(variantGroupNames, IsLevelCompleted));
}

// An area without configured levels does not count as complete; without the empty test, 0 of 0
// would pass and make a reward pending.
bool IsAreaFullyCompleted(const std::string& areaKey) {
    const std::vector<std::string> names = GetAreaVariantGroupNames(areaKey);
    return !names.empty() && CountCompletedAreaLevels(names) >= Count(names);
}

// A fraction in spite of the name: 3 of 4 levels give 0.75. The empty case is answered first to
// avoid dividing by zero.
float GetAreaCompletionPercentage(const std::string& areaKey) {
    const std::vector<std::string> names = GetAreaVariantGroupNames(areaKey);
    return names.empty() ? 0.0f
                         : static_cast<float>(CountCompletedAreaLevels(names)) / static_cast<float>(names.size());
}

std::optional<Area> TryFindFirstUnlockedIncompleteArea(CandidateOrder order) {
    const Ref<CasinoDatabase> casinos = Casinos();
    if (!casinos || !GameboardLevels::Current())
        return std::nullopt;
    for (const std::string& areaKey : casinos->CasinoOrder()) {
        const auto casino = CasinoOf(areaKey);
        // A locked casino is passed over and does not end the search.
        if (!casino || !casino->IsUnlocked())
            continue;
        std::vector<std::string> names = GetAreaVariantGroupNames(areaKey, order);
        if (names.empty() || CountCompletedAreaLevels(names) >= Count(names))
            continue;
        return Area{areaKey, std::move(names)};
    }
    return std::nullopt;
}

std::string GetNextUncompletedVariantsGroupForArea(const std::string& areaKey, CandidateOrder order) {
    std::vector<std::string> names = GetAreaVariantGroupNames(areaKey, order);
    if (names.empty())
        return "";
    SortBy(names, [](const std::string& name) { return ExtractNumericSuffix(name); });
    // FindFirst gives a pointer into names, so the result is copied out before the vector goes
    // away.
    const std::string* next = FindFirst(names, [](const std::string& name) { return !IsLevelCompleted(name); });
    return next ? *next : names.back();
}

// The suffix is added only when it is missing, so "Vore Dadozi" and "VoreDadoziAreaRewards" both
// give "VoreDadoziAreaRewards".
std::string RewardKey(const std::string& areaKey) {
    std::string key = RemoveNonAlphanumeric(areaKey);
    if (!key.ends_with("AreaRewards"))
        key += "AreaRewards";
    return key;
}

std::string GrantedKey(const std::string& areaKey) {
    return RemoveNonAlphanumeric(areaKey) + "AreaRewardGranted";
}

std::optional<PendingReward> TryGetPendingAreaReward() {
    const Ref<CasinoDatabase> casinos = Casinos();
    if (!casinos) {
        DebugLogs::Add(Category, "TryGetPendingAreaReward: CasinoDatabase not available");
        return std::nullopt;
    }
    const std::vector<std::string>& order = casinos->CasinoOrder();
    // Runs from the last casino to the first, so with several rewards owed the furthest area is
    // given first.
    for (auto areaKey = order.rbegin(); areaKey != order.rend(); ++areaKey) {
        if (!CasinoOf(*areaKey))
            continue;
        const std::vector<std::string> names = GetAreaVariantGroupNames(*areaKey);
        if (names.empty()) {
            DebugLogs::Add(Category, "Area '" + *areaKey + "' has no configured groups");
            continue;
        }
        if (CountCompletedAreaLevels(names) < Count(names))
            continue;
        const std::string gateKey = GrantedKey(*areaKey);
        const bool gate = PlayerAccountData::Instance().TryGetBool(gateKey, false);
        DebugLogs::Add(Category, "Completed area found '{0}' (normalized='{1}'): gateKey='{2}', gate={3}", *areaKey,
                       RemoveNonAlphanumeric(*areaKey), gateKey, gate);
        // The search itself stores nothing. It moves on to an earlier area only once
        // MarkAreaRewardGranted has set this flag.
        if (gate)
            continue;
        DebugLogs::Add(Category, "Returning pending area='{0}', totalLevels={1}", *areaKey, names.size());
        return PendingReward{*areaKey, Count(names)};
    }
    DebugLogs::Add(Category, "No pending area rewards found");
    return std::nullopt;
}

bool TryGetAreaRewards(const std::string& areaKey, std::shared_ptr<AwardSet>& awardSet) {
    // Cleared first, so that a caller's old set does not survive the early return.
    awardSet = nullptr;
    const GameboardLevelsAreaRewards* rewards = GameboardLevelsAreaRewards::Current();
    if (!rewards) {
        DebugLogs::Add(Category, "GameboardLevelsAreaRewards config is null");
        return false;
    }
    const std::string rewardKey = RewardKey(areaKey);
    awardSet = rewards->TryGetRewards(rewardKey);
    DebugLogs::Add(Category, "Lookup rewardKey='{0}', found={1}, count={2}", rewardKey, awardSet != nullptr,
                   awardSet ? awardSet->Count() : 0);
    return awardSet && awardSet->Count() > 0;
}

bool IsAreaRewardGranted(const std::string& areaKey) {
    return !areaKey.empty() && PlayerAccountData::Instance().TryGetBool(GrantedKey(areaKey), false);
}

void MarkAreaRewardGranted(const std::string& areaKey) {
    // An empty key would give the bare flag name "AreaRewardGranted", which belongs to no area.
    if (areaKey.empty())
        return;
    const std::string gateKey = GrantedKey(areaKey);
    PlayerAccountData::Instance().SetBool(gateKey, true);
    DebugLogs::Add(Category, "Marked area reward as granted: '" + gateKey + "'");
}

// Keeps play order, the reverse of the search in TryGetPendingAreaReward.
std::vector<std::string> GetPendingRewardAreas() {
    std::vector<std::string> pending;
    if (const Ref<CasinoDatabase> casinos = Casinos()) {
        for (const std::string& areaKey : casinos->CasinoOrder()) {
            if (IsAreaFullyCompleted(areaKey) && !IsAreaRewardGranted(areaKey))
                pending.push_back(areaKey);
        }
    }
    return pending;
}

std::string AreaRewardsStatus() {
    std::string status = "=== Area Rewards Status ===\n";
    const Ref<CasinoDatabase> casinos = Casinos();
    if (!casinos)
        return status + "CasinoDatabase not available";
    for (const std::string& areaKey : casinos->CasinoOrder()) {
        const auto casino = CasinoOf(areaKey);
        const std::vector<std::string> names = GetAreaVariantGroupNames(areaKey);
        const bool complete = IsAreaFullyCompleted(areaKey);
        const bool granted = IsAreaRewardGranted(areaKey);
        status += "Area: " + (casino && !casino->casinoName.empty() ? casino->casinoName : areaKey) + "\n";
        status += Format("  Groups: {0}, Completed: {1}\n", names.size(), CountCompletedAreaLevels(names));
        status += Format("  Fully Completed: {0}\n", complete);
        status += Format("  Reward Granted: {0}\n", granted);
        status += Format("  Pending: {0}\n\n", complete && !granted);
    }
    return status;
}

void LogAreaRewardsStatus() {
    DebugLogs::Add(Category, AreaRewardsStatus());
}

} // namespace GameboardLevelsAreaRewardsHelper

namespace GameboardLevelsAreaCompletionTracker {

int GetCurrentLevelIndex() {
    return PlayerAccountData::Exists() ? PlayerAccountData::Instance().TryGetInt(LevelIndexKey, 0) : 0;
}

// Negative values are stored as 0; without an account the call does nothing.
void SetCurrentLevelIndex(int levelIndex) {
    if (PlayerAccountData::Exists())
        PlayerAccountData::Instance().SetInt(LevelIndexKey, std::max(0, levelIndex));
}

void IncrementLevelIndex() {
    SetCurrentLevelIndex(GetCurrentLevelIndex() + 1);
}

// The index counts from 1, and one less counts as finished: index 4 of 10 gives 3. The clamp turns
// the -1 of an unset index into 0 and holds a larger index at maxLevels.
int GetCompletedLevelCount(int maxLevels) {
    return maxLevels < 1 ? 0 : std::clamp(GetCurrentLevelIndex() - 1, 0, maxLevels);
}

float GetProgress01(int maxLevels) {
    return maxLevels < 1 ? 0.0f : static_cast<float>(GetCompletedLevelCount(maxLevels)) / static_cast<float>(maxLevels);
}

bool IsAreaComplete(int maxLevels) {
    return maxLevels >= 1 && GetCurrentLevelIndex() >= maxLevels;
}

void ResetProgress() {
    SetCurrentLevelIndex(0);
}

} // namespace GameboardLevelsAreaCompletionTracker

} // namespace Tarv::BQY
