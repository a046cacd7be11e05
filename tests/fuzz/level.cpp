/*
 * Parses the input as a level, stages it on the running game's board and plays on; text that Parse
 * refuses ends the run.
 */
#include "game/board/level/game_board_helper.h"
#include "running_game.h"

using namespace Velvorn::Game::Common;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RunningGame();
    std::shared_ptr<Level> level;
    try {
        level = Level::Parse(AsText(data, size));
    } catch (const std::exception&) {
        return 0;
    }
    GameBoardHelper::StageLevel(Playtest::TheBoard(), level);
    PlayOnAndAbortOnExceptions();
    return 0;
}
