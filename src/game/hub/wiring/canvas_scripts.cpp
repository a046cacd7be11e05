// Scripts that switch how and where a canvas is drawn as the situation changes.

#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/ui/selectable.h"
#include "game/account/player_account_data.h"
#include "game/board/game_board.h"
#include "game/hub/wiring/canvas_mapper.h"
#include "game/hub/wiring/scene_link.h"

using namespace SceneLink;
using Tarv::BQY::GameEvents;

namespace {

// The layer outranks the order, which only decides among canvases of the same layer, so the two
// are set together.
void SetSorting(Canvas& canvas, const std::string& layerName, int order) {
    canvas.sortingLayerName = layerName;
    canvas.sortingOrder = order;
}

// A canvas in camera mode is drawn by the camera assigned to it, so mode and camera change as a
// pair. The main camera is looked up at each call, not remembered.
void DrawThroughMainCamera(Canvas& canvas) {
    canvas.SetMode(RenderMode::ScreenSpaceCamera);
    canvas.SetWorldCamera(Camera::Main());
}

// Accepts an empty canvas, because its callers pass on a reference that their lookup may have left
// empty.
void SetRenderMode(Ref<Canvas> canvas, RenderMode mode) {
    if (canvas)
        canvas->SetMode(mode);
}

// Shared by the game canvas's fixed settings and by the exit from the game scene, so that both put
// a canvas equally far from the camera.
constexpr float StandardPlaneDistance = 100;

} // namespace

// Takes the snapshot that RevertToOriginalSettings works from. Until this has run, or if there is
// no canvas, `canvas` is empty and the methods that change it do nothing.
void CanvasMapper::Start() {
    canvas = GetComponent<Canvas>();
    if (!canvas)
        return;
    original = CanvasSettings::Of(*canvas);
    Log::Info("CanvasMapper: Original settings stored.");
    if (listeningMode == EventListeningMode::CanvasTutorial && Manager()) {
        Manager()->onPauseButtonGameScene.Add(this, &CanvasMapper::OnGamePaused);
        Manager()->onUnPauseButtonGameScene.Add(this, &CanvasMapper::OnGameUnpaused);
        Log::Info("CanvasMapper: Subscribed to pause/unpause events.");
    }
}

void CanvasMapper::OnDestroy() {
    // The manager is asked for again, since it may be gone by the time this object is destroyed.
    // The mode test mirrors the one in Start, so only a tutorial canvas removes handlers.
    if (listeningMode != EventListeningMode::CanvasTutorial || !Manager())
        return;
    Manager()->onPauseButtonGameScene.Remove(this, &CanvasMapper::OnGamePaused);
    Manager()->onUnPauseButtonGameScene.Remove(this, &CanvasMapper::OnGameUnpaused);
    Log::Info("CanvasMapper: Unsubscribed from pause/unpause events.");
}

void CanvasMapper::SetNewSortingSettings(int newSortingOrder, const std::string& newSortingLayerName) {
    if (!canvas)
        return;
    SetSorting(*canvas, newSortingLayerName, newSortingOrder);
    Log::Info("CanvasMapper: Set new sorting order to {0} and sorting layer to {1}.", newSortingOrder,
              newSortingLayerName);
}

void CanvasMapper::RevertToOriginalSettings() {
    if (!canvas)
        return;
    SetSorting(*canvas, original.sortingLayerName, original.sortingOrder);
    // The mode is put back along with the sorting because the pause handlers change it, although
    // SetNewSortingSettings does not.
    canvas->SetMode(original.renderMode);
    Log::Info("CanvasMapper: Reverted to original sorting settings and render mode.");
}

void CanvasMapper::OnGamePaused() {
    // Only the mode changes here. No camera is assigned, so the canvas keeps the one it has, and
    // its order and layer stay as they are too.
    SetRenderMode(canvas, RenderMode::ScreenSpaceCamera);
    Log::Info("CanvasMapper: Game paused, canvas render mode set to Screen Space - Camera.");
}

