#pragma once

#include "game/board/board_enums.h"
#include "game/board/cell_grid.h"
#include "game/core/game_events.h"

namespace Velvorn::Game::Common {

/// Free spins: round after round the whole board spins and stops on a few sure matches. They pay at a bet of 1 into the
/// score alone; the popup at the end multiplies the sum by the player's bet and credits it.
class FreeSpinsGameboardHelper : public Component {
public:
    /// Starts the mode on `FreeSpins`; while it runs, another start waits its turn.
    void OnFreeSpinsEvent(Tarv::BQY::GameEvents::PlayMinigameSpecialEvent specialEvent);

    FIELDS(maxZevodCount, iterations)

    /// The sure matches of a round.
    int maxZevodCount = 4;
    /// The rounds.
    int iterations = 5;

private:
    /// Three cells in a line.
    using Triple = std::array<GridPosition, 3>;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // The mode (free_spins_gameboard_helper.cpp)
    Routine PlayRequestedModes();
    Routine FreeSequence();
    Routine PlayRound(int round);
    Wait UntilSettled() const;
    void StoreVavuzScoreKeeperValues();
    void RestoreVavuzScoreKeeperValues();
    int64_t CoinsWon() const;
    void EndMiniGameSpecialEvent();

    // One round's board (free_spins_board.cpp)
    Routine CreateFreeBoard(float speedFactor);
    void CheckAndStoreBoosts();
    bool WasStored(GridPosition cell) const;
    void ReturnSpecialTiles();
    void CoverColumn(int x);
    void CreateHelperReel(GridPosition lowestCell, int cells);
    void RevealColumn(int x);
    std::vector<Triple> GetPotentialZevodPositions() const;
    void CreateZevods();
    void ReplaceTile(GridPosition cell, Ref<Core::ObjectPool> pool);
    CandyColor GetRandomBasicColor() const;
    void SetTilesActive(bool active);

    Ref<GameBoard> board;
    /// The one that is running, too.
    int requestedModes = 0;
    int64_t startingCoins = 0;
    int _storedBetMultiplierCurrent = 0;
    int _storedLastUsedBetMultiplier = 0;
    // What plain gems stand in for until the mode ends.
    std::vector<std::pair<BombType, GridPosition>> removeTiles;
    std::vector<std::pair<CollectableType, GridPosition>> collectableTiles;
    /// For each column, the covers and reels that hide it.
    std::vector<std::vector<Ref<SceneObject>>> reels;
};

} // namespace Velvorn::Game::Common

namespace Velvorn::Game::Scenes {

/// A control may be bound to it; free spins start only from the bonus reel, so it asks for nothing.
class CompleteFreeSpinsGameboardHelper : public Component {
public:
    void InvokeFreeSpins(bool) {}
};

} // namespace Velvorn::Game::Scenes
