#pragma once

#include "game/core/prelude.h"
#include "game/sound/core_sound_var.h"

namespace Engine {
class Button;
class Label;
} // namespace Engine

namespace Tarv::BQY {
class AdaptorGameboardLevelsAreaProgress;
}

namespace Velvorn::Game::Common {
struct GameboardLevelData;
}

namespace Velvorn::Game::UI {

/// The main menu's play button: it chooses the level to play and puts it on the board behind the black wipe. It hears
/// the wipe while the menu is hidden, so it sits outside the menu.
class AdaptorButtonGameboardLevelSource : public Component {
public:
    FIELDS(labelInterfaceText, labelWorldText, displayFormat, updateEveryFrame, useDatabaseGameboardLevelForDisplay,
           hasLoaded, _pendingVariantsGroupName, targetButton)

    /// The label, and a second one; both are taken from this object when unset.
    Ref<Label> labelInterfaceText;
    Ref<Label> labelWorldText;
    std::string displayFormat = "Level {0}";
    bool updateEveryFrame = false;
    /// Show the level table's number of the next level rather than the number its name ends in.
    bool useDatabaseGameboardLevelForDisplay = true;
    /// The first level of a new player has been loaded.
    bool hasLoaded = false;
    int lastDisplayedLevel = -1;
    /// The level group to load when the wipe reaches black.
    std::string _pendingVariantsGroupName;
    /// Follows the label: not interactable while no level is left. Found near this object when unset.
    Ref<Button> targetButton;
    Ref<Tarv::BQY::AdaptorGameboardLevelsAreaProgress> areaProgress;

    /// The menu's own copy of the area rules: it tries a name without spaces before its letters alone.
    static bool TryFindFirstUnlockedIncompleteArea(std::string& areaKey, std::vector<std::string>& variantGroupNames);
    /// Sorts `names` by number; the number of the first unfinished one, else of the last.
    static int GetNextUncompletedLevelIndex(std::vector<std::string>& names);

    // The label.
    void RefreshDisplay();
    void SetDisplayFormat(const std::string& format);
    void SetGameboardLevel(int newLevel);
    int GetDisplayedLevel() const { return lastDisplayedLevel; }
    void MainMenuZevodButtonInteractivity(bool interactable);
    int GetDisplayGameboardLevelNumber(int fallback) const;

    // Developer operations.
    void IncrementLevel(int increment);
    void NextLevel() { IncrementLevel(1); }
    void PreviousLevel() { IncrementLevel(-1); }
    void SetAndLoadLevel(int level);
    void TestVoreDadoziButtonGenericPattern();
    void SetToLevel1() { SetGameboardLevel(1); }
    void SetToLevel5() { SetGameboardLevel(5); }
    void SetToLevel10() { SetGameboardLevel(10); }
    void SetAndLoadLevel1() { SetAndLoadLevel(1); }
    void SetAndLoadLevel2() { SetAndLoadLevel(2); }
    void SetAndLoadLevel3() { SetAndLoadLevel(3); }
    void SetAndLoadLevel5() { SetAndLoadLevel(5); }
    void SetAndLoadLevel10() { SetAndLoadLevel(10); }
    void LoadLevel1FromDatabase() { LoadSpecificLevelFromDatabase("Level1"); }
    void LoadLevel2FromDatabase() { LoadSpecificLevelFromDatabase("Level2"); }
    void LoadLevel3FromDatabase() { LoadSpecificLevelFromDatabase("Level3"); }
    void LoadDuvuvoZezeviLevel1() { LoadLevelByVariantsGroupName("DuvuvoZezeviLevel1"); }
    void LoadDuvuvoZezeviLevel2() { LoadLevelByVariantsGroupName("DuvuvoZezeviLevel2"); }
    void LoadDuvuvoZezeviLevel3() { LoadLevelByVariantsGroupName("DuvuvoZezeviLevel3"); }
    void LoadDuvuvoZezeviLevel4() { LoadLevelByVariantsGroupName("DuvuvoZezeviLevel4"); }
    void LoadDuvuvoZezeviLevel5() { LoadLevelByVariantsGroupName("DuvuvoZezeviLevel5"); }
    void LoadRadaDudoLevel1() { LoadLevelByVariantsGroupName("RadaDudoLevel1"); }
    void LoadRadaDudoLevel2() { LoadLevelByVariantsGroupName("RadaDudoLevel2"); }
    void LoadRadaDudoLevel3() { LoadLevelByVariantsGroupName("RadaDudoLevel3"); }
    void LoadRadaDudoLevel4() { LoadLevelByVariantsGroupName("RadaDudoLevel4"); }
    void LoadRadaDudoLevel5() { LoadLevelByVariantsGroupName("RadaDudoLevel5"); }
    void LoadZozEvozaLevel1() { LoadLevelByVariantsGroupName("ZozEvozaLevel1"); }
    void LoadZozEvozaLevel2() { LoadLevelByVariantsGroupName("ZozEvozaLevel2"); }
    void LoadZozEvozaLevel3() { LoadLevelByVariantsGroupName("ZozEvozaLevel3"); }
    void LoadZozEvozaLevel4() { LoadLevelByVariantsGroupName("ZozEvozaLevel4"); }
    void LoadZozEvozaLevel5() { LoadLevelByVariantsGroupName("ZozEvozaLevel5"); }
    void LoadVoreDadoziLevel1() { LoadLevelByVariantsGroupName("VoreDadoziLevel1"); }
    void LoadVoreDadoziLevel2() { LoadLevelByVariantsGroupName("VoreDadoziLevel2"); }
    void LoadVoreDadoziLevel3() { LoadLevelByVariantsGroupName("VoreDadoziLevel3"); }
    void LoadDummyLevelForReset() {}
    void LoadCurrentLevelGeneric() {}
    void OnGameboardStarted() {}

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
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    Routine LoadLevelAfterTransitionDelayCoroutine();
    void UpdateDisplayedLevel();
    void ApplyGenericLabel(const std::string& label, bool interactable, const std::string& report);
    void SetButtonInteractable(bool interactable);
};

/// Hides its object outside the first level.
class CheckGameBoardLevelID : public Component {
public:
    FIELDS(_deactiveGameObjectOnLevelIDOne)

    bool _deactiveGameObjectOnLevelIDOne = false;

private:
    void Update() override;
};

/// Each time its object is enabled (once for each win), the saved level number goes up by one.
class GameboardLevelsIncrementSavedGameboardIndex : public Component {
    void OnEnable() override;
};

/// On the level menu: the play button's label, which lives outside the menu, is brought up to date when it shows.
class RefreshGameboardLevelSourceOnEnable : public Component {
    void OnEnable() override;
};

/// A sound of the level screens.
struct GameboardSoundEvent {
    FIELDS(sound)

    Tarv::CoreSoundVar sound;

    void Initialize();
    void Play();
};

struct GameboardSoundEvents {
    FIELDS(progressBarComplete, cardRevealStart, cardRevealComplete, collectButtonShow, collectButtonClick,
           cardReturnStart, cardReturnComplete, prefabReturnComplete, doorsClose)

    GameboardSoundEvent progressBarComplete, cardRevealStart, cardRevealComplete, collectButtonShow, collectButtonClick,
        cardReturnStart, cardReturnComplete, prefabReturnComplete, doorsClose;

    void Initialize();
};

} // namespace Velvorn::Game::UI
