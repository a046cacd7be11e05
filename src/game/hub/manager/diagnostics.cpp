/*
 * Reports on the state of the game scene, either as text or in the log. GetGameSceneSummary
 * collects lines that say what is blocking input and joins them into one string. The Debug methods
 * for the board fetch it from the manager, walk its cells and compare the grid with what the tiles
 * and the detector's cache say. Most of this only reads, but rebuilding the cache, broadcasting
 * the casino and the two tutorial methods at the end act on the running game.
 */
#include "game/hub/game_manager.h"

#include "game/account/player_account_data.h"
#include "game/board/game_board.h"
#include "game/board/tiles/tile_kinds.h"
#include "game/casino/casino_manager.h"
#include "game/config/zevod_game_config.h"
#include "game/levels/area_progress.h"
#include "game/matching/cascades/cascade_manager.h"
#include "game/matching/zevod_detector_game_board.h"
#include "game/minigames/vault_heist_config.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/tutorials/tutorial_steps.h"
#include "services/device/device.h"

using namespace Tarv;
using namespace Tarv::BQY;
using namespace Velvorn::Game::Common;

namespace {

using Lines = std::vector<std::string>;

// The order here is the order in the report. A lock state without an entry is not reported, so a
// new state needs a line here.
constexpr std::pair<InputLockState, std::string_view> LockNames[] = {
    {InputLockState::GameplayAction, "- inputLocked (GameplayAction)"},
    {InputLockState::AttemptingZevod, "- attemptingZevod"},
    {InputLockState::AutoMatching, "- inputLockAutoZevodActive"},
    {InputLockState::CurrentlySwapping, "- currentlySwapping"},
    {InputLockState::CurrentlyAutoMatching, "- currentlyAutoMatching"},
    {InputLockState::TapControls, "- inputLockTapControls"},
    {InputLockState::NoMovesPopupShowing, "- showingNoMovesPopup"},
    {InputLockState::InFreeSequence, "- inFreeSequence"},
    {InputLockState::CascadeInProgress, "- cascadeInProgress"},
    {InputLockState::AsyncAutoMatching, "- inputLockAsyncAutoZevod"},
    {InputLockState::BombardaInProgress, "- bombardaInProgress"},
    {InputLockState::TutorialFromDatabase, "- tutorialFromDatabase"},
    {InputLockState::DecreasedBetButtonMultiplier, "- decreasedBetButtonMultiplier"},
    {InputLockState::ProgressAnimationInProgress, "- progressAnimationInProgress"},
};

// Arguments are evaluated before the call, even when the condition is false, so whatever they read
// must be valid either way.
template <class... Arguments>
void NoteIf(Lines& lines, bool condition, std::string_view format, const Arguments&... arguments) {
    if (condition)
        lines.push_back(Format(format, arguments...));
}

bool IsVaultHeistLocked() {
    // Exists is asked first so that Instance is not called without a config. No config and no
    // current vault heist both count as not locked.
    if (!ZevodGameConfig::Exists())
        return false;
    const auto vaultHeist = ZevodGameConfig::Instance()->VaultHeist.Current();
    return vaultHeist && vaultHeist->inputLocked;
}

Lines InputBlockers(const GameManagerVavuzZevod3& manager, GameBoard& board) {
    Lines lines;
    NoteIf(lines, IsVaultHeistLocked(), "- Vault Heist inputLocked");
    NoteIf(lines, !manager.IsGameboardFocused, "- Gameboard Not Focused");
    NoteIf(lines, manager.HasActivePopups(), "- Active Popups: {0}", Count(manager.popupsActive));
    NoteIf(lines, !board.HasSufficientMovesCurrency(false), "- No Moves Currency");
    NoteIf(lines, !manager.IsSceneUpdating(), "- Should Update is False");
    // The name serves as the format string, so an entry of the table must not contain braces.
    for (const auto& [lock, name] : LockNames)
        NoteIf(lines, board.IsInputLockedForState(lock), name);
    NoteIf(lines, manager.vavuzScoreKeeper->bonusGameInProgress(), "- Bonus Game In Progress");
    // The comparison has a tolerance, and the scale is printed so that a value that is merely
    // close to 0 can be told from 0.
    NoteIf(lines, Approximately(Time::Scale(), 0), "- Time Scale: {0}", Time::Scale());
    NoteIf(lines, board.minigameQueueCount != 0, "- Minigame Queue Count: {0}", board.minigameQueueCount);
    NoteIf(lines, board.activeTweenCounter != 0, "- Active Tiles Cascading Counter: {0}", board.activeTweenCounter);
    NoteIf(lines, board.regeneratingLevel, "- Regenerating Level");
    NoteIf(lines, manager.changingGameboard, "- Changing Gameboard");
    // A board may have no cascade manager; the test in front keeps it from being dereferenced
    // then.
    NoteIf(lines, board._cascadeManager && board._cascadeManager->IsCascadeLocked(), "- Cascade Manager Locked");
    // The helper is read even when no boosts are active, because the count is an argument, so the
    // helper has to exist.
    NoteIf(lines, manager.BoostsAreActive(), "- Active Boosts Queue: {0}",
           manager.gameObjectManagerHelper->activeBoostsQueue);
    NoteIf(lines, board.GetTotalEmptySpaces() > 0, "- Missing Tiles on Valid Positions");
    return lines;
}

// Goes column by column: (0, 0), (0, 1) and so on, then x = 1. A return inside the visitor leaves
// just the one cell, and the walk goes on.
template <class Visit>
void ForEachCell(const GameBoard& board, Visit visit) {
    for (int x = 0; x < board.Width(); ++x) {
        for (int y = 0; y < board.Height(); ++y)
            visit(x, y);
    }
}

// Needs a board with a detector, which is not tested here. The result is a reference, so read it
// before the cache is rebuilt.
const TileInfo& CachedTile(const GameBoard& board, int x, int y) {
    return board._zevodDetectorGameboard->GetCachedTileInfoPublic(x, y);
}

int CountCachedTiles(const GameBoard& board) {
    int count = 0;
    // Valid() adds 1 or 0, so the sum is the number of valid entries.
    ForEachCell(board, [&](int x, int y) { count += CachedTile(board, x, y).Valid(); });
    return count;
}

// Logs the error itself, so a caller only has to return when it gets null.
Ref<GameBoard> BoardToDiagnose(const GameManagerVavuzZevod3& manager) {
    const Ref<GameBoard> board = manager.Board();
    if (!board)
        Log::Error("🚨 There is no board to diagnose");
    return board;
}

} // namespace

