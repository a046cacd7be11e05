/*
 * Runs the board scene from load to restart: it restores or builds the level, shows its goals, and
 * opens the pause, regeneration and coin popups. Start and RestartGame both end in ShowLevelGoals,
 * which takes the level from the board before the popup opens; play begins only with StartGame.
 * Booster mode is a separate switch that fades an overlay, tells the board, and remembers the
 * button that began it.
 */
#include "game/hub/game_scene.h"

#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/tween/tweens.h"
#include "game/account/game_save_service.h"
#include "game/board/game_board.h"
#include "game/board/level/game_board_helper.h"
#include "game/board/level/game_ui.h"
#include "game/board/tiles/tile_pools.h"
#include "game/hub/game_manager.h"
#include "game/hub/load_progress.h"
#include "game/matching/game_manager_gameboard_helper.h"
#include "game/menus/kit/booster_bar.h"
#include "game/menus/kit/kit_popups.h"
#include "game/slots/bonus/gold_win_popup.h"

namespace Velvorn::Game::Scenes {

REGISTER_COMPONENT(GameScene);
REGISTER_CALLABLE(GameScene, OnPauseButtonPressed);
REGISTER_CALLABLE(GameScene, RestartGame);
REGISTER_CALLABLE(GameScene, DisableBoosterMode);

using namespace Common;
using namespace Popups;
using Tarv::BQY::GameEvents;

namespace {

constexpr int SceneAwakeStep = 12;
constexpr float OverlayFadeInSeconds = 0.4f;
constexpr float OverlayFadeOutSeconds = 0.2f;

// The amount is captured by value, so the callback doesn't depend on this call's arguments still
// being alive when it runs.
void OpenCoinPopup(GameScene& scene, std::string popupName, int amount) {
    scene.OpenPopup<GoldWinPopup>(std::move(popupName), [amount](Ref<GoldWinPopup> popup) {
        popup->realValue = true;
        popup->numCoins = amount;
    });
}

// A booster outside the four cases gives an empty key, and EnableBoosterMode then leaves the
// label's present text alone.
std::string_view InstructionKey(BoosterType booster) {
    switch (booster) {
    case BoosterType::Lollipop: return "booster_hint_lollipop";
    case BoosterType::Bomb: return "booster_hint_bomb";
    case BoosterType::Switch: return "booster_hint_switch";
    case BoosterType::ColorBomb: return "booster_hint_color_bomb";
    }
    return {};
}

} // namespace

// Awake sets the pointer; a caller that comes earlier, or after the pointer has emptied, falls
// back to a search of the scenes. The result is empty if that finds nothing.
Ref<GameScene> GameScene::Instance() {
    if (!instance)
        instance = Engine::Scenes::FindComponent<GameScene>();
    return instance;
}

void GameScene::Awake() {
    instance = this;
    if (GameManagerVavuzZevod3::Exists())
        HandleGameManagerVavuzZevod3Loaded();
    else
        GameEvents::Instance().onGameManagerVavuzZevod3Loaded.Add(this, &GameScene::HandleGameManagerVavuzZevod3Loaded);

    GlobalEvents& events = GlobalEvents::Instance();
    events.onSurveyShown.Add(this, [this] { isSurveyActive = true; });
    events.onSurveyResponse.Add(this, [this] { isSurveyActive = false; });
    events.onSurveyCancelled.Add(this, [this] { isSurveyActive = false; });
}

// Awake calls this directly if the manager already exists, otherwise the event does. Unsubscribing
// first keeps a later event from reporting the step again.
void GameScene::HandleGameManagerVavuzZevod3Loaded() {
    GameEvents::Instance().onGameManagerVavuzZevod3Loaded.RemoveAll(this);
    ReportLoadStep(SceneAwakeStep);
}

void GameScene::Start() {
    const std::unique_ptr<Tarv::IGameSaveService> saves = Tarv::GameSaveServiceFactory::Create();
    // The saved dimensions are checked only when there is a save.
    if (saves->IsSaveAvailable() && GameManagerGameboardHelper::IsSavedLevelCorrectDimensions())
        saves->Load();
    // Still no tiles means that nothing was restored, so the level is built afresh.
    if (gameBoard->tiles.empty())
        GameManagerGameboardHelper::LoadLevel(*gameBoard);
    ShowLevelGoals();
}

void GameScene::ShowLevelGoals() {
    level = gameBoard->level;
    OpenPopup<LevelGoalsPopup>("Popups/LevelGoalsPopup",
                               [goals = level->goals](Ref<LevelGoalsPopup> popup) { popup->SetGoals(goals); });
}

void GameScene::StartGame() {
    gameStarted = true;
    gameBoard->StartGame();
}

void GameScene::RestartGame() {
    gameStarted = false;
    gameFinished = false;
    GameBoardHelper::ResetLevelData(*gameBoard);
    ShowLevelGoals();
}

// Needs `level`, which ShowLevelGoals sets. The highest threshold is tested first: with thresholds
// 100, 200 and 300, a score of 250 fails 300, passes 200 and earns 2 stars. Reaching a threshold
// exactly counts.
int GameScene::CalcLevelStars(int score) const {
    return score >= level->score3 ? 3 : score >= level->score2 ? 2 : score >= level->score1 ? 1 : 0;
}

// Acts as a toggle: with any popup open, it closes the current one instead of opening the
// settings.
void GameScene::OnPauseButtonPressed() {
    if (currentPopups.empty())
        OpenPopup("Popups/InGameSettingsPopup");
    else
        CloseCurrentPopup();
}

void GameScene::RegeneratePopup() {
    OpenPopup("Popups/RegenLevelPopup");
}

void GameScene::OpenSureWinGoldPopup(int amount) {
    OpenCoinPopup(*this, "Popups/GoldWinPopup", amount);
}

void GameScene::OpenWinGoldPopup(int amount) {
    OpenCoinPopup(*this, "Popups/FreeGoldWinPopup", amount);
}

void GameScene::EnableBoosterMode(Ref<UI::BuyBoosterButton> button) {
    currentBoosterButton = button;
    FadeBoosterOverlay(0, 1, OverlayFadeInSeconds);
    gameBoard->OnBoosterModeEnabled();
    if (const std::string_view key = InstructionKey(button->boosterType); !key.empty())
        ingameBoosterText->SetKey(std::string(key));
}

void GameScene::DisableBoosterMode() {
    currentBoosterButton = nullptr;
    FadeBoosterOverlay(1, 0, OverlayFadeOutSeconds);
    gameBoard->OnBoosterModeDisabled();
}

// One tween, owned by the panel, drives both alphas, so killing it stops the panel and text
// together before the opposite fade starts. Raycast blocking changes only on completion: the panel
// starts blocking once fully shown, and stops once fully faded out.
void GameScene::FadeBoosterOverlay(float from, float to, float seconds) {
    const Ref<CanvasGroup> panel = ingameBoosterPanel->GetComponent<CanvasGroup>();
    const Ref<CanvasGroup> text = ingameBoosterText->GetComponent<CanvasGroup>();
    Tweens::Kill(panel);
    Tweens::Value(panel, from, to, seconds, [panel, text](float alpha) {
        panel->alpha = text->alpha = alpha;
    }).OnComplete(panel, [panel, to] { panel->blocksRaycasts = to > 0; });
}

} // namespace Velvorn::Game::Scenes
