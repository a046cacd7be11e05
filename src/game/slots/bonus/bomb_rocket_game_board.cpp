/*
 * Turns a BombsCombo event into a timed show on the board. The event handler puts a callback in
 * the popup queue; when its turn comes, BombSequence waits for slots and cascades to settle, opens
 * the announcement, has Scatter drop bombs and then rockets, and sets them off together.
 * `IsSequenceRunning` is shared by these steps and keeps a second show from starting while one
 * runs.
 */
#include "game/slots/bonus/bomb_rocket_game_board.h"

#include "engine/scene/register.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/tiles/tile_pools.h"
#include "game/hub/game_manager.h"
#include "game/hub/game_scene.h"
#include "game/hub/popups/popup_systems_manager.h"
#include "game/matching/game_manager_gameboard_helper.h"
#include "game/slots/bonus/bonus_cues.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/sound/game_haptics.h"

namespace Velvorn::Game::Common {

REGISTER_COMPONENT(BombRocketGameBoard);

using Tarv::BQY::GameEvents;

namespace {
constexpr int QueuePriority = 9998;
// Bounds the tries for one kind of piece, so that a board with no room for it can't hold up the
// sequence for good.
constexpr int MaxAttempts = 100;
constexpr float AnnouncementSeconds = 2;
constexpr float DropInterval = 0.2f;
constexpr float FuseSeconds = 1.5f;
constexpr float ReleaseDelay = 1;
} // namespace

void BombRocketGameBoard::Start() {
    GameEvents::Instance().onSpecialMinigameEvent.Add(this, &BombRocketGameBoard::OnSpecialMinigameEvent);
}

void BombRocketGameBoard::OnSpecialMinigameEvent(GameEvents::PlayMinigameSpecialEvent specialEvent) {
    if (specialEvent != GameEvents::PlayMinigameSpecialEvent::BombsCombo || IsSequenceRunning)
        return;
    // The queue runs this later, when the component may be gone or inactive, so it holds a Ref and
    // tests it first.
    const auto show = [self = Ref<BombRocketGameBoard>(this)] {
        if (self && self->sceneObject->IsActive())
            self->StartFromQueue();
        else
            Log::Error("BombRocketGameBoard not active when trying to start sequence");
    };
    PopupSystemsManager::Instance()->AddPopup(
        {.popupName = "SpecialMinigame", .priority = QueuePriority, .onShowAction = show});
}

void BombRocketGameBoard::StartFromQueue() {
    // Two events can both be queued before either show begins, as the flag is set in BombSequence
    // and not on queueing.
    if (IsSequenceRunning)
        return Log::Info("BombSequence already running, skipping duplicate trigger");
    Log::Info("Starting BombSequence from callback");
    StartRoutine(BombSequence());
}

Routine BombRocketGameBoard::BombSequence() {
    if (std::exchange(IsSequenceRunning, true)) {
        Log::Info("BombSequence already running, skipping duplicate sequence");
        co_return;
    }
    // Clears the flag on the early exit below too. It is created after the duplicate check, so a
    // rejected second run leaves the first one's flag alone.
    const Finally done([self = Ref<BombRocketGameBoard>(this)] {
        if (self)
            self->IsSequenceRunning = false;
    });
    Log::Info("Starting BombSequence");
    const Ref<GameBoard> board = BoardScene::Board();
    if (!board || !board->gameScene) {
        Log::Error("GameBoard or GameScene is null");
        co_return;
    }

    Log::Info("Waiting for game conditions...");
    while (BoardScene::ScoreKeeper().areSlotMachinesInProgress ||
           board->IsAnyInputLockSet(InputLockState::CascadeInProgress | InputLockState::InFreeSequence))
        co_await NextFrame();

    Log::Info("Opening BombBoardPopup...");
    board->gameScene->OpenPopup("Popups/BombBoardPopup");
    // Balanced by CallDecrementMinigame below. The exit for a missing board comes before this line
    // and so leaves the count unchanged.
    BoardScene::Manager().IncreaseMinigameQueueCount();
    BoardScene::Manager().spawnConfetti.Invoke(3, 0.1f);
    // Not shortened by the game speed, unlike the pauses that follow.
    co_await RealSeconds(AnnouncementSeconds);

    co_await Scatter(board, Explosive::Bomb);
    co_await Scatter(board, Explosive::Rocket);
    co_await BonusCues::Pause(FuseSeconds);

    GameBoardSpawnUtility::TriggerExplosions(*board);
    BoardScene::Manager().CallDecrementMinigame(ReleaseDelay);
    Log::Info("BombRocketGameBoard event completed. Subtracting from Minigame Active Queue Count. "
              "Active Minigame Queue Count Remaining: {0}",
              board->minigameQueueCount);
}

Routine BombRocketGameBoard::Scatter(Ref<GameBoard> board, Explosive kind) {
    const bool isBomb = kind == Explosive::Bomb;
    const int wanted = isBomb ? numberOfBombs : numberOfRockets;
    const PoolRef pool = isBomb ? board->tilePool->colorBombCandyPool : board->tilePool->vavuzLineBomb;

    int placed = 0;
    for (int attempt = 0; placed < wanted && attempt < MaxAttempts; ++attempt) {
        // A failed try costs a frame, which gives the board time to change before the next one,
        // and it counts towards MaxAttempts as well.
        if (!GameBoardSpawnUtility::TryPlaceRandom(*board, pool, true)) {
            co_await NextFrame();
            continue;
        }
        ++placed;
        BonusCues::PlayBeyondLimit("Slot Stop5");
        if (isBomb)
            Tarv::GameHaptics::BombRocket(DropInterval);
        else
            BonusCues::Vibrate(Services::HapticPreset::Selection);
        co_await BonusCues::Pause(DropInterval);
    }
    if (placed < wanted)
        Log::Warning("Could not place all {1}. Only placed {0} {1}.", placed, isBomb ? "bombs" : "rockets");
}

} // namespace Velvorn::Game::Common
