#pragma once

#include "game/core/prelude.h"

#include <map>

namespace Engine {
class Button;
class Canvas;
class Graphic;
class Label;
} // namespace Engine

namespace Tarv {
class UIImageMover;
}
class UIFadeOutMapper;

namespace Velvorn::Common {
class autopilothandler;
}
class RegisterGameObject;
class ScaleLerpWithPunch;

// ---- The glove, prompts and what the interface shows during a tutorial

namespace Tarv::BQY {

/// Shows, moves on and hides the first board's glove as the tutorial's events say.
class FTUEGloveEventListener : public Component {
    FIELDS(_uiImageMover)

public:
    void ShowFTUEGlove();
    void MoveFTUEGloveToNext();
    void HideFTUEGlove();

    Ref<UIImageMover> _uiImageMover;

private:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Tarv::BQY

/// Switches its object off when the scene manager says so.
class FTUEGloveDisableListener : public Component {
    void OnEnable() override;
    void OnDisable() override;
};

/// A hand over the board that goes when the tutorial hides them all.
class HideFTUEFloatingGloveWorldSpace : public Component {
public:
    void DeactivateThisGameObject();

private:
    void OnEnable() override;
    void OnDisable() override;
};

/// Keeps the glove's canvas on the layer of the board.
class OnEnableFtueGloveCanvasChange : public Component {
    void Awake() override;
    void OnEnable() override { SetLayer(); }
    void OnDisable() override { SetLayer(); }
    void SetLayer();

    Ref<Canvas> canvas;
};

/// Types out the glove's hint in its bubble.
class SuperTextMeshTextChanger : public Component {
    FIELDS(dialogueBubble, _superTutorialTextPrompt)

public:
    void Check();

    Ref<SceneObject> dialogueBubble;
    Ref<Label> _superTutorialTextPrompt;

private:
    Routine DisplayText(std::string text, float initialDelay, float delayBeforeDeactivation);
};

/// Types out the first board's hint after a pause.
class TriggerText : public Component {
    FIELDS(stm)

public:
    Ref<Label> stm;

private:
    void Start() override;
    Routine Show();
};

/// Gets out of the way of the avatar choice.
class AdaptorFTUEContinueButton : public Component {
public:
    void OnPopupAvatarSelectionActiveChanged(bool active);
    void HandleFTUEContinueLogic(bool isPopupActive);
    void TriggerContinueAction();

private:
    void Start() override;
    void OnDisable() override;
    void Subscribe();

    Vector3 originalScale{1};
};

/// Hides and shows the graphics of its object when the scene manager hides and shows the main buttons.
class TutorialListenerImageController : public Component {
    FIELDS(isBuildButton)

public:
    void SetGraphicsVisibility(bool visible);
    void SetGraphicsVisibilityBuildButton();

    bool isBuildButton = false;

private:
    void Start() override;
    void OnDestroy() override;
    void Subscribe();

    std::vector<Ref<Graphic>> uiGraphics;
    std::map<Graphic*, bool> originalStates;
    bool isInitialStateStored = false;
};

/// Shrinks a rectangle away and brings it back, with its image, button and text.
class RectTransformScalerFTUE : public Component {
    FIELDS(targetRectTransform)

public:
    void ScaleToZero();
    void ScaleToOriginal();
    void ScaleToZeroAnimated(float duration);
    void ScaleToOriginalAnimated(float duration);

    Ref<SceneObject> targetRectTransform;

private:
    void Start() override;

    Vector3 originalScale{1};
};

/// Fades the whole interface out around a tutorial, and back.
class GameplayFTUEManager : public Component {
    FIELDS(fadeOutMappers)

public:
    void FadeOutAllUIElements();
    void FadeInAll();

