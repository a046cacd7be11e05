#include "engine/data/json.h"
#include "game/board_test.h"
#include "services/device/storage.h"

using namespace Velvorn::Game::Common;

namespace {

using SavedBoard = BoardTest;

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

} // namespace