/// Through the overlay, and straight on to the mode, order and layer it had.
void CanvasMapper::OnGameUnpaused() {
    if (!canvas)
        return;
    canvas->SetMode(RenderMode::ScreenSpaceOverlay);
    RevertToOriginalSettings();
    Log::Info("CanvasMapper: Game unpaused, canvas render mode set back to Screen Space - Overlay.");
}

REGISTER_COMPONENT(CanvasMapper);
REGISTER_CALLABLE(CanvasMapper, RevertToOriginalSettings);

/// A script that gives a canvas an authored mode, camera and place in the order.
class CanvasPlacer : public Component {
    FIELDS(renderMode, sortingLayerName, sortingOrder, targetCamera)

public:
    RenderMode renderMode = RenderMode::ScreenSpaceCamera;
    std::string sortingLayerName = "UI";
    int sortingOrder = 15;
    Ref<Camera> targetCamera; ///< None is the main camera.

protected:
    void Place(Canvas& canvas) const {
        canvas.SetMode(renderMode);
        // The camera is assigned in camera mode alone; in the other modes `targetCamera` has no
        // effect. The main camera is looked up at the moment of placing, so it is the one current
        // then.
        if (renderMode == RenderMode::ScreenSpaceCamera)
            canvas.SetWorldCamera(targetCamera ? targetCamera : Camera::Main());
        SetSorting(canvas, sortingLayerName, sortingOrder);
    }
};

/// Places its canvas when the player wins.
class CanvasOnPlayerVictory : public CanvasPlacer {
public:
    void OnEnable() override {
        if (!GetComponent<Canvas>())
            return Log::Error("CanvasOnPlayerVictory: No Canvas component found on {0}.", Name());
        // Subscribed only once the check above has found a canvas, which the handler relies on
        // when it dereferences its own lookup.
        GameEvents::Instance().onPlayerVictoryEvent.Add(this, [this] {
            Log::Info("Player Victory! Applying canvas settings.");
            Canvas& canvas = *GetComponent<Canvas>();
            Place(canvas);
            Log::Info("Render Mode set to: {0}", canvas.Mode());
            if (canvas.Mode() == RenderMode::ScreenSpaceCamera && canvas.WorldCamera())
                Log::Info("Target Camera set to: {0}", canvas.WorldCamera()->Name());
            Log::Info("Sorting Layer set to: {0}", sortingLayerName);
            Log::Info("Sorting Order set to: {0}", sortingOrder);
        });
    }
    // The handler is a lambda and cannot be named for removal, so everything that this object
    // added to the event is removed.
    void OnDisable() override { GameEvents::Instance().onPlayerVictoryEvent.RemoveAll(this); }
};
REGISTER_COMPONENT(CanvasOnPlayerVictory);

/// Places the canvas that its object is on, at once.
class ParentCanvasSettingsManager : public CanvasPlacer {
public:
    // Applied once, on waking: changing the fields afterwards does not move the canvas again.
    void Awake() override {
        if (const Ref<Canvas> canvas = Canvas::Of(*sceneObject))
            Place(*canvas);
        else
            Log::Info("No Canvas found in parent objects.");
    }
};
REGISTER_COMPONENT(ParentCanvasSettingsManager);

/// Makes its canvas the scene's game canvas.
class GameUICanvasGameManagerVavuzZevod3Mapper : public Component {
public:
    void Awake() override {
        canvas = GetComponent<Canvas>();
        if (!canvas)
            return;
        // RevertCanvasSettings later applies the settings found here, so they are read before the
        // canvas is handed to the manager.
        original = CanvasSettings::Of(*canvas);
        if (Manager())
            Manager()->GameCanvas() = canvas;
    }

    void SetCanvasToHardcodedSettings() {
        DrawThroughMainCamera(*canvas);
        SetSorting(*canvas, "UI", 0);
        canvas->SetPlaneDistance(StandardPlaneDistance);
        canvas->pixelPerfect = false;
    }

