/*
 * Brings the game to a staged player with a known balance, and gives board tests their layouts,
 * drags and wallet readings through script commands and the playtest driver.
 */
#include "game/board_test.h"

#include "game/account/player_account_data.h"

void BoardTest::SetUp() {
    Run("stage veteran");
    Run("start");
    Run(Format("set wallet Moves {0}", StartingMoves));
}

void BoardTest::Lay(std::string_view pattern, GridPosition corner) {
    std::vector<std::string> rows(9, "~~~~~~~~~");
    rows.back() = "~~~~~RR~R";
    int y = corner.y;
    // Letters are overwritten in place: RR~R at (2, 4) makes row 4 ~~RR~R~~~. A pattern must fit
    // in the nine columns, or its row grows longer; at() throws below the last row.
    for (const std::string& row : Split(pattern, '/'))
        rows.at(y++).replace(corner.x, row.size(), row);
    Run("set board " + Join("/", rows));
}

void BoardTest::Swap(GridPosition from, GridPosition to) {
    Playtest::SwapCells(Driver(), from, to);
    // This waits for the swap alone, so a cascade may still be running on return.
    Driver().RunUntil(
        [] { return !Board().IsInputLockedForState(Velvorn::Game::Common::InputLockState::CurrentlySwapping); }, 2);
}

int64_t BoardTest::Moves() {
    return Tarv::PlayerAccountData::Instance().wallet.Get("Moves");
}

void BoardTest::MeetObstacles() {
    for (const char* kind : {"honey", "syrup1", "syrup2", "chocolate", "marshmallow", "ice"})
        Tarv::PlayerAccountData::Instance().SetBool(Format("{0}TileEncountered", kind), true);
}
