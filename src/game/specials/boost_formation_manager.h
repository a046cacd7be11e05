#pragma once

#include "game/board/zevod.h"
#include "game/board/zevod_source.h"

namespace Velvorn::Game::Common {

class BoostFormationManager : public std::enable_shared_from_this<BoostFormationManager> {
public:
    explicit BoostFormationManager(Ref<GameBoard> gameBoard);

    /// Reserves the match's tiles when it answers true.
    bool WillFormBoost(const Zevod& match, int explodedTileCount);
    Task<> ExecuteBoostFormationSequence(Zevod match, ZevodSourceType zevodSource, int middleTileIdx,
                                         CandyColor randomColor, int explodedTileCount);
    static void ClearProcessingTiles();
    static bool IsActiveWithExperiment();
};

} // namespace Velvorn::Game::Common