    // Content may call this on any board, but it acts on a single level. On the others, whatever
    // SetCanvasToHardcodedSettings has set remains.
    void RevertCanvasSettings() {
        constexpr int LevelThatReverts = 10005;
        if (Manager()->Board()->levelID == LevelThatReverts)
            original.ApplyTo(*canvas);
    }

private:
    Ref<Canvas> canvas;
    CanvasSettings original;
};
REGISTER_COMPONENT(GameUICanvasGameManagerVavuzZevod3Mapper);
REGISTER_CALLABLE(GameUICanvasGameManagerVavuzZevod3Mapper, SetCanvasToHardcodedSettings);
REGISTER_CALLABLE(GameUICanvasGameManagerVavuzZevod3Mapper, RevertCanvasSettings);

/// Puts its canvas and scaler back as they were at the start.
class ResetCanvasSettingsMapper : public Component {
    FIELDS(cameraSortingEventListener)

public:
    NESTED_ENUM(CameraSortingEventListener, None, Listen);

    void Start() override {
        const Ref<Canvas> canvas = GetComponent<Canvas>();
        const Ref<CanvasScaler> scaler = GetComponent<CanvasScaler>();
        if (!canvas || !scaler)
            return Log::Error("ResetCanvasSettingsMapper: Canvas or CanvasScaler is missing on {0}.", Name());
        // The closure holds copies of the values as they are now, so later changes to the canvas
        // or scaler cannot alter what is restored. It can be run repeatedly, each time with the
        // same result.
        restore = [canvas, settings = CanvasSettings::Of(*canvas), scaler, mode = scaler->UiScaleMode(),
                   resolution = scaler->ReferenceResolution(), factor = scaler->ScaleFactor(),
                   match = scaler->MatchWidthOrHeight()] {
            settings.ApplyTo(*canvas);
            scaler->SetUiScaleMode(mode);
            scaler->SetReferenceResolution(resolution);
            scaler->SetScaleFactor(factor);
            scaler->SetMatchWidthOrHeight(match);
        };
        if (cameraSortingEventListener == CameraSortingEventListener::Listen)
            GameEvents::Instance().onResetGoalElementsCanvasSorting.Add(
                this, &ResetCanvasSettingsMapper::ResetCanvasSettings);
    }

    void OnDisable() override { GameEvents::Instance().onResetGoalElementsCanvasSorting.RemoveAll(this); }

    void ResetCanvasSettings() {
        // Content can call this before Start has run, or on an object that lacks a canvas or a
        // scaler. `restore` is empty in both cases, and nothing happens.
        if (!restore)
            return;
        Log::Info("Resetting Canvas Settings");
        restore();
        Log::Info("Canvas settings have been reset to their original values.");
    }

    CameraSortingEventListener cameraSortingEventListener = CameraSortingEventListener::None;

private:
    std::function<void()> restore;
};
REGISTER_COMPONENT(ResetCanvasSettingsMapper);
REGISTER_CALLABLE(ResetCanvasSettingsMapper, ResetCanvasSettings);

/// Drops its canvas among the sprites when the game scene is left.
class OnExitGameSceneListener : public LastingListener {
public:
    void Start() override {
        Listen(&SceneEvents::onExitGameScene, [this] {
            // Canvas and camera are both looked up when the event arrives, not at the start,
            // because the main camera may be another one by then.
            const Ref<Canvas> canvas = GetComponent<Canvas>();
            if (!canvas || !Camera::Main())
                return Log::Warning("Canvas or Main Camera reference is missing.");
            DrawThroughMainCamera(*canvas);
            canvas->SetPlaneDistance(StandardPlaneDistance);
            SetSorting(*canvas, SortingLayers::Default, 0);
            Log::Info("Canvas settings updated on exiting the game scene.");
        });
    }
};
REGISTER_COMPONENT(OnExitGameSceneListener);

/// Gets a canvas out of the way of the objective popup.
class OnObjectivePopupActiveListener : public Listener {
    FIELDS(actionType, targetCanvas, targetGraphicRaycaster)

public:
    NESTED_ENUM(ObjectivePopupAction, DeactivateGraphicRaycaster, SetCanvasToScreenSpaceCamera);