std::string GameManagerVavuzZevod3::GetGameSceneSummary() {
    Lines lines{GetBuildInfoSummary()};
    if (const Ref<GameBoard> board = Board()) {
        const Lines blockers = InputBlockers(*this, *board);
        lines.push_back("Input Blockers:");
        // An empty list is replaced by one line that says so, which keeps the heading from
        // standing alone.
        AppendAll(lines, blockers.empty() ? Lines{"No Input Blockers Active"} : blockers);
    } else {
        lines.push_back("GameBoard instance is null.");
    }
    if (const Ref<VavuzScoreKeeper> keeper = vavuzScoreKeeper) {
        // The score keeper's part is written without a board too. With a board, a running bonus
        // game can appear twice, once as a blocker and once here.
        NoteIf(lines, keeper->activeQueueCount != 0, "- Slot Machine Rounds: Active Queue Count: {0}",
               keeper->activeQueueCount);
        NoteIf(lines, keeper->bonusGameInProgress(), "- Bonus Game In Progress");
        NoteIf(lines, keeper->areSlotMachinesInProgress, "- Slot Machines In Progress");
    }
    NoteIf(lines, CheckForTutorialInProgress(), "- Tutorial In Progress");
    return Join("\n", lines);
}

std::string GameManagerVavuzZevod3::GetBuildInfoSummary() {
    const Services::DeviceFacts& facts = Services::Device().Facts();
    // The GUID line is fixed text; only the version and the platform are looked up.
    return Format("Build Info:\n- Version: {0}\n- Build GUID: none\n- Platform: {1}", facts.appVersion,
                  facts.operatingSystem);
}

