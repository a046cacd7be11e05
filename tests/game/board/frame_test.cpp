/*
 * Checks how the board picks the border around a cell, first as text and then as sprites in the
 * scene. Small hole patterns go through GetTileTypeConsideringHoles, which returns a description;
 * a cell's mapper turns such a description into a sprite in SetTileType; the last test lays a hole
 * on the board and reads the sprites that result. The two scene tests reach a cell's mapper
 * through BackgroundAt, which compares world positions.
 */
#include "engine/render/sprite_renderer.h"
#include "game/board/level/game_board_helper.h"
#include "game/board_test.h"
#include "game/matching/tile_views.h"

using namespace Velvorn::Game::Common;

namespace {

/// Rows as for `set board`: `_` is a hole.
CellGrid<bool> Holes(std::string_view pattern) {
    // The first row sets the width and the characters are read without a length check, so no row
    // may be shorter than the first. "~_/~~/~~" gives a grid 2 wide and 3 high with only (1, 0)
    // set.
    const std::vector<std::string> rows = Split(pattern, '/');
    CellGrid<bool> holes(Count(rows.front()), Count(rows));
    for (int y = 0; y < holes.Height(); ++y) {
        for (int x = 0; x < holes.Width(); ++x)
            holes.At(x, y) = rows[y][x] == '_';
    }
    return holes;
}

// Cells are (x, y) with y growing downwards. In "~~~/~~_/~~~" the hole is (2, 1): cell (1, 1) has
// it on its right and is a right wall, while cell (1, 0) has it diagonally below. The pattern's
// edge closes a cell as a hole does, so a lone tile is isolated.
TEST(BoardBorder, DescribesACellByTheHolesAndEdgesAroundIt) {
    const struct {
        const char* pattern;
        GridPosition cell;
        const char* text;
    } cases[] = {
        {"~", {0, 0}, "Isolated Single Tile"},
        {"~~~/~~~/~~~", {0, 0}, "Top-Left Corner"},
        {"~~~/~~~/~~~", {1, 0}, "Top Wall"},
        {"~~~/~~~/~~~", {1, 1}, "Internal Tile"},
        {"~~~/~~~/~~~", {2, 2}, "Bottom-Right Corner"},
        {"~~~/~~_/~~~", {1, 1}, "Right Wall"},
        {"~~~/~~~/~~_", {1, 1}, "Adjacent to Hole at Bottom-Right"},
        {"~~~/~_~/~~~", {1, 1}, "Hole Tile"},
        {"~~~~/~_~~/~~~~", {0, 0}, "Top-Left Corner with Bottom-Right Diagonal Hole"},
        // On the top edge the corners above count as closed.
        {"~~~/~~_/~~~", {1, 0}, "Top is a Hole, Top Left and Top Right are Holes, Bottom Right is a Corner Tile"},
        {"___/~~~/~~_", {1, 1}, "Top is a Hole, Top Left and Top Right are Holes, Bottom Right is a Corner Tile"},
        {"~__/~~~/~~_", {1, 1}, "Top is a Hole, Right and Bottom Tiles are Corners"},
        {"~~_/_~~/~~~", {1, 1}, "Left Wall with Top-Right Diagonal Hole and Bottom Wall at Top-Left Diagonal"},
        {"~_/~~/~~", {0, 1}, "Left Wall with Top-Right Diagonal Hole"},
        {"~~~/_~~/~~_", {1, 1}, "Left is a Hole, Right and Bottom Tiles are Corners"},
        {"~~~~~/~_~_~/~~~~~", {2, 1}, "Vertical Isolated Wall"},
        {"~_~/~~~/~_~", {1, 1}, "Horizontal Isolated Wall"},
        {"_~_/~~~/~~~", {1, 1}, "Internal Tile with Diagonal Top Holes"},
    };
    for (const auto& [pattern, cell, text] : cases) {
        EXPECT_EQ(BordersGameboardHelper::GetTileTypeConsideringHoles(cell.x, cell.y, Holes(pattern)),
                  std::string("TileBorderDetector: ") + text)
            << pattern << " at " << Format("{0}", cell);
    }
}

using BoardFrame = BoardTest;

// Returns null when no mapper lies at the cell, as at a hole, so the result needs a check before
// it is used.
Ref<GameboardBoundaryMapper> BackgroundAt(GridPosition cell) {
    const Vector2 home(Playtest::TheBoard().CellPosition(cell.x, cell.y));
    for (const Ref<GameboardBoundaryMapper>& mapper : Scenes::FindComponents<GameboardBoundaryMapper>()) {
        // Both positions are cut down to x and y, so the background's depth plays no part in the
        // match.
        if (Distance(Vector2(mapper->transform->Position()), home) < 0.01f)
            return mapper;
    }
    return nullptr;
}

// The rows share one mapper and their order matters: "Hole Tile" must leave the sprite that the
// row before it set. The upper-case row shows that letter case makes no difference there, and "Top
// Wall with Bottom Corners" ends at the plain top wall sprite.
TEST_F(BoardFrame, ShowsThePieceOfTheMostSpecificDescription) {
    const Ref<GameboardBoundaryMapper> mapper = BackgroundAt({4, 4});
    ASSERT_TRUE(mapper);
    using Mapper = GameboardBoundaryMapper;
    const std::pair<const char*, Ref<Sprite> Mapper::*> cases[] = {
        {"Top Wall with Bottom-Left Corner", &Mapper::topWallDiagonalCornerLeftSprite},
        {"Internal Tile with Diagonal Top Holes", &Mapper::internalTileDiagonalTopHolesSprite},
        {"Top Wall with Bottom Corners", &Mapper::topWallSprite},
        {"TOP-LEFT CORNER WITH BOTTOM-RIGHT DIAGONAL HOLE", &Mapper::topLeftCornerWithBottomRightDiagonalHoleSprite},
        {"Top-Left Corner", &Mapper::topLeftCornerSprite},
        {"Left Wall with Top-Right Diagonal Hole and Bottom Wall at Top-Left Diagonal",
         &Mapper::leftWallWithTopRightDiagonalHoleSprite2},
        {"Hole Tile", &Mapper::leftWallWithTopRightDiagonalHoleSprite2}, // Unchanged.
        {"Internal Tile", &Mapper::internalSprite},
    };
    for (const auto& [text, sprite] : cases) {
        mapper->SetTileType(std::string("TileBorderDetector: ") + text);
        // Two null sprites would pass the comparison below, so the expected one must exist first.
        EXPECT_TRUE(mapper.Get()->*sprite);
        EXPECT_EQ(mapper->spriteRenderer->sprite, mapper.Get()->*sprite) << text;
        EXPECT_FLOAT_EQ(mapper->transform->Position().z, 0.1f);
    }
}

TEST_F(BoardFrame, FollowsTheHolesOfTheBoard) {
    // The pattern's top-left lands on (3, 3), which puts the hole at (4, 4). So (3, 4) has it on
    // the right, (4, 5) above and (3, 3) at the bottom right.
    Lay("~~~/~_~/~~~", {3, 3});
    using Mapper = GameboardBoundaryMapper;
    const std::pair<GridPosition, Ref<Sprite> Mapper::*> cases[] = {
        {{0, 0}, &Mapper::topLeftCornerSprite},     {{4, 0}, &Mapper::topWallSprite},
        {{8, 8}, &Mapper::bottomRightCornerSprite}, {{3, 4}, &Mapper::rightWallSprite},
        {{4, 5}, &Mapper::topWallSprite},           {{3, 3}, &Mapper::holeAtBottomRightSprite},
        {{1, 1}, &Mapper::internalSprite},
    };
    for (const auto& [cell, sprite] : cases) {
        const Ref<Mapper> mapper = BackgroundAt(cell);
        ASSERT_TRUE(mapper) << Format("{0}", cell);
        EXPECT_EQ(mapper->spriteRenderer->sprite, mapper.Get()->*sprite) << Format("{0}", cell);
    }
    EXPECT_FALSE(BackgroundAt({4, 4}));

    // Dark where column and row add up to an even number.
    const auto cellSprite = [](GridPosition cell) {
        // Reads the renderer found by GetComponent, which shows the cell's shade, not the border
        // held in the spriteRenderer field. The lookup is dereferenced unchecked, so the cell must
        // not be a hole.
        return BackgroundAt(cell)->GetComponent<SpriteRenderer>()->sprite;
    };
    const Ref<Sprite> dark = cellSprite({0, 0});
    for (const GridPosition& cell : {GridPosition(1, 0), GridPosition(0, 1), GridPosition(2, 1)})
        EXPECT_NE(cellSprite(cell), dark) << Format("{0}", cell);
    for (const GridPosition& cell : {GridPosition(1, 1), GridPosition(2, 0), GridPosition(8, 8)})
        EXPECT_EQ(cellSprite(cell), dark) << Format("{0}", cell);
    // The comparisons with (0, 0) would also pass with the two shades exchanged; the name settles
    // which one is dark.
    EXPECT_EQ(dark->name, "cell_dark");
}

} // namespace
