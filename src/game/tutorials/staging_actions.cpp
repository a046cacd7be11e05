/*
 * Carries out the staging steps of a tutorial: hiding, showing and re-sorting scene objects,
 * preparing board tiles, and sending a glove from tile to tile. The work sits in ExecuteImmediate
 * and is done in one go. Steps reach the scene largely through the single GameManagerVavuzZevod3:
 * file-local lookups follow it to registered objects, the board and the board's tutorial helper,
 * and give null where a link is missing. Steps that take cells from tutorial data first shift
 * their rows. The two GameObjectHelper searches stand apart from the steps and can fall back to
 * walking the whole scene.
 */
#include "game/tutorials/staging_actions.h"

#include "engine/data/serialise.h"
#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/sorting.h"
#include "engine/scene/scenes.h"
#include "engine/ui/selectable.h"
#include "game/board/game_board.h"
#include "game/board/spawning/spawn_tiles_game_board_helper.h"
#include "game/board/tiles/tile.h"
#include "game/effects/fades/sprite_faders.h"
#include "game/hub/game_manager.h"
#include "game/hub/object_pools.h"
#include "game/hub/registration.h"
#include "game/hub/wiring/canvas_mapper.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/tutorials/board_tutorial_helper.h"

namespace Tarv {

// The closed table of the scene-staging steps.
REGISTER_KIND(ITutorialAction, SetRegisteredGameObjectsScaleAction, "Tarv.SetRegisteredGameObjectsScaleAction");
REGISTER_KIND(ITutorialAction, RestoreRegisteredGameObjectsScaleAction, "Tarv.RestoreRegisteredGameObjectsScaleAction");
REGISTER_KIND(ITutorialAction, SetActiveGameObjectsAction, "Tarv.SetActiveGameObjectsAction");
REGISTER_KIND(ITutorialAction, SetRegisteredObjectsStateAction, "Tarv.SetRegisteredObjectsStateAction");
REGISTER_KIND(ITutorialAction, SetRegisteredGameObjectImage, "Tarv.SetRegisteredGameObjectImage");
REGISTER_KIND(ITutorialAction, SetUpgradeButtonsEnabled, "Tarv.SetUpgradeButtonsEnabled");
REGISTER_KIND(ITutorialAction, SetCanvasSortingLayerAction, "Tarv.SetCanvasSortingLayerAction");
REGISTER_KIND(ITutorialAction, EditCanvasSortOrderAction, "Tarv.EditCanvasSortOrderAction");
REGISTER_KIND(ITutorialAction, SetRegisteredGameObjectsCanvasSortingLayer,
              "Tarv.SetRegisteredGameObjectsCanvasSortingLayer");
REGISTER_KIND(ITutorialAction, AdjustGoalElementScaleAction, "Tarv.AdjustGoalElementScaleAction");
REGISTER_KIND(ITutorialAction, WorldSpaceMask, "Tarv.WorldSpaceMask");
REGISTER_KIND(ITutorialAction, EditTileSortingGroupAction, "Tarv.EditTileSortingGroupAction");
REGISTER_KIND(ITutorialAction, SetInnerSyrupAndElementSortingGroupAction,
              "Tarv.SetInnerSyrupAndElementSortingGroupAction");
REGISTER_KIND(ITutorialAction, SetInnerSyrup1SortingGroupEnabledAction, "Tarv.SetInnerSyrup1SortingGroupEnabledAction");
REGISTER_KIND(ITutorialAction, ResetTilesSortingGroup, "Tarv.ResetTilesSortingGroup");
REGISTER_KIND(ITutorialAction, SetSortingGroupMappers, "Tarv.SetSortingGroupMappers");
REGISTER_KIND(ITutorialAction, AddTutorialBlocksToTilesAction, "Tarv.AddTutorialBlocksToTilesAction");
REGISTER_KIND(ITutorialAction, RemoveTileTutorialBlocks, "Tarv.RemoveTileTutorialBlocks");
REGISTER_KIND(ITutorialAction, AdjustAllTileColliders, "Tarv.AdjustAllTileColliders");
REGISTER_KIND(ITutorialAction, SearchAndHighlightCherry, "Tarv.SearchAndHighlightCherry");
REGISTER_KIND(ITutorialAction, FloatingGloveWorldSpace, "Tarv.FloatingGloveWorldSpace");
REGISTER_KIND(ITutorialAction, InvokeHideFTUEFloatingGloveAction, "Tarv.InvokeHideFTUEFloatingGloveAction");
REGISTER_KIND(ITutorialAction, DisplayTextGameScene, "Tarv.DisplayTextGameScene");
REGISTER_KIND(ITutorialAction, FTUE_HaveFun, "Tarv.FTUE_HaveFun");
REGISTER_KIND(ITutorialAction, StartPauseButtonSpeedUpTutorial_pt1, "Tarv.StartPauseButtonSpeedUpTutorial_pt1");

namespace {

// Exists is asked before Instance, so a scene without a manager gives null here. Callers have to
// test the result; the steps then do nothing or only log.
Ref<GameManagerVavuzZevod3> Manager() {
    return GameManagerVavuzZevod3::Exists() ? GameManagerVavuzZevod3::Instance() : nullptr;
}

Ref<SceneObject> Registered(const std::string& key) {
    const Ref<GameManagerVavuzZevod3> manager = Manager();
    return manager ? manager->GetRegisteredGameObject(key) : nullptr;
}

// Follows manager, score keeper, board. A missing manager or score keeper gives null, and the
// score keeper may itself hold no board, so each use must be tested.
Ref<Velvorn::Game::Common::GameBoard> Board() {
    const Ref<GameManagerVavuzZevod3> manager = Manager();
    return manager && manager->vavuzScoreKeeper ? manager->vavuzScoreKeeper->_gameBoard : nullptr;
}

// One link further than Board, so a board can exist while its helper does not. Steps that use both
// test them separately.
Ref<FTUE_TutorialManagerGameBoardHelper> BoardHelper() {
    const auto board = Board();
    return board ? board->_ftue_TutorialManagerGameBoardHelper : nullptr;
}

void Say(std::string_view name) {
    Log::Info("[GameManagerVavuzZevod3]: Executing {0}", name);
}

// Visits objects depth first, a parent before its children, and stops at the first visit that
// returns true. Searches built on it therefore return the first match in hierarchy order: if root
// A holds B and root C follows, the order is A, B, C.
void ForEachObject(const std::function<bool(SceneObject&)>& visit) {
    // Returning from one call does not end its callers' loops or the loop over the roots, so this
    // shared flag makes the remaining calls return at once.
    bool done = false;
    std::function<void(Transform&)> walk = [&](Transform& transform) {
        if (done)
            return;
        if (visit(*transform.sceneObject)) {
            done = true;
            return;
        }
        for (Transform* child : transform.ChildList())
            walk(*child);
    };
    Scenes::ForEachRoot(walk);
}

std::string Lower(std::string text) {
    // The parameter is unsigned char because std::tolower is undefined for most negative values,
    // which a plain char can hold for non-ASCII bytes. The change is made byte by byte, so
    // multi-byte characters are not folded as units.
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Only the scale changes; the active flag stays as it was. The old scale is not kept here, so
// bringing the object back depends on its RegisterGameObject component.
void SetScaleToZero(SceneObject& object) {
    object.transform->SetLocalScale(0.0f);
}

} // namespace

// On the larger board the same cell lies two rows further along y: data cell (3, 4) becomes (3, 6)
// there and stays (3, 4) on the smaller one. The column is left alone, and the result is not
// checked against the board's size.
Vector2Int AdjustedCell(Vector2Int cell) {
    const Ref<GameManagerVavuzZevod3> manager = Manager();
    // Without a manager the larger board is assumed. The null test has to come first, since the
    // second operand uses the manager.
    if (!manager || manager->useLargerPersistentBoard())
        cell.y += 2;
    return cell;
}

// ---- Looking objects up

Ref<SceneObject> GameObjectHelper::GetGameObjectWithFallback(const std::string& key, int logLevel) {
    // An empty key must stop here: an empty string is found in any name, so the partial search
    // below would return the first object it visits.
    if (key.empty()) {
        if (logLevel > 1)
            Log::Error("[GameObjectHelper]: Key is null or empty");
        return nullptr;
    }
    if (const Ref<SceneObject> registered = Registered(key))
        return registered;
    // The exact name comes before the partial search, so for the key 'Goal' an object called
    // 'Goal' wins over 'GoalPanel', even if the latter stands earlier in the hierarchy.
    if (const Ref<SceneObject> named = Scenes::FindObject(key)) {
        if (logLevel > 0)
            Log::Warning("[GameObjectHelper]: GameObject '{0}' not found in registered objects, but found via "
                         "GameObject.Find fallback",
                         key);
        return named;
    }
    // Last resort: the first object in walk order whose name contains the key, case respected. The
    // key 'Button1' accepts 'UpgradeButton1' and also 'UpgradeButton10', so the shorter the key,
    // the more the hierarchy order decides.
    Ref<SceneObject> similar;
    ForEachObject([&](SceneObject& object) {
        if (object.name.find(key) == std::string::npos)
            return false;
        similar = &object;
        return true;
    });
    if (similar) {
        if (logLevel > 0)
            Log::Warning("[GameObjectHelper]: GameObject '{0}' not found exactly, but found similar object '{1}' via "
                         "partial name match",
                         key, similar->name);
        return similar;
    }
    // Failure is logged once: as an error from level 2, as a warning at level 1, and not at all at
    // 0.
    if (logLevel > 1)
        Log::Error("[GameObjectHelper]: GameObject '{0}' not found in registered objects, GameObject.Find, or partial "
                   "name search",
                   key);
    else if (logLevel == 1)
        Log::Warning("[GameObjectHelper]: GameObject '{0}' not found in any lookup method", key);
    return nullptr;
}

// Starts with the stricter lookup at level 0, which keeps its fallbacks quiet, then loosens the
// key pattern by pattern, ignoring case. A hit in this second stage is logged with both the key
// and the name found.
Ref<SceneObject> GameObjectHelper::FindTutorialObject(const std::string& key) {
    if (const Ref<SceneObject> found = GetGameObjectWithFallback(key, 0))
        return found;
    // Swaps every occurrence of one separator and leaves the other kind alone. 'Goal-Panel_1'
    // gives 'Goal Panel_1', 'Goal-Panel 1', 'GoalPanel_1' and 'Goal-Panel1'; no variant has both
    // separators replaced.
    const auto replaced = [&](char from, const char* to) {
        std::string text;
        for (char c : key)
            text += c == from ? std::string(to) : std::string(1, c);
        return text;
    };
    // The order is the priority: the untouched key comes first, and blanks are tried before the
    // separators are dropped.
    const std::vector<std::string> patterns = {
        key,       replaced('-', " "), replaced('_', " "), replaced('-', ""), replaced('_', ""), "*" + key + "*",
        key + "*", "*" + key};
    // A miss costs one scene walk per pattern on top of the one in the lookup above, nine in all,
    // so this does not suit per-frame use.
    for (const std::string& pattern : patterns) {
        // Asterisks are stripped rather than expanded; the substring test below already allows
        // anything before and after. Both sides are lower-cased, so 'goal-panel' finds 'Top
        // Goal-Panel'.
        std::string bare = pattern;
        std::erase(bare, '*');
        bare = Lower(bare);
        // Each pattern gets a fresh walk, so a match for an earlier pattern deep in the hierarchy
        // wins over a match for a later one near the root.
        Ref<SceneObject> match;
        ForEachObject([&](SceneObject& object) {
            const std::string name = Lower(object.name);
            if (name != Lower(pattern) && name.find(bare) == std::string::npos)
                return false;
            match = &object;
            return true;
        });
        if (match) {
            Log::Warning("[GameObjectHelper]: Found '{0}' via pattern matching as '{1}'", key, match->name);
            return match;
        }
    }
    return nullptr;
}

// ---- Registered objects and canvases

void SetRegisteredGameObjectsScaleAction::ExecuteImmediate() {
    Say("SetRegisteredGameObjectsScaleAction");
    // Log::Warning returns nothing, so returning its call logs and leaves a void function in one
    // statement. The same form is used in the steps below.
    if (GameObjectKeys.empty())
        return Log::Warning("[GameManagerVavuzZevod3]: No GameObject keys provided");
    for (const std::string& key : GameObjectKeys) {
        const Ref<SceneObject> object = Registered(key);
        if (!object)
            continue;
        const Ref<RegisterGameObject> registration = object->GetComponent<RegisterGameObject>();
        // Restoring is done by the RegisterGameObject component, so without it the key is reported
        // and skipped. Hiding works without the component, as the scale can be set on the object
        // directly.
        if (restoreScales) {
            if (!registration) {
                Log::Warning(
                    "[GameManagerVavuzZevod3]: RegisterGameObject component not found on GameObject with key: {0}",
                    key);
                continue;
            }
            registration->RestoreOriginalScale();
            registration->EnableManagedGameObjects();
            Log::Info("[GameManagerVavuzZevod3]: Restored original scale and enabled managed GameObjects for key: {0}",
                      key);
        } else {
            // The managed objects are switched off as well as the scale being zeroed, and the
            // restoring branch switches them on again, so the two branches have to stay mirrored.
            if (registration)
                registration->DisableManagedGameObjects();
            SetScaleToZero(*object);
            Log::Info("[GameManagerVavuzZevod3]: Set scale to zero and disabled managed GameObjects for key: {0}", key);
        }
    }
}

// Does what the restoring branch of SetRegisteredGameObjectsScaleAction does, but also warns about
// keys that are not registered. Keep the two calls on the registration alike in both places, or
// hidden objects would come back differently depending on the step used.
void RestoreRegisteredGameObjectsScaleAction::ExecuteImmediate() {
    if (GameObjectKeys.empty())
        return Log::Warning("RestoreRegisteredGameObjectsScaleAction: No GameObject keys provided.");
    for (const std::string& key : GameObjectKeys) {
        const Ref<SceneObject> object = Registered(key);
        if (!object) {
            Log::Warning("GameObject with key '{0}' not found in registered objects.", key);
            continue;
        }
        const Ref<RegisterGameObject> registration = object->GetComponent<RegisterGameObject>();
        if (!registration) {
            Log::Warning("RegisterGameObject component not found on GameObject with key: {0}", key);
            continue;
        }
        registration->RestoreOriginalScale();
        registration->EnableManagedGameObjects();
        Log::Info("Restored original scale and enabled managed GameObjects for key: {0}", key);
    }
}

// In list order, each name and flag goes to the manager. Registered is not called, so whether a
// name is known is decided there.
void SetActiveGameObjectsAction::ExecuteImmediate() {
    Say("SetActiveGameObjectsAction");
    const Ref<GameManagerVavuzZevod3> manager = Manager();
    for (const GameObjectActivation& entry : GameManagerVavuzGameObjectsToActivate) {
        if (manager)
            manager->SetActiveGameObjectByName(entry.GameObjectName, entry.isActive);
        Log::Info("GameObject '{0}' activation request sent to GameManagerVavuzZevod3.", entry.GameObjectName);
    }
}

void SetRegisteredObjectsStateAction::ExecuteImmediate() {
    if (ObjectKeys.empty())
        return Log::Warning("SetRegisteredObjectsStateAction: No object keys provided.");
    const bool active = State == ObjectState::Enable;
    const Ref<GameManagerVavuzZevod3> manager = Manager();
    for (const std::string& key : ObjectKeys) {
        // With useMultipleObjects, all objects the manager returns for a key are switched; without
        // it, just the one that Registered returns. A missing manager gives an empty list and so
        // ends in the same warning as an unknown key.
        if (useMultipleObjects) {
            const std::vector<Ref<SceneObject>> objects =
                manager ? manager->GetRegisteredGameObjects(key) : std::vector<Ref<SceneObject>>{};
            if (objects.empty()) {
                Log::Warning("No GameObjects found with key '{0}' when useMultipleObjects is true.", key);
                continue;
            }
            // Null entries are passed over, so one of them does not keep the others from being
            // switched.
            for (const Ref<SceneObject>& object : objects)
                if (object)
                    object->SetActive(active);
            Log::Info("Set state for {0} objects with key '{1}' to {2}", objects.size(), key, active);
        } else if (const Ref<SceneObject> object = Registered(key)) {
            object->SetActive(active);
            Log::Info("Set {0} active state to {1}", key, active);
        } else {
            Log::Warning("GameObject with key '{0}' not found in registered objects.", key);
        }
    }
}

void SetRegisteredGameObjectImage::ExecuteImmediate() {
    Say("SetRegisteredGameObjectImage");
    // Only the Image component is switched, not the object, whose active flag stays as it was. A
    // missing object or Image ends the step without a further log line.
    if (const Ref<SceneObject> object = Registered(RegisterGameObjectKey))
        if (const Ref<Image> image = object->GetComponent<Image>())
            image->SetEnabled(enableImage);
}

// The keys are fixed: UpgradeButton1 to UpgradeButton5, counted from 1. A button that is not
// registered is reported and passed over, so a scene with three of them still gets those three
// set. A sixth would need the loop bound raised.
void SetUpgradeButtonsEnabled::ExecuteImmediate() {
    for (int index = 1; index <= 5; ++index) {
        const std::string key = Format("UpgradeButton{0}", index);
        const Ref<SceneObject> object = Registered(key);
        if (!object) {
            Log::Warning("[SetUpgradeButtonsEnabled]: GameObject '{0}' not found.", key);
            continue;
        }
        if (const Ref<Button> button = object->GetComponent<Button>())
            button->SetEnabled(EnableButtons);
        else
            Log::Warning("[SetUpgradeButtonsEnabled]: Button component not found on GameObject '{0}'.", key);
    }
}

// Goes through CanvasMapper and not the Canvas itself, so that a later RevertSorting step on the
// same key can return to the original settings. A missing object is logged as information, a
// missing mapper as an error.
void SetCanvasSortingLayerAction::ExecuteImmediate() {
    Say("SetCanvasSortingLayerAction");
    const Ref<SceneObject> object = Registered(TargetObjectKey);
    if (!object)
        return Log::Info("[GameManagerVavuzZevod3]: GameObject '{0}' not found in GameManagerVavuzZevod3",
                         TargetObjectKey);
    const Ref<CanvasMapper> mapper = object->GetComponent<CanvasMapper>();
    if (!mapper)
        return Log::Error("[GameManagerVavuzZevod3]: CanvasMapper not found on GameObject {0}", TargetObjectKey);
    if (Action == SortingAction::SetSorting) {
        mapper->SetNewSortingSettings(SortingOrder, SortingLayerName);
        Log::Info("[GameManagerVavuzZevod3]: Set canvas sorting to layer '{0}' and order {1} for {2}", SortingLayerName,
                  SortingOrder, TargetObjectKey);
    } else {
        mapper->RevertToOriginalSettings();
        Log::Info("[GameManagerVavuzZevod3]: Reverted canvas sorting to original settings for {0}", TargetObjectKey);
    }
}

// Writes straight to the Canvas and keeps no copy of the old order, so undoing it takes another
// step with the earlier value. The sorting layer is left alone.
void EditCanvasSortOrderAction::ExecuteImmediate() {
    if (ObjectKeys.empty())
        return Log::Warning("EditCanvasSortOrderAction: No object keys provided.");
    for (const std::string& key : ObjectKeys) {
        const Ref<SceneObject> object = Registered(key);
        if (!object) {
            Log::Warning("GameObject with key '{0}' not found in registered objects.", key);
            continue;
        }
        const Ref<Canvas> canvas = object->GetComponent<Canvas>();
        if (!canvas) {
            Log::Warning("Canvas component not found on GameObject with key '{0}'.", key);
            continue;
        }
        canvas->sortingOrder = SortOrder;
        Log::Info("Set canvas sorting order for {0} to {1}", key, SortOrder);
    }
}

// Each entry carries its own key, layer and order, so one step can spread several canvases over
// different layers. An entry that fails is reported and the rest still run.
void SetRegisteredGameObjectsCanvasSortingLayer::ExecuteImmediate() {
    if (CanvasSortingSettings.empty())
        return Log::Warning("[GameManagerVavuzZevod3]: No sorting settings provided.");
    for (const CanvasSortingSetting& setting : CanvasSortingSettings) {
        const Ref<SceneObject> object = Registered(setting.GameObjectKey);
        if (!object) {
            Log::Warning("[GameManagerVavuzZevod3]: GameObject with key '{0}' not found in registered objects.",
                         setting.GameObjectKey);
            continue;
        }
        const Ref<Canvas> canvas = object->GetComponent<Canvas>();
        if (!canvas) {
            Log::Warning("[GameManagerVavuzZevod3]: Canvas component not found on GameObject with key '{0}'.",
                         setting.GameObjectKey);
            continue;
        }
        canvas->sortingLayerName = setting.SortingLayerName;
        canvas->sortingOrder = setting.OrderInLayer;
        Log::Info("[GameManagerVavuzZevod3]: Set canvas sorting for {0}: Layer={1}, Order={2}", setting.GameObjectKey,
                  setting.SortingLayerName, setting.OrderInLayer);
    }
}

void AdjustGoalElementScaleAction::ExecuteImmediate() {
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        manager->SetAllGoalElementsScale(setToZero);
    Log::Info("[GameManagerVavuzZevod3]: Goal elements scale {0}", setToZero ? "set to zero" : "restored to original");
}

// ---- Board tiles and world-space masks

void WorldSpaceMask::ExecuteImmediate() {
    Log::Info("[GameManagerVavuzZevod3]: Executing WorldSpaceMask action");
    const Ref<FTUE_TutorialManagerGameBoardHelper> helper = BoardHelper();
    // Show asks the helper to add a background object, while hiding asks for all of them to be
    // deactivated, so one Hide step answers any number of Show steps.
    if (Action == MaskAction::Show) {
        if (helper)
            helper->AddWorldSpaceBackgroundGameObject();
        Log::Info("[GameManagerVavuzZevod3]: Showcasing World Space Mask");
    } else {
        if (helper)
            helper->DeactivateAllWorldSpaceBackgroundGameObjects();
        Log::Info("[GameManagerVavuzZevod3]: Hiding World Space Mask");
    }
}

void EditTileSortingGroupAction::ExecuteImmediate() {
    Log::Info("[GameManagerVavuzZevod3]: Executing EditTileSortingGroupAction");
    const auto board = Board();
    const Ref<FTUE_TutorialManagerGameBoardHelper> helper = BoardHelper();
    // Without a board there is no tile to edit. A missing helper does not end the step: the mask
    // change below still applies.
    if (!board)
        return;
    for (const TileCoordinatesWithCollider& entry : TileCoordinatesWithColliders) {
        const Vector2Int cell = AdjustedCell(entry.Coordinates);
        // IsInside guards GetTile, so a cell off the board becomes a null tile and takes the same
        // path as a cell without one. The warning shows the shifted cell: data (2, 5) appears as
        // (2, 7) on the larger board.
        const Ref<Velvorn::Game::Common::Tile> tile =
            board->IsInside(cell.x, cell.y) ? board->GetTile(cell.x, cell.y) : nullptr;
        if (!tile) {
            Log::Warning("[GameManagerVavuzZevod3]: Tile not found at coordinates ({0}, {1})", cell.x, cell.y);
            continue;
        }
        // Takes the tile's renderers out of mask interaction, inactive ones included, so a child
        // switched on later matches the rest. The earlier setting is not kept here.
        for (const Ref<Renderer>& renderer : tile->sceneObject->GetComponentsInChildren<Renderer>(Include::Inactive))
            renderer->maskInteraction = MaskInteraction::None;
        if (helper)
            helper->AddSortingGroupToTile(cell.x, cell.y, SortingLayerName, SortingOrder, entry.EnableCollider);
        Log::Info("[GameManagerVavuzZevod3]: Modified tile sorting at coordinates ({0}, {1})", cell.x, cell.y);
    }
}

void SetInnerSyrupAndElementSortingGroupAction::ExecuteImmediate() {
    const auto board = Board();
    if (!board)
        return Log::Warning(
            "[GameManagerVavuzZevod3]: SetInnerSyrupAndElementSortingGroupAction - GameBoard not available");
    int changed = 0;
    const int width = board->Width(), height = board->Height();
    // Rows and columns run from 1 to size minus 2, which leaves out the outermost ring. A 9 by 9
    // board gives 7 by 7 cells, a 3 by 3 board only the middle one.
    for (int row = 1; row <= height - 2; ++row) {
        for (int column = 1; column <= width - 2; ++column) {
            // Cells are stored row by row: with a width of 9, row 2 and column 3 give index 2 * 9
            // + 3 = 21.
            const int index = row * width + column;
            // The four lists share this index, so a single cell can supply up to four objects.
            // Looping over pointers avoids copying the lists.
            for (const auto* list : {&board->syrups1, &board->syrups2, &board->ices, &board->honeys}) {
                // The size test must come before the access. A list may be shorter than the board,
                // or hold null where a cell lacks that element; both cases are skipped.
                if (index >= Count(*list) || !(*list)[index])
                    continue;
                const Ref<SceneObject> object = (*list)[index];
                // An existing group is reused, so running the step again updates it and does not
                // add a second component.
                Ref<SortingGroup> group = object->GetComponent<SortingGroup>();
                if (!group)
                    group = object->AddComponent<SortingGroup>();
                group->sortingLayerName = SortingLayerName;
                group->sortingOrder = SortingOrder;
                // A reused group may have been switched off, for example by
                // SetInnerSyrup1SortingGroupEnabledAction, so setting its layer and order alone
                // would not be enough.
                group->SetEnabled(true);
                ++changed;
            }
        }
    }
    Log::Info("[GameManagerVavuzZevod3]: SetInnerSyrupAndElementSortingGroupAction applied SortingGroup layer='{0}', "
              "order={1} to {2} inner "
              "elements.",
              SortingLayerName, SortingOrder, changed);
}

// Switches groups on syrups1 objects only and adds none: an object without a SortingGroup is
// passed over. Run after SetInnerSyrupAndElementSortingGroupAction it finds a group on each inner
// syrups1 object; run before, its setting is overridden, as that step enables the groups again.
void SetInnerSyrup1SortingGroupEnabledAction::ExecuteImmediate() {
    const auto board = Board();
    if (!board)
        return Log::Warning(
            "[GameManagerVavuzZevod3]: SetInnerSyrup1SortingGroupEnabledAction - GameBoard not available");
    int changed = 0;
    const int width = board->Width(), height = board->Height();
    for (int row = 1; row <= height - 2; ++row) {
        for (int column = 1; column <= width - 2; ++column) {
            const int index = row * width + column;
            if (index >= Count(board->syrups1) || !board->syrups1[index])
                continue;
            if (const Ref<SortingGroup> group = board->syrups1[index]->GetComponent<SortingGroup>()) {
                group->SetEnabled(Enabled);
                ++changed;
            }
        }
    }
    Log::Info("[GameManagerVavuzZevod3]: SetInnerSyrup1SortingGroupEnabledAction set SortingGroup.enabled={0} on {1} "
              "inner Syrup1 tiles.",
              Enabled, changed);
}

void ResetTilesSortingGroup::ExecuteImmediate() {
    Say("ResetTilesSortingGroup");
    // Only raises the manager's event; the resetting itself is up to the listeners.
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        manager->onTileSortingGroupsReset.Invoke();
}

void SetSortingGroupMappers::ExecuteImmediate() {
    Say("SetSortingGroupMappers");
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        manager->SetAllRegisteredSortingGroupsToDefault();
}

void AddTutorialBlocksToTilesAction::ExecuteImmediate() {
    Say("AddTutorialBlocksToTilesAction");
    const Ref<FTUE_TutorialManagerGameBoardHelper> helper = BoardHelper();
    // Each cell is shifted on its own, but one EnableCollider flag serves the whole list, whereas
    // EditTileSortingGroupAction has a flag per tile.
    for (const Vector2Int& coordinates : CoordinatesList) {
        const Vector2Int cell = AdjustedCell(coordinates);
        if (helper)
            helper->AddTutorialBlockToTile(cell.x, cell.y, EnableCollider);
        Log::Info("[GameManagerVavuzZevod3]: Added tutorial block at adjusted coordinates: {0}", Vector2(cell));
    }
}

void RemoveTileTutorialBlocks::ExecuteImmediate() {
    // The event is a static member of VavuzScoreKeeper, so raising it needs neither manager nor
    // board. Whatever else listens to it reacts as well.
    VavuzScoreKeeper::tutorialCompletedCheck.Invoke();
    Log::Info("[GameManagerVavuzZevod3]: Tutorial blocks removed");
}

void AdjustAllTileColliders::ExecuteImmediate() {
    const bool enable = _colliderState == ColliderState::Enable;
    // One call covers the whole board, so it also reaches tiles whose colliders an earlier
    // EditTileSortingGroupAction set one by one.
    if (const Ref<FTUE_TutorialManagerGameBoardHelper> helper = BoardHelper())
        helper->SetAllTilesBoxColliderActive(enable);
    Log::Info("[GameManagerVavuzZevod3]: Tile colliders set to: {0}", enable ? "Enabled" : "Disabled");
}

void SearchAndHighlightCherry::ExecuteImmediate() {
    const auto board = Board();
    if (!board || !board->_spawnTilesGameBoardHelper)
        return;
    board->_spawnTilesGameBoardHelper->GetCherryTileAndModifySortingGroup("Game", 3, true);
    Log::Info("[GameManagerVavuzZevod3]: Cherry tile highlighted");
}

// ---- Glove and text

void FloatingGloveWorldSpace::ExecuteImmediate() {
    const Ref<GameManagerVavuzZevod3> manager = Manager();
    const auto board = Board();
    // Spawner and board are checked before spawning, so no glove is taken from the pool when there
    // is no board to point at.
    if (!manager || !manager->universalObjectPoolingSpawner || !board)
        return;
    const Ref<SceneObject> glove =
        manager->universalObjectPoolingSpawner->SpawnFromPool("FTUE_TutorialHandVavuz", Vector3(0));
    if (!glove)
        return;
    glove->SetActive(true);
    const Vector2 start = {StartPoint.x, StartPoint.y + 2.0f};
    const Vector2 end = {EndPoint.x, EndPoint.y + 2.0f};
    // The casts drop the fraction, so 2.7 addresses column 2. IsInside and GetTile must get the
    // same cast values, or the guard would test another cell than the one read.
    const Ref<Velvorn::Game::Common::Tile> from =
        board->IsInside(int(start.x), int(start.y)) ? board->GetTile(int(start.x), int(start.y)) : nullptr;
    const Ref<Velvorn::Game::Common::Tile> to =
        board->IsInside(int(end.x), int(end.y)) ? board->GetTile(int(end.x), int(end.y)) : nullptr;
    // Inactive children are searched as well. The glide runs between the transforms of the two
    // tiles, so it is started only if both ends lie on the board and have a tile.
    if (const Ref<LoopingLerpAndFade> glide = glove->GetComponentInChildren<LoopingLerpAndFade>(Include::Inactive);
        glide && from && to)
        glide->ManuallyStartStart(from->transform, to->transform, 1.0f, 0.0f);
    Log::Info("[GameManagerVavuzZevod3]: Spawned floating glove from {0} to {1}", start, end);
}

// No reference to a spawned glove is kept, so hiding goes through the manager's event and concerns
// whatever listens to it.
void InvokeHideFTUEFloatingGloveAction::ExecuteImmediate() {
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        manager->onHideWorldSpaceFTUEFloatingGlove.Invoke();
}

// Replaces the base version, which does no work, so this step also acts when only Execute is
// called. A caller that runs both methods raises the event twice.
std::optional<TutorialStepWaitingFor> InvokeHideFTUEFloatingGloveAction::Execute() {
    ExecuteImmediate();
    Log::Info("[GameManagerVavuzZevod3]: onHideWorldSpaceFTUEFloatingGlove event invoked");
    return TutorialStepWaitingFor{};
}

void DisplayTextGameScene::ExecuteImmediate() {
    Say("DisplayTextGameScene");
}

void FTUE_HaveFun::ExecuteImmediate() {
    Log::Info(isFTUE2 ? "[GameManagerVavuzZevod3]: Executed PFTUE_BringCollectablesToBottom_2"
                      : "[GameManagerVavuzZevod3]: Executed PFTUE_BringCollectablesToBottom");
}

void StartPauseButtonSpeedUpTutorial_pt1::ExecuteImmediate() {
    Log::Info("[GameManagerVavuzZevod3]: Game speed tutorial initiated");
}

} // namespace Tarv