Vector2Int GameManagerVavuzZevod3::GetGameboardGridDimensions() const {
    const Ref<GameBoard> board = Board();
    // Zero by zero stands for "no board", and InvokeGameboardGridDimensions relies on that to
    // answer "Not Available". A 7 by 9 board gives "7x9".
    return board ? Vector2Int(board->Width(), board->Height()) : Vector2Int(0);
}

std::string GameManagerVavuzZevod3::InvokeGameboardGridDimensions() const {
    const Vector2Int size = GetGameboardGridDimensions();
    return size == Vector2Int(0) ? "Not Available" : Format("{0}x{1}", size.x, size.y);
}

void GameManagerVavuzZevod3::DebugReinitializeTileCache() {
    const Ref<GameBoard> board = Board();
    if (!board || !board->_zevodDetectorGameboard)
        return Log::Error("🚨 Reinitialize Tile Cache: ZevodDetectorGameBoard not available");
    // Counted before the rebuild, as the old entries cannot be counted afterwards. Both counts are
    // kept outside the timed part.
    const int before = CountCachedTiles(*board);
    const double startTime = Time::Real();
    board->_zevodDetectorGameboard->CallReinitializeTileCache();
    const double seconds = Time::Real() - startTime;
    const int after = CountCachedTiles(*board);
    // The last placeholder prints the sign as well: 40 entries before and 43 after give +3, 43
    // before and 40 after give -3.
    Log::Info("Tile cache rebuilt in {0:F3} s: {1} valid entries before, {2} after ({3:+0;-0})", seconds, before, after,
              after - before);
}

void GameManagerVavuzZevod3::DebugValidateGridIndexAccuracy() {
    constexpr int MaxListed = 5;
    const Ref<GameBoard> board = BoardToDiagnose(*this);
    if (!board)
        return;

    int tileCount = 0;
    Lines misplaced;
    // Makes two separate comparisons for each tile: its own coordinates against the cell that
    // holds it, and the cached object against the tile. Only the first feeds the mismatch count
    // and the final verdict; a difference in the cache is logged as a warning and nothing more.
    ForEachCell(*board, [&](int x, int y) {
        const Ref<Tile> tile = board->GetTile(x, y);
        if (!tile)
            return;
        ++tileCount;
        if (tile->Cell() != GridPosition(x, y)) {
            misplaced.push_back(
                Format("{0} at ({1}, {2}) believes it is at ({3}, {4})", tile->Name(), x, y, tile->x, tile->y));
            // The text goes in as an argument, not as the format, so braces in a tile's name are
            // printed as they are.
            Log::Warning("{0}", misplaced.back());
        }
        if (CachedTile(*board, x, y).TileObject != tile)
            Log::Warning("The tile cache has another object at ({0}, {1})", x, y);
    });

    Log::Info("Board {0}: {1} positions, {2} tiles, {3} position mismatches", InvokeGameboardGridDimensions(),
              board->Width() * board->Height(), tileCount, Count(misplaced));
    if (misplaced.empty())
        return Log::Info("✅ Every tile knows its cell");
    Log::Error("🚨 {0} tiles are not where they believe:", Count(misplaced));
    // Eight misplaced tiles give five lines and "... and 3 more". Each was already logged in full
    // during the walk, so the cut loses nothing.
    for (const std::string& text : misplaced | std::views::take(MaxListed))
        Log::Error("  - {0}", text);
    if (Count(misplaced) > MaxListed)
        Log::Error("  - ... and {0} more", Count(misplaced) - MaxListed);
}

