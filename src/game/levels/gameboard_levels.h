#pragma once

#include "game/account/awards.h"
#include "game/config/config_value.h"
#include "game/hub/scene_events.h"

namespace Velvorn::Game::Common {

/// One way to play a level of the goal-and-moves mode.
struct GameboardLevelData {
    FIELDS(experimentKey, experimentRequiredValue, gameMode, gameboardLevel, resourcesLevelNumber, CascadeMultiplier,
           headerText, levelImage, levelDescription, jsonEntry, TutorialEvents, boundaryScale, boundaryPosition,
           stringEntry, isLastLevel)

    /// Empty for the control; otherwise the experiment that brings this variant into play.
    std::string experimentKey;
    /// Unless -1, the experiment's value must be this too.
    int experimentRequiredValue = -1;
    GameMode gameMode = GameMode::Traditional;
    /// The number that orders the levels and that the player sees.
    int gameboardLevel = 0;
    /// The level file ("Levels/{0}") that the board and its goals come from; below 1, that is `gameboardLevel`.
    int resourcesLevelNumber = 1;
    float CascadeMultiplier = 1.0f;
    std::string headerText;
    Ref<Sprite> levelImage;
    std::string levelDescription;
    /// The level as a level file's text; without it, the level cannot be loaded by its group's name.
    std::string jsonEntry;
    /// Gameplay tutorial steps started when the level loads.
    std::vector<std::string> TutorialEvents;
    Vector3 boundaryScale{1, 1, 1};
    Vector3 boundaryPosition{0, 0, 0};
    std::string stringEntry;
    /// The sequence of levels ends with the first level, in number order, that carries this.
    bool isLastLevel = false;
};

} // namespace Velvorn::Game::Common

namespace Tarv::BQY {

/// The levels of the goal-and-moves mode. Each is a group of variants, of which the experiments choose one.
class GameboardLevels : public Object, public IInitializable {
public:
    using GameboardLevelData = Velvorn::Game::Common::GameboardLevelData;

    /// One level: its control first, then variants that experiments bring into play.
    struct GameboardLevelVariants {
        FIELDS(variantsGroupName, variants)

        std::string variantsGroupName = "Variants";
        /// Entries may be null.
        std::vector<std::shared_ptr<GameboardLevelData>> variants;

        /// The first experiment variant whose experiment is on (with the required value), else the control. Null
        /// without variants or before the experiments have started.
        const GameboardLevelData* GetActiveVariant() const;
        static bool IsControlVariant(int index) { return index == 0; }
        static bool IsExperimentVariant(int index) { return index > 0; }
        std::string GetVariantSelectionDebugInfo() const;
    };

    FIELDS(gameboardLevelData, unusedPlaceholder)

    /// Null until the game's configuration has loaded.
    static GameboardLevels* Current();

    void Initialize() override;
    void Dispose() {}
    void HandleExperimentChanged() { _areLevelsUpToDate = false; }
    void RegenerateGameboardLevelsCache();
    void ManuallyRegenerateCache();

    /// The active variant of each level, by number, up to the last level.
    const std::vector<GameboardLevelData>& GetGameboardLevels() const;
    const GameboardLevelData* GetLevelForGameboardLevel(int gameboardLevel) const;
    const GameboardLevelData* GetCurrentLevelData(int currentLevel) const {
        return GetLevelForGameboardLevel(currentLevel);
    }
    /// The active variant of the first group of that name (case matters) that has a level text.
    const GameboardLevelData* GetLevelByVariantsGroupName(std::string_view variantsGroupName) const;

    std::string GetJsonEntryForLevel(int gameboardLevel) const;
    std::string GetStringEntryForLevel(int gameboardLevel) const;
    std::string GetHeaderTextForLevel(int gameboardLevel) const;
    std::string GetLevelDescriptionForLevel(int gameboardLevel) const;
    Ref<Sprite> GetLevelImageForLevel(int gameboardLevel) const;

    std::string CacheStatus() const;
    std::string DebugInfo() const;
    void PrintDebugInfo() const;

    std::vector<GameboardLevelVariants> gameboardLevelData;
    std::string unusedPlaceholder = "No unused configuration data at this time";

private:
    void EnsureCache() const;
    void RebuildCache() const;

    // The cache follows the experiments, so const look-ups may rebuild it.
    mutable std::optional<std::vector<GameboardLevelData>> _cachedGameboardLevels;
    mutable bool _areLevelsUpToDate = false;
};

/// What completing each area of the level mode pays.
class GameboardLevelsAreaRewards {
public:
    struct AreaRewardEntry {
        FIELDS(AreaKey, Rewards)

        /// The area's key in letters and digits, followed by "AreaRewards".
        std::string AreaKey = "DuvuvoZezeviAreaRewards";
        std::shared_ptr<AwardSet> Rewards = std::make_shared<AwardSet>();
    };

    FIELDS(Entries)

    /// Null until the game's configuration has loaded.
    static GameboardLevelsAreaRewards* Current();

    /// The set of the first entry whose key matches, ignoring case.
    std::shared_ptr<AwardSet> TryGetRewards(std::string_view areaKey) const;

    std::vector<AreaRewardEntry> Entries;
};

} // namespace Tarv::BQY
