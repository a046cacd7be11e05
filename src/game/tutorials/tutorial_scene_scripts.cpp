/*
 * Gives scene objects small behaviours that show, hide, move or scale things around the tutorials.
 * Most reach the game manager through Manager(), which may give null, and either make one check at
 * startup or listen to its events. Listeners are registered under `this` and taken off with
 * RemoveAll(this) when the component is disabled or destroyed, so each Add needs its matching
 * removal. Two components poll in Update instead, because the account or the board they read may
 * not exist yet. Progress that must outlast the scene is read from, and for metrics written to,
 * PlayerAccountData.
 */
#include "game/tutorials/tutorial_scene_scripts.h"

#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/ui/selectable.h"
#include "game/account/player_account_data.h"
#include "game/board/game_board.h"
#include "game/core/game_events.h"
#include "game/effects/fades/group_fades.h"
#include "game/effects/punches/scale_lerp_with_punch.h"
#include "game/hub/game_manager.h"
#include "game/hub/registration.h"
#include "game/hub/services/pause_controllers.h"
#include "game/menus/widgets/sequence_players.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/specials/autopilothandler.h"
#include "game/tutorials/board_tutorial_helper.h"
#include "game/tutorials/gameplay_tutorials_database.h"

REGISTER_COMPONENT(Tarv::BQY::FTUEGloveEventListener);
REGISTER_COMPONENT(FTUEGloveDisableListener);
REGISTER_COMPONENT(HideFTUEFloatingGloveWorldSpace);
REGISTER_COMPONENT(OnEnableFtueGloveCanvasChange);
REGISTER_COMPONENT(SuperTextMeshTextChanger);
REGISTER_COMPONENT(TriggerText);
REGISTER_COMPONENT(AdaptorFTUEContinueButton);
REGISTER_COMPONENT(TutorialListenerImageController);
REGISTER_COMPONENT(RectTransformScalerFTUE);
REGISTER_COMPONENT(GameplayFTUEManager);
REGISTER_COMPONENT(FTUE_DisableGameSceneMasks);
REGISTER_COMPONENT(IsFTUEDoneEnabler);
REGISTER_COMPONENT(CheckProgressFTUE);
REGISTER_COMPONENT(TutorialControllerAutomatch);
REGISTER_COMPONENT(TutorialListener);
REGISTER_COMPONENT(TutorialLevel1Listener);
REGISTER_COMPONENT(TutorialBlock);
REGISTER_COMPONENT(MinimalTutorialListener);
REGISTER_COMPONENT(StateControllerTutorialCompleted);
REGISTER_COMPONENT(InvokeRaycastBlockerFTUE);
REGISTER_COMPONENT(PersistentGameBoardListener);
REGISTER_COMPONENT(LargerPersistentGameboardListener);
REGISTER_COMPONENT(PersistentGameboardUIManager);
REGISTER_COMPONENT(PersistentGameboardTutorialManager);
REGISTER_COMPONENT(OnDisableLogMetric);
REGISTER_COMPONENT(InvokeFTUETutorialMetric);
REGISTER_COMPONENT(OnEnableCheckUseUpgradeButtonTutorial);
REGISTER_COMPONENT(CompleteTutorialRC4_Level5);
REGISTER_COMPONENT(RC4TutorialCompleter);
// The methods below have no caller in this code. Scene bindings reach them, so a search for
// callers is no proof that one can be renamed or removed.
REGISTER_CALLABLE(SuperTextMeshTextChanger, Check);
REGISTER_CALLABLE(RectTransformScalerFTUE, ScaleToZero);
REGISTER_CALLABLE(RectTransformScalerFTUE, ScaleToOriginal);
REGISTER_CALLABLE(RectTransformScalerFTUE, ScaleToZeroAnimated);
REGISTER_CALLABLE(RectTransformScalerFTUE, ScaleToOriginalAnimated);
REGISTER_CALLABLE(GameplayFTUEManager, FadeOutAllUIElements);
REGISTER_CALLABLE(GameplayFTUEManager, FadeInAll);
REGISTER_CALLABLE(FTUE_DisableGameSceneMasks, DisableGameSceneMasks);
REGISTER_CALLABLE(FTUE_DisableGameSceneMasks, ResumeGame);
REGISTER_CALLABLE(FTUE_DisableGameSceneMasks, InvokeOnGoZevodButtonPressed);
REGISTER_CALLABLE(AdaptorFTUEContinueButton, HandleFTUEContinueLogic);
REGISTER_CALLABLE(AdaptorFTUEContinueButton, TriggerContinueAction);
REGISTER_CALLABLE(OnDisableLogMetric, LogMetricTutorial);

