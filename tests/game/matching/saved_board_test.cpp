#include "engine/data/json.h"
#include "engine/data/serialise.h"
#include "game/account/player_account_data.h"
#include "game/account/save_monitor.h"
#include "game/board_test.h"
#include "game/matching/game_state_serializer.h"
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

    // The record is written straight from the board, the same to the byte as its JSON, shared tiles and kinds marked.
    const std::string written = Tarv::GameStateSerializer::WriteBoardRecord(Board());
    EXPECT_EQ(written, Tarv::GameStateSerializer::CaptureState(&Board())->GameBoardSaveState.Dump());
    EXPECT_NE(text->find(R"("GameBoardSaveState":)" + written + ","), std::string::npos);
    EXPECT_NE(written.find(R"("$type":)"), std::string::npos);
}

// A tile's text is kept by its class and the values of its fields: each change of either is written anew, and a tile
// held twice is marked as any shared object is.
TEST(SavedLevel, EachTileIsWrittenAsItNowStandsInEveryForm) {
    // Held by the level alone, as a board's are.
    Level level;
    level.width = 4;
    level.height = 2;
    level.tiles = {
        std::make_shared<LevelTile>(),
        std::make_shared<CandyTile>(CandyType::RedCandy),
        std::make_shared<CandyTile>(CandyType::BlueCandy),
        std::make_shared<SpecialCandyTile>(SpecialCandyType::VavuzBomb),
        std::make_shared<SpecialBlockTile>(SpecialBlockType::Chocolate),
        std::make_shared<CollectableTile>(CollectableType::Cherry),
        std::make_shared<HoleTile>(),
        std::make_shared<CandyTile>(CandyType::RedCandy),
    };
    // A new field of a tile would have to join what its kept text is known by.
    EXPECT_EQ(Engine::FieldList::Of(*level.tiles[0]).fields.size(), 1u);
    EXPECT_EQ(Engine::FieldList::Of(static_cast<CandyTile&>(*level.tiles[1])).fields.size(), 2u);

    const auto check = [&](std::string_view step) {
        for (const Engine::JsonForm form :
             {Engine::JsonForm::Tagged, Engine::JsonForm::Fields, Engine::JsonForm::Content})
            EXPECT_EQ(Engine::ToJsonText(level, form), Engine::ToJson(level, form).Dump()) << step << " " << int(form);
    };
    check("first");
    check("again");

    level.tiles[1]->elementType = ElementType::Honey;
    static_cast<CandyTile&>(*level.tiles[2]).type = CandyType::GreenCandy;
    level.tiles[6]->elementType = ElementType::Ice;
    check("changed in place");
    const std::string changed = Engine::ToJsonText(level, Engine::JsonForm::Tagged);
    EXPECT_NE(changed.find(R"("elementType":"Honey","type":"RedCandy")"), std::string::npos);
    EXPECT_NE(changed.find(R"("elementType":"None","type":"GreenCandy")"), std::string::npos);
    EXPECT_EQ(changed.find(R"("$id")"), std::string::npos);

    level.tiles.push_back(level.tiles[1]);
    check("held twice");
    EXPECT_NE(Engine::ToJsonText(level, Engine::JsonForm::Tagged).find(R"("$ref":)"), std::string::npos);
}

