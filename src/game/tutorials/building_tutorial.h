#pragma once

#include "engine/render/canvas.h"
#include "game/core/prelude.h"

namespace Engine {
class Animator;
}

/// Walks a new player through the building screen on its first visit: the host greets them, the upgrade buttons
/// come back one by one, three builds are made and the go-match button appears. Each closed bubble, each third build
/// and the tutorial's own delayed calls run the next step; the last one marks the walk-through as done.
class DialoguePopupText : public Component {
public:
    FIELDS(CasinoManagerBuildingCanvas, BuildingSceneTestB_Buttons, BuildingSceneTestB_BuildButton,
           BuildingSceneTestB_GoZevodButton, _oldManAnimator, dialogueBubble, buttonRaycaster, buildingButtons,
           backButton, _buildingSceneObjectsToDeactivate, buildingSceneMatchesImage, oldManIntro)

    Ref<SceneObject> CasinoManagerBuildingCanvas;
    std::vector<Ref<SceneObject>> BuildingSceneTestB_Buttons;
    Ref<SceneObject> BuildingSceneTestB_BuildButton;
    Ref<SceneObject> BuildingSceneTestB_GoZevodButton;
    Ref<Animator> _oldManAnimator;
    Ref<SceneObject> dialogueBubble;
    Ref<SceneObject> buttonRaycaster;
    Ref<SceneObject> buildingButtons;
    Ref<SceneObject> backButton;
    std::vector<Ref<SceneObject>> _buildingSceneObjectsToDeactivate;
    Ref<SceneObject> buildingSceneMatchesImage;
    Ref<SceneObject> oldManIntro;

    int32_t stepCount = 0;
    int32_t buildButtonPressCount = 0;
    bool doOnceResetCasino = false;

    void CheckFTUE(bool ignoreFtueZevod3);
    void BuildingTutorialText();
    void BuildingTutorialText(bool ignoreFtueZevod3);
    void BuildingTutorialText_BuildingSceneFirst(bool ignoreFtueZevod3);

    void OnBuildButtonPressed();
    /// The Entrance's three builds are done: the walk-through goes on.
    void FinishEntranceBuilds();
    /// The tutorial casino's Entrance, as saved.
    static int EntranceLevel();
    void OnModalSequenceCompleted();
    void CheckStepCountEight();

    void SetBackButtonActive(bool active);
    void SetBuildingSceneTestBButtonsActive(bool active);
    void SetUpgradeButtonsScale(float x, float y, float z);
    void RestoreCasinoCanvasElements();
    void DeactivateDialogueBubble();
    void ActivateBuildingSceneObjects();
    void ResetFirstTutorialState();
    void ToggleUpgradeButton5(float delayBeforeReactivation);
    void EndFTUE();
    bool ShouldTriggerBuildingTutorial();
    void StartBuildingTutorial();

    static void LogWithCounter(std::string_view method, std::string_view message);
    static void LogWarningWithCounter(std::string_view method, std::string_view message);
    static void ResetLogCounter();
    static int LogCounter();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void PrepareWalkThrough();
    void ScheduleStep();
    void RunStep(int32_t step);
    /// After a relaunch: the greeting read before is not played again, and the walk-through goes on from the Entrance.
    void SkipReadGreeting();

    bool _ignoreFtueZevod3ForInvoke = false;
    bool subscribed = false;
    /// The fly-ins' render mode until the walk-through made them an overlay.
    std::optional<RenderMode> flyInsModeBefore;
};

/// Decides, as the building screen is shown, whether its walk-through is checked, and shows the host's intro.
class CheckBuildingSceneFTUEEnabler : public Component {
public:
    FIELDS(_DialoguePopupText, OverlayCanvas, oldManIntro)

    Ref<DialoguePopupText> _DialoguePopupText;
    Ref<SceneObject> OverlayCanvas;
    Ref<SceneObject> oldManIntro;

    void DelayedCheckFTUE();

protected:
    void OnEnable() override;
};

/// Hides the host's intro once the first casino's tutorial counts as completed.
class CheckBuildingSceneIntroOneOff : public Component {
public:
    FIELDS(oldManIntro)
    Ref<SceneObject> oldManIntro;

protected:
    void Awake() override;
};

/// Registers its object as the building screen and hides it once the first casino's tutorial counts as completed.
class DeactiveOnAwake : public Component {
public:
    FIELDS(useOnEnable)
    bool useOnEnable = true;

protected:
    void Awake() override;
    void OnEnable() override;
};

/// Brings back what the walk-through keeps hidden, once it is done.
class BuildingSceneTestBManager : public Component {
public:
    FIELDS(objectsToTogglePostFTUE)
    std::vector<Ref<SceneObject>> objectsToTogglePostFTUE;

protected:
    void OnEnable() override;
};

/// Hides what the building screen's first visit must not show.
class BuildingSceneDeactivateObjectsOnFirstSceneAwake : public Component {
public:
    FIELDS(objectsToDeactivate)
    std::vector<Ref<SceneObject>> objectsToDeactivate;

protected:
    void Awake() override;
};