    // Waking comes before OnEnable starts to listen, so the snapshot is taken before the popup
    // event can change the canvas through this object.
    void Awake() override {
        if (targetCanvas)
            original = CanvasSettings::Of(*targetCanvas);
    }
    void OnEnable() override {
        Listen(&SceneEvents::onObjectivePopupActive, [this](bool isActive) { OnPopupActive(isActive); });
    }

    ObjectivePopupAction actionType = ObjectivePopupAction::DeactivateGraphicRaycaster;
    Ref<Canvas> targetCanvas;
    Ref<GraphicRaycaster> targetGraphicRaycaster;

private:
    // The action decides which target counts: the raycaster alone, or the canvas alone. A target
    // that was not assigned is skipped.
    void OnPopupActive(bool isActive) {
        if (actionType == ObjectivePopupAction::DeactivateGraphicRaycaster) {
            if (targetGraphicRaycaster)
                targetGraphicRaycaster->SetEnabled(!isActive);
        } else if (targetCanvas && isActive) {
            DrawThroughMainCamera(*targetCanvas);
        } else if (targetCanvas) {
            // Mode and camera are the two things that DrawThroughMainCamera changed, so restoring
            // these two is enough. The sorting was not touched.
            targetCanvas->SetMode(original.renderMode);
            targetCanvas->SetWorldCamera(original.worldCamera);
        }
    }

    CanvasSettings original;
};
REGISTER_COMPONENT(OnObjectivePopupActiveListener);

/// Lifts the fly-ins' canvas while a popup that pays rewards is open.
class ListenerCanvasDooberManagerUISpace : public LastingListener {
public:
    void Start() override {
        constexpr int LiftedOrder = 100;
        const Ref<Canvas> canvas = GetComponent<Canvas>();
        if (!canvas)
            return;
        // Mode and order are captured once, at the start, so a second opening in a row cannot
        // overwrite the values to return to. A canvas of order 5 goes to 100 on opening and back
        // to 5 on closing, by whichever of the three events.
        const auto lift = [canvas, mode = canvas->Mode(), order = canvas->sortingOrder](bool isOpen) {
            canvas->SetMode(isOpen ? RenderMode::ScreenSpaceOverlay : mode);
            canvas->sortingOrder = isOpen ? LiftedOrder : order;
        };
        Listen(&SceneEvents::onPlinkoRewardConfirmationPopupStateChanged, lift);
        Listen(&SceneEvents::onDailyLoginPopupStateChanged, lift);
        Listen(&SceneEvents::onPlinkoStorePopupStateActivated, lift);
    }
};
REGISTER_COMPONENT(ListenerCanvasDooberManagerUISpace);

/// Makes its canvas an overlay while a panel of the casino's progress is open. It does not count the panels.
class CasinoEventsListener : public Listener {
public:
    // The mode must be known before OnEnable, which copies it into the handlers for the closing
    // events. Reading it here, and not on each enabling, also keeps an overlay set by a panel from
    // being taken for the original.
    void Awake() override {
        canvas = GetComponent<Canvas>();
        if (canvas)
            originalRenderMode = canvas->Mode();
    }

    void OnEnable() override {
        const RenderMode overlay = RenderMode::ScreenSpaceOverlay;
        SwitchOn(&SceneEvents::onLevelUpPanelOpen, "OnLevelUpPanelOpen", overlay);
        SwitchOn(&SceneEvents::onCasinoCompletedPanelOpen, "OnCasinoCompletedPanelOpen", overlay);
        SwitchOn(&SceneEvents::onPlayerLevelsProgressPanelOpen, "OnPlayerLevelsProgressPanelOpen", overlay);
        SwitchOn(&SceneEvents::onLevelUpPanelClosed, "OnLevelUpPanelClosed", originalRenderMode);
        SwitchOn(&SceneEvents::onCasinoCompletedPanelClosed, "OnCasinoCompletedPanelClosed", originalRenderMode);
        SwitchOn(&SceneEvents::onPlayerLevelsProgressPanelClosed, "OnPlayerLevelsProgressPanelClosed",
                 originalRenderMode);
    }