using Tarv::PlayerAccountData;

namespace {

// Gives null when there is no manager instead of asking for the instance. Listeners rely on this
// in OnDisable and OnDestroy, which may run after the manager has gone, so every caller has to
// test the result.
Ref<GameManagerVavuzZevod3> Manager() {
    return GameManagerVavuzZevod3::Exists() ? GameManagerVavuzZevod3::Instance() : nullptr;
}

// Null if any link is missing: no manager, no score keeper, or no board set on the keeper. Callers
// need only the one test.
Ref<Velvorn::Game::Common::GameBoard> Board() {
    const Ref<GameManagerVavuzZevod3> manager = Manager();
    return manager && manager->vavuzScoreKeeper ? manager->vavuzScoreKeeper->_gameBoard : nullptr;
}

// True for either of the two persistent tutorial levels. Without a manager the answer is false, so
// callers then treat the board as an ordinary one.
bool IsPersistentBoard() {
    using Mode = GameManagerVavuzZevod3::PersistentLevelTutorials;
    const Ref<GameManagerVavuzZevod3> manager = Manager();
    return manager && (manager->persistentLevelTutorials == Mode::persistent_level_ftue_1 ||
                       manager->persistentLevelTutorials == Mode::persistent_level_ftue_2);
}

// A flag that was never stored counts as false; the existence test comes first so that GetBool is
// asked only about a stored name.
bool BoolIsTrue(const std::string& name) {
    return PlayerAccountData::Instance().PropertyExists(name) && PlayerAccountData::Instance().GetBool(name);
}

Routine ScaleOver(Ref<Transform> target, Vector3 to, float duration) {
    const Vector3 from = target->LocalScale();
    // The target is tested again on each pass because it may be destroyed between frames. A
    // duration of 0 skips the loop, so passed / duration never divides by zero, and the time step
    // is added only after the next frame has begun.
    for (float passed = 0; passed < duration && target; passed += Time::Delta()) {
        target->SetLocalScale(glm::mix(from, to, passed / duration));
        co_await NextFrame();
    }
    // The last pass stops short of the full duration, so the exact end scale is set here. It is
    // also the only step when the duration is 0 or less.
    if (target)
        target->SetLocalScale(to);
}

} // namespace

// ---- Glove listeners

namespace Tarv::BQY {

// Each event is tied to one glove method. The lambdas can not be compared with each other later,
// so `this` is the key by which OnDisable finds and removes them.
void FTUEGloveEventListener::OnEnable() {
    GameEvents& events = GameEvents::Instance();
    events.onRC4Tutorial1MakeFTUEGloveAppear.Add(this, [this] {
        Log::Info("FTUE Glove Appear Event Triggered");
        ShowFTUEGlove();
    });
    events.onRC4Tutorial1MakeFTUEGloveMoveNext.Add(this, [this] {
        Log::Info("FTUE Glove Move Next Event Triggered");
        MoveFTUEGloveToNext();
    });
    events.onRC4T1HideGlove.Add(this, [this] {
        Log::Info("FTUE Glove Hide Event Triggered");
        HideFTUEGlove();
    });
}

// Has to name the same three events as OnEnable. One left out would keep calling into a disabled
// component, and enabling it again would add a second listener.
void FTUEGloveEventListener::OnDisable() {
    GameEvents& events = GameEvents::Instance();
    events.onRC4Tutorial1MakeFTUEGloveAppear.RemoveAll(this);
    events.onRC4Tutorial1MakeFTUEGloveMoveNext.RemoveAll(this);
    events.onRC4T1HideGlove.RemoveAll(this);
}

void FTUEGloveEventListener::ShowFTUEGlove() {
    if (_uiImageMover)
        _uiImageMover->sceneObject->SetActive(true);
    Log::Info("Showing FTUE Glove");
}

// Starts the mover's sequence without activating its object; showing the glove is left to
// ShowFTUEGlove.
void FTUEGloveEventListener::MoveFTUEGloveToNext() {
    if (_uiImageMover)
        _uiImageMover->StartMovementSequence();
    Log::Info("Moving FTUE Glove to Next Position");
}

void FTUEGloveEventListener::HideFTUEGlove() {
    if (_uiImageMover)
        _uiImageMover->sceneObject->SetActive(false);
    Log::Info("Hiding FTUE Glove");
}

} // namespace Tarv::BQY

