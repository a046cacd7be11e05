#pragma once

#include "game/slots/payout_tables.h"

namespace Velvorn::Game::Common {

/// Works out which rows of the odds table apply just now. The answer holds for one tick of the board.
class ReelHelperOddsCalculator {
public:
    static const std::vector<OddsEntry>& GetFilteredOdds(Ref<GameBoard> gameBoard, int bonusRounds,
                                                         std::string* debugLog = nullptr);
    static PayoutGameState GetCurrentGameState(Ref<GameBoard> gameBoard);
    static const std::vector<OddsEntry>& CalculateFilteredOddsForState(PayoutGameState state, int bonusRounds,
                                                                       std::string* debugLog = nullptr);
    static std::vector<PayoutNames> GetDisabledPayoutsForState(PayoutGameState state, int bonusRounds,
                                                               std::string* debugLog = nullptr);
    static PayoutGameState GetLastUsedGameState() { return _lastGameStateCache; }
    static int GetOddsIndexFromTileCount(int tileCount) { return std::clamp(tileCount - 3, 0, 4); }
    /// Whether a slots-collect event takes progress now: without one, no payout feeds it.
    static bool IsSlotsCollectEventRunning();

private:
    static inline std::optional<int> _lastBoardTick;
    static inline std::vector<OddsEntry> _filteredOddsCache;
    static inline PayoutGameState _lastGameStateCache = PayoutGameState::Normal;
};

/// Draws outcomes from the odds table, and the symbols of reels that show no payout.
class ReelHelper {
public:
    /// The matched cells of one payout.
    struct TileState {
        int GetPayoutIndex() const;

        int TileCount = 0;
        bool IsTorLShape = false;
        bool IsFourSquareZevod = false;
    };

    /// Keeps one symbol from being picked more than three times running.
    class SymbolTracker {
    public:
        void TrackSymbol(PayoutNames symbol);
        bool IsForbiddenSequence(PayoutNames symbol) const { return symbol == _lastSymbol && _lastSymbolCount > 2; }

    private:
        PayoutNames _lastSymbol = PayoutNames::None;
        int _lastSymbolCount = 0;
    };

    /// Until the player has made this many matches by hand, draws are restricted.
    static constexpr int MatchesBeforeFullOdds = 16;

    static PayoutDraw CalcPayout(Ref<GameBoard> gameBoard, TileState tileState, int bonusRounds,
                                 std::string* debugLog = nullptr);
    /// The same without the restrictions on a new player.
    static PayoutDraw CalculateStandardPayout(Ref<GameBoard> gameBoard, TileState tileState, int bonusRounds,
                                              std::string* debugLog = nullptr);
    static PayoutNames PickSlotReelSymbol(Ref<GameBoard> gameBoard, TileState tileState, int bonusRounds);
};

} // namespace Velvorn::Game::Common
