/*
 * Chooses a level, from a numbered file, the database or a saved board, and puts it onto the board
 * through Construct. Most reloads go through RebuildFully, which marks the board as changing,
 * constructs it, processes the registered tiles and then refreshes the board. Database levels take
 * their goals from a level file and announce them through the manager's events before the board is
 * rebuilt. LoadGameboardLevelComplete tries one numbered entry and falls back to a random one. The
 * board scene's manager must exist for nearly all of this.
 */
#include "engine/data/serialise.h"
#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/level/board_construction.h"
#include "game/board/level/game_board_helper.h"
#include "game/board/level/game_configuration.h"
#include "game/board/spawning/spawn_tiles_game_board_helper.h"
#include "game/board/tiles/tile.h"
#include "game/config/zevod_game_config.h"
#include "game/hub/game_manager.h"
#include "game/levels/gameboard_levels.h"
#include "game/matching/game_state_serializer.h"
#include "game/tutorials/gameplay_tutorials_database.h"

namespace Velvorn::Game::Common::GameBoardHelper {

using namespace Tarv;
using namespace Tarv::BQY;

namespace {

constexpr int ControlBoardFile = 8000;
constexpr int SlotBoardFile = 9997;
constexpr int TestLevelFile = 9000;
// Random reloads draw from the files 1 to 48, so each of these numbers needs a level file.
constexpr int RandomLevelFiles = 48;

/// The level file of the last stepping reload.
int levelInt = 5;

/// While it lives, tiles that leave the board were not cleared by the player.
auto ChangingGameboard() {
    BoardScene::Manager().changingGameboard = true;
    // The returned guard clears the flag when it goes out of scope, also when an exception passes
    // through. Callers must keep it in a variable; a discarded result would clear the flag at
    // once.
    return Finally([] { BoardScene::Manager().changingGameboard = false; });
}

// The level is obtained through a callback so that loading happens while the board is marked as
// changing. If the callback throws, Construct is not reached, the board keeps its old level and
// the guard still clears the flag.
void RebuildFully(GameBoard& board, const std::function<std::shared_ptr<Level>()>& obtain,
                  const Construction& options) {
    GameManagerVavuzZevod3& manager = BoardScene::Manager();
    {
        // The inner block ends the guard before the registered tiles are processed, so that step
        // and the refresh run with the flag cleared.
        const auto changing = ChangingGameboard();
        Construct(board, obtain(), options);
        manager.AdjustObjectivesPivotPosition(true);
    }
    manager.ProcessRegisteredTilesInstantly();
    // Comes last because it works on the finished board, where it looks for a possible move.
    RefreshGameboardForZevodDetection(board);
}

void RebuildFromFile(GameBoard& board, int number) {
    // Set before the load, so it names the requested file even if loading throws.
    LastLevel = number;
    const auto load = [&] {
        const std::shared_ptr<Level> level = Level::Load(number);
        const bool isTutorialBoard =
            BoardScene::Manager().persistentLevelTutorials != GameManagerVavuzZevod3::PersistentLevelTutorials::none;
        // On a tutorial board the level counts as the endless one, whatever id its file gives. A
        // selected level of 0, the test level, keeps the file's id.
        if (DetermineLastSelectedLevel(board) != 0 && isTutorialBoard)
            level->id = Level::EndlessId;
        return level;
    };
    RebuildFully(board, load, {.collectables = Collectables::Untouched});
}

// Numbers below 1 mean that no file is named. An entry with 0 and gameboard level 12 uses file 12;
// one with 5 uses file 5.
int ResourcesLevelOf(const GameboardLevelData& entry) {
    return entry.resourcesLevelNumber >= 1 ? entry.resourcesLevelNumber : entry.gameboardLevel;
}

/// The board comes from the entry itself, but its goals from the level file that it names.
void RebuildFromDatabase(GameBoard& board, const GameboardLevelData& entry, const std::optional<std::string>& key) {
    const auto read = [&] {
        // Parsed before the goals are announced, so a faulty entry throws while neither the goals
        // nor the board have changed.
        const std::shared_ptr<Level> level = Level::Parse(entry.jsonEntry);
        if (entry.resourcesLevelNumber < 1) {
            Log::Info("🏆 resourcesLevelNumber not set{0}, falling back to gameboardLevel {1}",
                      key ? Format(" for '{0}'", *key) : "", entry.gameboardLevel);
        }
        Log::Info("🏆 Loading goals from Resources/Levels/{0}.json (not from database JSON){1}",
                  ResourcesLevelOf(entry), key ? Format(" for level '{0}'", *key) : "");
        // Failures in here are logged and not thrown, so the board is still built when the goals'
        // file is missing.
        LoadAndBroadcastGoalsFromResources(ResourcesLevelOf(entry), entry.gameboardLevel);
        return level;
    };
    RebuildFully(board, read, {.iceSortingOrder = -1});
}

// Null when there is no game configuration or it has no current database. Callers must test the
// result before they use it.
const GameboardLevels* Database() {
    return ZevodGameConfig::Exists() ? ZevodGameConfig::Instance()->GameboardLevels.Current().Get() : nullptr;
}

void BroadcastGoals(const GoalList& goals, const std::string& path, int resourcesLevel, int gameboardLevel) {
    if (goals.empty())
        Log::Warning("🏆 ⚠️  No goals found in Resources/{0}.json", path);
    else
        Log::Info("🏆 Found {0} goals in Resources/{1}.json:", goals.size(), path);
    for (size_t index = 0; index < goals.size(); ++index) {
        // The dereference gives the log the goal's actual class. It needs no null check, because
        // Validate refuses a level with a null goal.
        const Goal& goal = *goals[index];
        Log::Info("🏆   Goal {0}: {1}", index + 1, SimpleTypeName(typeid(goal)));
    }
    // An empty list is sent as well, so listeners also hear of a level without goals. They get the
    // gameboard level's number, not that of the file.
    BoardScene::Manager().onLevelGoalsLoaded.Invoke(goals, gameboardLevel);
    if (!goals.empty()) {
        Log::Info("🏆 ✅ Broadcasted {0} goals from Resources level {1} for gameboard level {2} (using gameboard level "
                  "ID, not resources level ID)",
                  goals.size(), resourcesLevel, gameboardLevel);
    }
}

/// False if the database has no such level.
bool TryLoadGameboardLevel(GameBoard& board, int number) {
    if (!Database()) {
        Log::Warning("🎮 LoadGameboardLevelComplete: ZevodGameConfig not available, using fallback");
        return false;
    }
    const GameboardLevelData* entry = Database()->GetLevelForGameboardLevel(number);
    if (!entry || entry->jsonEntry.empty()) {
        Log::Warning("🎮 LoadGameboardLevelComplete: No data found for level {0}, using fallback", number);
        return false;
    }
    const auto changing = ChangingGameboard();
    // A faulty entry must fail here, though it is the level file that goes onto the board.
    Level::Parse(entry->jsonEntry);
    // Goals and tutorial events go out before the board is rebuilt, and the change of game mode
    // after it. Listeners to the first two therefore still find the old board.
    LoadAndBroadcastGoalsFromResources(ResourcesLevelOf(*entry), entry->gameboardLevel);
    BroadcastTutorialEvents(*entry);
    ResetLevelDataToSpecificLevel(board, ResourcesLevelOf(*entry));
    BoardScene::Manager().onGameModeChanged.Invoke(entry->gameMode, EnumName(entry->gameMode));
    Log::Info("🎮 LoadGameboardLevelComplete: Successfully loaded level {0}", number);
    return true;
}

} // namespace

int DetermineLastSelectedLevel(GameBoard& board) {
    int selected = PuzzleZevodManager::instance->lastSelectedLevel;
    if (BoardScene::Manager().currentABCTest == GameManagerVavuzZevod3::ABCTest::NoLevelScene) {
        const int64_t sagaLevel = PlayerAccountData::Instance().wallet.Get(Tarv::BQY::GameCurrencies::SagaLevel);
        // A value that does not fit an int is logged, and the manager's selected level stays in
        // use. Otherwise the next level is taken: a saga level of 11 selects 12. The sum is formed
        // in 64 bits, so the largest int does not overflow before it is narrowed.
        if (std::in_range<int>(sagaLevel))
            selected = Saturate<int>(sagaLevel + 1);
        else
            Log::Error("Saga level value {0} exceeds the range of int.", sagaLevel);
    }
    if (board.useDebugLogs)
        Log::Info("GameBoard: - lastSelectedLevel: {0}", selected);
    return selected;
}

// The number tells the test level from the endless board and nothing more: 3 and 300 load the same
// file.
std::shared_ptr<Level> LoadLevelFromLastSelectedLevel(GameBoard& board, int lastSelectedLevel) {
    if (lastSelectedLevel == 0) {
        if (board.useDebugLogs)
            Log::Info("GameBoard - lastSelectedLevel is 0. Loading test level from: Levels/{0}", TestLevelFile);
        return Level::Load(TestLevelFile);
    }
    const auto level = Level::Load(BoardScene::Manager().useControlGameboardSize ? ControlBoardFile : SlotBoardFile);
    // Overrides the file's own id, so both board sizes count as the same endless level. The test
    // level above keeps its id.
    level->id = Level::EndlessId;
    return level;
}

void ResetLevelData(GameBoard& board) {
    // The level is loaded while the arguments are evaluated, so a load that throws leaves
    // Construct uncalled.
    Construct(board, LoadLevelFromLastSelectedLevel(board, DetermineLastSelectedLevel(board)),
              {.resetGoalDisplay = true});
}

namespace {

/// A gem cell that a saved board leaves empty (a tile that was no gem stood there) is dealt as at a level's first deal,
/// now that every other cell stands, so that no match stands and nothing falls as the board starts: the refill then
/// would drop the column's gems and might choose a colour that matches, and the slot machines would pay for it.
void DealIntoEmptyGemCells(GameBoard& board) {
    // Bounded by both the board's size and the tile list, so a list shorter than the board is not
    // read past its end.
    for (int index = 0; index < std::min(board.Width() * board.Height(), Count(board.tiles)); ++index) {
        const GridPosition cell = board.CellAt(index);
        // Cells that already hold a tile, and empty cells whose record is not a plain gem, stay as
        // they are. A hole therefore remains empty.
        if (board.tiles[index] || !dynamic_cast<const CandyTile*>(board.LevelTileAt(cell.x, cell.y)))
            continue;
        // If no tile is created, the cell stays empty and the loop goes on.
        if (const Ref<Tile> tile = board._spawnTilesGameBoardHelper->CreateTile(cell.x, cell.y, false)) {
            tile->transform->SetPosition(board.CellPosition(cell.x, cell.y));
            board.SetTile(tile, cell.x, cell.y);
        }
    }
    // The new gems change which swaps are possible, so the list is worked out again, once, after
    // the last of them stands.
    board.RefreshPossibleSwaps();
}

} // namespace

void ResetLevelDataFromSaveState(GameBoard& board, const GameBoardSaveState& saveState) {
    // Checked before anything else, so a save without a level throws with the board unchanged.
    if (!saveState.Level)
        throw JsonError("The saved board has no level");
    // Replaces the usual tile creation, so each cell is built from its record together with the
    // saved state. The lambda refers to the caller's objects and must not outlive this call.
    const auto createTile = [&](const LevelTile* record, int x, int y) {
        return board._spawnTilesGameBoardHelper->CreateTileFromLevelWithSaveState(record, x, y, saveState);
    };
    Construct(board, saveState.Level, {.resetGoalDisplay = true, .createTile = createTile});
    // Must follow Construct: the dealing avoids matches by looking at tiles that already stand.
    DealIntoEmptyGemCells(board);
    if (const auto tutorials = BoardScene::Manager().gameplayTutorialsDatabase)
        tutorials->IsProcessingQueue = false;
    // A popup about missing moves belongs to the board that was replaced, so its hold on input is
    // released.
    board.SetInputLock(InputLockState::NoMovesPopupShowing, false);
}

void ResetLevelDataToDifferentLevel(GameBoard& board) {
    // The upper bound is exclusive, hence the + 1: the draw gives 1 to 48.
    const int number = Random::Range(1, RandomLevelFiles + 1);
    Log::Info("🎲 Reset to Different Level: Selected level {0}", number);
    // Logs the failure if an exception leaves the function before Dismiss. The exception itself
    // still reaches the caller.
    Finally reportFailure([&] { Log::Error("🎲 Reset to Different Level: Failed to load level {0}", number); });
    RebuildFromFile(board, number);
    reportFailure.Dismiss();
    Log::Info(
        "🎲 Reset to Different Level: Successfully loaded level {0} (Level ID: {1}, Board Size: {2}x{3}, Goals: {4})",
        number, board.level->id, board.Width(), board.Height(), board.level->goals.size());
}

void ResetLevelDataToSpecificLevel(GameBoard& board, int levelNumber) {
    if (board.useDebugLogs)
        Log::Info("GameBoard: - Loading specific level: {0}", levelNumber);
    RebuildFromFile(board, levelNumber);
}

void StageLevel(GameBoard& board, std::shared_ptr<Level> level) {
    // Unlike RebuildFully, nothing refreshes the board afterwards, since the refresh would see to
    // it that a move exists and could alter the given layout.
    const auto changing = ChangingGameboard();
    Construct(board, std::move(level), {});
}

void ResetLevelData2(GameBoard& board) {
    // The counter moves before the load, so the first call reads file 6. If a file is missing, the
    // call throws, and the next call goes on to the number after it.
    const std::shared_ptr<Level> level = Level::Load(++levelInt);
    Log::Info("ResetLevelData2 loading level: {0}", levelInt);
    Log::Info("ResetLevelData2: Loaded level ID: {0}", level->id);
    Construct(board, level, {.collectables = Collectables::TakeOut, .resetGoalDisplay = true});
}

void LoadLevelFromDatabase(GameBoard& board) {
    // Works on a copy of the list, because the next step removes entries. The chosen entry refers
    // into this copy, which lives until the rebuild is done.
    std::vector<GameboardLevelData> entries = Database() ? Database()->GetGameboardLevels() : decltype(entries)();
    // Entries without JSON are removed before the draw, so each remaining entry can be chosen and
    // an index always points at one with text.
    std::erase_if(entries, [](const GameboardLevelData& entry) { return entry.jsonEntry.empty(); });
    if (entries.empty())
        return Log::Error("No levels with JSON data found in GameboardLevels database!");
    const GameboardLevelData& entry = entries[Random::Range(0, Count(entries))];
    Log::Info("Loading level {0} from database - {1} ({2})", entry.gameboardLevel, entry.headerText, entry.gameMode);
    RebuildFromDatabase(board, entry, std::nullopt);
}

void LoadSpecificLevelFromDatabase(GameBoard& board, const std::string& levelKey) {
    const GameboardLevelData* entry = Database() ? Database()->GetLevelByVariantsGroupName(levelKey) : nullptr;
    // An unknown key and an entry without JSON end the same way: the error is logged, the board
    // stays as it is, and the caller gets no exception.
    if (!entry || entry->jsonEntry.empty())
        return Log::Error("Level with key '{0}' not found in GameboardLevels database or has no JSON data!", levelKey);
    Log::Info("Loading specific level '{0}' from database - {1} ({2})", levelKey, entry->headerText, entry->gameMode);
    RebuildFromDatabase(board, *entry, levelKey);
}

void LoadGameboardLevelComplete(int gameboardLevelNumber) {
    const Ref<GameBoard> board = BoardScene::Board();
    if (!board)
        return Log::Error("LoadGameboardLevelComplete: VavuzScoreKeeper or GameBoard not available");
    Log::Info("🎮 LoadGameboardLevelComplete: Loading gameboard level {0}", gameboardLevelNumber);
    // An exception and a plain false lead to the same fallback below. The fallback stands outside
    // the try block, so its own exceptions reach the caller.
    try {
        if (TryLoadGameboardLevel(*board, gameboardLevelNumber))
            return;
    } catch (const std::exception& error) {
        Log::Error("🎮 LoadGameboardLevelComplete: Error loading level {0}: {1}", gameboardLevelNumber, error);
    }
    LoadLevelFromDatabase(*board);
}

void LoadAndBroadcastGoalsFromResources(int resourcesLevel, int gameboardLevel) {
    const std::string path = Format("Levels/{0}", resourcesLevel);
    Log::Info("🏆 Loading goals from Resources/{0}.json", path);
    // Nothing derived from std::exception leaves this function, and that includes errors thrown by
    // listeners to the goals event, as the broadcast runs inside the block.
    try {
        const std::optional<std::string> text = ReadTextResource(path);
        if (!text)
            return Log::Error("🏆 ❌ Could not load Resources/{0}.json - file not found!", path);
        Log::Info("🏆 Successfully loaded Resources/{0}.json ({1} characters)", path, text->size());
        // The whole level is validated, so a faulty cell also keeps its goals from being sent. The
        // parsed level lives until this statement ends; a listener that needs the goals longer
        // must copy them.
        BroadcastGoals(Level::Parse(*text)->goals, path, resourcesLevel, gameboardLevel);
    } catch (const JsonError& error) {
        Log::Error("🏆 ❌ Failed to deserialize Resources/{0}.json: {1}", path, error);
    } catch (const std::exception& error) {
        Log::Error("🏆 ❌ Error loading goals from Resources level {0}: {1}", resourcesLevel, error);
    }
}

void BroadcastTutorialEvents(const GameboardLevelData& levelData) {
    const std::vector<std::string>& events = levelData.TutorialEvents;
    if (!events.empty())
        Log::Info("🎓 Broadcasting {0} tutorial events for level {1}", events.size(), levelData.gameboardLevel);
    for (size_t index = 0; index < events.size(); ++index) {
        // Empty names are skipped but still counted in the log: for an empty name followed by a
        // real one, the real one is logged as event 2.
        if (events[index].empty())
            continue;
        Log::Info("🎓 Tutorial Event {0}: '{1}'", index + 1, events[index]);
        BoardScene::Manager().StartGameplayTutorialHelperMethod("Control", events[index], false, 0);
    }
}

ElementType DetermineElementType(GameBoard& board, int index) {
    // Overlays on the board come before the level's record. If a cell has several, the first in
    // the order of OverlayKinds is returned, so changing that order changes the result.
    for (const ElementType kind : OverlayKinds) {
        if (board.Overlays(kind).at(index))
            return kind;
    }
    const LevelTile* record = board.LevelTileAt(board.CellAt(index).x, board.CellAt(index).y);
    // A cell without a record counts as having no element.
    return record ? record->elementType : ElementType::None;
}

} // namespace Velvorn::Game::Common::GameBoardHelper
