#pragma once

#include "engine/data/json.h"
#include "game/core/gameplay_forward.h"
#include "game/core/prelude.h"

namespace Tarv {

/// The board in progress. Its parts stay in the tagged JSON form here; the board's save system reads and writes them.
struct GameSaveState {
    FIELDS(DataVersion, GameBoardSaveState, ObjectiveManagerSaveState)

    uint32_t DataVersion = 1;
    Json GameBoardSaveState;
    Json ObjectiveManagerSaveState;
};

/// Keeps the board in progress for the next launch.
class IGameSaveService {
public:
    virtual ~IGameSaveService() = default;

    /// A file that cannot be read counts as none.
    virtual bool IsSaveAvailable() const = 0;
    virtual void Save() = 0;
    virtual void Load() = 0;
    virtual void Clear() = 0;
    /// Width and height; zero when no level is saved.
    virtual Vector2Int GetSavedBoardDimensions() const = 0;
};

class LocalGameSaveService : public IGameSaveService, public Object {
public:
    LocalGameSaveService();

    bool IsSaveAvailable() const override { return LoadAndReturnGameState().has_value(); }
    void Save() override { SaveAsync(); }
    void Load() override;
    void Clear() override;
    Vector2Int GetSavedBoardDimensions() const override;

    /// A save that is asked for while another runs makes that one save once more when it is done.
    Task<> SaveAsync();
    /// Empty when the file is missing or unreadable.
    std::optional<GameSaveState> LoadAndReturnGameState() const;
    /// The file's text, the same as `ToJsonText(state, JsonForm::Tagged)`, with the board's record given as `Dump`
    /// wrote it in place of the state's own.
    static std::string FileText(const GameSaveState& state, std::string_view writtenBoard);

private:
    /// The board as it last stood at rest, with the level it belongs to, as its record is written in the file.
    struct BoardAtRest {
        std::weak_ptr<const Velvorn::Game::Common::Level> level;
        std::string written;
    };

    Task<> SaveOnce();
    /// A board that a move is still playing out on: its reels spinning or its cells waiting to be refilled. Brought
    /// back at the next launch, it would refill and pay for a move that was never finished.
    static bool IsMidMove(const Velvorn::Game::Common::GameBoard& board);

    bool isSaving = false;
    bool savePending = false; ///< A save was asked for while one was under way.
    std::optional<BoardAtRest> boardAtRest;
};

namespace GameSaveServiceFactory {
std::unique_ptr<IGameSaveService> Create();
}

} // namespace Tarv