void GameManagerVavuzZevod3::DebugFullBoardStateDiagnosis() {
    const Ref<GameBoard> board = BoardToDiagnose(*this);
    if (!board)
        return;
    Log::Info("Board {0}, level {1}: {2} tweens, {3} diagonal tweens", InvokeGameboardGridDimensions(), board->levelID,
              board->activeTweenCounter, board->activeDiagonalTweenCounter);
    Log::Info("Input locked: {0}, can swap: {1}, action allowed: {2}", board->IsInputLocked(), board->CanSwap(),
              board->IsInputActionAllowed());
    if (const auto& cascades = board->_cascadeManager) {
        Log::Info("Cascades: {0}, locked: {1}, diagonal fill: {2}", cascades->CurrentCascadeCount(),
                  cascades->IsCascadeLocked(), cascades->IsDiagonalFillRunning());
    }

    // The mark stands for a slot machine, so a marked cell must hold no tile.
    int marked = 0, tileCount = 0, mismatches = 0;
    // A cell that is both marked and filled is counted in marked, in tileCount and in mismatches.
    // The verdict depends on that clash alone; the cache entries and empty spaces are printed for
    // the reader to compare.
    ForEachCell(*board, [&](int x, int y) {
        const bool isMarked = board->IsOccupied(x, y);
        const bool hasTile = static_cast<bool>(board->GetTile(x, y));
        marked += isMarked;
        tileCount += hasTile;
        if (isMarked && hasTile) {
            ++mismatches;
            Log::Warning("({0}, {1}) is marked as occupied and holds a tile", x, y);
        }
    });
    Log::Info("{0} cells marked, {1} tiles, {2} valid cache entries, {3} empty spaces", marked, tileCount,
              CountCachedTiles(*board), board->GetTotalEmptySpaces());
    if (mismatches == 0)
        Log::Info("✅ The board's state is consistent");
    else
        Log::Error("🚨 The board's state has {0} mismatches", mismatches);
}

void GameManagerVavuzZevod3::DebugTileAtSpecificPosition(int x, int y) {
    const Ref<GameBoard> board = BoardToDiagnose(*this);
    if (!board)
        return;
    // Must come before the two lookups below, which take the coordinates as given.
    if (!board->IsInside(x, y))
        return Log::Error("🚨 ({0}, {1}) is outside the {2} board", x, y, InvokeGameboardGridDimensions());

    const Ref<Tile> tile = board->GetTile(x, y);
    const TileInfo& cached = CachedTile(*board, x, y);
    // The board's tile and the cached one are printed side by side, so a stale cache shows as two
    // different names. The cached object is read only if the entry is valid.
    Log::Info("({0}, {1}): {2}; occupied: {3}; cached: {4}, has candy: {5}", x, y, tile ? tile->Name() : "NULL",
              board->IsOccupied(x, y), cached.Valid() ? cached.TileObject->Name() : "NULL", cached.HasCandy());
    if (tile) {
        // These coordinates are the tile's own and may differ from the ones asked for, which is
        // what the line is meant to reveal.
        Log::Info("It believes it is at ({0}, {1}). Moving: {2}, lock: {3}, block: {4}, colour: {5}, marshmallow: {6}",
                  tile->x, tile->y, tile->isMoving, tile->HasLockTile(), tile->HasSpecialBlock(), tile->GetTileColor(),
                  tile->IsMarshmallow());
    }
}

void GameManagerVavuzZevod3::DebugBroadcastCasinoInfo() {
    Log::Info("GameManagerVavuzZevod3: Broadcasting the current casino");
    CasinoTestingHelper::BroadcastCurrentCasinoInfo();
}

// Calls the casino manager directly where DebugBroadcastCasinoInfo goes through the testing
// helper, so the two routes can be compared.
void GameManagerVavuzZevod3::DebugBroadcastCasinoInfoDirect() {
    Log::Info("GameManagerVavuzZevod3: Broadcasting the current casino through the casino manager");
    CasinoManager::StaticBroadcastCasinoInfo();
}

void GameManagerVavuzZevod3::DebugForceCheckFTUE() {
    // The canvas is switched on before the search, so the search sees the scene with it active.
    // Finding no dialogues is not an error.
    SetRegisteredObjectActive("CanvasBuilding", true);
    for (const Ref<DialoguePopupText>& dialogue : Engine::Scenes::FindComponents<DialoguePopupText>())
        dialogue->CheckFTUE(true);
}

void GameManagerVavuzZevod3::ResetBoolFTUE_TutorialSave2() {
    // Stores false instead of removing the entry, and leaves every other checkpoint as it was.
    PlayerAccountData::Instance().SetBool("building-tutorial-started-checkpoint", false);
}