    std::vector<Ref<UIFadeOutMapper>> fadeOutMappers;
};

/// Lifts the board tutorial's masks, for the bindings of the scene.
class FTUE_DisableGameSceneMasks : public Component {
public:
    void DisableGameSceneMasks();
    void ResumeGame();
    void InvokeOnGoZevodButtonPressed();
};

// ---- What shows only while a new player is guided, or only afterwards

/// Once the player has a saga level, shrinks and switches off its object.
class IsFTUEDoneEnabler : public Component {
    FIELDS(doOnce, _gameObject)

public:
    bool doOnce = false;
    Ref<SceneObject> _gameObject;

private:
    void OnEnable() override { doOnce = false; }
    void Update() override;
};

/// Shrinks its object away until the building screen's walk-through has been seen.
class CheckProgressFTUE : public Component {
    void Awake() override;
};

/// Goes while the auto-match has not been shown to a player whose profile tutorial is done; registers its object.
class TutorialControllerAutomatch : public Component {
public:
    Ref<RegisterGameObject> registerGameObject;

private:
    void OnEnable() override;
};

/// Goes when the first board tutorial ends.
class TutorialListener : public Component {
    void OnEnable() override;
    void OnDisable() override;
};

/// Keeps the auto-match off on the first level until its tutorial is over.
class TutorialLevel1Listener : public Component {
    FIELDS(_buttonAutoZevod, _autoPilotHandler)

public:
    Ref<Button> _buttonAutoZevod;
    Ref<Velvorn::Common::autopilothandler> _autoPilotHandler;

private:
    void Update() override;
};

/// Goes when the minimal tutorial is on.
class MinimalTutorialListener : public Component {
    void Start() override;
};

/// Shrinks its objects once the persistent board's first tutorial is over.
class StateControllerTutorialCompleted : public Component {
    FIELDS(gameObjectsToScale)

public:
    std::vector<Ref<SceneObject>> gameObjectsToScale;

private:
    void Start() override;
    void OnDestroy() override;
};

/// Makes the scene's touch blocker catch touches on the second persistent board until it is done.
class InvokeRaycastBlockerFTUE : public Component {
    void Start() override;
};

/// Switches an object off on the persistent boards.
class PersistentGameBoardListener : public Component {
    FIELDS(_gameobjectToDeactivate)

public:
    Ref<SceneObject> _gameobjectToDeactivate;

private:
    void Start() override;
};

/// Moves its object up to make room for the larger persistent board.
class LargerPersistentGameboardListener : public Component {
    void Awake() override;
};

/// Shows the persistent board's own interface, and places the level bar for the board that is shown.
class PersistentGameboardUIManager : public Component {
    FIELDS(isPersistentBoard, persistentOnlyGroupActivation, levelUpBar, levelUpBarPersistentPos, levelUpBarSagaPos)

public:
    bool isPersistentBoard = false;
    std::vector<Ref<SceneObject>> persistentOnlyGroupActivation;
    Ref<SceneObject> levelUpBar;
    Vector3 levelUpBarPersistentPos{};
    Vector3 levelUpBarSagaPos{};

private:
    void Start() override;
};

/// Plays the persistent board's tutorial event when the board starts.
class PersistentGameboardTutorialManager : public Component {
    FIELDS(categoryName, eventName)

public:
    std::string categoryName = "S";
    std::string eventName = "step-1";

private:
    void Start() override;
    Routine Play();
};

/// Sends a tutorial step to analytics each time a binding calls it, counting them in the account.
class OnDisableLogMetric : public Component {
    FIELDS(dataName, actionName, metricLogCounter)

public:
    void LogMetricTutorial();

    std::string dataName;
    std::string actionName;
    int metricLogCounter = 1;
    std::string metricCounterKey;

private:
    void Awake() override;
};

/// Marks scene objects for tutorials; they do nothing of their own.
class InvokeFTUETutorialMetric : public Component {};
class OnEnableCheckUseUpgradeButtonTutorial : public Component {};
class CompleteTutorialRC4_Level5 : public Component {};
class RC4TutorialCompleter : public Component {};
