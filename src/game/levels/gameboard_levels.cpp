/*
 * Turns the configured groups of level variants into one ordered list of levels, with the running
 * experiments choosing one variant per group. Look-ups by number pass through EnsureCache, which
 * rebuilds the list when it is missing or marked stale; the look-up by group name reads the groups
 * directly. A change of experiments just clears the up-to-date flag, so it takes effect at the
 * next look-up. The cache and its flag are mutable, so a const call can replace the whole list.
 * Area rewards are a separate look-up by key, without a cache.
 */
#include "game/levels/gameboard_levels.h"

#include "engine/render/sprite.h"
#include "game/config/config_registration.h"
#include "game/config/zevod_game_config.h"
#include "game/core/global_events.h"
#include "game/online/experimentation_manager.h"

namespace Tarv::BQY {

using Velvorn::Game::Common::GameboardLevelData;
using Velvorn::Game::Common::ZevodGameConfig;

REGISTER_CONFIG_TYPE(GameboardLevels);
REGISTER_CONFIG_TYPE(GameboardLevelsAreaRewards);

namespace {

// A variant without a key, or whose experiment is off, is inactive whatever value it requires.
// With the experiment on, a required -1 accepts any value, while a required 2 needs the feature
// value to be 2. The default of -1 cannot equal a requirement that got past the first test, so
// falling back to it fails the match.
bool IsVariantActive(ExperimentationManager& experiments, const GameboardLevelData& variant) {
    if (variant.experimentKey.empty() || !experiments.IsOn(variant.experimentKey))
        return false;
    return variant.experimentRequiredValue == -1 ||
           experiments.GetFeatureValue<int>(variant.experimentKey, -1) == variant.experimentRequiredValue;
}

} // namespace

const GameboardLevelData* GameboardLevels::GameboardLevelVariants::GetActiveVariant() const {
    const Ref<ExperimentationManager> experiments = ExperimentationManager::Instance();
    if (variants.empty() || !experiments)
        return nullptr;
    // Starts at 1 because entry 0 is the control, which is returned below without asking about an
    // experiment. Order decides between variants: if entries 1 and 3 are both active, entry 1
    // wins.
    for (size_t index = 1; index < variants.size(); ++index) {
        if (variants[index] && IsVariantActive(*experiments, *variants[index]))
            return variants[index].get();
    }
    // A null control makes the result null, and RebuildCache then leaves the group out of the
    // list.
    return variants.front().get();
}

// Repeats the tests of IsVariantActive one by one so that each can be printed; a change to the
// rule there has to be made here too.
std::string GameboardLevels::GameboardLevelVariants::GetVariantSelectionDebugInfo() const {
    const Ref<ExperimentationManager> experiments = ExperimentationManager::Instance();
    if (variants.empty() || !experiments)
        return "No variants or ExperimentationManager available";
    std::string info = Format("Gameboard Level Variant Selection Debug Info (Total variants: {0}):\n", variants.size());
    for (size_t index = 0; index < variants.size(); ++index) {
        const std::shared_ptr<GameboardLevelData>& variant = variants[index];
        if (!variant) {
            info += Format("  [{0}] NULL variant\n", index);
        } else if (IsControlVariant(static_cast<int>(index))) {
            info += Format("  [{0}] CONTROL variant (Level {1})\n", index, variant->gameboardLevel);
        } else {
            const bool on = !variant->experimentKey.empty() && experiments->IsOn(variant->experimentKey);
            const int value =
                variant->experimentKey.empty() ? -1 : experiments->GetFeatureValue<int>(variant->experimentKey, -1);
            const bool matches = variant->experimentRequiredValue == -1 || value == variant->experimentRequiredValue;
            info += Format("  [{0}] EXPERIMENT '{1}' (Level {2})\n", index, variant->experimentKey,
                           variant->gameboardLevel);
            info += Format("      - Experiment ON: {0}\n", on);
            info += "      - Required Value: " +
                    (variant->experimentRequiredValue == -1 ? std::string("Not Required")
                                                            : ToString(variant->experimentRequiredValue)) +
                    "\n";
            info += Format("      - Current Value: {0}\n", value);
            info += Format("      - Value Matches: {0}\n", matches);
            // Each entry is tested alone, so several can print true; the first of them is the one
            // that the last line names.
            info += Format("      - ACTIVE: {0}\n", matches && on);
        }
    }
    const GameboardLevelData* active = GetActiveVariant();
    info += Format("Selected Variant: {0} (Level {1})",
                   active && !active->experimentKey.empty() ? active->experimentKey : "Control",
                   active ? ToString(active->gameboardLevel) : "");
    return info;
}

GameboardLevels* GameboardLevels::Current() {
    return ZevodGameConfig::Exists() ? ZevodGameConfig::Instance()->GameboardLevels.Current().Get() : nullptr;
}

void GameboardLevels::Initialize() {
    Log::Info("Initializing GameboardLevels");
    // Removing before adding keeps a repeated Initialize from subscribing the handler twice.
    GlobalEvents::Instance().onExperimentsInitialized.Remove(this, &GameboardLevels::HandleExperimentChanged);
    GlobalEvents::Instance().onExperimentsInitialized.Add(this, &GameboardLevels::HandleExperimentChanged);
    RebuildCache();
}

void GameboardLevels::RegenerateGameboardLevelsCache() {
    RebuildCache();
}

// Copies the active variants, sorts them by number and cuts the list after the last level: numbers
// 3, 1 and 2, with 2 marked last, leave 1 and 2. Without an ExperimentationManager each group
// yields null, so the list is empty but still counts as up to date until the experiments event
// clears the flag or a rebuild is requested.
void GameboardLevels::RebuildCache() const {
    std::vector<GameboardLevelData> active;
    for (const GameboardLevelVariants& group : gameboardLevelData) {
        if (const GameboardLevelData* variant = group.GetActiveVariant())
            active.push_back(*variant);
    }
    SortBy(active, [](const GameboardLevelData& level) { return level.gameboardLevel; });
    // This destroys the previous vector, so references and pointers into the list that were handed
    // out earlier end here.
    std::vector<GameboardLevelData>& cache = _cachedGameboardLevels.emplace();
    for (GameboardLevelData& level : active) {
        cache.push_back(std::move(level));
        // The flag is read from the cache because the local element has been moved from. Testing
        // after the push keeps the last level itself in the list.
        if (cache.back().isLastLevel)
            break;
    }
    _areLevelsUpToDate = true;
    Log::Info("GameboardLevels: Regenerated gameboard levels cache with {0} levels based on active experiments",
              cache.size());
}

void GameboardLevels::ManuallyRegenerateCache() {
    RebuildCache();
    Log::Info("Manually regenerated GameboardLevels cache");
}

// Look-ups call this before they dereference the optional; RebuildCache fills it even if only with
// an empty vector.
void GameboardLevels::EnsureCache() const {
    if (!_cachedGameboardLevels || !_areLevelsUpToDate)
        RebuildCache();
}

const std::vector<GameboardLevelData>& GameboardLevels::GetGameboardLevels() const {
    EnsureCache();
    return *_cachedGameboardLevels;
}

const GameboardLevelData* GameboardLevels::GetLevelForGameboardLevel(int gameboardLevel) const {
    EnsureCache();
    return FindFirst(*_cachedGameboardLevels,
                     [&](const GameboardLevelData& level) { return level.gameboardLevel == gameboardLevel; });
}

// Bypasses the cache, so it also finds levels beyond the last one, and its pointer leads into the
// group's own data, which a cache rebuild leaves alone.
const GameboardLevelData* GameboardLevels::GetLevelByVariantsGroupName(std::string_view variantsGroupName) const {
    for (const GameboardLevelVariants& group : gameboardLevelData) {
        if (group.variantsGroupName != variantsGroupName)
            continue;
        const GameboardLevelData* variant = group.GetActiveVariant();
        // A matching group without a usable variant does not end the search; a later group of the
        // same name can still supply the level.
        if (variant && !variant->jsonEntry.empty())
            return variant;
    }
    return nullptr;
}

// Returns a copy. An empty string means either an unknown level or one without this text; the
// getters below follow the same pattern.
std::string GameboardLevels::GetJsonEntryForLevel(int gameboardLevel) const {
    const GameboardLevelData* level = GetLevelForGameboardLevel(gameboardLevel);
    return level ? level->jsonEntry : "";
}

std::string GameboardLevels::GetStringEntryForLevel(int gameboardLevel) const {
    const GameboardLevelData* level = GetLevelForGameboardLevel(gameboardLevel);
    return level ? level->stringEntry : "";
}

std::string GameboardLevels::GetHeaderTextForLevel(int gameboardLevel) const {
    const GameboardLevelData* level = GetLevelForGameboardLevel(gameboardLevel);
    return level ? level->headerText : "";
}

std::string GameboardLevels::GetLevelDescriptionForLevel(int gameboardLevel) const {
    const GameboardLevelData* level = GetLevelForGameboardLevel(gameboardLevel);
    return level ? level->levelDescription : "";
}

Ref<Sprite> GameboardLevels::GetLevelImageForLevel(int gameboardLevel) const {
    const GameboardLevelData* level = GetLevelForGameboardLevel(gameboardLevel);
    return level ? level->levelImage : Ref<Sprite>();
}

// Skips EnsureCache so that a stale or missing cache is reported as it stands instead of being
// rebuilt by the question.
std::string GameboardLevels::CacheStatus() const {
    return Format("Levels Up To Date: {0} | Cached Count: {1}", _areLevelsUpToDate,
                  _cachedGameboardLevels ? _cachedGameboardLevels->size() : 0);
}

std::string GameboardLevels::DebugInfo() const {
    std::string info = "=== GameboardLevels Debug Info ===\n";
    info += Format("Total Variant Groups: {0}\n", gameboardLevelData.size());
    info += Format("Cache Up To Date: {0}\n", _areLevelsUpToDate);
    info += Format("Cached Levels Count: {0}\n\n", _cachedGameboardLevels ? _cachedGameboardLevels->size() : 0);
    for (const GameboardLevelVariants& group : gameboardLevelData)
        info += group.GetVariantSelectionDebugInfo() + "\n\n";
    return info;
}

void GameboardLevels::PrintDebugInfo() const {
    Log::Info("{0}", DebugInfo());
}

GameboardLevelsAreaRewards* GameboardLevelsAreaRewards::Current() {
    return ZevodGameConfig::Exists() ? ZevodGameConfig::Instance()->GameboardLevelsAreaRewards.Current().Get()
                                     : nullptr;
}

// Null when no entry matches. Otherwise the caller shares the configured set itself, so changing
// it changes the configuration.
std::shared_ptr<AwardSet> GameboardLevelsAreaRewards::TryGetRewards(std::string_view areaKey) const {
    const AreaRewardEntry* entry = FindFirst(
        Entries, [&](const AreaRewardEntry& candidate) { return EqualsIgnoreCase(candidate.AreaKey, areaKey); });
    return entry ? entry->Rewards : nullptr;
}

} // namespace Tarv::BQY
