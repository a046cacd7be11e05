/*
 * Declares the data that a tutorial's staging steps carry, and two scene searches beside them. The
 * steps derive from GameplayTutorialAction, which settles how a scripted sequence treats them, so
 * a step as a rule adds only its members and its ExecuteImmediate. Members that come from tutorial
 * data are named in the DERIVED_FIELDS lists. The steps hold no references to one another; what
 * one leaves for the next lies in the scene and the manager.
 */
#pragma once

#include "game/tutorials/sequences.h"

namespace Tarv {

/// Finds the scene objects that tutorial data names: by registry key, then by name, then by a part of the name.
namespace GameObjectHelper {
/// `logLevel` 0 is silent, 1 warns on fallbacks and failure, 2 also logs errors.
Ref<SceneObject> GetGameObjectWithFallback(const std::string& key, int logLevel);
/// Also tries the key with its dashes and underscores as blanks or dropped, and with wildcards.
Ref<SceneObject> FindTutorialObject(const std::string& key);
} // namespace GameObjectHelper

/// The steps of gameplay tutorials: the work is done when the runner runs them, and a scripted sequence waits for
/// nothing.
class GameplayTutorialAction : public ITutorialAction {
    // The base has no data to list. Derived steps name their members in DERIVED_FIELDS, and steps
    // without data have no such line.
    FIELDS()

public:
    // Returns a filled optional with default contents, not nullopt. It does not call
    // ExecuteImmediate, so the work depends on that call being made separately.
    std::optional<TutorialStepWaitingFor> Execute() override { return TutorialStepWaitingFor{}; }
};

/// A cell of the tutorial data, whose rows are those of the smaller board.
Vector2Int AdjustedCell(Vector2Int cell);

class SetRegisteredGameObjectsScaleAction : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, GameObjectKeys, restoreScales)

public:
    void ExecuteImmediate() override;
    std::vector<std::string> GameObjectKeys;
    // Off hides the objects by scaling them to zero, on brings them back, so a step left at the
    // default hides.
    bool restoreScales = false;
};

// The restoring half of the step above as a step of its own, which also warns about keys that are
// not registered.
class RestoreRegisteredGameObjectsScaleAction : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, GameObjectKeys)

public:
    void ExecuteImmediate() override;
    std::vector<std::string> GameObjectKeys;
};

// One request to the manager. With the default isActive, an entry that only names an object
// switches it off.
struct GameObjectActivation {
    FIELDS(GameObjectName, isActive)

    std::string GameObjectName;
    bool isActive = false;
};

class SetActiveGameObjectsAction : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, GameManagerVavuzGameObjectsToActivate)

public:
    void ExecuteImmediate() override;
    std::vector<GameObjectActivation> GameManagerVavuzGameObjectsToActivate;
};

// Enable is the zero value, as in ColliderState below, so a raw 0 means on, the reverse of a bool.
ENUM(ObjectState, Enable = 0, Disable = 1);

class SetRegisteredObjectsStateAction : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, ObjectKeys, State, useMultipleObjects)

public:
    void ExecuteImmediate() override;
    std::vector<std::string> ObjectKeys;
    ObjectState State = ObjectState::Enable;
    // Off: one object per key. On: all objects that share a key are switched together.
    bool useMultipleObjects = false;
};

class SetRegisteredGameObjectImage : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, RegisterGameObjectKey, enableImage)

public:
    void ExecuteImmediate() override;
    std::string RegisterGameObjectKey;
    bool enableImage = false;
};

class SetUpgradeButtonsEnabled : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, EnableButtons)

public:
    void ExecuteImmediate() override;
    bool EnableButtons = false;
};

ENUM(SortingAction, SetSorting = 0, RevertSorting = 1);

class SetCanvasSortingLayerAction : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, Action, SortingLayerName, SortingOrder, TargetObjectKey)

public:
    void ExecuteImmediate() override;
    SortingAction Action = SortingAction::SetSorting;
    // Read only when Action is SetSorting, as is SortingOrder; a reverting step needs just the
    // target key.
    std::string SortingLayerName;
    int SortingOrder = 0;
    std::string TargetObjectKey;
};

class EditCanvasSortOrderAction : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, ObjectKeys, SortOrder)

public:
    void ExecuteImmediate() override;
    std::vector<std::string> ObjectKeys;
    // One order for all keys. Where canvases need different values,
    // SetRegisteredGameObjectsCanvasSortingLayer takes them per entry.
    int SortOrder = 0;
};

// Layer and order are both written to the canvas, so an entry meant to change only the order must
// still give the layer name.
struct CanvasSortingSetting {
    FIELDS(GameObjectKey, SortingLayerName, OrderInLayer)