// Subscribes only if the manager already exists at this moment; there is no later attempt until
// the object is enabled again.
void FTUEGloveDisableListener::OnEnable() {
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        manager->onFTUEGloveDisableListener.Add(this, [this] { sceneObject->SetActive(false); });
}

void FTUEGloveDisableListener::OnDisable() {
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        manager->onFTUEGloveDisableListener.RemoveAll(this);
}

void HideFTUEFloatingGloveWorldSpace::OnEnable() {
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        manager->onHideWorldSpaceFTUEFloatingGlove.Add(this,
                                                       &HideFTUEFloatingGloveWorldSpace::DeactivateThisGameObject);
}

void HideFTUEFloatingGloveWorldSpace::OnDisable() {
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        manager->onHideWorldSpaceFTUEFloatingGlove.RemoveAll(this);
}

void HideFTUEFloatingGloveWorldSpace::DeactivateThisGameObject() {
    sceneObject->SetActive(false);
    Log::Info("{0} deactivated.", sceneObject->name);
}

// Looks the canvas up once for SetLayer, which runs on enabling and again on disabling. The
// warning is given here, so SetLayer can return silently when there is none.
void OnEnableFtueGloveCanvasChange::Awake() {
    canvas = GetComponent<Canvas>();
    if (!canvas)
        Log::Warning("No Canvas component found on GameObject: {0}", sceneObject->name);
}

void OnEnableFtueGloveCanvasChange::SetLayer() {
    if (!canvas)
        return;
    canvas->sortingLayerName = "Game";
    Log::Info("Canvas sorting layer set to 'Game' on: {0}", sceneObject->name);
}

// ---- Prompts

void SuperTextMeshTextChanger::Check() {
    StartRoutine(DisplayText("Tap the glove to use it! ", 0, 3));
}

// The text is taken by value on purpose: the routine outlives the call that started it, and a
// reference to the caller's temporary string would dangle after the first wait.
Routine SuperTextMeshTextChanger::DisplayText(std::string text, float initialDelay, float delayBeforeDeactivation) {
    Log::Info("DisplayText: Started");
    co_await Seconds(initialDelay);
    // The bubble, its punch effect and the prompt are each optional; a missing one skips its own
    // step and the rest still runs.
    if (dialogueBubble)
        if (const Ref<ScaleLerpWithPunch> punch = dialogueBubble->GetComponent<ScaleLerpWithPunch>())
            punch->StartPunch();
    if (_superTutorialTextPrompt) {
        // The prompt is activated first, then given its text and its delay per step, and only then
        // is the reveal started, so that the reveal runs with the new text and speed.
        _superTutorialTextPrompt->sceneObject->SetActive(true);
        Log::Info("DisplayText: Text prompt activated");
        _superTutorialTextPrompt->SetText(text);
        _superTutorialTextPrompt->revealDelay = 0.02f;
        _superTutorialTextPrompt->StartReveal();
        Log::Info("DisplayText: Text prompt set and rebuild called");
    }
    co_await Seconds(delayBeforeDeactivation);
}

void TriggerText::Start() {
    StartRoutine(Show());
}

// The text is set at once, but its typed reveal starts four seconds later. The label is tested
// again after the wait, since it may have been destroyed meanwhile.
Routine TriggerText::Show() {
    if (stm)
        stm->SetText("Zevod 3 same colored gems!");
    co_await Seconds(4);
    if (stm) {
        stm->revealDelay = 0.05f;
        stm->StartReveal();
    }
    co_await NextFrame();
}

void AdaptorFTUEContinueButton::Start() {
    // Taken before subscribing, because the handler may set the scale to zero and later needs this
    // value to bring the button back.
    originalScale = transform->LocalScale();
    if (GameManagerVavuzZevod3::InstanceExistsAndIsInitialised())
        return Subscribe();
    // The manager may become ready long after this call. The callback therefore tests that the
    // component still exists, and that its object is active: if it was disabled in the meantime,
    // OnDisable has already run and would not remove a listener added now.
    const Ref<AdaptorFTUEContinueButton> self = this;
    GameManagerVavuzZevod3::WhenReady([self] {
        if (self && self->sceneObject->IsActive())
            self->Subscribe();
    });
}

