/*
 * Sets the board up, starts play, runs its frame and answers whether input is allowed. Start links
 * the scene's managers and builds the cascade engine and state controller, and Update does nothing
 * until that is finished. StartGame comes later, opens the input locks and sets the first drop
 * going. The gates at the end combine lock flags, the minigame count and the remaining moves.
 */
#include "game/board/game_board.h"

#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/register.h"
#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/board/level/game_ui.h"
#include "game/board/spawning/spawn_tiles_game_board_helper.h"
#include "game/board/tiles/tile.h"
#include "game/config/common_settings.h"
#include "game/config/zevod_game_config.h"
#include "game/hub/game_board_tick_manager.h"
#include "game/hub/game_manager.h"
#include "game/hub/game_scene.h"
#include "game/hub/popups/out_of_moves_popup_sequence.h"
#include "game/matching/cascades/board_states.h"
#include "game/matching/cascades/cascade_manager.h"
#include "game/matching/hints/highlight_helper.h"
#include "game/matching/zevod_detector_game_board.h"
#include "game/matching/zevod_detectors.h"
#include "game/menus/kit/booster_bar.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/sound/core_sound_player.h"
#include "game/specials/combo_detector.h"
#include "game/specials/explode_tiles_gameboard_helper.h"
#include "game/tutorials/board_tutorial_helper.h"

