#pragma once

#include "game/core/gameplay_forward.h"
#include "game/core/prelude.h"

/// A tile that has one is fenced off by a tutorial, and cannot be selected.
class TutorialBlock : public Component {
    /// Only while the tile is in play: a tile that leaves the board leaves its fence behind.
    void OnDisable() override { Destroy(this); }
};

// TODO: the first-time tutorials of the board. No scene has this helper yet.
class FTUE_TutorialManagerGameBoardHelper : public Component {
public:
    /// Ends the tutorial of the pause button.
    void StartHaveFun1() {}
    // TODO: the staging of the board's first tutorials. Until it stands the board is left as it is.
    void AddWorldSpaceBackgroundGameObject() {}
    void DeactivateAllWorldSpaceBackgroundGameObjects() {}
    void AddSortingGroupToTile(int /*x*/, int /*y*/, const std::string& /*sortingLayerName*/, int /*sortingOrder*/,
                               bool /*enableCollider*/) {}
    void AddTutorialBlockToTile(int /*x*/, int /*y*/, bool /*enableCollider*/) {}
    void SetAllTilesBoxColliderActive(bool /*active*/) {}
    Ref<Velvorn::Game::Common::GameBoard> _gameBoard;
    Ref<SceneObject> buttonZevod;
    Ref<SceneObject> PauseButton;
    Ref<SceneObject> dialogueBubble;
    Ref<SceneObject> MaskZevodButton;
};