// Removes its own listener before adding it, so that a repeated call still leaves exactly one.
void AdaptorFTUEContinueButton::Subscribe() {
    const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Instance();
    manager->onPopupAvatarSelectionActive.RemoveAll(this);
    manager->onPopupAvatarSelectionActive.Add(this, &AdaptorFTUEContinueButton::OnPopupAvatarSelectionActiveChanged);
}

void AdaptorFTUEContinueButton::OnDisable() {
    if (GameManagerVavuzZevod3::InstanceExistsAndIsInitialised())
        GameManagerVavuzZevod3::Instance()->onPopupAvatarSelectionActive.RemoveAll(this);
}

// Hides the button by scale alone and leaves the object active. Deactivating it could end the
// subscription through OnDisable, and the message that the popup has closed would then be missed.
void AdaptorFTUEContinueButton::OnPopupAvatarSelectionActiveChanged(bool active) {
    Log::Info("[AdaptorFTUEContinueButton] Popup Avatar Selection Active: {0}", active);
    transform->SetLocalScale(active ? Vector3(0) : originalScale);
}

void AdaptorFTUEContinueButton::HandleFTUEContinueLogic(bool isPopupActive) {
    Log::Info(isPopupActive ? "[AdaptorFTUEContinueButton] Handling FTUE logic for active popup"
                            : "[AdaptorFTUEContinueButton] Handling FTUE logic for inactive popup");
}

void AdaptorFTUEContinueButton::TriggerContinueAction() {
    Log::Info("[AdaptorFTUEContinueButton] Continue action triggered manually");
}

// ---- Interface visibility

void TutorialListenerImageController::Start() {
    // Inactive children are included, so graphics that are switched on later obey the visibility
    // too. The list is made once; children added after Start are not covered.
    uiGraphics = sceneObject->GetComponentsInChildren<Graphic>(Include::Inactive);
    if (GameManagerVavuzZevod3::InstanceExistsAndIsInitialised())
        return Subscribe();
    // Unlike the continue button, this does not ask whether the object is active: the subscription
    // lasts until OnDestroy, so an inactive object is meant to hear the events as well.
    const Ref<TutorialListenerImageController> self = this;
    GameManagerVavuzZevod3::WhenReady([self] {
        if (self)
            self->Subscribe();
    });
}

void TutorialListenerImageController::Subscribe() {
    const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Instance();
    manager->onMainUIButtonsVisibilityChanged.Add(this, &TutorialListenerImageController::SetGraphicsVisibility);
    if (isBuildButton)
        manager->showBuildButton.Add(this, &TutorialListenerImageController::SetGraphicsVisibilityBuildButton);
}

// Clears showBuildButton without looking at isBuildButton, so a change of that flag after Start
// can not leave a listener behind.
void TutorialListenerImageController::OnDestroy() {
    if (const Ref<GameManagerVavuzZevod3> manager = Manager()) {
        manager->onMainUIButtonsVisibilityChanged.RemoveAll(this);
        manager->showBuildButton.RemoveAll(this);
    }
}

// Hiding disables every graphic; showing gives each one its recorded state rather than enabling
// them all. With A on and B off, hiding records A true and B false and disables both, and showing
// brings back only A.
void TutorialListenerImageController::SetGraphicsVisibility(bool visible) {
    // Recorded on the first hide only. Without the flag, a second hide in a row would record
    // everything as disabled, and showing would bring nothing back.
    if (!visible && !isInitialStateStored) {
        originalStates.clear();
        for (const Ref<Graphic>& graphic : uiGraphics)
            if (graphic)
                originalStates[graphic.Get()] = graphic->IsEnabled();
        isInitialStateStored = true;
    }
    for (const Ref<Graphic>& graphic : uiGraphics) {
        if (!graphic)
            continue;
        if (!visible) {
            graphic->SetEnabled(false);
            continue;
        }
        // A graphic without a record is enabled, which is also what happens when showing comes
        // before any hide. The raw pointer serves only as a key and is not followed.
        const auto recorded = originalStates.find(graphic.Get());
        graphic->SetEnabled(recorded == originalStates.end() || recorded->second);
    }
}

// Enables every graphic whatever its recorded state, and leaves the record alone, so a later
// SetGraphicsVisibility(true) goes back to the recorded states.
void TutorialListenerImageController::SetGraphicsVisibilityBuildButton() {
    for (const Ref<Graphic>& graphic : uiGraphics)
        if (graphic)
            graphic->SetEnabled(true);
}

