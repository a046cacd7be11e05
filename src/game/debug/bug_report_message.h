#pragma once

#include "game/core/prelude.h"
#include "game/matching/zevod_detector_game_board.h"

/// Writes a bug report's texts in the team chat's light markup: the main message (who, what device, balances, the
/// live level), the replies for its thread (the board as emoji, the payouts, counters, the board's machinery, events
/// and tokens) and the animated emoji that greets the report. Debug builds only.
class Zevod3SlackMessageBuilder {
public:
    using BoardSummary = Velvorn::Game::Common::CellGrid<Velvorn::Game::Common::TileSummary>;

    struct GameSummary {
        std::string message;
        std::vector<std::string> followUps;
        std::string emoji;
    };

    /// One pool of the universal spawner, as the pool report shows it.
    struct PoolLine {
        std::string tag;
        int init = 0;
        int active = 0;
        int total = 0;
    };

    static constexpr int MAX_BOARD_STATES = 2;

    static GameSummary GenerateGameSummary();
    /// Keeps a past board beside the current one in the board grid, newest first.
    static void StoreBoardSnapshot(BoardSummary snapshot);

    static std::string PickAnimatedEmoji();
    static std::string GoldEmoji(int64_t gold);
    static std::string BatteryStatusEmoji();
    /// For a battery level as a fraction, negative when unknown.
    static std::string BatteryStatusEmoji(float level);
    static std::string ConvertTileDataToString(const Velvorn::Game::Common::TileSummary& tile);
    /// The board grid's reply: current board first, then the past ones, rows from the top.
    static std::string AddEmoticonGameBoardSummary(const BoardSummary& current, int width, int height);
    /// The titled board, rows from row 0.
    static std::string AddBoardStateSummary(const BoardSummary* summary, const std::string& title);
    static std::string FormatPoolLine(const PoolLine& pool);
    static std::string GenerateUniversalPoolReport();
    static std::string LifetimeStatsLine(int64_t moves, int64_t autoMoves);
    /// The slot payouts of the coin history as framed cards, oldest first; empty for none or on a failure.
    static std::string GeneratePayoutHistoryFromSavedData();

private:
    static std::vector<BoardSummary>& PreviousBoardStates();
};
