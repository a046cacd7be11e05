/*
 * Runs the wild-card minigame: a `Wilds` event starts a routine that announces it, lets a
 * decoration rain down, turns tiles wild and hands the board back to matching. Tiles from possible
 * swaps are turned first, and random places make up the number. The manager's flag is up from
 * before the popup until just before the matches are handled, and the count of active minigames is
 * lowered last.
 */
#include "game/slots/bonus/wild_card_spawner.h"

#include "engine/scene/register.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/tiles/tile_kinds.h"
#include "game/board/tiles/tile_pools.h"
#include "game/effects/movers/coin_rain.h"
#include "game/hub/game_manager.h"
#include "game/hub/game_scene.h"
#include "game/matching/game_manager_gameboard_helper.h"
#include "game/matching/zevod_detector_game_board.h"
#include "game/slots/bonus/bonus_cues.h"
#include "game/sound/game_haptics.h"

namespace Velvorn::Game::Common {

REGISTER_COMPONENT(WildCardSpawnerGameBoardHelper);

using Tarv::BQY::GameEvents;

namespace {

constexpr float AnnouncementSeconds = 2;
constexpr float RainLeadSeconds = 0.5f;
constexpr float SwapInterval = 0.2f;
constexpr float RainTailSeconds = 2.1f;
constexpr float ReleaseDelay = 1;

// A null entry and a tile without a candy fail here. So does a tile that is already wild, which
// keeps it from being counted twice.
bool CanTurnWild(Ref<Tile> tile) {
    return tile && tile->candy && tile->candy->color != CandyColor::ColorAgnostic;
}

PoolRef WildPool(const GameBoard& board) {
    return board.tilePool->GetCandyPool(CandyColor::ColorAgnostic);
}

/// False for a tile that has left the board since the swaps were listed.
bool TurnWild(GameBoard& board, Ref<Tile> tile) {
    if (!CanTurnWild(tile) || board.IndexOf(tile) < 0)
        return false;
    const Ref<Tile> wild = TakeTile(WildPool(board));
    if (!board.PlaceNewTile(tile, wild, tile->x, tile->y)) {
        // The wild has already left the pool, so it must go back when the board refuses it.
        if (wild)
            wild->ReturnToPool();
        return false;
    }
    TakeAt(board.fxPool->spawnParticles, wild->transform->Position());
    BonusCues::PlayBeyondLimit("Button");
    Tarv::GameHaptics::WildTileSpawn();
    // The detector works from cached tiles, so it has to read the board again after each
    // replacement.
    board._zevodDetectorGameboard->CallReinitializeTileCache();
    return true;
}

/// What is falling already goes on falling.
void StopRain(SceneObject& rain) {
    // Both bounds go up, so the next interval outlasts the rain, which is destroyed soon
    // afterwards.
    constexpr float Never = 999;
    if (const Ref<UIMovementSpawner> spawner = rain.GetComponentInChildren<UIMovementSpawner>())
        spawner->minSpawnInterval = spawner->maxSpawnInterval = Never;
}

} // namespace

void WildCardSpawnerGameBoardHelper::Start() {
    GameEvents::Instance().onSpecialMinigameEvent.Add(this, &WildCardSpawnerGameBoardHelper::OnSpecialMinigameEvent);
}

void WildCardSpawnerGameBoardHelper::OnSpecialMinigameEvent(GameEvents::PlayMinigameSpecialEvent specialEvent) {
    if (specialEvent == GameEvents::PlayMinigameSpecialEvent::Wilds)
        StartRoutine(WildCardSequence());
}

Routine WildCardSpawnerGameBoardHelper::WildCardSequence() {
    Log::Info("[Minigames] WildCardSequence started");
    const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Instance();
    const Ref<GameBoard> board = BoardScene::Board();
    manager->isWildCardsActive = true;
    board->gameScene->OpenPopup("Popups/WildCardBoardPopup");
    manager->spawnConfetti.Invoke(3, 0.1f);
    co_await RealSeconds(AnnouncementSeconds);

    const Ref<SceneObject> rain = Instantiate(Assets::Load<Template>("Popups/WildsFaller"));
    co_await BonusCues::Pause(RainLeadSeconds);
    co_await PlaceWilds(board);
    StopRain(*rain);
    co_await RealSeconds(RainTailSeconds);
    Destroy(rain);
    co_await RealSeconds(0.1f);

    manager->isWildCardsActive = false;
    board->HandleMatches(ZevodSource::MiniGame);
    manager->onCardMatchingMinigameCompleted.Invoke();
    manager->CallDecrementMinigame(ReleaseDelay);
    Log::Info("WildCardGameBoard event completed. Subtracting from Minigame Active Queue Count. "
              "Active Minigame Queue Count Remaining:{0}",
              board->minigameQueueCount);
}

Routine WildCardSpawnerGameBoardHelper::PlaceWilds(Ref<GameBoard> board) {
    int missing = numberOfWildCards;
    // One tile can belong to several swaps. Once replaced, it is refused by TurnWild and does not
    // lower the count. With 8 wanted and three swaps over six different tiles, this loop places 6
    // and leaves 2 for the random loop.
    for (const GameBoard::Swap& swap : board->_zevodDetectorGameboard->DetectPossibleSwaps()) {
        for (const Ref<Tile>& tile : {swap.tileA, swap.tileB}) {
            if (missing <= 0)
                co_return;
            if (TurnWild(*board, tile)) {
                --missing;
                co_await NextFrame();
            }
        }
        co_await BonusCues::Pause(SwapInterval);
    }
    // A random try that fails is repeated on the next frame. The loop also ends when no ordinary
    // candy is left, so a board with fewer candies than wilds wanted still finishes.
    while (missing > 0 && std::ranges::any_of(board->tiles, CanTurnWild)) {
        if (GameBoardSpawnUtility::TryPlaceRandom(*board, WildPool(*board), false))
            --missing;
        co_await NextFrame();
    }
}

} // namespace Velvorn::Game::Common
