/*
 * Turns a board in progress into a saved record and back again. Capturing pairs the level with the
 * colours read from the live tiles, while restoring parses and checks that record before the board
 * is rebuilt from it. The objectives travel in a record of their own, which is applied only once
 * the saved board is in place. If the board's record is refused, a fresh level is dealt and the
 * saved objectives are left alone.
 */
#include "game/matching/game_state_serializer.h"

#include "engine/data/serialise.h"
#include "game/account/game_save_service.h"
#include "game/board/board_scene.h"
#include "game/board/level/game_board_helper.h"
#include "game/board/tiles/tile_kinds.h"
#include "game/core/debug_logs.h"
#include "game/matching/game_manager_gameboard_helper.h"
#include "game/matching/zevod_detector_game_board.h"
#include "game/objectives/objective_manager.h"
#include "game/slots/vavuz_score_keeper.h"

void Engine::Codec<Tarv::TileColorData>::Read(Tarv::TileColorData& value, const Json& json, JsonReader& reader) {
    reader.ReadFields(FieldList::Of(value), json);
}

Engine::Json Engine::Codec<Tarv::TileColorData>::Write(const Tarv::TileColorData& value, JsonWriter& writer) {
    return writer.WriteFields(FieldList::Of(const_cast<Tarv::TileColorData&>(value)));
}

// The keys stand here by hand, in the order of `FIELDS(x, y, color)`. A field that is added,
// renamed or moved there must be changed here too, or the direct text and the JSON form drift
// apart.
void Engine::Codec<Tarv::TileColorData>::Append(const Tarv::TileColorData& value, JsonWriter& writer,
                                                std::string& text) {
    text += R"({"x":)";
    AppendValue(value.x, writer, text);
    text += R"(,"y":)";
    AppendValue(value.y, writer, text);
    text += R"(,"color":)";
    AppendValue(value.color, writer, text);
    text += '}';
}

namespace Tarv {

using namespace Velvorn::Game::Common;
using Sorbel3Kit::Scripts::Game::Objectives::ObjectiveManager;

namespace {

/// Each cell's colour, column by column and each column from its last row back to its first: wild for a tile that is no
/// gem, none for an empty cell. Read from the tiles themselves, as only their colours are saved.
std::vector<TileColorData> ListTileColors(const GameBoard& board) {
    const int width = board.Width(), height = board.Height();
    std::vector<TileColorData> colors;
    // A negative size is raised to 0 first, since casting it to `size_t` would ask for an enormous
    // reserve.
    colors.reserve(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)));
    for (int x = 0; x < width; ++x) {
        // A board 2 wide and 3 high is listed as (0,2), (0,1), (0,0), (1,2), (1,1), (1,0).
        for (int y = height - 1; y >= 0; --y) {
            const Ref<Tile> tile = board.GetTile(x, y);
            const CandyColor color = !tile         ? CandyColor::None
                                     : tile->candy ? tile->candy->color
                                                   : CandyColor::ColorAgnostic;
            colors.push_back({x, y, color});
        }
    }
    return colors;
}

} // namespace

// A throw from here ends up in the catch of `ApplyState`. Colours are counted once each, so a
// level that lists red, red and blue has two and is refused.
GameBoardSaveState GameBoardSaveState::Read(const Json& json) {
    auto state = FromJson<GameBoardSaveState>(json, JsonForm::Tagged);
    if (!state.Level)
        throw JsonError("The saved board has no level");
    state.Level->Validate();
    // With fewer, refills would match without end, or never come.
    if (Count(OrderedSet<CandyColor>(state.Level->availableColors.begin(), state.Level->availableColors.end())) < 3)
        throw JsonError("The saved board has too few colours");
    return state;
}

std::shared_ptr<GameSaveState> GameStateSerializer::CaptureState(Ref<GameBoard> gameBoard) {
    if (!gameBoard || !gameBoard->level) {
        Log::Error("GameStateSerializer:: CaptureState: gameBoard is null");
        return nullptr;
    }
    // `ListTileColors` asks for tiles by cell, so the positions are checked before it runs.
    // `WriteBoardRecord` leaves this step to its caller.
    gameBoard->ValidateTilePositions();
    const auto state = std::make_shared<GameSaveState>();
    const GameBoardSaveState board{gameBoard->level, ListTileColors(*gameBoard)};
    state->GameBoardSaveState = ToJson(board, JsonForm::Tagged);
    state->ObjectiveManagerSaveState = ObjectivesRecord();
    return state;
}

std::string GameStateSerializer::WriteBoardRecord(const GameBoard& gameBoard) {
    const GameBoardSaveState board{gameBoard.level, ListTileColors(gameBoard)};
    return ToJsonText(board, JsonForm::Tagged);
}

// Without an objective manager the record is a null value, which `ApplyState` skips.
Json GameStateSerializer::ObjectivesRecord() {
    return ObjectiveManager::Exists() ? ObjectiveManager::Instance()->GetSaveStateJson() : Json();
}

Task<> GameStateSerializer::ApplyState(Ref<GameBoard> gameBoard, std::shared_ptr<GameSaveState> gameState) {
    DebugLogs::Add("Session", "GameStateSerializer:: ApplyState");
    // Both flags are cleared ahead of the parsing, so they are also down when a fresh level has to
    // be dealt.
    gameBoard->hasGameboardStartedGame = false;
    BoardScene::ScoreKeeper().areSlotMachinesInProgress = false;
    // Parsing and rebuilding share one try block: a board that fails halfway through the rebuild
    // is replaced as a whole by a fresh one.
    try {
        GameBoardHelper::ResetLevelDataFromSaveState(*gameBoard,
                                                     GameBoardSaveState::Read(gameState->GameBoardSaveState));
    } catch (const std::exception& error) {
        Log::Warning("The saved board cannot be restored, so a fresh one is dealt: {0}", error);
        GameManagerGameboardHelper::LoadLevel(*gameBoard);
        co_return;
    }

    // The manager gets one frame to appear. If it is still absent, the board stands restored
    // without its saved objectives.
    if (!ObjectiveManager::Exists())
        co_await NextFrame();
    if (ObjectiveManager::Exists() && !gameState->ObjectiveManagerSaveState.IsNull())
        ObjectiveManager::Instance()->ApplySaveState(gameState->ObjectiveManagerSaveState);
    DebugLogs::Add("Session", "GameStateSerializer:: ApplyState completed successfully");
}

} // namespace Tarv