void RectTransformScalerFTUE::Start() {
    if (!targetRectTransform)
        return Log::Error("[RectTransformScaler] Target RectTransform is not assigned.");
    // Both ways of restoring use this value, so it must be read before anything shrinks the
    // target. Until Start has run it is 1.
    originalScale = targetRectTransform->transform->LocalScale();
}

// Disables the image, button and text as well as shrinking and deactivating the object. Activating
// the object by other means is therefore not enough to bring it back; ScaleToOriginal undoes all
// the steps.
void RectTransformScalerFTUE::ScaleToZero() {
    if (!targetRectTransform)
        return Log::Error("RectTransformScalerFTUE: Target RectTransform is not assigned.");
    if (const Ref<Image> image = targetRectTransform->GetComponent<Image>()) {
        image->SetEnabled(false);
        Log::Info("RectTransformScalerFTUE: Image component disabled.");
    }
    if (const Ref<Button> button = targetRectTransform->GetComponent<Button>()) {
        button->SetEnabled(false);
        Log::Info("RectTransformScalerFTUE: Button component disabled.");
    }
    if (const Ref<Label> label = targetRectTransform->GetComponentInChildren<Label>(Include::Inactive)) {
        label->SetEnabled(false);
        Log::Info("RectTransformScalerFTUE: TextMeshPro component disabled.");
    }
    targetRectTransform->transform->SetLocalScale(0.0f);
    targetRectTransform->SetActive(false);
    Log::Info("RectTransformScalerFTUE: Scaled RectTransform to zero and deactivated GameObject.");
}

// Does not return to the earlier look exactly: the image becomes fully opaque and the button
// interactable, whatever they were before ScaleToZero.
void RectTransformScalerFTUE::ScaleToOriginal() {
    if (!targetRectTransform)
        return Log::Error("RectTransformScalerFTUE: Target RectTransform is not assigned.");
    if (const Ref<Image> image = targetRectTransform->GetComponent<Image>()) {
        image->SetEnabled(true);
        image->color.a = 1;
        Log::Info("RectTransformScalerFTUE: Image component enabled and opacity restored to full.");
    }
    if (const Ref<Button> button = targetRectTransform->GetComponent<Button>()) {
        button->SetEnabled(true);
        button->SetInteractable(true);
        Log::Info("RectTransformScalerFTUE: Button component enabled and interactable set to true.");
    }
    // The object is still inactive here after ScaleToZero, so the search has to include inactive
    // ones or the text might stay disabled.
    if (const Ref<Label> label = targetRectTransform->GetComponentInChildren<Label>(Include::Inactive)) {
        label->SetEnabled(true);
        Log::Info("RectTransformScalerFTUE: TextMeshPro component enabled.");
    }
    targetRectTransform->transform->SetLocalScale(originalScale);
    targetRectTransform->SetActive(true);
    Log::Info("RectTransformScalerFTUE: Scaled RectTransform back to original size and activated GameObject.");
}

// Changes the scale only: the object stays active and its image, button and text stay enabled, in
// contrast to ScaleToZero.
void RectTransformScalerFTUE::ScaleToZeroAnimated(float duration) {
    if (!targetRectTransform)
        return Log::Error("[RectTransformScaler] Target RectTransform is not assigned.");
    StartRoutine(ScaleOver(targetRectTransform->transform, Vector3(0), duration));
    Log::Info("[RectTransformScaler] Animating scale to zero over {0} seconds.", duration);
}

// The counterpart of ScaleToZeroAnimated. It does not activate the object or enable its parts, so
// after a plain ScaleToZero it is ScaleToOriginal that is needed.
void RectTransformScalerFTUE::ScaleToOriginalAnimated(float duration) {
    if (!targetRectTransform)
        return Log::Error("[RectTransformScaler] Target RectTransform is not assigned.");
    StartRoutine(ScaleOver(targetRectTransform->transform, originalScale, duration));
    Log::Info("[RectTransformScaler] Animating scale back to original size over {0} seconds.", duration);
}

void GameplayFTUEManager::FadeOutAllUIElements() {
    for (const Ref<UIFadeOutMapper>& mapper : fadeOutMappers)
        if (mapper)
            mapper->FadeOutAll();
}

