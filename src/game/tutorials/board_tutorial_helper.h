#pragma once

#include "game/core/gameplay_forward.h"
#include "game/core/prelude.h"

class UIFadeOutMapper;
namespace Velvorn::Game::Common {
class ZevodGameConfig;
}

namespace Engine {
class Image;
}

/// A tile that has one is fenced off by a tutorial, and cannot be selected.
class TutorialBlock : public Component {
    /// Only while the tile is in play: a tile that leaves the board leaves its fence behind.
    void OnDisable() override { Destroy(this); }
};

/// Applies the first session's rules each time a board starts: the tutorial moves, the first board tutorial, the one
/// after the raid, the profile's flags and the scripted payouts. The board tutorials stage their tiles through it.
class FTUE_TutorialManagerGameBoardHelper : public Component {
    FIELDS(maskPauseButton, dialogueBubble, tutorialBackgroundBlackForZevodButtons, buttonBet, buttonZevod,
           raycastBlocker, floatingGlovePauseButton, MaskZevodButton, fadeOutMappers, tutorialInProgress, tutorialStep,
           pauseButtonTutorialLevel9DoOnce, pauseButtonTutorialLevel9DoOnce2, PauseButton, pausebuttonhand,
           zevodButtonImage)

public:
    /// Moves that the top-up never goes beyond.
    static constexpr int64_t MaxTutorialMoves = 9;

    void OnGameboardStarted();
    void OnVavuzBombExploded();

    void HandlePlayerMovesCurrencyAmountForVariantTest();
    void HandleFirstGameboardTutorial();
    void QueueGameboardZevodTutorial();
    void HandleMovesCurrencyTutorial();
    void HandlePostRaidMinigameTutorial();
    bool CheckLevelXPCondition();
    void HandlePostPlayerProfileTutorial();
    void HandleDeterministicMatches();
    void HandleBounties();

    // The staging of the board tutorials.
    void AddWorldSpaceBackgroundGameObject();
    void DeactivateAllWorldSpaceBackgroundGameObjects();
    void FadeInAll();
    /// Cells of the board, not of the tutorial data.
    void AddSortingGroupToTile(int x, int y, const std::string& sortingLayerName, int sortingOrder,
                               bool enableCollider);
    void AddTutorialBlockToTile(int x, int y, bool enableCollider);
    void SetAllTilesBoxColliderActive(bool active);

    /// Ends the tutorial of the pause button, and hands the board back.
    void StartHaveFun1();

    Ref<SceneObject> maskPauseButton;
    Ref<SceneObject> dialogueBubble;
    Ref<SceneObject> tutorialBackgroundBlackForZevodButtons;
    Ref<SceneObject> buttonBet;
    Ref<SceneObject> buttonZevod;
    Ref<SceneObject> raycastBlocker;
    Ref<SceneObject> floatingGlovePauseButton;
    Ref<SceneObject> MaskZevodButton;
    std::vector<Ref<UIFadeOutMapper>> fadeOutMappers;
    bool tutorialInProgress = false;
    std::vector<Ref<SceneObject>> blackBackgroundGameObject;
    int tutorialStep = 0;
    bool pauseButtonTutorialLevel9DoOnce = false;
    bool pauseButtonTutorialLevel9DoOnce2 = false;
    Ref<SceneObject> PauseButton;
    Ref<Velvorn::Game::Common::GameBoard> _gameBoard;
    Ref<SceneObject> pausebuttonhand;

private:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    Ref<Image> zevodButtonImage;
    double sinceBoardCheck = 0; ///< Unscaled seconds since the board was last checked for the completion flow.
    Ref<Velvorn::Game::Common::ZevodGameConfig> _zevodGameConfig;
};
