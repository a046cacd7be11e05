#include "engine/data/json.h"
#include "game/account/save_monitor.h"
#include "game/board_test.h"
#include "game/objectives/objective_manager.h"
#include "services/device/storage.h"

using namespace Velvorn::Game::Common;

namespace {

using SavedBoard = BoardTest;
using Sorbel3Kit::Scripts::Game::Objectives::ObjectiveManager;

Json SavedGame() {
    const std::optional<std::string> text = Services::Files().Read("game_save.json");
    return text ? Json::Parse(*text) : Json();
}

int EmptyCells(const Json& board) {
    int empty = 0;
    for (const Json& cell : board["TileColors"].AsArray())
        empty += cell["color"].AsString() == "None";
    return empty;
}

TEST_F(SavedBoard, HoldsEveryCellsColourByNameFromTheBottomOfTheFirstColumn) {
    Lay("RR~R", {2, 3});
    Swap({5, 3}, {4, 3});
    Run("settle");

    const std::optional<std::string> text = Services::Files().Read("game_save.json");
    ASSERT_TRUE(text);
    const Json board = Json::Parse(*text)["GameBoardSaveState"];
    const Json::Array& colors = board["TileColors"].AsArray();
    ASSERT_EQ(colors.size(), 81u);
    EXPECT_EQ(colors[0]["x"].AsInt(), 0);
    EXPECT_EQ(colors[0]["y"].AsInt(), 8);
    EXPECT_EQ(colors[1]["y"].AsInt(), 7);
    EXPECT_EQ(colors[9]["x"].AsInt(), 1);
    const std::string& bottomLeft = colors[0]["color"].AsString();
    EXPECT_EQ(bottomLeft, EnumName(Board().GetTile(0, 8)->GetTileColor()));
    EXPECT_EQ(board["Level"]["width"].AsInt(), 9);
}

// The objectives ask for a save whenever a goal steps on while one of them waits to be collected, which is in the
// middle of a move. A board caught then, its matched cells empty under the spinning reels, would refill at the next
// launch and pay for a move that was never finished.
TEST_F(SavedBoard, SavedInTheMiddleOfAMoveHoldsTheBoardAsItStoodBeforeTheMove) {
    Lay("RR~R", {2, 3});
    Swap({5, 3}, {4, 3});
    Run("settle");
    const Json atRest = SavedGame()["GameBoardSaveState"];
    ASSERT_EQ(EmptyCells(atRest), 0);

    Lay("RR~R", {2, 5});
    Swap({5, 5}, {4, 5});
    Run(R"(until busyWith == "slot machines" within 5)");
    Tarv::SaveMonitor::GameSaveService().Save();
    Run("wait 0.1");
    ASSERT_EQ(Run("state busyWith")["value"].AsString(), "slot machines");

    const Json saved = SavedGame();
    ASSERT_TRUE(saved["ObjectiveManagerSaveState"].IsObject());
    EXPECT_EQ(EmptyCells(saved["GameBoardSaveState"]), 0);
    EXPECT_TRUE(saved["GameBoardSaveState"] == atRest) << "the board of the last save at rest";
    EXPECT_TRUE(saved["ObjectiveManagerSaveState"] == ObjectiveManager::Instance()->GetSaveStateJson())
        << "the objectives as they are now";

    Run("settle");
    const Json after = SavedGame()["GameBoardSaveState"];
    EXPECT_FALSE(after == atRest) << "the move's end saves the board it left";
    EXPECT_EQ(EmptyCells(after), 0);
}

} // namespace