namespace Velvorn::Game::Common {

using namespace Tarv;
using namespace Tarv::BQY;
using enum InputLockState;

REGISTER_COMPONENT(GameBoard);

// The destruction tracker is made here because Start both hands it to the cascade engine and
// listens to it, so the two must share one object.
GameBoard::GameBoard()
    : _tileDestructionTracker(std::make_shared<TileDestructionTracker>()),
      comboDetector(std::make_shared<ComboDetector>()),
      horizontalZevodDetector(std::make_unique<HorizontalZevodDetector>()),
      verticalZevodDetector(std::make_unique<VerticalZevodDetector>()),
      tShapedZevodDetector(std::make_unique<TshapedZevodDetector>()),
      lShapedZevodDetector(std::make_unique<LshapedZevodDetector>()),
      fourSquareZevodDetector(std::make_unique<FourSquareZevodDetector>()),
      lineZevodDetector(std::make_unique<Matches::LineZevodDetector>()) {}

void GameBoard::Start() {
    DeactivateLoadingScreenCamera();
    HighlightHelper::Instance()->IsHighlightExperimentOn();
    // Has to come before the lines below, which use the score keeper and the game manager that it
    // finds.
    LinkToScene();

    _cascadeManager = std::make_shared<CascadeManager>(CascadeStrategyFactory::GetCascadeStrategy(),
                                                       _tileDestructionTracker, this, BoardScene::GameSpeed());
    // The controller is given the cascade engine itself, so the engine must exist first.
    _gameboardStateController = std::make_shared<GameBoardStateController>(this, *_cascadeManager);
    GameBoardTickManager::Instance().ResetTick();
    AddListeners();

    // A copy taken at the start; HasSufficientMovesCurrency counts afresh and does not read it.
    movesCurrency = CalcMovesRemaining();
    EnsureOccupiedPositionsArraySize();
    if (CoreSoundPlayer::Exists())
        CoreSoundPlayer::Instance()->PlayMusic(Format("Level{0}", levelID));
    _vavuzScoreKeeper->activeQueueCount = 0;
    _vavuzScoreKeeper->areSlotMachinesInProgress = false;
    _vavuzScoreKeeper->coinsGainedDuringLevel = 0;
    ZevodGameConfig::Common()->ConcurrentMatchingEnabled = true;
    SetInputLock(AsyncAutoMatching, false);
    // Opens Update, which uses the state controller and both managers without checking them.
    firstGameboardInitComplete = true;
    UpdateCascadeStrategy();
}

// A missing loading screen, or one without a camera, is simply passed over.
void GameBoard::DeactivateLoadingScreenCamera() {
    const Ref<SceneObject> loadingScreen = Engine::Scenes::FindObject("LoadingScreen");
    if (const Ref<Camera> camera = loadingScreen ? loadingScreen->GetComponent<Camera>() : nullptr)
        camera->SetEnabled(false);
}

void GameBoard::LinkToScene() {
    _vavuzScoreKeeper = VavuzScoreKeeper::Instance();
    _gameManagerVavuzZevod3 = GameManagerVavuzZevod3::Instance();
    if (!GameSceneCamera)
        GameSceneCamera = Camera::Main();
    // From here on BoardScene::Board() gives this board.
    _vavuzScoreKeeper->_gameBoard = this;
    if (_ftue_TutorialManagerGameBoardHelper)
        _ftue_TutorialManagerGameBoardHelper->_gameBoard = this;
}

void GameBoard::AddListeners() {
    _gameManagerVavuzZevod3->onFirstCasinoCompleted.Add(this, &GameBoard::OnFirstCasinoCompleted);
    _gameManagerVavuzZevod3->gameboardIdleEntered.Add(this, &GameBoard::ShouldRegenerateLevel);
    // The board keeps its size when the screen changes, so the last fitted size is fitted again.
    Screen::onResized.Add(this, [this] { ComputeBoardScale(fittedSize.x, fittedSize.y); });
    _tileDestructionTracker->OnCascadeTriggered.Add(_spawnTilesGameBoardHelper,
                                                    &SpawnTilesGameBoardHelper::OnTilesDestroyed);
}

void GameBoard::OnFirstCasinoCompleted() {
    _cascadeManager->UpdateCascadeStrategy(CascadeStrategyFactory::GetCascadeStrategy());
}

// Where the rule is absent or off, the strategy chosen in Start stays.
void GameBoard::UpdateCascadeStrategy() {
    if (BoardScene::IsRuleOn("ftue-zevod3"))
        _cascadeManager->UpdateCascadeStrategy(CascadeStrategyFactory::GetCascadeStrategy());
}

IGameBoardState* GameBoard::CurrentState() const {
    return _gameboardStateController ? &_gameboardStateController->CurrentState() : nullptr;
}

// Needs Start to have run, since it uses the managers and the cascade engine unchecked.
void GameBoard::StartGame() {
    GameManagerVavuzZevod3& manager = *_gameManagerVavuzZevod3;
    manager.RemoveDestroyedPopups();
    manager.onGameboardStarted.Invoke();
    Log::Info("FADE_TRANSITION: GameBoard.StartGame - onGameboardStarted invoked");
    manager.onLevelsGoalsPopupAppeared.Invoke();
    Log::Info("FADE_TRANSITION: GameBoard.StartGame - onLevelsGoalsPopupAppeared invoked");

    hasGameboardStartedGame = true;
    SetInputLock(GameplayAction | AsyncAutoMatching, false);
    manager.StartColliderStateProcessing();
    StartRoutine(manager.ConstantGameSceneUpdates());
    CallAfter(0.5, [this] { InvokeVavuzScoreKeeperProcessCompleted(); });
    _zevodDetectorGameboard->CallReinitializeTileCache();
    ActivateTombstoneSlotMachine();
    manager.StartFacebookLoginRewardCheck();
    PlayerAccountData::Instance().SetBool("hasCompleted_persistent_ftue_1", true);

    // The result is not awaited, so the lines below do not wait for the drop to finish.
    _cascadeManager->CheckForAnyEmptySpacesAndDropTiles();
    _cascadeManager->UnlockCascadeFromManualLock();
    ApplyGravity();
    if (HighlightHelper::Instance()->shouldSuggestZevod)
        manager.StartSuggestHighlight(false);
}

void GameBoard::Update() {
    if (Time::Scale() == 0 || !firstGameboardInitComplete)
        return;
    GameBoardTickManager::Instance().IncrementTick();
    _gameboardStateController->Update();
    // Invoked in every frame that gets this far, whether or not anything was pressed.
    _gameManagerVavuzZevod3->onInputDown.Invoke();

    const bool reelsAreStill = !_vavuzScoreKeeper->areSlotMachinesInProgress && !IsInputLockedForState(InFreeSequence);
    if (reelsAreStill && CoreSoundPlayer::Exists())
        CoreSoundPlayer::Instance()->StopSound("SlotSpin");

    // The ghost trail goes off in every frame that comes two seconds after one with free tap controls.
    constexpr double GhostTrailSeconds = 2;
    if (!IsInputLockedForState(TapControls)) {
        // Keeps the first free moment: tap controls free since 10.0 reach the limit at 12.0. A
        // lock in between clears it, and the count starts over.
        tapControlsFreeSince = tapControlsFreeSince.value_or(Time::Now());
        if (Time::Now() - *tapControlsFreeSince >= GhostTrailSeconds)
            SetGhostTrailOff();
        return;
    }
    tapControlsFreeSince.reset();
    if (activeTweenCounter != 0)
        return;
    // Reached only with tap controls locked and activeTweenCounter at 0. A flag left behind would
    // keep its tile out of diagonal fills.
    for (const Ref<Tile>& tile : tiles) {
        if (tile)
            tile->isMoving = false;
    }
}

// One of these flags is enough. A swap or cascade under way does not count here;
// IsInputActionAllowed looks at those.
bool GameBoard::IsInputLocked() const {
    return _vavuzScoreKeeper->activeQueueCount < 0 ||
           IsAnyInputLockSet(AttemptingZevod | AutoMatching | GameplayAction | BombardaInProgress |
                             DecreasedBetButtonMultiplier);
}

// More than a question: unless the game is paused or the board unfocused, the moves check invokes
// its event. It passes true, so no popup starts from here.
bool GameBoard::IsInputActionAllowed() {
    return Time::Scale() != 0 && _gameManagerVavuzZevod3->IsGameboardFocused && HasSufficientMovesCurrency(true) &&
           !IsGameActionBlocked() &&
           !IsAnyInputLockSet(GameplayAction | BombardaInProgress | CurrentlySwapping | CascadeInProgress);
}

// Moves are checked first, so running out starts the popups even while a minigame holds swaps
// back.
bool GameBoard::CanSwap() {
    return HasSufficientMovesCurrency(false) && !IsGameActionBlocked();
}

// Each call invokes the glow event and reports the count to the popup sequence, whatever the
// answer.
bool GameBoard::HasSufficientMovesCurrency(bool suppressPopup) {
    _gameManagerVavuzZevod3->gameboardGlowIdleStateExited.Invoke();
    const int64_t moves = CalcMovesRemaining();
    OutOfMovesPopupSequence::OnMovesChecked(moves);
    if (moves > 0) {
        // Cleared only when a move is left; at 0 the lock stays as it was.
        SetInputLock(NoMovesPopupShowing, false);
        return true;
    }
    if (!suppressPopup)
        OutOfMovesPopupSequence::StartSequence();
    return false;
}

} // namespace Velvorn::Game::Common
