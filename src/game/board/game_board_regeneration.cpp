#include "game/account/save_monitor.h"
#include "game/board/game_board.h"
#include "game/board/tiles/tile.h"
#include "game/hub/game_manager.h"
#include "game/hub/game_scene.h"
#include "game/matching/zevod_detector_game_board.h"
#include "game/slots/vavuz_score_keeper.h"

namespace Velvorn::Game::Common {
namespace {

constexpr int ShufflePoints = 150;
/// A match that no exchange can dissolve would keep a shuffle from ever earning its points.
constexpr int MaxShuffleAttempts = 3000;
/// Some sets of gems offer no swap, however they are arranged.
constexpr int MaxShuffles = 20;
constexpr float SecondsBeforeShuffle = 1.5f;
constexpr float SecondsAfterShuffle = 2;

void Exchange(GameBoard& board, Ref<Tile> first, Ref<Tile> second) {
    board.ExchangeInGrid(first, second);
    for (const Ref<Tile>& tile : {first, second})
        tile->transform->SetPosition(board.CellPosition(tile->x, tile->y));
}

GridPosition RandomCell(const GameBoard& board) {
    const int x = Random::Range(0, board.Width());
    return {x, Random::Range(0, board.Height())};
}

/// A kept exchange earns a point, and so does a board without a match.
int TryRandomExchange(GameBoard& board) {
    const GridPosition cellA = RandomCell(board);
    const GridPosition cellB = RandomCell(board);
    if (cellA == cellB)
        return 0;
    const Ref<Tile> first = board.GetTile(cellA.x, cellA.y);
    const Ref<Tile> second = board.GetTile(cellB.x, cellB.y);
    bool exchanged = first && second && first->candy && second->candy;
    if (exchanged)
        Exchange(board, first, second);

    ZevodDetectorGameBoard& detector = *board._zevodDetectorGameboard;
    if (exchanged && (detector.HasZevod(cellA.x, cellA.y) || detector.HasZevod(cellB.x, cellB.y))) {
        Exchange(board, first, second);
        exchanged = false;
    }
    const bool matchStands = board.HasStandingMatch();
    if (exchanged && matchStands)
        Exchange(board, first, second);
    return exchanged + !matchStands;
}

void WarnOfGivingUp() {
    Log::Warning("The board is still unplayable after {0} shuffles; giving up.", MaxShuffles);
}

} // namespace

const std::vector<GameBoard::Swap>& GameBoard::RefreshPossibleSwaps() {
    pendingSwapSearch = nullptr;
    return possibleSwaps = _zevodDetectorGameboard->DetectPossibleSwaps();
}

void GameBoard::RefreshPossibleSwapsLater() {
    pendingSwapSearch = _zevodDetectorGameboard->PrepareSwapSearch();
}

const std::vector<GameBoard::Swap>& GameBoard::PossibleSwaps() const {
    if (pendingSwapSearch)
        possibleSwaps = std::exchange(pendingSwapSearch, nullptr)();
    return possibleSwaps;
}

void GameBoard::ClearPossibleSwaps() {
    pendingSwapSearch = nullptr;
    possibleSwaps.clear();
}

bool GameBoard::ShouldRegenerateLevel() {
    if (!RefreshPossibleSwaps().empty() || regenerationGaveUp)
        return false;
    StartRoutine(RegenerateLevel());
    return true;
}

void GameBoard::DetectPossibleSwapsOrRegenerateLevel() {
    // The routine itself leaves a board alone that is not idle.
    CheckRegenerate();
}

void GameBoard::CheckRegenerate() {
    if (RefreshPossibleSwaps().empty() && !_vavuzScoreKeeper->areSlotMachinesInProgress)
        StartRoutine(RegenerateLevel());
}

void GameBoard::Shuffle() {
    int points = 0;
    for (int attempt = 0; attempt < MaxShuffleAttempts && points < ShufflePoints; ++attempt)
        points += TryRandomExchange(*this);
    if (points < ShufflePoints)
        Log::Warning("A shuffle gave up after {0} attempts.", MaxShuffleAttempts);
}

Routine GameBoard::RegenerateLevel() {
    for (int shuffles = 0; shuffles < MaxShuffles; ++shuffles) {
        if (regeneratingLevel || IsInputLockedForState(InputLockState::InFreeSequence) || IsGameActionBlocked() ||
            !_gameManagerVavuzZevod3->GameboardIdle())
            co_return;
        regeneratingLevel = true;
        // The board is not idle while it is being shuffled, so that queued popups wait for the end: one that held the
        // game clock would hold the shuffle, under a banner that covers it.
        SetInputLock(InputLockState::GameplayAction, true);
        const Finally finish([this] {
            regeneratingLevel = false;
            SetInputLock(InputLockState::GameplayAction, false);
        });
        gameScene->RegeneratePopup();
        co_await Seconds(SecondsBeforeShuffle);
        Shuffle();
        co_await Seconds(SecondsAfterShuffle);
        SetAllInputLocksToFalse();

        const bool isStuck = RefreshPossibleSwaps().empty() && !_vavuzScoreKeeper->areSlotMachinesInProgress;
        if (!isStuck && !HasStandingMatch()) {
            // The board was saved when it turned idle, still without a move; a restart must find this one.
            Tarv::SaveMonitor::GameSaveService().Save();
            co_return;
        }
    }
    regenerationGaveUp = true;
    WarnOfGivingUp();
}

void GameBoard::ForceInstantBoardRegeneration() {
    for (int shuffles = 0; shuffles < MaxShuffles; ++shuffles) {
        Shuffle();
        if (!RefreshPossibleSwaps().empty() && !HasStandingMatch())
            return;
    }
    WarnOfGivingUp();
}

} // namespace Velvorn::Game::Common
