#pragma once

#include "game/core/gameplay_forward.h"
#include "game/menus/kit/base_scene.h"

namespace Engine {
class Image;
class Label;
} // namespace Engine

namespace Velvorn::Game::Common {
/// Praise for a run of cascades.
ENUM(ComplimentType, Good, Super, Yummy);
} // namespace Velvorn::Game::Common

namespace Velvorn::Game::Scenes {

/// Puts the level on the board and starts it, and owns the flag through which popups pause play.
class GameScene : public Core::BaseScene {
public:
    /// It starts after the score keeper and the board.
    static constexpr int ExecutionOrder = 100;

    /// Empty outside the game scene.
    static Ref<GameScene> Instance();

    /// The goals popup calls it when it has closed.
    void StartGame();
    void RestartGame();
    int CalcLevelStars(int score) const;
    void OnPauseButtonPressed();
    void RegeneratePopup();
    void OpenSureWinGoldPopup(int amount);
    void OpenWinGoldPopup(int amount);
    int GetPopupsCount() const { return Count(currentPopups); }
    void EnableBoosterMode(Ref<UI::BuyBoosterButton> button);
    void DisableBoosterMode();
    bool isFinished() const { return gameFinished; }

    void Awake() override;
    void Start() override;

    DERIVED_FIELDS(Core::BaseScene, gameBoard, gameUi, fxPool, ingameBoosterPanel, ingameBoosterText)

    Ref<Common::GameBoard> gameBoard;
    Ref<Common::GameUi> gameUi;
    Ref<Common::FxPool> fxPool;
    Ref<Image> ingameBoosterPanel;
    Ref<Label> ingameBoosterText;

    std::shared_ptr<Common::Level> level;
    Ref<UI::BuyBoosterButton> currentBoosterButton;
    bool gameStarted = false;
    bool gameFinished = false;
    /// While it is false, the board's input and automatic play wait.
    bool shouldUpdate = true;
    bool isSurveyActive = false;

private:
    void HandleGameManagerVavuzZevod3Loaded();
    void ShowLevelGoals();
    void FadeBoosterOverlay(float from, float to, float seconds);

    static inline Ref<GameScene> instance;
};

} // namespace Velvorn::Game::Scenes
