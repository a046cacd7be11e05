#include "game/account/game_save_service.h"

#include "engine/data/serialise.h"
#include "game/account/device_saving.h"
#include "game/board/game_board.h"
#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "game/hub/game_manager.h"
#include "game/matching/cascades/board_states.h"
#include "game/matching/game_state_serializer.h"
#include "game/slots/vavuz_score_keeper.h"
#include "services/device/storage.h"

namespace Tarv {
namespace {

constexpr const char* SaveFile = "game_save.json";
constexpr double WriteTimeoutSeconds = 0.5;

Ref<Velvorn::Game::Common::GameBoard> CurrentBoard() {
    return GameManagerVavuzZevod3::Exists() ? GameManagerVavuzZevod3::Instance()->Board() : nullptr;
}

} // namespace

std::unique_ptr<IGameSaveService> GameSaveServiceFactory::Create() {
    return std::make_unique<LocalGameSaveService>();
}

LocalGameSaveService::LocalGameSaveService() {
    GlobalEvents::Instance().onPlayerReset.Add(this, &LocalGameSaveService::Clear);
}

Task<> LocalGameSaveService::SaveAsync() {
    if (isSaving) {
        // The board has changed since the save under way captured it: that save writes it again once done.
        savePending = true;
        co_return DebugLogs::Add("Session", "LocalGameSaveService:: Save already in progress, saving again after it");
    }
    isSaving = true;
    const Finally done([this] { isSaving = false; });
    do {
        savePending = false;
        co_await SaveOnce();
    } while (savePending);
}

bool LocalGameSaveService::IsMidMove(const Velvorn::Game::Common::GameBoard& board) {
    const auto& states = board._gameboardStateController;
    return !states || !states->IsIn<BQY::IdleState>() ||
           GameManagerVavuzZevod3::Instance()->vavuzScoreKeeper->areSlotMachinesInProgress ||
           board.GetTotalEmptySpaces() > 0;
}

Task<> LocalGameSaveService::SaveOnce() {
    const Ref<Velvorn::Game::Common::GameBoard> board = CurrentBoard();
    if (!board || !board->level) {
        Log::Error("GameStateSerializer:: CaptureState: gameBoard is null");
        co_return Log::Error("LocalGameSaveService:: Save: gameSaveState is null");
    }
    // What `GameStateSerializer::CaptureState` gives, but the board's record is written straight to its text, and
    // only when it is written to the file.
    board->ValidateTilePositions();
    GameSaveState state;
    state.ObjectiveManagerSaveState = GameStateSerializer::ObjectivesRecord();

    // The objectives may move on in the middle of a move; they are saved as they are, with the board as it stood
    // before the move. Before this level's board has once been saved at rest, such a save writes nothing, and the one
    // at the end of the move writes both.
    const bool atRest = !IsMidMove(*board);
    if (!atRest && !(boardAtRest && boardAtRest->level.lock() == board->level))
        co_return DebugLogs::Add("Session", "LocalGameSaveService:: The board is in a move and was not saved at rest");
    // The board's record is written once: a save in the middle of a move writes the one kept from the last at rest.
    if (atRest)
        boardAtRest = BoardAtRest{board->level, GameStateSerializer::WriteBoardRecord(*board)};
    std::string text = FileText(state, boardAtRest->written);

    // The file is replaced whole or not at all, so a write that is no longer waited for does no harm.
    const Task<> writing = Services::Files().Write(SaveFile, std::move(text));
    try {
        co_await WithTimeout(writing, WriteTimeoutSeconds);
        DebugLogs::Add("Session", "LocalGameSaveService:: Save completed successfully");
    } catch (const TimedOut&) {
        Log::Warning("LocalGameSaveService:: Save operation timed out");
    } catch (const std::exception& error) {
        Log::Error("LocalGameSaveService:: Save failed: {0}", error.what());
        DeviceSaving::NoteFailure(SaveFile, error); // The board is written again when it next comes to rest.
    }
}

// The members of `GameSaveState` in the order of its fields, each as the JSON writer writes it on one line.
std::string LocalGameSaveService::FileText(const GameSaveState& state, std::string_view writtenBoard) {
    const std::string objectives = state.ObjectiveManagerSaveState.Dump();
    std::string text;
    text.reserve(writtenBoard.size() + objectives.size() + 80);
    text += R"({"DataVersion":)";
    text += std::to_string(state.DataVersion);
    text += R"(,"GameBoardSaveState":)";
    text += writtenBoard;
    text += R"(,"ObjectiveManagerSaveState":)";
    text += objectives;
    text += '}';
    return text;
}

std::optional<GameSaveState> LocalGameSaveService::LoadAndReturnGameState() const {
    try {
        if (const std::optional<std::string> text = Services::Files().Read(SaveFile)) {
            GameSaveState state = FromJsonText<GameSaveState>(*text, JsonForm::Tagged);
            if (state.GameBoardSaveState.IsObject())
                return state;
        }
    } catch (const std::exception& error) {
        Log::Warning("LocalGameSaveService:: The saved board cannot be read: {0}", error.what());
    }
    return std::nullopt;
}

void LocalGameSaveService::Load() {
    if (std::optional<GameSaveState> state = LoadAndReturnGameState())
        GameStateSerializer::ApplyState(CurrentBoard(), std::make_shared<GameSaveState>(std::move(*state)));
}

void LocalGameSaveService::Clear() {
    boardAtRest.reset();
    Services::Files().Delete(SaveFile);
}

Vector2Int LocalGameSaveService::GetSavedBoardDimensions() const {
    const GameSaveState state = LoadAndReturnGameState().value_or(GameSaveState());
    const Json& level = state.GameBoardSaveState["Level"];
    if (!level["width"].IsInteger() || !level["height"].IsInteger())
        return {0, 0};
    return {Saturate<int>(level["width"].AsInt()), Saturate<int>(level["height"].AsInt())};
}

} // namespace Tarv
