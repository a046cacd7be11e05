/*
 * Carries out single steps of play on a board: charging a move, counting cascades in a row,
 * loading a level, and swapping random gems for special tiles. The last takes two calls that share
 * one queue: TryPlaceRandom puts a tile on the board and may queue it, and TriggerExplosions later
 * sets off whatever is queued.
 */
#include "game/matching/game_manager_gameboard_helper.h"

#include "game/account/player_account_data.h"
#include "game/account/save_monitor.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/level/game_board_helper.h"
#include "game/board/level/game_configuration.h"
#include "game/board/spawning/spawn_tiles_game_board_helper.h"
#include "game/board/tiles/tile_kinds.h"
#include "game/hub/game_manager.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/specials/explode_tiles_gameboard_helper.h"

using namespace Tarv;
using namespace Tarv::BQY;
using namespace Velvorn::Game::Common;

void GameManagerGameboardHelper::SubtractFromLimitTypeMoves() {
    if (BoardScene::IsLevelMode())
        return;
    VavuzScoreKeeper& scoreKeeper = BoardScene::ScoreKeeper();
    scoreKeeper.IncrementTotalLifetimeMovesCount();
    // The bet is the price of the move: at a bet of 5 the lifetime count is incremented once, but
    // 5 moves are spent.
    const int bet = scoreKeeper.betMultiplier;
    PlayerAccountData::Instance().Spend(GameCurrencies::Moves, bet, "Zevod3Gameplay", "Zevod3Gameplay");
    GameEvents::Instance().onMovesSpent.Invoke(bet);
}

// While actions are blocked or a bonus game runs, the count keeps its value, even for a player's
// match.
void GameManagerGameboardHelper::UpdateConsecutiveCascades(GameBoard& gameBoard, bool isPlayerZevod) {
    if (!gameBoard.IsGameActionBlocked() && !BoardScene::ScoreKeeper().bonusGameInProgress())
        gameBoard.consecutiveCascades = isPlayerZevod ? 0 : gameBoard.consecutiveCascades + 1;
}

void GameManagerGameboardHelper::LoadLevel(GameBoard& gameBoard) {
    gameBoard.gameConfig = GameConfiguration::Load();
    GameBoardHelper::ResetLevelData(gameBoard);
    // Checked after the reset, so it judges the new level. Once the persistent FTUE is complete, a
    // board without swaps is not regenerated here.
    if (gameBoard.PossibleSwaps().empty() && GameManagerVavuzZevod3::IsPersistentFTUEIncomplete())
        gameBoard.StartRoutine(gameBoard.RegenerateLevel());
}

// Loads the level afresh just to learn its size, and needs a current board to do so.
bool GameManagerGameboardHelper::IsSavedLevelCorrectDimensions() {
    GameBoard& board = *BoardScene::Board();
    const auto fresh =
        GameBoardHelper::LoadLevelFromLastSelectedLevel(board, GameBoardHelper::DetermineLastSelectedLevel(board));
    return SaveMonitor::GameSaveService().GetSavedBoardDimensions() == Vector2Int(fresh->width, fresh->height);
}

void GameManagerGameboardHelper::SubmitLevelEnd(const GameEvents::LevelResultEventData& result) {
    GameEvents::Instance().onPostLevelRecordEvent.Invoke(result);
}

namespace {
// Shared by all boards, so a queue should be triggered on the board it was filled for.
std::vector<TileUse> tilesToExplode;
}

// Makes one attempt at one random cell. False means that the old gem was left in place, so the
// caller may try again.
bool GameBoardSpawnUtility::TryPlaceRandom(GameBoard& gameboard, PoolRef pool, bool toExplode) {
    const int x = Random::Range(0, gameboard.Width());
    const int y = Random::Range(0, gameboard.Height());
    const Ref<Tile> gem = gameboard.GetTile(x, y);
    if (!gem || !gem->candy || gem->candy->color == CandyColor::ColorAgnostic)
        return false;
    // Prepared before the old gem is exploded, so a failure here does not leave a hole.
    const Ref<Tile> tile = gameboard._spawnTilesGameBoardHelper->InitializeTile(TakeTile(pool), x, y);
    if (!tile)
        return false;
    gameboard._explodeTilesGameboardHelper->ExplodeTileNonRecursive(gem);
    tile->transform->SetPosition(gameboard.CellPosition(x, y));
    gameboard.SetTile(tile, x, y);
    if (toExplode)
        tilesToExplode.emplace_back(tile);
    return true;
}

// The queue is emptied before the first explosion, so tiles queued during the chain reaction wait
// for the next call.
void GameBoardSpawnUtility::TriggerExplosions(GameBoard& gameBoard) {
    // One may have been taken by the chain reaction of an earlier one.
    for (const TileUse& placed : std::exchange(tilesToExplode, {})) {
        if (const Ref<Tile> tile = placed.Get(); tile && !tile->hasExploded)
            gameBoard._explodeTilesGameboardHelper->TriggerAllBombTypes(tile, ZevodSourceType::MiniGame);
    }
}