    void OnDisable() override {
        Listener::OnDisable();
        // A panel may still be open at this point, so the mode is put back here and not left to
        // that panel's closing event. The helper tolerates a missing canvas.
        SetRenderMode(canvas, originalRenderMode);
    }

private:
    // Takes the event as a pointer to a member of SceneEvents, so one helper serves all six
    // subscriptions. The handler keeps `eventName` as a view, not a copy: pass only text that
    // outlives the subscription, such as the literals above.
    void SwitchOn(Event<> SceneEvents::* event, std::string_view eventName, RenderMode mode) {
        Listen(event, [this, eventName, mode] {
            SetRenderMode(canvas, mode);
            Log::Info("CasinoEventsListener: {0}", eventName);
        });
    }

    Ref<Canvas> canvas;
    RenderMode originalRenderMode = RenderMode::ScreenSpaceOverlay;
};
REGISTER_COMPONENT(CasinoEventsListener);

/// Makes its canvas an overlay while the building view shows, and a camera canvas afterwards.
class ListenerGameSceneFocusCanvasToggle : public Listener {
public:
    void Awake() override {
        canvas = GetComponent<Canvas>();
        // Without a canvas this becomes false, but it is then never used, as OnEnable does not
        // subscribe.
        originalActive = canvas && canvas->IsEnabled();
    }

    void OnEnable() override {
        if (!canvas)
            return;
        // Showing the building view changes the mode only; whether the canvas is enabled is left
        // as it is.
        Listen(&SceneEvents::onBuildingCanvasEnabled, [this] { canvas->SetMode(RenderMode::ScreenSpaceOverlay); });
        Listen(&SceneEvents::onBuildingCanvasDisabled, [this] {
            // Goes back to the enabled state found on waking, whatever has switched the canvas
            // since. The mode, in contrast, is always set to the camera's, even if the canvas
            // began with another.
            canvas->SetEnabled(originalActive);
            canvas->SetMode(RenderMode::ScreenSpaceCamera);
        });
    }

private:
    Ref<Canvas> canvas;
    bool originalActive = true;
};
REGISTER_COMPONENT(ListenerGameSceneFocusCanvasToggle);

/// Sorts its canvas whenever it is shown.
class OnEnableChangeCanvasSetting : public Component {
    FIELDS(sortingOrder, sortingLayerName)

public:
    // Runs at each enabling, so sorting that something else changed in the meantime lasts only
    // until the object is shown again. The render mode is not touched.
    void OnEnable() override {
        if (const Ref<Canvas> canvas = GetComponent<Canvas>())
            SetSorting(*canvas, sortingLayerName, sortingOrder);
    }

    int sortingOrder = 3200;
    std::string sortingLayerName = "Popups";
};
REGISTER_COMPONENT(OnEnableChangeCanvasSetting);

/// Keeps the tutorial's glove in front of everything, whatever canvas it is in.
class OnEnableChangeCanvasFTUEGlove : public Component {
    FIELDS(sortingOrder, sortingLayerName)

public:
    void OnEnable() override {
        if (const Ref<Canvas> canvas = GetComponent<Canvas>()) {
            // A canvas nested in another takes its parent's sorting unless this is set; without it
            // the layer and order below would have no effect there.
            canvas->overrideSorting = true;
            SetSorting(*canvas, sortingLayerName, sortingOrder);
        }
    }

    int sortingOrder = 32000;
    std::string sortingLayerName = "UI";
};
REGISTER_COMPONENT(OnEnableChangeCanvasFTUEGlove);

