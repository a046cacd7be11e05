#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Button;
class GraphicRaycaster;
class ScrollView;
} // namespace Engine

namespace Tarv {
class DynamicButtonScript;
}

namespace Tarv::BQY {

/// Lets animation clips call the scene manager.
class AnimatorEventBridge : public Component {
    FIELDS(OnAnimatorEvent, OnAnimatorEventEnd, enableDebugLogs)

public:
    void GameboardLevelsOutOfMovesPopupComplete();
    /// Only the scene manager's operations that a clip may start are known here; any other name is refused.
    void InvokeGameManagerMethod(const std::string& methodName);
    void TestBridge();

    Event<> OnAnimatorEvent;
    Event<> OnAnimatorEventEnd;
    bool enableDebugLogs = false;
};

/// Shows an object only while a flag of this device's preferences is set.
class ToggleOnPlayerPrefProperty : public Component {
    FIELDS(targetObject, playerPrefKey, toggleOnValue, resetOnDisable)

public:
    bool IsOn() const;

    void OnEnable() override;
    void OnDisable() override;

    Ref<SceneObject> targetObject;
    std::string playerPrefKey;
    bool toggleOnValue = true;
    bool resetOnDisable = false;
};

/// The player-levels screen's flag: its parent button closes the screen, and the doors' openings take turns.
class LevelUpToggleOnPlayerPrefProperty : public ToggleOnPlayerPrefProperty {
    DERIVED_FIELDS(ToggleOnPlayerPrefProperty, levelUpParentButton, levelUpButton, playerLevelsScrollRect,
                   graphicsRaycaster)

public:
    void CloseLevelScreen();
    void OnDisablePlayerLevelsScrollView();
    void OnDoorsOpened();

    void OnEnable() override;
    void OnDisable() override;

    Ref<Button> levelUpParentButton;
    Ref<DynamicButtonScript> levelUpButton;
    Ref<ScrollView> playerLevelsScrollRect;
    Ref<GraphicRaycaster> graphicsRaycaster;
    bool isPanelOpen = false;
};

} // namespace Tarv::BQY
