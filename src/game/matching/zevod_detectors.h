#pragma once

#include "game/board/zevod.h"

// Each detector scans the board's tile cache, which the caller has refreshed, and reports every match of its shape,
// overlaps and all.

class HorizontalZevodDetector : public Velvorn::Game::Common::ZevodDetector {
public:
    Velvorn::Game::Common::ZevodList DetectMatches(Velvorn::Game::Common::GameBoard& board) override;
};

class VerticalZevodDetector : public Velvorn::Game::Common::ZevodDetector {
public:
    Velvorn::Game::Common::ZevodList DetectMatches(Velvorn::Game::Common::GameBoard& board) override;
};

/// A plain T lists nine tiles: its bar and stem twice.
class TshapedZevodDetector : public Velvorn::Game::Common::ZevodDetector {
public:
    Velvorn::Game::Common::ZevodList DetectMatches(Velvorn::Game::Common::GameBoard& board) override;
};

class LshapedZevodDetector : public Velvorn::Game::Common::ZevodDetector {
public:
    Velvorn::Game::Common::ZevodList DetectMatches(Velvorn::Game::Common::GameBoard& board) override;
};

class FourSquareZevodDetector : public Velvorn::Game::Common::ZevodDetector {
public:
    Velvorn::Game::Common::ZevodList DetectMatches(Velvorn::Game::Common::GameBoard& board) override;
};

namespace Velvorn::Game::Matches {

/// Reports a run from each of its cells that has two more after it.
class LineZevodDetector : public Common::ZevodDetector {
public:
    Common::ZevodList DetectMatches(Common::GameBoard& board) override;
};

} // namespace Velvorn::Game::Matches