    std::string GameObjectKey;
    std::string SortingLayerName;
    int OrderInLayer = 0;
};

class SetRegisteredGameObjectsCanvasSortingLayer : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, CanvasSortingSettings)

public:
    void ExecuteImmediate() override;
    std::vector<CanvasSortingSetting> CanvasSortingSettings;
};

class AdjustGoalElementScaleAction : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, setToZero)

public:
    void ExecuteImmediate() override;
    // On shrinks the goal elements to zero, off restores them: the opposite sense to
    // restoreScales.
    bool setToZero = false;
};

ENUM(MaskAction, Show = 0, Hide = 1);

class WorldSpaceMask : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, Action)

public:
    void ExecuteImmediate() override;
    MaskAction Action = MaskAction::Show;
};

// Coordinates use the rows of the smaller board. AdjustedCell shifts them when the step runs, so
// the data must not contain the shift already.
struct TileCoordinatesWithCollider {
    FIELDS(Coordinates, EnableCollider)

    Vector2Int Coordinates{};
    // Set per tile, so one step can re-sort several tiles and ask for a collider on just one of
    // them.
    bool EnableCollider = false;
};

class EditTileSortingGroupAction : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, SortingLayerName, SortingOrder, TileCoordinatesWithColliders)

public:
    void ExecuteImmediate() override;
    std::string SortingLayerName;
    int SortingOrder = 0;
    std::vector<TileCoordinatesWithCollider> TileCoordinatesWithColliders;
};

class SetInnerSyrupAndElementSortingGroupAction : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, SortingLayerName, SortingOrder)

public:
    void ExecuteImmediate() override;
    // This layer and the order below go to syrups, ices and honeys alike, so the step does not
    // rank them against each other.
    std::string SortingLayerName = "Game";
    int SortingOrder = 1;
};

// Acts only on SortingGroups that already exist. To reach all inner syrups1 objects it has to run
// after the step above, which creates the groups.
class SetInnerSyrup1SortingGroupEnabledAction : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, Enabled)

public:
    void ExecuteImmediate() override;
    bool Enabled = false;
};

class ResetTilesSortingGroup : public GameplayTutorialAction {
public:
    void ExecuteImmediate() override;
};

class SetSortingGroupMappers : public GameplayTutorialAction {
public:
    void ExecuteImmediate() override;
};

class AddTutorialBlocksToTilesAction : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, CoordinatesList, EnableCollider)

public:
    void ExecuteImmediate() override;
    // Rows of the smaller board again, shifted when the step runs.
    std::vector<Vector2Int> CoordinatesList;
    // On by default, unlike the per-tile flag of TileCoordinatesWithCollider.
    bool EnableCollider = true;
};

class RemoveTileTutorialBlocks : public GameplayTutorialAction {
public:
    void ExecuteImmediate() override;
};

ENUM(ColliderState, Enable = 0, Disable = 1);

class AdjustAllTileColliders : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, _colliderState)

public:
    void ExecuteImmediate() override;
    ColliderState _colliderState = ColliderState::Enable;
};

class SearchAndHighlightCherry : public GameplayTutorialAction {
public:
    void ExecuteImmediate() override;
};

/// A hand that glides from one tile to another, again and again.
class FloatingGloveWorldSpace : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, SpawnPoint, StartPoint, EndPoint)

public:
    void ExecuteImmediate() override;
    Vector2 SpawnPoint{};
    // A tile cell and not a world position, as is EndPoint. The step adds two to y and drops
    // fractions, so (3, 4) means tile (3, 6).
    Vector2 StartPoint{};
    Vector2 EndPoint{};
};

class InvokeHideFTUEFloatingGloveAction : public GameplayTutorialAction {
public:
    void ExecuteImmediate() override;
    std::optional<TutorialStepWaitingFor> Execute() override;
};

ENUM(DialogueAction, ShowText = 0, HideText = 1);

/// Data for the tutorials' authoring; running it only says so.
class DisplayTextGameScene : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, dialogueAction, TextDialogue, localizedString, yOffset)

public:
    void ExecuteImmediate() override;
    DialogueAction dialogueAction = DialogueAction::ShowText;
    std::string TextDialogue;
    std::string localizedString;
    float yOffset = 0;
};

class FTUE_HaveFun : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, isFTUE2)

public:
    void ExecuteImmediate() override;
    // Changes only which of two names is logged.
    bool isFTUE2 = false;
};

class StartPauseButtonSpeedUpTutorial_pt1 : public GameplayTutorialAction {
public:
    void ExecuteImmediate() override;
};

} // namespace Tarv
