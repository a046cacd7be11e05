/*
 * Restores a saved game state from tagged JSON onto the running game's board and plays on.
 */
#include "engine/data/serialise.h"
#include "game/account/game_save_service.h"
#include "game/matching/game_state_serializer.h"
#include "running_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RunningGame();
    const auto state = std::make_shared<Tarv::GameSaveState>();
    try {
        *state = FromJsonText<Tarv::GameSaveState>(AsText(data, size), JsonForm::Tagged);
    } catch (const std::exception&) {
        // Refused text is a good outcome; only an accepted state reaches the board.
        return 0;
    }
    Tarv::GameStateSerializer::ApplyState(&Playtest::TheBoard(), state);
    PlayOnAndAbortOnExceptions();
    return 0;
}
