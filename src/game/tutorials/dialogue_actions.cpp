/*
 * Carries out tutorial actions on the interface: pooled bubbles, simulated button clicks, menu
 * events, canvas settings, fly-ins, and the signals for the glove and the main buttons. Actions
 * that work on a scene object look it up by key, then check it and its components one by one,
 * leaving early when something is absent. Some ask only the manager's registry, others use a
 * helper with a fallback search, so the first kind needs its object registered beforehand. Delayed
 * actions hand a coroutine to StartOnManager and ask for the manager again after the wait.
 */
#include "game/tutorials/dialogue_actions.h"

#include "engine/data/serialise.h"
#include "engine/render/canvas.h"
#include "engine/render/sprite.h"
#include "engine/scene/scenes.h"
#include "game/account/persistent_data.h"
#include "game/account/player_account_data.h"
#include "game/flyins/canvas_spawning.h"
#include "game/flyins/doober_manager_ui_space.h"
#include "game/hub/game_manager.h"
#include "game/hub/icons_database.h"
#include "game/hub/object_pools.h"
#include "game/hub/popups/out_of_moves_popup_sequence.h"
#include "game/hub/registration.h"
#include "game/menus/prefab_state_machine.h"
#include "game/social/avatar_manager.h"
#include "game/social/player_profile_view.h"

