// Playing on the board, and staging it.

#include "playtest/board.h"
#include "game/board/board_scene.h"
#include "game/board/level/game_board_helper.h"
#include "game/board/tiles/tile_kinds.h"
#include "game/slots/vavuz_score_keeper.h"
#include "playtest/driver.h"

namespace Playtest {
namespace {

using namespace Velvorn::Game::Common;

// Reads X first and then Y. A number beyond the range of int is clamped to its limit instead of
// wrapping round, so it cannot turn into the coordinate of some other cell.
GridPosition TakeCell(Arguments& arguments) {
    const int x = Saturate<int>(arguments.Integer());
    return {x, Saturate<int>(arguments.Integer())};
}

// Makes the level record for one letter of a layout. The letter's index in the colour string is
// cast straight to CandyType, so the string must keep the order of that enum: 'O' is at index 2
// and becomes the candy type of value 2.
std::shared_ptr<LevelTile> RecordOf(char letter) {
    if (const size_t color = std::string_view("BGOPRYW?").find(letter); color != std::string_view::npos)
        return std::make_shared<CandyTile>(static_cast<CandyType>(color));
    switch (letter) {
    case '*': return std::make_shared<SpecialCandyTile>(SpecialCandyType::VavuzBomb);
    // Both letters give the same record, which carries no direction; SetBoard turns the bombs once
    // they are on the board.
    case '-':
    case '|': return std::make_shared<SpecialCandyTile>(SpecialCandyType::VavuzLineBomb);
    case '@': return std::make_shared<SpecialCandyTile>(SpecialCandyType::VavuzColorEliminator);
    case 'D': return std::make_shared<SpecialCandyTile>(SpecialCandyType::VavuzApache);
    case 'M': return std::make_shared<SpecialBlockTile>(SpecialBlockType::Marshmallow);
    case 'N': return std::make_shared<SpecialBlockTile>(SpecialBlockType::MarshmallowHP);
    case 'C': return std::make_shared<SpecialBlockTile>(SpecialBlockType::Chocolate);
    case 'X': return std::make_shared<SpecialBlockTile>(SpecialBlockType::Unbreakable);
    case 'L': return std::make_shared<SpecialBlockTile>(SpecialBlockType::LockTile);
    case 'c': return std::make_shared<CollectableTile>(CollectableType::Cherry);
    case '.': return std::make_shared<LevelTile>();
    case '_': return std::make_shared<HoleTile>();
    // Reached while SetBoard is still filling its copy of the level, so a bad letter leaves the
    // board as it was.
    default: throw Failure(Format("'{0}' cannot be laid out", letter));
    }
}

/// Turns each '~' into a gem that is not red, and too far from others of its colour for any swap to match them.
std::string WithFillerGems(std::string letters, int width) {
    for (int index = 0; index < Count(letters); ++index) {
        // The colour is (column + 2 * row) % 5, so each row is shifted by two against the one
        // above. With a width of 6, index 8 is column 2 of row 1: (2 + 2) % 5 = 4, a 'Y'.
        if (letters[index] == '~')
            letters[index] = "BGOPY"[(index % width + 2 * (index / width)) % 5];
    }
    return letters;
}

// Lays out a whole new board, which may differ in size from the current one. The letters run row
// by row, and one index stands for the same cell in the text, in the level's tiles and in the
// board's.
void SetBoard(Driver&, Arguments& arguments, Json&) {
    const std::vector<std::string> rows = Split(arguments.Word(), '/');
    if (std::ranges::any_of(rows, [&](const std::string& row) { return row.size() != rows[0].size(); }))
        throw Failure("The rows differ in length");
    const std::string letters = WithFillerGems(Join("", rows), Count(rows[0]));
    GameBoard& board = TheBoard();
    // Works on a copy, so that whatever else the level holds carries over and only the size and
    // the tiles are replaced.
    const auto level = std::make_shared<Level>(*board.level);
    level->width = Count(rows[0]);
    level->height = Count(rows);
    level->tiles.clear();
    std::ranges::transform(letters, std::back_inserter(level->tiles), RecordOf);
    GameBoardHelper::StageLevel(board, level);

    // Has to follow StageLevel, as the line bombs to turn are tiles of the staged board, not
    // records of the level. Other tiles fail the cast and are skipped.
    for (int index = 0; index < Count(letters); ++index) {
        if (const Ref<VavuzLineBomb> lineBomb = board.tiles[index].As<VavuzLineBomb>())
            lineBomb->SetOrientation(letters[index] == '-' ? ExplosionModeType::Horizontal
                                                           : ExplosionModeType::Vertical);
    }
}
PLAYTEST_COMMAND("set board", "ROW/ROW/...", SetBoard);

void SetOverlay(Driver&, Arguments& arguments, Json&) {
    const std::optional<ElementType> kind = ParseEnum<ElementType>(arguments.Word());
    const GridPosition cell = TakeCell(arguments);
    // An unknown name leaves `kind` empty, which is tested before it is read. A valid ElementType
    // that is no overlay is refused too.
    if (!kind || !Contains(OverlayKinds, *kind) || !TheBoard().IsInside(cell.x, cell.y))
        throw Failure("There is no such overlay or cell");
    TheBoard().PlaceOverlay(*kind, cell.x, cell.y, kind == ElementType::Ice ? 1 : -1);
}
PLAYTEST_COMMAND("set overlay", "Honey|Ice|Syrup1|Syrup2 X Y", SetOverlay);

PLAYTEST_COMMAND("tap-cell", "X Y",
                 [](Driver& driver, Arguments& arguments, Json&) { TapCell(driver, TakeCell(arguments)); });

void Swap(Driver& driver, Arguments& arguments, Json&) {
    // Read in a statement of its own because C++ does not fix the order in which call arguments
    // are evaluated: within one call, `swap 1 2 3 4` could start from 3 4.
    const GridPosition from = TakeCell(arguments);
    SwapCells(driver, from, TakeCell(arguments));
}
PLAYTEST_COMMAND("swap", "X1 Y1 X2 Y2", Swap);

// Searches the board afresh for swaps and plays the last one found, with no regard to how good it
// is.
void SwapAny(Driver& driver, Arguments&, Json&) {
    const std::vector<GameBoard::Swap> swaps = TheBoard().RefreshPossibleSwaps();
    if (swaps.empty())
        throw Failure("No swap makes a match");
    SwapCells(driver, swaps.back().tileA->Cell(), swaps.back().tileB->Cell());
}
PLAYTEST_COMMAND("swap-any", "", SwapAny);

PLAYTEST_COMMAND("settle", "", [](Driver& driver, Arguments&, Json&) { Settle(driver); });

Json ListOf(const std::vector<std::string>& texts) {
    return Json::Array(texts.begin(), texts.end());
}

PLAYTEST_STATE("board", [](Driver&) { return ListOf(BoardLetters()); });
PLAYTEST_STATE("popups", [](Driver&) { return ListOf(OpenPopups()); });
// True exactly when `busyWith` is empty, as both ask BusyWith.
PLAYTEST_STATE("idle", [](Driver&) { return Json(BusyWith().empty()); });
PLAYTEST_STATE("busyWith", [](Driver&) { return Json(BusyWith()); });
// Reads as 1 while no score keeper exists.
PLAYTEST_STATE("bet",
               [](Driver&) { return Json(VavuzScoreKeeper::Exists() ? BoardScene::ScoreKeeper().betMultiplier : 1); });

} // namespace
} // namespace Playtest
