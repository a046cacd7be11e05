/*
 * Builds the table of player levels in force and answers questions about XP, charger tiers and
 * unlocks from it. Each group of variants yields one level or none; these are sorted, cut at the
 * last level and kept until a change of experiments marks them stale, and the next GetPlayerLevels
 * call rebuilds them. The unlock cache is a second layer derived from that table, so a change of
 * experiments has to drop both. Some methods take a level number and others a position, which is
 * one lower for the same level.
 */
#include "game/casino/player_account_levels.h"

#include "game/account/player_account_data.h"
#include "game/config/config_registration.h"
#include "game/config/zevod_game_config.h"
#include "game/core/global_events.h"
#include "game/online/experimentation_manager.h"
#include "game/tutorials/unlockables_database.h"

namespace Tarv::BQY {

using Velvorn::Game::Common::ZevodGameConfig;

REGISTER_CONFIG_TYPE(PlayerAccountLevels);

static std::string DescribeExperimentVariant(int index, const PlayerLevelData& variant) {
    const Ref<ExperimentationManager> experiments = ExperimentationManager::Instance();
    const int required = variant.experimentRequiredValue;
    const bool isOn = experiments->IsOn(variant.experimentKey);
    const int value = experiments->GetFeatureValue(variant.experimentKey, ExperimentVariant::AnyValue);
    const bool needsValue = required != ExperimentVariant::AnyValue;
    // Each variant is judged alone here, so several can read ACTIVE at once; GetActiveVariant
    // takes the first match in list order.
    const bool matches = !needsValue || value == required;
    return Format("  [{0}] EXPERIMENT '{1}' (Level {2})\n"
                  "      - Experiment ON: {3}\n"
                  "      - Required Value: {4}\n"
                  "      - Current Value: {5}\n"
                  "      - Value Matches: {6}\n"
                  "      - ACTIVE: {7}\n",
                  index, variant.experimentKey, variant.playerLevel, isOn,
                  needsValue ? ToString(required) : "Not Required", value, matches, isOn && matches);
}

// Uses the database's own rule, so that a level's unlocks compare equal to keys normalised there.
std::string PlayerLevelData::NormalizeString(const std::string& input) {
    return UnlockablesDatabase::Normalize(input);
}

PlayerAccountLevels::Level PlayerAccountLevels::PlayerLevelVariants::GetActiveVariant() const {
    const Level active = ActiveVariantOf(variants);
    // A non-null result means that the list isn't empty, which is what makes front() valid here.
    if (active && active == variants.front())
        Log::Info("PlayerAccountLevels: Selected control variant (Level {0})", active->playerLevel);
    return active;
}

std::string PlayerAccountLevels::PlayerLevelVariants::GetVariantSelectionDebugInfo() const {
    if (variants.empty() || !ExperimentVariant::ExperimentsAreRunning())
        return "No variants or ExperimentationManager available";

    std::string text = Format("Variant Selection Debug Info (Total variants: {0}):\n", variants.size());
    for (int index = 0; index < Count(variants); ++index) {
        if (!variants[index])
            text += Format("  [{0}] NULL variant\n", index);
        else if (IsControlVariant(index))
            text += Format("  [{0}] CONTROL variant (Level {1})\n", index, variants[index]->playerLevel);
        else
            text += DescribeExperimentVariant(index, *variants[index]);
    }
    const Level chosen = GetActiveVariant();
    return text + Format("Selected Variant: {0} (Level {1})\n",
                         chosen && !chosen->experimentKey.empty() ? chosen->experimentKey : "Control",
                         chosen ? ToString(chosen->playerLevel) : "");
}

ConfigValue<PlayerAccountLevels> PlayerAccountLevels::Current() {
    if (!ZevodGameConfig::Exists())
        return {};
    return ZevodGameConfig::Instance()->PlayerLevels.Current();
}

void PlayerAccountLevels::Initialize() {
    Log::Info("Initializing PlayerAccountLevels - Registering UnlockChecker");
    Dispose(); // A table can come into force more than once.
    unlockCache = std::make_unique<UnlockCache>(*this);
    UnlockablesDatabase::RegisterUnlockChecker(this);
    // Removing first keeps it to one subscription however often this runs.
    GlobalEvents::Instance().onExperimentsInitialized.RemoveAll(this);
    GlobalEvents::Instance().onExperimentsInitialized.Add(this, &PlayerAccountLevels::HandleExperimentChanged);
    RegeneratePlayerLevelsCache();
}

void PlayerAccountLevels::Dispose() {
    UnlockablesDatabase::UnregisterUnlockChecker(this);
}

// Only marks things stale; the rebuild waits for the next GetPlayerLevels call. The unlock set has
// to go too, because it is reused by position alone and would not notice that the levels beneath
// it had changed.
void PlayerAccountLevels::HandleExperimentChanged() {
    areLevelsUpToDate = false;
    if (unlockCache)
        unlockCache->Invalidate();
}

// While experiments can't be asked, every group gives null, so the table comes out empty and still
// counts as up to date. It stays so until HandleExperimentChanged marks it stale or this method is
// called again.
void PlayerAccountLevels::RegeneratePlayerLevelsCache() {
    std::vector<Level> active;
    for (const PlayerLevelVariants& group : playerLevelData) {
        if (Level level = group.GetActiveVariant())
            active.push_back(std::move(level));
    }
    // Sorting has to come before the cut below, which drops whatever follows the first level
    // flagged as last. Groups authored as 3 (last), 1, 4, 2 leave 1, 2, 3.
    SortBy(active, [](const Level& level) { return level->playerLevel; });

    cachedPlayerLevels.clear();
    for (const Level& level : active) {
        // The unlock cache reads only the normalised keys, so a level has to pass here before it
        // can unlock anything.
        level->NormalizeUnlockKeys();
        cachedPlayerLevels.push_back(level);
        if (level->isLastLevel)
            break;
    }
    areLevelsUpToDate = true;
    Log::Info("PlayerAccountLevels: Regenerated player levels cache with {0} levels up to last level based on active "
              "experiments",
              cachedPlayerLevels.size());
}

const std::vector<PlayerAccountLevels::Level>& PlayerAccountLevels::GetPlayerLevels() {
    if (!areLevelsUpToDate)
        RegeneratePlayerLevelsCache();
    return cachedPlayerLevels;
}

std::vector<std::shared_ptr<PlayerAccountLevels::PlayerLevelWrapper>> PlayerAccountLevels::GetPlayerLevelsWrapped() {
    return Mapped(GetPlayerLevels(), [](const Level& level) { return std::make_shared<PlayerLevelWrapper>(level); });
}

PlayerAccountLevels::Level PlayerAccountLevels::GetLevelForPlayerLevel(int playerLevel) {
    const Level* found = FindFirst(GetPlayerLevels(), [=](const Level& it) { return it->playerLevel == playerLevel; });
    return found ? *found : nullptr;
}

// The player's level serves as a position and so lands on the next level's record: at level 3,
// levels[3] is level 4, and its levelReq is the XP to reach. At the top of the table there is no
// such position and the answer is false.
bool PlayerAccountLevels::IsReadyToLevelUp() {
    const PlayerAccountData& account = PlayerAccountData::Instance();
    const std::vector<Level>& levels = GetPlayerLevels();
    const int64_t next = account.GetPlayerLevel();
    return IsValidIndex(levels, next) && account.GetPlayerXP() >= levels[next]->levelReq;
}

int PlayerAccountLevels::GetNextLevelRequirement(int64_t currentLevel) {
    const std::vector<Level>& levels = GetPlayerLevels();
    if (IsValidIndex(levels, currentLevel))
        return levels[currentLevel]->levelReq;
    Log::Warning("Attempted to get next level requirement for level {0} but max level is {1}", currentLevel,
                 Count(levels) - 1);
    // An empty table has no last level to fall back on, hence the 0.
    return levels.empty() ? 0 : levels.back()->levelReq;
}

bool PlayerAccountLevels::IsLastLevel(int playerLevel) {
    const std::vector<Level>& levels = GetPlayerLevels();
    return !levels.empty() && levels.back()->playerLevel == playerLevel;
}

// Adds up the requirements of the levels up to and including the target: with 0, 100 and 250 for
// levels 1 to 3, level 3 gives 350. A target above the table gives the sum of all of it, and a sum
// too large for an int saturates instead of wrapping.
int PlayerAccountLevels::CalculateTotalXpForLevel(int targetPlayerLevel) {
    int total = 0;
    for (const Level& level : GetPlayerLevels()) {
        if (level->playerLevel <= targetPlayerLevel)
            total = SaturatingAdd(total, level->levelReq);
    }
    return total;
}

int PlayerAccountLevels::GetCurrentChargerTier() {
    const int64_t reached = PlayerAccountData::Instance().GetPlayerLevel();
    int tier = 0;
    for (const Level& level : GetPlayerLevels()) {
        // Taking the highest tier so far lets a level leave its tier at 0 without lowering the
        // player's: tiers 0, 1, 0 give 1 at level 3.
        if (level->playerLevel <= reached)
            tier = std::max(tier, level->chargerTier);
    }
    return tier;
}

std::string PlayerAccountLevels::GetTextKey(int position) {
    const std::vector<Level>& levels = GetPlayerLevels();
    if (!IsValidIndex(levels, position) || levels[position]->tutorials.empty())
        return "";
    return levels[position]->tutorials.front();
}

bool PlayerAccountLevels::CheckUnlock(const std::string&, const std::string& normalizedKey, std::string* logBuilder) {
    GetPlayerLevels();
    // A check can come before Initialize has made the cache.
    if (!unlockCache)
        unlockCache = std::make_unique<UnlockCache>(*this);
    // The cache wants a position, not a level: at level 5 it is asked for position 4, which covers
    // the records of levels 1 to 5.
    return unlockCache->IsUnlocked(normalizedKey, PlayerAccountData::Instance().GetPlayerLevel() - 1, logBuilder);
}

// The unlock cache

bool PlayerAccountLevels::UnlockCache::IsUnlocked(const std::string& normalizedKey, int64_t playerLevel,
                                                  std::string* logBuilder) {
    RebuildCache(playerLevel);
    if (!cachedUnlockedItems->contains(normalizedKey))
        return false;
    if (logBuilder) {
        const std::vector<Level>& levels = parent.GetPlayerLevels();
        for (int position = 0; position < Count(levels); ++position) {
            if (!Contains(levels[position]->normalizedUnlocks, normalizedKey))
                continue;
            *logBuilder += Format("Player Level {0} >= Required Level {1} (index {2})", playerLevel,
                                  levels[position]->playerLevel, position);
            break;
        }
    }
    return true;
}

void PlayerAccountLevels::UnlockCache::RebuildCache(int64_t playerLevel) {
    // Both tests are needed. After Invalidate the stored position is -1, which is also what a
    // player at level 0 asks for, so the position alone could pass off a missing set as a current
    // one.
    if (cachedUnlockedItems && playerLevel == cachedPlayerLevel)
        return;
    std::unordered_set<std::string> unlocked;
    const std::vector<Level>& levels = parent.GetPlayerLevels();
    // A position past the table's end takes in the whole table, and a negative one leaves the set
    // empty.
    for (int64_t position = 0; position <= playerLevel && position < std::ssize(levels); ++position)
        unlocked.insert(levels[position]->normalizedUnlocks.begin(), levels[position]->normalizedUnlocks.end());
    cachedUnlockedItems = std::move(unlocked);
    cachedPlayerLevel = playerLevel;
}

void PlayerAccountLevels::UnlockCache::Invalidate() {
    cachedUnlockedItems.reset();
    cachedPlayerLevel = -1;
}

} // namespace Tarv::BQY