// A cell's colour is put together straight; its fields would write the same.
TEST(SavedLevel, ACellsColourIsWrittenAsItsFieldsWriteIt) {
    const std::vector<Tarv::TileColorData> cells{{0, 8, CandyColor::Red}, {-1, 12345, CandyColor::None}, {3, 0, {}}};
    EXPECT_EQ(Engine::FieldList::Of(const_cast<Tarv::TileColorData&>(cells[0])).fields.size(), 3u);
    for (const Engine::JsonForm form : {Engine::JsonForm::Tagged, Engine::JsonForm::Fields, Engine::JsonForm::Content})
        EXPECT_EQ(Engine::ToJsonText(cells, form), Engine::ToJson(cells, form).Dump()) << int(form);
    EXPECT_EQ(Engine::FromJsonText<std::vector<Tarv::TileColorData>>(
                  Engine::ToJsonText(cells, Engine::JsonForm::Tagged), Engine::JsonForm::Tagged)[1]
                  .y,
              12345);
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

int64_t Coins() {
    return Tarv::PlayerAccountData::Instance().wallet.Get("Coins");
}

/// The board as a launch finds it: read back from the file, then started.
void LoadAndStart() {
    Tarv::SaveMonitor::GameSaveService().Load();
    Playtest::TheBoard().StartGame();
}

bool HasARunOfThree(const std::vector<std::string>& rows) {
    const auto gem = [&](int x, int y) {
        return std::string_view("BGOPRY").find(rows[y][x]) != std::string_view::npos;
    };
    for (int y = 0; y < Count(rows); ++y) {
        for (int x = 0; x < Count(rows[y]); ++x) {
            const char letter = rows[y][x];
            if (!gem(x, y))
                continue;
            if (x + 2 < Count(rows[y]) && rows[y][x + 1] == letter && rows[y][x + 2] == letter)
                return true;
            if (y + 2 < Count(rows) && rows[y + 1][x] == letter && rows[y + 2][x] == letter)
                return true;
        }
    }
    return false;
}

// The filler gems include orange, which the slot board's level does not deal. Such a gem used to come back as an
// empty cell; as the board started, its column fell and the refill chose colours that matched, and the slot machines
// paid for matches that no one made: a relaunch was worth coins.
TEST_F(SavedBoard, ALaunchRestoresTheBoardItsPlayerLeftAndPaysNothing) {
    Lay("RR~R", {2, 3});
    Swap({5, 3}, {4, 3});
    Run("settle");
    ASSERT_FALSE(Engine::Contains(Board().level->availableColors, CandyColor::Orange));
    const std::string left = Letters();
    ASSERT_NE(left.find('O'), std::string::npos);
    const int64_t coins = Coins();

    LoadAndStart();
    EXPECT_EQ(Letters(), left) << "every gem where it stood, the orange ones too";
    Run("settle");
    EXPECT_EQ(Letters(), left) << "nothing fell and nothing matched";
    EXPECT_EQ(Coins(), coins);
}

// A gem cell may be saved without a gem, when a tile that is none stood there. It is dealt as at a level's first
// deal, after the cells around it stand: no match, nothing falls, nothing paid.
TEST_F(SavedBoard, AGemCellSavedWithoutAGemIsDealtAGemThatMatchesNothing) {
    Lay("RR~R", {2, 3});
    Swap({5, 3}, {4, 3});
    Run("settle");
    Json saved = SavedGame();
    std::string left = Letters();
    // Every second cell of the middle rows, each between gems of one colour where the filler allows.
    for (Json& cell : saved["GameBoardSaveState"]["TileColors"].AsArray()) {
        const int x = Saturate<int>(cell["x"].AsInt()), y = Saturate<int>(cell["y"].AsInt());
        if (y >= 3 && y <= 5 && (x + y) % 2 == 0) {
            cell["color"] = Json("ColorAgnostic");
            left[x + 9 * y] = '?';
        }
    }
    Services::Files().Write("game_save.json", saved.Dump());
    Run("wait 0.1");
    const int64_t coins = Coins();

    LoadAndStart();
    const std::string dealt = Letters();
    for (int index = 0; index < Count(left); ++index) {
        if (left[index] != '?')
            EXPECT_EQ(dealt[index], left[index]) << "cell " << index;
    }
    EXPECT_FALSE(HasARunOfThree(Playtest::BoardLetters())) << dealt;
    Run("settle");
    EXPECT_EQ(Letters(), dealt);
    EXPECT_EQ(Coins(), coins);
}

} // namespace