void GameplayFTUEManager::FadeInAll() {
    for (const Ref<UIFadeOutMapper>& mapper : fadeOutMappers)
        if (mapper)
            mapper->FadeInAll();
}

void FTUE_DisableGameSceneMasks::DisableGameSceneMasks() {
    const auto board = Board();
    const Ref<FTUE_TutorialManagerGameBoardHelper> helper =
        board ? board->_ftue_TutorialManagerGameBoardHelper : nullptr;
    if (!helper)
        return;
    if (helper->dialogueBubble)
        if (const Ref<ScaleLerpWithPunch> punch = helper->dialogueBubble->GetComponent<ScaleLerpWithPunch>())
            punch->ResetScale();
    // Reached even when the helper has no bubble, so the backgrounds and the button mask go in any
    // case.
    helper->DeactivateAllWorldSpaceBackgroundGameObjects();
    if (helper->MaskZevodButton)
        helper->MaskZevodButton->SetActive(false);
}

void FTUE_DisableGameSceneMasks::ResumeGame() {
    if (const Ref<PauseAppController> pause = Scenes::FindComponent<PauseAppController>())
        pause->ResumeGame();
}

void FTUE_DisableGameSceneMasks::InvokeOnGoZevodButtonPressed() {
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        manager->onGoZevodButtonPressed.Invoke();
}

// ---- Enablers

void IsFTUEDoneEnabler::Update() {
    if (doOnce || !PlayerAccountData::Exists())
        return;
    if (PlayerAccountData::Instance().wallet.Get(Tarv::BQY::GameCurrencies::SagaLevel) == 0)
        return;
    doOnce = true;
    // The scale is set on this component's own object, while the one switched off is _gameObject
    // if assigned, and its own object otherwise.
    transform->SetLocalScale(0.0f);
    (_gameObject ? _gameObject : sceneObject)->SetActive(false);
}

// Asks only whether the entry exists, not what it holds, so a stored false counts as seen. It is
// asked once, in Awake; an entry written later does not bring the object back here.
void CheckProgressFTUE::Awake() {
    if (!PlayerAccountData::Instance().PropertyExists("FTUE_TutorialSave2"))
        transform->SetLocalScale(0.0f);
}

void TutorialControllerAutomatch::OnEnable() {
    PlayerAccountData& account = PlayerAccountData::Instance();
    if (!account.GetBool("tutorial-automatch-show-complete") && account.GetBool("player-profile-pt2-completed"))
        sceneObject->SetActive(false);
    // Runs even if the object was switched off just above, so the object is registered in either
    // case.
    if (const Ref<RegisterGameObject> registration = GetComponent<RegisterGameObject>()) {
        registerGameObject = registration;
        registration->RegisterGameObjectFromComponent();
    }
}

// The event belongs to the score keeper's class, not to an instance, so no manager is needed to
// subscribe. It can outlive this object, which is why OnDisable must remove the listener.
void TutorialListener::OnEnable() {
    VavuzScoreKeeper::firstTutorialCompleted.Add(this, [this] { sceneObject->SetActive(false); });
}

void TutorialListener::OnDisable() {
    VavuzScoreKeeper::firstTutorialCompleted.RemoveAll(this);
}

void TutorialLevel1Listener::Update() {
    const auto board = Board();
    if (!board)
        return;
    // False only on level 1 with its tutorial unfinished; level 5 gives true whatever
    // tutorialFinished says. The result is written every frame, so another script that enables
    // either control on level 1 is overruled at the next update.
    const bool allowed = board->levelID != 1 || board->tutorialFinished;
    if (_buttonAutoZevod)
        _buttonAutoZevod->SetEnabled(allowed);
    if (_autoPilotHandler)
        _autoPilotHandler->SetEnabled(allowed);
}

void MinimalTutorialListener::Start() {
    const Ref<GameManagerVavuzZevod3> manager = Manager();
    if (manager && manager->minimalTutorial == GameManagerVavuzZevod3::MinimalTutorial::Enabled)
        sceneObject->SetActive(false);
}

// Decides once, at Start: the objects shrink only if the persistent tutorial is already complete
// and this is a persistent board.
void StateControllerTutorialCompleted::Start() {
    if (!GameManagerVavuzZevod3::IsPersistentFTUEIncomplete() && IsPersistentBoard())
        for (const Ref<SceneObject>& object : gameObjectsToScale)
            if (object)
                object->transform->SetLocalScale(0.0f);
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        manager->onPersistentFTUECompleted.Add(this, [] { Log::Info("OnFTUECompleted"); });
}

