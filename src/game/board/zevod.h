#pragma once

#include "game/board/board_enums.h"

namespace Velvorn::Game::Common {

using TileList = std::vector<Ref<Tile>>;

ENUM(ZevodType, Horizontal, Vertical, TShaped, LShaped, FourSquare);

/// One match on the board.
struct Zevod {
    ZevodType type = ZevodType::Horizontal;
    /// In the order the detector found them. A shape may list a tile more than once.
    TileList tiles;

    void AddTile(Ref<Tile> tile) { tiles.push_back(tile); }
};

using ZevodList = std::vector<Zevod>;

/// Finds the matches of one shape.
class ZevodDetector {
public:
    virtual ~ZevodDetector() = default;
    virtual ZevodList DetectMatches(GameBoard& board) = 0;

    static bool IsChanceSuccessful(float chancePercentage);
};

struct ConcurrentMatching {
    bool enabled = false;
};

} // namespace Velvorn::Game::Common
