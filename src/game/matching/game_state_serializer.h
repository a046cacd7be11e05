#pragma once

#include "game/board/level/level.h"

namespace Tarv {

struct GameSaveState;

struct TileColorData {
    FIELDS(x, y, color)

    int x = 0;
    int y = 0;
    /// Wild for a tile that is no gem; `None` for an empty cell.
    Velvorn::Game::Common::CandyColor color{};
};

} // namespace Tarv

/// Written at every save for each of a board's cells: its text is put together straight, as the fields' own would write
/// it. Read and written as JSON through its fields.
template <>
struct Engine::Codec<Tarv::TileColorData> {
    static void Read(Tarv::TileColorData& value, const Json& json, JsonReader& reader);
    static Json Write(const Tarv::TileColorData& value, JsonWriter& writer);
    static void Append(const Tarv::TileColorData& value, JsonWriter& writer, std::string& text);
};

namespace Tarv {

/// A board in progress. The level's cell records say what stands where; the colours of its gems are listed apart.
struct GameBoardSaveState {
    /// Throws `JsonError` unless a playable board can be built from it.
    static GameBoardSaveState Read(const Json& json);

    FIELDS(Level, TileColors)

    std::shared_ptr<Velvorn::Game::Common::Level> Level;
    /// Column by column from the left, each from the bottom up.
    std::vector<TileColorData> TileColors;
};

namespace GameStateSerializer {
/// Null when there is no board to describe.
std::shared_ptr<GameSaveState> CaptureState(Ref<Velvorn::Game::Common::GameBoard> gameBoard);
/// The board's record of `CaptureState` as `Json::Dump` writes it, written straight from the board. The board must
/// have a level, and its tiles' positions have been checked.
std::string WriteBoardRecord(const Velvorn::Game::Common::GameBoard& gameBoard);
/// The objectives' record of `CaptureState`.
Json ObjectivesRecord();
/// Rebuilds the board inside the call. A save from which no whole board can be built gives a fresh level.
Task<> ApplyState(Ref<Velvorn::Game::Common::GameBoard> gameBoard, std::shared_ptr<GameSaveState> gameState);
} // namespace GameStateSerializer

} // namespace Tarv