/// Puts back the canvases that the building tutorial moved, when its dialogue goes.
class OneOff_OnDisableRegisterGameObjectsCanvasRestore : public Component {
public:
    void OnDisable() override {
        constexpr int FrontOrder = 9999;
        constexpr int UpgradeButtonOrder = 11;
        // Disabling also happens while a scene is torn down, when the manager may already be gone.
        // Each canvas is then looked up by its registered name, and one that is not found is
        // skipped without holding up the others.
        if (!Manager())
            return;
        if (const auto glove = Manager()->GetRegisteredComponent<Canvas>("FTUE_Glove"))
            glove->sortingOrder = FrontOrder;
        if (const auto button = Manager()->GetRegisteredComponent<Canvas>("UpgradeButton5"))
            button->sortingOrder = UpgradeButtonOrder;
        // The level display gets its layer back as well as its order, whereas the glove and the
        // button keep the layer that they have.
        if (const auto level = Manager()->GetRegisteredComponent<Canvas>("BuildingCanvasPlayerLevel"))
            SetSorting(*level, "UI", FrontOrder);
    }
};
REGISTER_COMPONENT(OneOff_OnDisableRegisterGameObjectsCanvasRestore);

/// During the building tutorial, draws the upgrade button that was pressed above the others.
class ListenerOnUpgradeButtonClicked : public LastingListener {
    FIELDS(buttonReference, sortingOrder)

public:
    void Start() override {
        Listen(&SceneEvents::onUpgradeButtonPressed, [this](Ref<SceneObject> pressed) {
            // Each such listener hears every press and compares the pressed object with its own,
            // so one event both raises the pressed button and lowers the rest.
            const bool isOwn = pressed == sceneObject;
            if (isOwn)
                Log::Info("OnUpgradeButtonPressed IncreaseSortingOrder: {0}", pressed->name);
            else
                Log::Info("OnUpgradeButtonPressed: {0}", pressed->name);
            if (const Ref<Canvas> canvas = GetComponent<Canvas>())
                canvas->sortingOrder = isOwn ? canvas->sortingOrder + 1 : sortingOrder;
        });
        // The checkpoint is read once, at the start: if the tutorial is already complete, this
        // button's clicks raise no event from here. The listening above is set up either way.
        if (buttonReference &&
            !Tarv::PlayerAccountData::Instance().GetBool("building-tutorial-started-checkpoint-complete"))
            buttonReference->onClick.Add(this, &ListenerOnUpgradeButtonClicked::OnClicked);
    }

    Ref<Button> buttonReference;
    int sortingOrder = 11;

private:
    void OnClicked() {
        constexpr float RestSeconds = 0.5f;
        // Until the first game board has been started, the button rests for half a second after a
        // click, which keeps a quick second tap from counting as another press. Later clicks skip
        // the rest.
        if (!Tarv::PlayerAccountData::Instance().GetBool("first-gameboard-started")) {
            buttonReference->interactable = false;
            CallAfter(RestSeconds, [this] { buttonReference->interactable = true; });
        }
        // Passing its own scene object is what makes this listener see the press as its own, and
        // the listeners on other buttons see it as foreign.
        Raise(&SceneEvents::onUpgradeButtonPressed, sceneObject);
    }
};
REGISTER_COMPONENT(ListenerOnUpgradeButtonClicked);

/// Lets taps pass through its image while the out-of-moves popup shows.
class NoMovesPopupListener : public Listener {
public:
    void OnEnable() override {
        const Ref<Image> image = GetComponent<Image>();
        if (!image)
            return Log::Error("NoMovesPopupListener: No Image component found on {0}.", Name());
        Listen(&SceneEvents::noMovesPopupActivated, [this, image](bool isActive) {
            // Tests whether a value is stored, not whether that value is true. A repeated opening
            // is thereby ignored; otherwise it would store the false set by the first, and the
            // image would stay deaf to taps after closing.
            if (isActive && !tempRaycastState)
                tempRaycastState = std::exchange(image->raycastTarget, false);
            else if (!isActive && tempRaycastState)
                image->raycastTarget = *std::exchange(tempRaycastState, std::nullopt);
            Log::Info("No moves popup activated: {0}. Raycast target: {1}", isActive, image->raycastTarget);
        });
    }

private:
    // Holds the image's former setting while the popup shows, and is empty otherwise, so it also
    // serves as the record of whether taps are being let through.
    std::optional<bool> tempRaycastState;
};
REGISTER_COMPONENT(NoMovesPopupListener);
