#pragma once

#include "game/config/common_settings.h"
#include "game/core/localized_string.h"
#include "game/hub/dialogue/modal_dialog_bubble_controller.h"
#include "game/tutorials/scene_event_action.h"

namespace Tarv {

// Steps that talk to the player through the guide's bubble, press buttons for the player, open menus, lift interface
// objects onto canvases of their own, drop a fly-in on the interface and switch the glove and the main buttons.

/// Shows the guide's bubble with its lines, portrait and name.
class SpawnModalDialogAction : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, modalType, profileSpriteName, iconCategory, customProfileSprite, nameTag,
                   dialogueTexts, localizedDialogueTexts, useTypewriterEffect, resetScaleAfterSequence, tailPosition,
                   showGroupDownArrow, overrideCanvasSorting, sortingLayerName, sortingOrder, overrideRectTransform,
                   anchoredPosition, anchorMin, anchorMax, pivot, position, size, tapThroughKeys)

public:
    using TailPosition = ModalDialogBubbleController::DialogueTailPosition;

    void ExecuteImmediate() override;

    std::string profileSpriteName = "AvatarMrBQY";
    std::string iconCategory = "cartoon";
    Ref<Sprite> customProfileSprite;
    std::string nameTag = "Mr. BQY";
    std::vector<std::string> dialogueTexts;
    std::vector<SerializableLocalizedString> localizedDialogueTexts;
    bool useTypewriterEffect = true;
    bool resetScaleAfterSequence = true;
    TailPosition tailPosition = TailPosition::MiddleLeft;
    bool showGroupDownArrow = false;
    bool overrideCanvasSorting = false;
    std::string sortingLayerName = "Default";
    int32_t sortingOrder = 0;
    bool overrideRectTransform = false;
    Vector2 anchoredPosition{0, 0};
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector3 position{0, 0, 0};
    Vector2 size{-3308, -4612};
    /// Registered objects that a tap reaches through the bubble: the tap closes it and presses them.
    std::vector<std::string> tapThroughKeys;

private:
    std::string modalType = "ModalDialogueBubble";
};

/// Puts a pooled bubble on a canvas, and nothing more.
class SimpleSpawnModalAction : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, modalType, canvasName)

public:
    void ExecuteImmediate() override;
    std::string canvasName = "CanvasParticleImageEffects";

private:
    std::string modalType = "ModalDialogueBubble";
};

/// After a while, the open bubble drops its lines and closes.
class AutoProgressModalSequenceAction : public SceneEventAction {
    DERIVED_FIELDS(SceneEventAction, initialDelay)

public:
    void ExecuteImmediate() override;

private:
    Routine ProgressLater();
    float initialDelay = 0.5f; ///< Game seconds.
};

/// Presses buttons for the player; with none pressed, the event goes on.
class ClickRegisteredButtonAction : public SceneEventAction {
    DERIVED_FIELDS(SceneEventAction, buttonKeys, _category, _step)

public:
    void ExecuteImmediate() override;
    std::vector<BQY::OutOfMovesSequence> buttonKeys;

private:
    std::string _category, _step;
};

/// Opens a menu; the player's own profile, as its first-time tutorial.
class SendMenuEventAction : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, viewName, eventName, dataString)

public:
    void ExecuteImmediate() override;
    std::string viewName = "PlayerProfileView";
    std::string eventName = "Settings";
    std::string dataString;
};

class SendCommandsToRegisteredGameObjectAction : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, gameObjectKey, commands, logWarnings)

public:
    std::optional<TutorialStepWaitingFor> Execute() override;
    void ExecuteImmediate() override;
    std::string gameObjectKey;
    std::vector<std::string> commands;
    bool logWarnings = true;
};

/// Gives an object, or one of its relatives, a canvas of its own, or switches its canvas off.
class AddCanvasToGameObjectAction : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, RegisteredGameObjectKey, TargetGameObjectName, SearchInParents,
                   DisableCanvas, OverrideSorting, SortingLayerName, SortingOrder, RenderMode)

public:
    void ExecuteImmediate() override;
    std::string RegisteredGameObjectKey;
    std::string TargetGameObjectName;
    bool SearchInParents = false;
    bool DisableCanvas = false;
    bool OverrideSorting = true;
    std::string SortingLayerName = "Default";
    int32_t SortingOrder = 0;
    Engine::RenderMode RenderMode = Engine::RenderMode::ScreenSpaceOverlay;
};

class SetCanvasRenderModeAction : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, canvasGameObjectKey, renderMode)

public:
    NESTED_ENUM(CanvasRenderModeType, ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2);

    std::optional<TutorialStepWaitingFor> Execute() override;
    void ExecuteImmediate() override;
    std::string canvasGameObjectKey;
    CanvasRenderModeType renderMode = CanvasRenderModeType::ScreenSpaceOverlay;
};

/// A fly-in over an interface object.
class SpawnDooberOnUIAction : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, prefabName, canvasObjectKey, targetRectTransformKey, offset, rotation,
                   useWorldPositionStay, useLocalSpace, reparentToCanvas)

public:
    std::optional<TutorialStepWaitingFor> Execute() override;
    void ExecuteImmediate() override;
    std::string prefabName = "DooberUISpace";
    std::string canvasObjectKey = "CanvasGameButtons";
    std::string targetRectTransformKey = "MaskShield";
    Vector2 offset{0, 0};
    Quaternion rotation{1, 0, 0, 0};
    bool useWorldPositionStay = true;
    bool useLocalSpace = false;
    bool reparentToCanvas = false;
};

/// Tells the gloves to switch themselves off.
class DisableFTUEGlove : public SceneEventAction {
    DERIVED_FIELDS(SceneEventAction, initialDelay)

public:
    void ExecuteImmediate() override;

private:
    Routine DisableLater();
    float initialDelay = 0; ///< Game seconds.
};

class SetMainUIButtonsVisibilityAction : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, showButtons)

public:
    void ExecuteImmediate() override;
    bool showButtons = true;
};

} // namespace Tarv
