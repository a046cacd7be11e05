/*
 * Keeps the count of moves used on a level and writes it, or the moves left, to a label. The
 * manager's events drive it: loaded goals zero the count and set the limit, a zevod or a boost
 * adds one in the traditional game mode, and a retry zeroes the count and asks for the wipe behind
 * which the level is loaded again. A count that reaches the limit can queue "Defeat" on the
 * manager. The same component refills the marshmallow and syrup trackers from the board, so they
 * follow the level without a subscription of their own.
 */
#include "game/levels/gameboard_levels_moves_counter.h"

#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/hub/game_manager.h"
#include "game/levels/adaptor_gameboard_levels_goals.h"
#include "game/levels/level_wipe.h"
#include "game/matching/overlay_trackers.h"
#include "game/matching/zevod_detector_game_board.h"
#include "game/specials/explode_tiles_gameboard_helper.h"

namespace Tarv::BQY {

using Velvorn::Game::Common::GoalList;
using Velvorn::Game::Common::Level;
using Velvorn::Game::Common::LimitType;
using Manager = GameManagerVavuzZevod3;
namespace BoardScene = Velvorn::Game::Common::BoardScene;

REGISTER_COMPONENT(AdaptorGameboardLevelsMovesCounter);
REGISTER_CALLABLE(AdaptorGameboardLevelsMovesCounter, ManualUpdateDisplay);
REGISTER_CALLABLE(AdaptorGameboardLevelsMovesCounter, StartGameboardLevelsOutOfMoves);
REGISTER_CALLABLE(AdaptorGameboardLevelsMovesCounter, CheatDecrementRemainingMoves);
REGISTER_CALLABLE(AdaptorGameboardLevelsMovesCounter, TestRaceConditionFix);
REGISTER_CALLABLE(AdaptorGameboardLevelsMovesCounter, TestGetActualMovesLimit);
REGISTER_CALLABLE(AdaptorGameboardLevelsMovesCounter, LogCurrentState);
REGISTER_CALLABLE(AdaptorGameboardLevelsMovesCounter, LogMarshmallowPositions);

namespace {

/// The board and its level, while both exist.
std::pair<Ref<Velvorn::Game::Common::GameBoard>, std::shared_ptr<Level>> BoardAndLevel() {
    const Ref<Velvorn::Game::Common::GameBoard> board = BoardScene::Board();
    // A level without at least one column and one row is treated as no level. Both halves of the
    // pair are set or both are null, so callers need to test only the board.
    if (!board || !board->level || board->level->width < 1 || board->level->height < 1)
        return {nullptr, nullptr};
    return {board, board->level};
}

} // namespace

void AdaptorGameboardLevelsMovesCounter::OnEnable() {
    movesCounterText = GetComponent<Label>();
    goalsAdaptor = Scenes::FindComponent<AdaptorGameboardLevelsGoals>();
    // Without a label on this object nothing is subscribed here, so moves are not counted either.
    if (!movesCounterText)
        return;
    Manager::WhenReady([self = Ref(this)] {
        if (!self || !Manager::InstanceExistsAndIsInitialised())
            return;
        // This component has no handler for being disabled, so a second enabling finds the earlier
        // subscriptions still there. Removing them first keeps one registration for each event;
        // with two, a single zevod would use up two moves.
        self->UnsubscribeToEvents();
        self->SubscribeToEvents();
    });
}

void AdaptorGameboardLevelsMovesCounter::OnDestroy() {
    if (Manager::Exists())
        UnsubscribeToEvents();
}

void AdaptorGameboardLevelsMovesCounter::SubscribeToEvents() {
    if (!Manager::Exists())
        return;
    Manager& manager = *Manager::Instance();
    manager.onLevelGoalsLoaded.Add(this, &AdaptorGameboardLevelsMovesCounter::OnLevelGoalsLoaded);
    manager.onGameboardLevelsZevodMade.Add(this, &AdaptorGameboardLevelsMovesCounter::OnZevodMade);
    manager.onGameboardLevelsBoostUsed.Add(this, &AdaptorGameboardLevelsMovesCounter::OnGameboardLevelsBoostUsed);
    manager.onGameboardStarted.Add(this, &AdaptorGameboardLevelsMovesCounter::OnGameboardStarted);
    manager.onGameboardLevelsRetryConfirmation.Add(this, &AdaptorGameboardLevelsMovesCounter::OnRetryConfirmation);
    manager.onPopupBlackScreenTransitionCircleEffectFadeToBlackComplete.Add(
        this, &AdaptorGameboardLevelsMovesCounter::OnPopupBlackScreenTransitionCircleEffectFadeToBlackComplete);
    manager.onGameboardLevelsNewLevelLoaded.Add(this,
                                                &AdaptorGameboardLevelsMovesCounter::OnGameboardLevelsNewLevelLoaded);
    // Shows the current fields at once, rather than leaving the label's own text until the first
    // event.
    UpdateMovesDisplay();
}

// Uses the manager without testing it, so a caller must first make sure that it exists.
void AdaptorGameboardLevelsMovesCounter::UnsubscribeToEvents() {
    Manager& manager = *Manager::Instance();
    manager.onLevelGoalsLoaded.RemoveAll(this);
    manager.onGameboardLevelsZevodMade.RemoveAll(this);
    manager.onGameboardLevelsBoostUsed.RemoveAll(this);
    manager.onGameboardStarted.RemoveAll(this);
    manager.onGameboardLevelsRetryConfirmation.RemoveAll(this);
    manager.onPopupBlackScreenTransitionCircleEffectFadeToBlackComplete.RemoveAll(this);
    manager.onGameboardLevelsNewLevelLoaded.RemoveAll(this);
}

// The same remove and add as in OnEnable, but done at once: it neither waits for the manager to be
// ready nor looks for the label.
void AdaptorGameboardLevelsMovesCounter::HandleGameManagerLoaded() {
    if (Manager::Exists()) {
        UnsubscribeToEvents();
        SubscribeToEvents();
    }
}

// The zevod that uses the last move may also finish the last goal, so the goals are asked before a
// defeat is queued. A boost skips that question.
void AdaptorGameboardLevelsMovesCounter::OnZevodMade() {
    CountMove(true);
}

void AdaptorGameboardLevelsMovesCounter::OnGameboardLevelsBoostUsed() {
    CountMove(false);
}

// With a limit of 30 and 29 used, the next call makes it 30 and the moves are out. If askGoals is
// true and the goals are done, no defeat is queued; otherwise it is. Listeners of
// onMovesDecremented run after the count has gone up but before the defeat check and the label.
void AdaptorGameboardLevelsMovesCounter::CountMove(bool askGoals) {
    if (!Manager::Exists() || !Manager::Instance()->IsTraditionalGameMode())
        return;
    ++currentMovesUsed;
    onMovesDecremented.Invoke();
    LogDebug(Format("Move counted: {0} of {1}", currentMovesUsed, currentMovesLimit));
    if (AreMovesOut() && !(askGoals && AreGoalsDone()))
        StartGameboardLevelsOutOfMoves();
    UpdateMovesDisplay();
}

// A missing goals component or an exception counts as goals still open, so running out of moves
// then leads to defeat.
bool AdaptorGameboardLevelsMovesCounter::AreGoalsDone() const {
    try {
        return goalsAdaptor && goalsAdaptor->AreAllGoalsCompleted();
    } catch (const std::exception&) {
        return false;
    }
}

void AdaptorGameboardLevelsMovesCounter::StartGameboardLevelsOutOfMoves() {
    if (Manager::Exists())
        Manager::Instance()->AddToGameboardLevelsQueue("Defeat");
}

// Drops a pending victory and the queued item, so that the result of one attempt does not carry
// over into the next.
void AdaptorGameboardLevelsMovesCounter::ResetResults() {
    if (!Manager::InstanceExistsAndIsInitialised())
        return;
    Manager& manager = *Manager::Instance();
    manager.GameboardLevelsVictoryPending = false;
    manager.GameboardLevelsQueueItem.clear();
}

// Neither argument is used: the limit is read from the level on the board, which must therefore be
// in place when the goals are announced.
void AdaptorGameboardLevelsMovesCounter::OnLevelGoalsLoaded(const GoalList&, int) {
    currentMovesUsed = 0;
    ResetResults();
    const int limit = GetActualMovesLimitFromLevel();
    // A limit of 25 is kept as it is. The 0 that stands for no board, no level or another kind of
    // limit becomes defaultMovesLimit.
    currentMovesLimit = limit < 1 ? defaultMovesLimit : limit;
    UpdateMovesDisplay();
}

int AdaptorGameboardLevelsMovesCounter::GetActualMovesLimitFromLevel() {
    try {
        const Ref<Velvorn::Game::Common::GameBoard> board = BoardScene::Board();
        // The level has one limit field whatever its kind, so the number is taken as moves only
        // after limitType has been checked.
        if (!board || !board->level || board->level->limitType != LimitType::Moves)
            return 0;
        return board->level->limit;
    } catch (const std::exception&) {
        return 0;
    }
}

// Zeroes the count but keeps the limit, which comes from OnLevelGoalsLoaded.
void AdaptorGameboardLevelsMovesCounter::OnGameboardStarted() {
    currentMovesUsed = 0;
    ResetResults();
    UpdateMovesDisplay();
    PopulateMarshmallowTracker();
    PopulateSyrup1Tracker();
}

// Leaves the count and the label alone; only the results and the trackers depend on the new board
// here.
void AdaptorGameboardLevelsMovesCounter::OnGameboardLevelsNewLevelLoaded() {
    ResetResults();
    PopulateMarshmallowTracker();
    PopulateSyrup1Tracker();
}

void AdaptorGameboardLevelsMovesCounter::OnRetryConfirmation() {
    // The wipe loads the level once, for whoever opened it: a retry button that already did leaves the load to itself.
    listenToBlackScreenTransitionCircleEffect = LevelWipe::Open(Ref<Component>(this));
    // The helper's record of processed marshmallows belongs to the attempt being given up, so it
    // is emptied before the level comes back.
    if (const Ref<Velvorn::Game::Common::GameBoard> board = BoardScene::Board();
        board && board->_explodeTilesGameboardHelper)
        board->_explodeTilesGameboardHelper->ClearProcessedMarshmallows();
    currentMovesUsed = 0;
    ResetResults();
    UpdateMovesDisplay();
}

void AdaptorGameboardLevelsMovesCounter::OnPopupBlackScreenTransitionCircleEffectFadeToBlackComplete() {
    // The flag is cleared on the first black screen even if TakeLoad then refuses, so one retry
    // can lead to one load at most. Without the flag TakeLoad is not called at all, and a fade
    // opened for something else leaves the level alone.
    if (!std::exchange(listenToBlackScreenTransitionCircleEffect, false) || !LevelWipe::TakeLoad(Ref<Component>(this)))
        return;
    Manager::Instance()->LoadCurrentLevelWithDatabaseSupport();
    LevelWipe::AnnounceNewLevelAfter(0.2f);
}

void AdaptorGameboardLevelsMovesCounter::UpdateMovesDisplay() {
    if (movesCounterText)
        movesCounterText->SetText(ToString(showRemainingMoves ? GetRemainingMoves() : currentMovesUsed));
}

void AdaptorGameboardLevelsMovesCounter::PopulateMarshmallowTracker() {
    // Cleared before the board is looked for, so without a usable board the tracker ends up empty
    // instead of keeping the previous level's cells.
    MarshmallowTracker::ClearAllMarshmallows();
    try {
        const auto [board, level] = BoardAndLevel();
        if (!board || !board->_zevodDetectorGameboard)
            return;
        int found = 0;
        for (int x = 0; x < level->width; ++x) {
            for (int y = 0; y < level->height; ++y) {
                // The inner try costs a failing cell only its own entry; the scan goes on with the
                // next one.
                try {
                    if (board->_zevodDetectorGameboard->GetCachedTileInfoPublic(x, y).MarshmallowComponent) {
                        MarshmallowTracker::AddMarshmallow(x, y);
                        ++found;
                    }
                } catch (const std::exception&) {
                }
            }
        }
        LogDebug(Format("Marshmallows tracked: {0}", found));
    } catch (const std::exception&) {
    }
}

void AdaptorGameboardLevelsMovesCounter::PopulateSyrup1Tracker() {
    Syrup1Tracker::ClearAllSyrup1();
    try {
        const auto [board, level] = BoardAndLevel();
        if (!board || !board->_zevodDetectorGameboard)
            return;
        // One scan serves both syrup lists; the function passed in decides which tracker receives
        // the cells.
        const auto scan = [&](const std::vector<Ref<SceneObject>>& syrups, void (*add)(int, int)) {
            int found = 0;
            for (int x = 0; x < level->width; ++x) {
                for (int y = 0; y < level->height; ++y) {
                    // The lists are flat, row after row: on a board 9 wide, x 2 and y 3 give 2 + 3
                    // * 9 = 29. The size test below keeps a list shorter than the board from being
                    // read past its end.
                    const size_t index = static_cast<size_t>(x + y * level->width);
                    if (index < syrups.size() && syrups[index]) {
                        add(x, y);
                        ++found;
                    }
                }
            }
            return found;
        };
        const int syrup1 = scan(board->syrups1, &Syrup1Tracker::AddSyrup1);
        Syrup2Tracker::ClearAllSyrup2();
        const int syrup2 = scan(board->syrups2, &Syrup2Tracker::AddSyrup2);
        LogDebug(Format("Syrups tracked: {0} taking one hit, {1} taking two", syrup1, syrup2));
    } catch (const std::exception&) {
    }
}

// Changes the count directly, without onMovesDecremented, the game mode check or the goals check
// of CountMove.
void AdaptorGameboardLevelsMovesCounter::CheatDecrementRemainingMoves(int amount) {
    currentMovesUsed += amount;
    Log::Info("CHEAT: Decremented remaining moves by {0}. Moves used: {1}, Remaining: {2}", amount, currentMovesUsed,
              GetRemainingMoves());
    UpdateMovesDisplay();
    // The remaining moves are clamped at 0, so overshooting counts too: limit 30, 28 used and an
    // amount of 5 give 33 used and 0 remaining.
    if (GetRemainingMoves() == 0)
        StartGameboardLevelsOutOfMoves();
}

void AdaptorGameboardLevelsMovesCounter::TestRaceConditionFix() {
    Log::Info("Moves used {0}, limit {1}, remaining {2}, goals done {3}", currentMovesUsed, currentMovesLimit,
              GetRemainingMoves(), AreGoalsDone());
    // Leaves exactly one move, so that the call below runs the last-move path: with a limit of 30
    // the count is set to 29 and becomes 30. This alters the live count of the level being played.
    currentMovesUsed = currentMovesLimit - 1;
    OnZevodMade();
}

void AdaptorGameboardLevelsMovesCounter::TestGetActualMovesLimit() {
    Log::Info("The level's moves limit: {0}", GetActualMovesLimitFromLevel());
}

void AdaptorGameboardLevelsMovesCounter::LogCurrentState() {
    Log::Info("{0}: text {1} ('{2}'), moves used {3}, limit {4}, remaining {5}, showRemainingMoves {6}, manager {7}",
              sceneObject->name, static_cast<bool>(movesCounterText),
              movesCounterText ? movesCounterText->Text() : std::string("NULL"), currentMovesUsed, currentMovesLimit,
              GetRemainingMoves(), showRemainingMoves, Manager::Exists());
}

void AdaptorGameboardLevelsMovesCounter::LogMarshmallowPositions() {
    Log::Info("Marshmallows tracked: {0}", MarshmallowTracker::ActiveMarshmallowCount());
}

void AdaptorGameboardLevelsMovesCounter::LogDebug(const std::string& line) const {
    if (enableDebugLogs)
        Log::Info("AdaptorGameboardLevelsMovesCounter: {0}", line);
}

} // namespace Tarv::BQY
