/*
 * Connects scene objects to the game manager and to flags in the device's preferences.
 * AnimatorEventBridge takes calls by name from animation clips, checks that the manager is ready,
 * and logs failures instead of letting standard exceptions out. The toggle components read their
 * flag when enabled and show or hide a target by it. The level-up variant also listens to the
 * manager's events while enabled, and its isPanelOpen flag decides what each opening of the doors
 * means.
 */
#include "game/binding/scene_bridges.h"

#include "engine/scene/register.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "game/hub/game_manager.h"
#include "game/menus/button_script.h"
#include "services/device/storage.h"

namespace Tarv::BQY {

REGISTER_COMPONENT(AnimatorEventBridge);
REGISTER_COMPONENT(ToggleOnPlayerPrefProperty);
REGISTER_COMPONENT(LevelUpToggleOnPlayerPrefProperty);
REGISTER_CALLABLE(AnimatorEventBridge, GameboardLevelsOutOfMovesPopupComplete);
REGISTER_CALLABLE(AnimatorEventBridge, InvokeGameManagerMethod);
REGISTER_CALLABLE(AnimatorEventBridge, TestBridge);
REGISTER_CALLABLE(LevelUpToggleOnPlayerPrefProperty, CloseLevelScreen);
REGISTER_CALLABLE(LevelUpToggleOnPlayerPrefProperty, OnDisablePlayerLevelsScrollView);
REGISTER_CALLABLE(LevelUpToggleOnPlayerPrefProperty, OnDoorsOpened);

namespace {

using Manager = GameManagerVavuzZevod3;

/// What a clip may start, by name: the scene manager's operations that take nothing and change only what the scene
/// shows. Cheats and debugging aids are left out on purpose. An operation that needs arguments is listed without one.
const std::unordered_map<std::string_view, void (Manager::*)()>& ClipOperations() {
    // Built once, at the first call. The keys are views of string literals, which last as long as
    // the program, so nothing has to own them.
    static const std::unordered_map<std::string_view, void (Manager::*)()> operations = {
        {"GameboardLevelsOutOfMovesPopupComplete", &Manager::GameboardLevelsOutOfMovesPopupComplete},
        {"TriggerGameboardLevelsOutOfMoves", &Manager::TriggerGameboardLevelsOutOfMoves},
        {"HandleVictoryCondition", &Manager::HandleVictoryCondition},
        {"UpdateButtonInteractivity", &Manager::UpdateButtonInteractivity},
        {"StopSuggestHighlight", &Manager::StopSuggestHighlight},
        {"BroadcastGameMode", &Manager::BroadcastGameMode},
        {"MarkAreaRewardRevealPending", &Manager::MarkAreaRewardRevealPending},
        {"ClearAreaRewardRevealPending", &Manager::ClearAreaRewardRevealPending},
        {"SetAllRegisteredSortingGroupsToDefault", &Manager::SetAllRegisteredSortingGroupsToDefault},
        {"RedoPlayerLevelUpPanel", &Manager::RedoPlayerLevelUpPanel},
        {"RandomizeSlotReelVibrationDirection", &Manager::RandomizeSlotReelVibrationDirection},
        {"CloseDoors", nullptr},
    };
    return operations;
}

void LogFailure(std::string_view method, const std::exception& error) {
    // Because std::exception is polymorphic, typeid here yields the class that was thrown, not the
    // base class.
    Log::Error("[AnimatorEventBridge] Error invoking {0}: {1}", method, error.what());
    Log::Error("[AnimatorEventBridge] Stack trace: {0}", typeid(error).name());
}

/// The scene manager, once it has set itself up; otherwise none, after an error naming what cannot be done.
Ref<Manager> ReadyManager(std::string_view method) {
    // Checked before the set-up state, so that the log tells a missing manager from one that is
    // not ready yet.
    if (!Manager::Exists()) {
        Log::Error("[AnimatorEventBridge] GameManagerVavuzZevod3 instance is null! Cannot invoke {0}.", method);
        return nullptr;
    }
    if (!Manager::InstanceExistsAndIsInitialised()) {
        Log::Error("[AnimatorEventBridge] GameManagerVavuzZevod3 instance is not initialized! Cannot invoke {0}.",
                   method);
        return nullptr;
    }
    return Manager::Instance();
}

} // namespace

void AnimatorEventBridge::GameboardLevelsOutOfMovesPopupComplete() {
    static constexpr std::string_view Method = "GameboardLevelsOutOfMovesPopupComplete";
    if (enableDebugLogs)
        Log::Info("[AnimatorEventBridge] {0} called on {1}", Method, sceneObject->name);
    // Raised before the manager is looked up, so its listeners run even when there is no manager
    // to call.
    OnAnimatorEvent.Invoke();
    const Ref<Manager> manager = ReadyManager(Method);
    if (!manager)
        return;
    try {
        manager->GameboardLevelsOutOfMovesPopupComplete();
    } catch (const std::exception& error) {
        // Leaves before OnAnimatorEventEnd, which therefore means that the manager's call returned
        // normally. Only exceptions derived from std::exception are caught.
        return LogFailure(Method, error);
    }
    OnAnimatorEventEnd.Invoke();
    if (enableDebugLogs)
        Log::Info("[AnimatorEventBridge] Successfully invoked {0} on GameManagerVavuzZevod3", Method);
}

void AnimatorEventBridge::InvokeGameManagerMethod(const std::string& methodName) {
    if (enableDebugLogs)
        Log::Info("[AnimatorEventBridge] InvokeGameManagerMethod called with method: {0}", methodName);
    const Ref<Manager> manager = ReadyManager(methodName);
    if (!manager)
        return;
    // Unlike the popup method above, this path raises neither event; the result shows only in the
    // log.
    const auto found = ClipOperations().find(methodName);
    if (found == ClipOperations().end())
        return Log::Error("[AnimatorEventBridge] Method {0} not found on GameManagerVavuzZevod3", methodName);
    try {
        // A null entry marks a known name that cannot be called this way. Throwing sends it
        // through the same failure log as an error from the operation, so "CloseDoors" gets its
        // own message instead of "not found".
        if (!found->second)
            throw std::invalid_argument("the operation needs arguments that a clip cannot give");
        ((*manager).*(found->second))();
    } catch (const std::exception& error) {
        return LogFailure(methodName, error);
    }
    if (enableDebugLogs)
        Log::Info("[AnimatorEventBridge] Successfully invoked {0} on GameManagerVavuzZevod3", methodName);
}

void AnimatorEventBridge::TestBridge() {
    Log::Info("[AnimatorEventBridge] Test method called on {0} - Bridge is working!", sceneObject->name);
}

bool ToggleOnPlayerPrefProperty::IsOn() const {
    // A key that was never written reads as 0 and so counts as off.
    return Services::Prefs().GetInt(playerPrefKey, 0) != 0 && toggleOnValue;
}

void ToggleOnPlayerPrefProperty::OnEnable() {
    if (targetObject)
        targetObject->SetActive(IsOn());
}

void ToggleOnPlayerPrefProperty::OnDisable() {
    // Clears the stored flag itself, so other readers of the same key see it off as well.
    if (resetOnDisable)
        Services::Prefs().SetInt(playerPrefKey, 0);
}

void LevelUpToggleOnPlayerPrefProperty::OnEnable() {
    // The base class sets the target object first; without this call the flag would no longer show
    // or hide it.
    ToggleOnPlayerPrefProperty::OnEnable();
    if (Manager::Exists()) {
        const Ref<Manager> manager = Manager::Instance();
        manager->onOpenDoubleDoors.Add(this, &LevelUpToggleOnPlayerPrefProperty::OnDoorsOpened);
        manager->onDisablePlayerLevelsScrollView.Add(
            this, &LevelUpToggleOnPlayerPrefProperty::OnDisablePlayerLevelsScrollView);
    }
    // The button closes the screen only if the flag was set at the time of enabling.
    if (IsOn() && levelUpParentButton)
        levelUpParentButton->onClick.Add(this, &LevelUpToggleOnPlayerPrefProperty::CloseLevelScreen);
}

void LevelUpToggleOnPlayerPrefProperty::OnDisable() {
    ToggleOnPlayerPrefProperty::OnDisable();
    // The manager may already be gone when this object is disabled, for example while a scene is
    // torn down.
    if (Manager::Exists()) {
        const Ref<Manager> manager = Manager::Instance();
        // Removes by owner, matching what OnEnable added, so the manager's events no longer reach
        // this object while it is disabled.
        manager->onOpenDoubleDoors.RemoveAll(this);
        manager->onDisablePlayerLevelsScrollView.RemoveAll(this);
    }
}

void LevelUpToggleOnPlayerPrefProperty::CloseLevelScreen() {
    // CloseDoors takes an argument, which is why the clip table holds no pointer for it and the
    // call is made directly here.
    if (Manager::Exists())
        Manager::Instance()->CloseDoors(nullptr);
    // Takes the handler off again after the click, if the flag is still set, so that a further
    // click does not ask for the doors to close again.
    if (IsOn() && levelUpParentButton)
        levelUpParentButton->onClick.Remove(this, &LevelUpToggleOnPlayerPrefProperty::CloseLevelScreen);
}

void LevelUpToggleOnPlayerPrefProperty::OnDisablePlayerLevelsScrollView() {
    // Nothing in this class enables the scroll view again.
    if (playerLevelsScrollRect)
        playerLevelsScrollRect->SetEnabled(false);
}

void LevelUpToggleOnPlayerPrefProperty::OnDoorsOpened() {
    // Openings alternate. The first finds false, marks the panel open and lets it take input; the
    // second finds true, triggers the button and shuts input off; the third acts like the first.
    if (!isPanelOpen) {
        isPanelOpen = true;
        if (graphicsRaycaster)
            graphicsRaycaster->SetEnabled(true);
        return;
    }
    // Triggered before isPanelOpen changes, so the panel still counts as open while the button
    // does its work.
    if (levelUpButton)
        levelUpButton->ForceTriggerButton(false);
    isPanelOpen = false;
    if (graphicsRaycaster)
        graphicsRaycaster->SetEnabled(false);
}

} // namespace Tarv::BQY