void StateControllerTutorialCompleted::OnDestroy() {
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        manager->onPersistentFTUECompleted.RemoveAll(this);
}

// The manager test must stay first, as the next condition reads from it. A completion flag that
// was never stored counts as not completed, so a new player gets the blocker.
void InvokeRaycastBlockerFTUE::Start() {
    const Ref<GameManagerVavuzZevod3> manager = Manager();
    if (!manager ||
        manager->persistentLevelTutorials !=
            GameManagerVavuzZevod3::PersistentLevelTutorials::persistent_level_ftue_2 ||
        BoolIsTrue("hasCompleted_persistent_ftue_2"))
        return;
    const Ref<SceneObject> blocker =
        manager->gameObjectManagerHelper ? manager->gameObjectManagerHelper->RaycastBlocker : nullptr;
    if (const Ref<Image> image = blocker ? blocker->GetComponent<Image>() : nullptr) {
        image->raycastTarget = true;
        Log::Info("Enable RaycastBlocker raycast target to true");
    }
}

void PersistentGameBoardListener::Start() {
    if (IsPersistentBoard() && _gameobjectToDeactivate)
        _gameobjectToDeactivate->SetActive(false);
}

// Places the object at a fixed point instead of shifting it by 6, so the x and z it had in the
// scene are replaced by 0 as well.
void LargerPersistentGameboardListener::Awake() {
    const Ref<GameManagerVavuzZevod3> manager = Manager();
    if (manager && manager->useLargerPersistentBoard())
        transform->SetPosition({0, 6, 0});
}

void PersistentGameboardUIManager::Start() {
    // Worked out from the manager, overwriting whatever the field held before.
    isPersistentBoard = IsPersistentBoard();
    // Works both ways: the group is switched on for a persistent board and off for any other.
    for (const Ref<SceneObject>& object : persistentOnlyGroupActivation)
        if (object)
            object->SetActive(isPersistentBoard);
    // The bar is moved only if it is assigned and its transform is a rectangle. The positions are
    // stored with three coordinates, of which z is dropped.
    if (RectTransform* bar = levelUpBar ? levelUpBar->transform->AsRect() : nullptr) {
        const Vector3 position = isPersistentBoard ? levelUpBarPersistentPos : levelUpBarSagaPos;
        bar->SetAnchoredPosition({position.x, position.y});
    }
}

void PersistentGameboardTutorialManager::Start() {
    StartRoutine(Play());
}

// Needs the manager and its database when the board starts; if either is missing it logs an error
// and does not try again.
Routine PersistentGameboardTutorialManager::Play() {
    const Ref<GameManagerVavuzZevod3> manager = Manager();
    if (!manager || !manager->gameplayTutorialsDatabase) {
        Log::Error("GameManager or TutorialsDatabase is missing!");
        co_return;
    }
    // Started as a routine of its own, so this one does not wait for the tutorial event to finish.
    StartRoutine(manager->gameplayTutorialsDatabase->ExecuteEventInCategory(categoryName, eventName));
    co_await Seconds(1);
}

// The data and action names together make the account key: "board" and "step" give
// "MetricCounter_board_step". The counter holds the number of the next call, so it starts at 1,
// and the stored value carries it on across sessions.
void OnDisableLogMetric::Awake() {
    metricCounterKey = "MetricCounter_" + dataName + "_" + actionName;
    PlayerAccountData& account = PlayerAccountData::Instance();
    if (!account.PropertyExists(metricCounterKey)) {
        metricLogCounter = 1;
        account.SetInt(metricCounterKey, metricLogCounter);
    } else {
        metricLogCounter = account.GetInt(metricCounterKey);
    }
}

// With "step" as the action, the first call logs "step1" and stores 2; after a restart Awake reads
// 2 and the next call logs "step2". The number appears in the log line and the account, but is not
// passed to the manager.
void OnDisableLogMetric::LogMetricTutorial() {
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        manager->SendManualTutorialMetrics(dataName, actionName);
    Log::Info("[OnDisableLogMetric] Sending tutorial metric: {0}{1}, data: {2}", actionName, metricLogCounter,
              dataName);
    // Raised only after the log line, which must show the current number, and stored at once so
    // that the count survives the scene.
    ++metricLogCounter;
    PlayerAccountData::Instance().SetInt(metricCounterKey, metricLogCounter);
}