namespace Tarv {

REGISTER_KIND(ITutorialAction, SpawnModalDialogAction, "Tarv.SpawnModalDialogAction");
REGISTER_KIND(ITutorialAction, SimpleSpawnModalAction, "Tarv.SimpleSpawnModalAction");
REGISTER_KIND(ITutorialAction, AutoProgressModalSequenceAction, "Tarv.AutoProgressModalSequenceAction");
REGISTER_KIND(ITutorialAction, ClickRegisteredButtonAction, "Tarv.ClickRegisteredButtonAction");
REGISTER_KIND(ITutorialAction, SendMenuEventAction, "Tarv.SendMenuEventAction");
REGISTER_KIND(ITutorialAction, SendCommandsToRegisteredGameObjectAction,
              "Tarv.SendCommandsToRegisteredGameObjectAction");
REGISTER_KIND(ITutorialAction, AddCanvasToGameObjectAction, "Tarv.AddCanvasToGameObjectAction");
REGISTER_KIND(ITutorialAction, SetCanvasRenderModeAction, "Tarv.SetCanvasRenderModeAction");
REGISTER_KIND(ITutorialAction, SpawnDooberOnUIAction, "Tarv.SpawnDooberOnUIAction");
REGISTER_KIND(ITutorialAction, DisableFTUEGlove, "Tarv.DisableFTUEGlove");
REGISTER_KIND(ITutorialAction, SetMainUIButtonsVisibilityAction, "Tarv.SetMainUIButtonsVisibilityAction");

namespace {

// Null while no manager exists, so callers test one reference instead of asking Exists()
// themselves.
Ref<GameManagerVavuzZevod3> Manager() {
    return GameManagerVavuzZevod3::Exists() ? GameManagerVavuzZevod3::Instance() : nullptr;
}

/// A pooled object, parented to the canvas where it lies flat and at its own size.
Ref<SceneObject> SpawnOn(const std::string& tag, Canvas& canvas) {
    const Ref<UniversalObjectPoolingSpawner> pools = UniversalObjectPoolingSpawner::Instance();
    const Ref<SceneObject> spawned =
        pools ? pools->SpawnFromPool(tag, Vector3(0), Quaternion(1, 0, 0, 0), true) : nullptr;
    if (!spawned)
        return nullptr;
    // Keep::Local leaves the zero position and the rotation given at the spawn untouched, but now
    // measured from the canvas. Keeping the world pose would have the canvas's own scale and place
    // worked into the object's local values.
    spawned->transform->SetParent(canvas.transform, Keep::Local);
    return spawned;
}

// Puts the middle of the rect on the middle of its parent. On a parent 1000 by 600 both anchors
// fall at (500, 300) from the corner, and the pivot lands there. The position is set last because
// it is measured from the anchors to the pivot.
void Centre(RectTransform& rect) {
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition({0, 0});
}

} // namespace

// ---- The guide's bubble

void SpawnModalDialogAction::ExecuteImmediate() {
    Log::Info("[GameManagerVavuzZevod3]: Executing SpawnModalDialogAction");
    const Ref<GameManagerVavuzZevod3> manager = Manager();
    // A null holder stands for two cases, no manager and no registered canvas. Past the check
    // below the manager is therefore known to exist, and the rest of the method uses it without
    // testing it again.
    const Ref<SceneObject> holder = manager ? manager->GetRegisteredGameObject("CanvasParticleImageEffects") : nullptr;
    if (!holder)
        return Log::Error("[GameManagerVavuzZevod3]: Cannot spawn modal dialog - CanvasParticleImageEffects not found "
                          "in registered GameObjects");
    const Ref<Canvas> canvas = holder->GetComponent<Canvas>();
    if (!canvas)
        return Log::Error("[GameManagerVavuzZevod3]: Cannot spawn modal dialog - Canvas component not found on "
                          "CanvasParticleImageEffects");
    const Ref<SceneObject> bubble = SpawnOn(modalType, *canvas);
    if (!bubble)
        return;
    if (const Ref<RectTransform> rect = bubble->GetComponent<RectTransform>()) {
        rect->SetLocalRotation(Quaternion(1, 0, 0, 0));
        rect->SetLocalScale(1.0f);
        // Anchors and pivot go first because the anchored position and the size are measured from
        // them. The local position is written after the anchored position, so swapping the two can
        // move the bubble. Without the override the bubble is centred and keeps its own size.
        if (overrideRectTransform) {
            rect->SetAnchorMin(anchorMin);
            rect->SetAnchorMax(anchorMax);
            rect->SetPivot(pivot);
            rect->SetAnchoredPosition(anchoredPosition);
            rect->SetSizeDelta(size);
            rect->SetLocalPosition(position);
        } else {
            Centre(*rect);
        }
    }
    // This applies to a Canvas on the bubble itself, not to the one it was parented to. A bubble
    // without its own Canvas skips the layer and order and carries on.
    if (overrideCanvasSorting) {
        if (const Ref<Canvas> own = bubble->GetComponent<Canvas>()) {
            own->overrideSorting = true;
            own->sortingLayerName = sortingLayerName;
            own->sortingOrder = sortingOrder;
            Log::Info("[GameManagerVavuzZevod3]: Set modal canvas sorting: Layer={0}, Order={1}", sortingLayerName,
                      sortingOrder);
        }
    }
    // A sprite set on the action wins. The icon database is asked only when there is none and both
    // the category and the name are filled in. If neither gives a picture, SetProfileImage is not
    // called and the bubble keeps the one it has.
    Ref<Sprite> portrait = customProfileSprite;
    if (!portrait && !profileSpriteName.empty() && !iconCategory.empty() && manager->iconsDatabase) {
        if (const IconsDatabase::Icon* icon = manager->iconsDatabase->GetIconByName(iconCategory, profileSpriteName))
            portrait = icon->iconSprite;
    }
    const Ref<ModalDialogBubbleController> controller = bubble->GetComponent<ModalDialogBubbleController>();
    if (!controller)
        return Log::Error("[GameManagerVavuzZevod3]: Modal dialog controller component not found");
    controller->ScaleLerpWithPunch();
    controller->SetButtonInteractiveState(1.0f, true);
    if (portrait)
        controller->SetProfileImage(portrait);
    controller->SetNameTag(nameTag);
    // Keys that are not registered are left out. The list is handed over even when it ends up
    // empty, so a bubble reused from the pool gets this step's list instead of being left with an
    // earlier one.
    std::vector<Ref<SceneObject>> tapThrough;
    for (const std::string& key : tapThroughKeys) {
        if (const Ref<SceneObject> object = manager->GetRegisteredGameObject(key))
            tapThrough.push_back(object);
    }
    controller->SetTapThrough(std::move(tapThrough));
    std::vector<std::string> lines;
    for (const SerializableLocalizedString& text : localizedDialogueTexts)
        lines.push_back(text.GetLocalizedString());
    // The two sources are never mixed: the plain texts are used only when there is no localised
    // entry at all. Two localised and three plain texts give two lines; no localised and three
    // plain give three. A localised entry that resolves to an empty string still counts as a line.
    if (lines.empty())
        lines = dialogueTexts;
    if (!lines.empty())
        controller->SetTexts(lines, useTypewriterEffect, resetScaleAfterSequence);
    else
        Log::Warning("[GameManagerVavuzZevod3]: No dialogue texts provided for modal dialog");
    controller->SetTailPosition(tailPosition);
    // When the down arrow is the chosen tail, showGroupDownArrow is ignored and so cannot hide it.
    // With another tail the flag alone decides whether the arrow shows as well. The map may have
    // no entry for the arrow, or an empty reference, so both are tested.
    if (tailPosition != TailPosition::DownArrow) {
        if (const auto arrow = controller->tails.find(TailPosition::DownArrow);
            arrow != controller->tails.end() && arrow->second)
            arrow->second->SetActive(showGroupDownArrow);
    }
}

// Only spawns and places the object: unlike the dialog action, it sets no text, portrait, sorting
// or button state, so the pooled object has to bring its own content.
void SimpleSpawnModalAction::ExecuteImmediate() {
    Log::Info("[GameManagerVavuzZevod3]: Executing SimpleSpawnModalAction");
    const Ref<SceneObject> holder = GameObjectHelper::GetGameObjectWithFallback(canvasName, 1);
    if (!holder)
        return Log::Error("[GameManagerVavuzZevod3]: Cannot spawn modal - " + canvasName +
                          " not found in registered GameObjects or via fallback "
                          "search");
    const Ref<Canvas> canvas = holder->GetComponent<Canvas>();
    if (!canvas)
        return Log::Error("[GameManagerVavuzZevod3]: Cannot spawn modal - Canvas component not found on " + canvasName);
    const Ref<SceneObject> bubble = SpawnOn(modalType, *canvas);
    if (!bubble)
        return;
    if (const Ref<RectTransform> rect = bubble->GetComponent<RectTransform>()) {
        // Clears the depth too, which Centre leaves alone since it sets only two coordinates.
        // Centre follows and settles the place on the canvas.
        rect->SetLocalPosition(Vector3(0));
        rect->SetLocalRotation(Quaternion(1, 0, 0, 0));
        rect->SetLocalScale(1.0f);
        Centre(*rect);
    }
}

void AutoProgressModalSequenceAction::ExecuteImmediate() {
    Log::Info("Auto-progressing modal sequence after {0} seconds", initialDelay);
    // Returns at once; the wait runs in the coroutine.
    StartOnManager(ProgressLater());
}

// The manager is looked up after the wait, not before, because it may be gone by then; in that
// case nothing is invoked. Once the wait is over, no member of the action is read.
Routine AutoProgressModalSequenceAction::ProgressLater() {
    co_await Seconds(initialDelay);
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        manager->autoProgressModalSequence.Invoke();
}

// ---- Buttons and menus

void ClickRegisteredButtonAction::ExecuteImmediate() {
    Log::Info("[GameManagerVavuzZevod3]: Executing ClickRegisteredButtonAction for {0} buttons", buttonKeys.size());
    int clicked = 0;
    for (const BQY::OutOfMovesSequence key : buttonKeys) {
        const std::string name = Format("{0}", key);
        // Each key has its own try, so one failing button does not keep the later ones from being
        // clicked. The count goes up only after the call returns: with three keys of which the
        // second throws, it ends at 2.
        try {
            OutOfMovesPopupSequence::ClickButtonByKey(name);
            ++clicked;
            Log::Info("[GameManagerVavuzZevod3]: Clicked button with key {0}", name);
        } catch (const std::exception& error) {
            Log::Info("[GameManagerVavuzZevod3]: Could not click button with key {0}, error: {1}", name, error.what());
        }
    }
    if (clicked > 0)
        return;
    // Reached when each key failed or the list was empty. No click will move the tutorial on then,
    // so the step is released and a delayed progress check is requested, to keep the player from
    // being stuck on it.
    Release(_category, _step);
    Log::Info("[GameManagerVavuzZevod3]: No buttons could be clicked, proceeding with tutorial");
    DelayedProgressCheck(_category, _step, nullptr,
                         "[GameManagerVavuzZevod3]: Ensuring tutorial " + _category + "/" + _step + " can proceed");
}

void SendMenuEventAction::ExecuteImmediate() {
    Log::Info("[GameManagerVavuzZevod3]: Executing SendMenuEventAction");
    if (!PrefabStateMachineManager::Exists())
        return Log::Error("[GameManagerVavuzZevod3]: PrefabStateMachineManager.Instance is null");
    AvatarManager::Instance().PreCacheAvatar(PlayerAccountData::Instance().PlayerId(), "", "");
    // Stored under the view's name before the event is sent, so the data is already there when the
    // view opens in response. The stored type is the player profile's, whatever viewName says.
    PersistentData::Instance().Set(viewName, PlayerProfileViewInitData{.IsFTUE = true});
    PrefabStateMachineManager::Instance().SendMenuEvent(viewName, eventName, dataString, true);
    Log::Info("[GameManagerVavuzZevod3]: Sent menu event - View: " + viewName + ", Event: " + eventName +
              ", Data: " + dataString);
}

// The returned wait holds default values and is the same whether the commands were sent or a check
// stopped them, since ExecuteImmediate reports nothing back.
std::optional<TutorialStepWaitingFor> SendCommandsToRegisteredGameObjectAction::Execute() {
    ExecuteImmediate();
    return TutorialStepWaitingFor{};
}

void SendCommandsToRegisteredGameObjectAction::ExecuteImmediate() {
    // The failed checks below report through this, so logWarnings turned off silences them
    // together. The message after a successful send is logged regardless.
    const auto warn = [this](const std::string& text) {
        if (logWarnings)
            Log::Warning("[SendCommandsToRegisteredGameObjectAction]: {0}", text);
    };
    if (gameObjectKey.empty())
        return warn("GameObject key is null or empty");
    if (commands.empty())
        return warn("No commands provided for GameObject key: " + gameObjectKey);
    const Ref<SceneObject> object = GameObjectHelper::GetGameObjectWithFallback(gameObjectKey, 1);
    if (!object)
        return warn("GameObject not found for key: " + gameObjectKey);
    // The commands are processed by this component, so an object that has the right key but does
    // not carry it is refused.
    const Ref<RegisterGameObject> registration = object->GetComponent<RegisterGameObject>();
    if (!registration)
        return warn("RegisterGameObject component not found on GameObject with key: " + gameObjectKey);
    registration->ProcessCommands(commands);
    Log::Info("[SendCommandsToRegisteredGameObjectAction]: Sent {0} commands to GameObject with key: {1}",
              commands.size(), gameObjectKey);
}

// ---- Canvases

namespace {

// Searches depth first: a child's whole branch is gone through before its next sibling. If the
// first child holds an X and the second child is itself named X, the one inside the first child is
// returned. The root's own name is not tested.
Ref<SceneObject> FirstDescendantNamed(Transform& root, const std::string& name) {
    for (Transform* child : root.ChildList()) {
        if (child->sceneObject->name == name)
            return child->sceneObject;
        if (const Ref<SceneObject> found = FirstDescendantNamed(*child, name))
            return found;
    }
    return nullptr;
}

} // namespace

void AddCanvasToGameObjectAction::ExecuteImmediate() {
    Log::Info("[GameManagerVavuzZevod3]: Executing AddCanvasToGameObjectAction");
    const Ref<SceneObject> found = GameObjectHelper::GetGameObjectWithFallback(RegisteredGameObjectKey, 1);
    if (!found)
        return Log::Error("[GameManagerVavuzZevod3]: GameObject with key '" + RegisteredGameObjectKey +
                          "' not found in registered objects or via fallback search.");
    // The object found by key is the default target. A name that matches nothing only logs a
    // warning, and the canvas settings then go to this object.
    Ref<SceneObject> target = found;
    if (!TargetGameObjectName.empty()) {
        Ref<SceneObject> match;
        if (SearchInParents) {
            // Starts above the found object, so its own name is not considered, and stops at the
            // nearest ancestor that matches.
            for (Ref<Transform> up = found->transform->Parent(); up && !match; up = up->Parent())
                if (up->sceneObject->name == TargetGameObjectName)
                    match = up->sceneObject;
        } else if (const Ref<Transform> child = found->transform->Find(TargetGameObjectName)) {
            match = child->sceneObject;
        } else {
            // Runs only when Find gave nothing, so a result from Find takes precedence over a
            // match deeper in the tree.
            match = FirstDescendantNamed(*found->transform, TargetGameObjectName);
        }
        if (match)
            target = match;
        else
            Log::Warning("[GameManagerVavuzZevod3]: {0} GameObject with name '{1}' not found for '{2}'.",
                         SearchInParents ? "Parent" : "Child", TargetGameObjectName, RegisteredGameObjectKey);
    }
    Ref<Canvas> canvas = target->GetComponent<Canvas>();
    // Disabling never adds a Canvas, and it returns before the settings below, so mode, layer and
    // order stay as they were.
    if (DisableCanvas) {
        if (!canvas)
            return Log::Warning("[GameManagerVavuzZevod3]: No Canvas component found to disable on '" + target->name +
                                "'");
        canvas->SetEnabled(false);
        return Log::Info("[GameManagerVavuzZevod3]: Disabled Canvas component on '" + target->name + "'");
    }
    if (!canvas) {
        canvas = target->AddComponent<Canvas>();
        Log::Info("[GameManagerVavuzZevod3]: Added Canvas component to '" + target->name + "'");
    } else {
        // An existing canvas may have been switched off by an earlier step with DisableCanvas, so
        // it is switched on again before it is set up.
        canvas->SetEnabled(true);
    }
    canvas->SetMode(RenderMode);
    canvas->overrideSorting = OverrideSorting;
    canvas->sortingLayerName = SortingLayerName;
    canvas->sortingOrder = SortingOrder;
    Log::Info("[GameManagerVavuzZevod3]: Set Canvas properties for '{0}': OverrideSorting={1}, Layer={2}, Order={3}, "
              "RenderMode={4}",
              target->name, OverrideSorting, SortingLayerName, SortingOrder, RenderMode);
}

std::optional<TutorialStepWaitingFor> SetCanvasRenderModeAction::Execute() {
    ExecuteImmediate();
    return TutorialStepWaitingFor{};
}

void SetCanvasRenderModeAction::ExecuteImmediate() {
    const Ref<GameManagerVavuzZevod3> manager = Manager();
    const Ref<SceneObject> object = manager ? manager->GetRegisteredGameObject(canvasGameObjectKey) : nullptr;
    if (!object)
        return Log::Warning("[Tutorial] Canvas GameObject with key '" + canvasGameObjectKey + "' not found.");
    const Ref<Canvas> canvas = object->GetComponent<Canvas>();
    if (!canvas)
        return Log::Warning("[Tutorial] GameObject '" + canvasGameObjectKey + "' does not have a Canvas component.");
    // The mode crosses over by number: a value of 1 becomes whatever Engine::RenderMode numbers as
    // 1. The numbering on both sides has to stay in step, as the cast checks nothing.
    canvas->SetMode(static_cast<Engine::RenderMode>(static_cast<int>(renderMode)));
    // Comes after the mode change so that the fitting works with the new mode.
    canvas->Fit();
    Log::Info("[Tutorial] Set canvas '{0}' render mode to '{1}'", canvasGameObjectKey, canvas->Mode());
}

// ---- A fly-in on the interface

std::optional<TutorialStepWaitingFor> SpawnDooberOnUIAction::Execute() {
    ExecuteImmediate();
    // Empty even when the spawn failed, unlike the two Execute methods above, which return a wait
    // with default values.
    return std::nullopt;
}

void SpawnDooberOnUIAction::ExecuteImmediate() {
    const Ref<GameManagerVavuzZevod3> manager = Manager();
    if (!manager || !manager->dooberManagerUISpace)
        return Log::Error("GameManagerVavuzZevod3.Instance or _dooberManagerUISpace is null");
    // Both objects and both components are settled before anything is spawned, so a failed lookup
    // leaves no stray object on the canvas.
    const Ref<SceneObject> canvasObject = GameObjectHelper::GetGameObjectWithFallback(canvasObjectKey, 1);
    if (!canvasObject)
        return Log::Error("Could not find game object with key: " + canvasObjectKey);
    const Ref<SceneObject> targetObject = GameObjectHelper::GetGameObjectWithFallback(targetRectTransformKey, 1);
    if (!targetObject)
        return Log::Error("Could not find game object with key: " + targetRectTransformKey);
    const Ref<Canvas> canvas = canvasObject->GetComponent<Canvas>();
    if (!canvas)
        return Log::Error("Game object with key " + canvasObjectKey + " does not have a Canvas component");
    const Ref<RectTransform> target = targetObject->GetComponent<RectTransform>();
    if (!target)
        return Log::Error("Game object with key " + targetRectTransformKey +
                          " does not have a RectTransform component");
    const Ref<SceneObject> spawned = Brisquay::Scripts::Helpers::DooberSpawnHelper::SpawnPrefabOnUIWithOffset(
        prefabName, canvas, target, offset, rotation, useWorldPositionStay, useLocalSpace);
    // Without reparenting, the object stays where the helper put it.
    if (!reparentToCanvas || !spawned)
        return;
    spawned->transform->SetParent(canvas->transform, useWorldPositionStay ? Keep::World : Keep::Local);
    if (const Ref<RectTransform> rect = spawned->GetComponent<RectTransform>()) {
        // The offset is now measured from the canvas instead of the target: (30, -10) ends 30 to
        // the right of the canvas's origin and 10 below it, at depth 0. This replaces the position
        // kept by SetParent, so for an object with a RectTransform useWorldPositionStay no longer
        // affects place or scale here.
        rect->SetLocalPosition(Vector3(offset.x, offset.y, 0));
        rect->SetLocalScale(1.0f);
    }
}

// ---- The glove and the main buttons

void DisableFTUEGlove::ExecuteImmediate() {
    Log::Info("[GameManagerVavuzZevod3]: Executing DisableFTUEGlove action");
    // A zero or negative delay notifies the listeners within this call, with no coroutine. A
    // positive one, say 1.5, leaves that to DisableLater 1.5 seconds on.
    if (initialDelay <= 0) {
        if (const Ref<GameManagerVavuzZevod3> manager = Manager())
            manager->onFTUEGloveDisableListener.Invoke();
        return Log::Info("[GameManagerVavuzZevod3]: FTUE Glove has been disabled");
    }
    StartOnManager(DisableLater());
    Log::Info("[GameManagerVavuzZevod3]: FTUE Glove will be disabled after {0} seconds", initialDelay);
}

Routine DisableFTUEGlove::DisableLater() {
    co_await Seconds(initialDelay);
    // Asked for again here, as the manager may have gone during the wait; the listeners are then
    // not called.
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        manager->onFTUEGloveDisableListener.Invoke();
    Log::Info("[GameManagerVavuzZevod3]: FTUE Glove has been disabled after delay");
}

void SetMainUIButtonsVisibilityAction::ExecuteImmediate() {
    Log::Info("[GameManagerVavuzZevod3]: Executing SetMainUIButtonsVisibilityAction - Setting button visibility to {0}",
              showButtons);
    const Ref<GameManagerVavuzZevod3> manager = Manager();
    if (!manager)
        return Log::Error("[GameManagerVavuzZevod3]: Failed to set main UI buttons visibility - "
                          "GameManagerVavuzZevod3.Instance is null");
    // No button is touched directly: the flag goes to the event's listeners, and a button that
    // does not listen is unaffected.
    manager->onMainUIButtonsVisibilityChanged.Invoke(showButtons);
    Log::Info("[GameManagerVavuzZevod3]: Main UI buttons visibility set to {0}", showButtons);
}

} // namespace Tarv
