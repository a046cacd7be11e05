#pragma once

#include "game/core/prelude.h"

namespace Velvorn::Game::Common {
struct GameboardLevelData;
}

namespace Velvorn::Game::UI {

/// The main menu's play button: it chooses the level to play and puts it on the board behind the black wipe. It hears
/// the wipe while the menu is hidden, so it sits outside the menu.
class AdaptorButtonGameboardLevelSource : public Component {
public:
    FIELDS(hasLoaded, _pendingVariantsGroupName)

    /// The first level of a new player has been loaded.
    bool hasLoaded = false;
    /// The level group to load when the wipe reaches black.
    std::string _pendingVariantsGroupName;

    /// The saved level number (1 when unset), after choosing the next level of the first open area.
    int GetCurrentGameboardLevel();
    /// With `originButton` the load waits for the wipe.
    void LoadCurrentLevel(bool originButton);
    /// Loads a named level behind the wipe.
    void LoadLevelByVariantsGroupName(const std::string& variantsGroupName);
    void LoadLatestEligibleCasinoNextAreaLevel();
    /// A new player's first level, unless the saved level is past it.
    void LoadFirstLevel();

    void LoadLevelAfterPopupBlackScreenTransitionCircleEffectFadeToBlackComplete();
    void LoadCurrentLevelBypassExperiments();
    bool LoadLevelFromData(const Common::GameboardLevelData& levelData);
    void LoadLevelFromDatabase();
    void LoadSpecificLevelFromDatabase(const std::string& levelName);

    // Diagnostics.
    void CreateConsolidatedDebugSummary();
    /// One value of a JSON text, without parsing it; "?" when not found.
    static std::string ExtractJsonValue(std::string_view json, std::string_view key);
    std::string GetLevelKeyForIndex(int levelIndex);
    void RunDiagnostics();
    void DebugCurrentLevelJSON() { RunDiagnostics(); }
    void DebugExperimentSystem();

private:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    Routine LoadLevelAfterTransitionDelayCoroutine();
};

} // namespace Velvorn::Game::UI
