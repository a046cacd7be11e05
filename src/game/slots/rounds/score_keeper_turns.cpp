/*
 * Ends a turn once its machines have finished and gives the board back to the player. A check
 * waits, gives up its place in the queue count, waits for the machines to disappear, releases the
 * input locks and finally reports that all processes are complete. Checks share
 * `areSlotMachinesInProgress`, which tells a late one that the turn is already over. Starting a
 * new round stops the checks that are still waiting.
 */
#include "game/board/game_board.h"
#include "game/board/tiles/tile.h"
#include "game/hub/game_manager.h"
#include "game/hub/services/slot_reel_registry.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/specials/explode_tiles_gameboard_helper.h"

using namespace Tarv::BQY;

namespace {

// After this the board is released even if the registry still reports active machines.
constexpr float MaxSecondsForMachines = 3;
constexpr float SettleSeconds = 0.5f;

} // namespace

void VavuzScoreKeeper::StartCheckAllQueuesCompletedFinalEnding(TurnEnding ending) {
    if (_gameBoard && ending.pendingBoost)
        _gameBoard->_explodeTilesGameboardHelper->ResolveSingleBoostAfterZevod(
            ending.pendingBoost->GetComponent<Velvorn::Game::Common::Tile>(), ending.zevodSource);
    // Handles that test false are dropped here, which keeps the list from growing turn after turn.
    std::erase_if(activeCoroutines, [](const RoutineHandle& routine) { return !routine; });
    activeCoroutines.push_back(StartRoutine(CheckAllQueuesCompletedRoutine(ending)));
}

void VavuzScoreKeeper::StopAllCheckAllQueuesCompletedRoutines() {
    // The member is emptied before the first stop, so the loop runs over a list of its own even if
    // a stop leads to new checks being added.
    for (const RoutineHandle& routine : std::exchange(activeCoroutines, {}))
        routine.Stop();
}

/// Several of these may run at once. They resume in the order they were started, and the first to find the machines
/// gone ends the turn; one that was already waiting for them raises the events again.
Routine VavuzScoreKeeper::CheckAllQueuesCompletedRoutine(TurnEnding ending) {
    // A new round stops the checks that are waiting; the place in the queue must not go with them.
    bool hasLowered = false;
    const Finally leaveQueue([this, &hasLowered] {
        if (!hasLowered)
            LowerActiveQueueCount();
    });
    co_await Seconds(ending.initialDelay / gameSpeedMultiplier());
    if (ending.triggerCoinsAfterDelay)
        CheckBoostMergeScore(1);
    // Set before the count is lowered, so that the guard above cannot lower it a second time if
    // the manager's reaction stops this routine.
    hasLowered = true;
    LowerActiveQueueCount();

    while (true) {
        // Half the pause factor, scaled by speed: a factor of 1 at speed 2 waits 0.25 s.
        co_await Seconds(ending.pauseFactor / 2 / gameSpeedMultiplier());
        // Also the usual way out of the loop: `ReleaseBoard` has cleared the flag by the next
        // pass.
        if (!areSlotMachinesInProgress)
            co_return;
        for (float waited = 0; SlotReelRegistry::Instance().AreSlotMachinesActive() && waited < MaxSecondsForMachines;
             waited += Time::Delta())
            co_await NextFrame();
        ReleaseBoard();

        co_await Seconds(SettleSeconds);
        // Unlike the wait for the machines this one has no time limit; it lasts until the locks
        // are open.
        while (IsGameActionBlocked())
            co_await NextFrame();
        co_await Seconds(SettleSeconds);
        if (_gameManagerVavuzZevod3)
            _gameManagerVavuzZevod3->onAllProcessesComplete.Invoke();
    }
}

void VavuzScoreKeeper::ReleaseBoard() {
    const Ref<GameManagerVavuzZevod3> manager = _gameManagerVavuzZevod3;
    // Tied to the flag, so a second check that gets here does not report the end of the machines
    // again, though it does raise the two events below. Listeners to this event still see the
    // machines as in progress, those to the later two do not.
    if (manager && areSlotMachinesInProgress)
        manager->onSlotMachineEnded.Invoke();
    areSlotMachinesInProgress = false;
    if (manager) {
        manager->onAutoZevodReset.Invoke();
        manager->onVavuzScoreKeeperProcessCompleted.Invoke();
    }

    using enum InputLockState;
    if (!_gameBoard)
        _gameBoard = Scenes::FindComponent<GameBoard>();
    // `CurrentlyAutoMatching` is not among these locks; `OnScoreDooberPrimeDisabled` opens that
    // one.
    if (_gameBoard)
        _gameBoard->SetInputLock(AsyncAutoMatching | AttemptingZevod | AutoMatching, false);
}

Routine VavuzScoreKeeper::RemoveActiveQueueCount(float delay) {
    co_await Seconds(delay);
    LowerActiveQueueCount();
}

void VavuzScoreKeeper::LowerActiveQueueCount() {
    // Stops at zero because `GameboardStart` may have reset the count while a routine still had
    // its place to give back.
    activeQueueCount = std::max(0, activeQueueCount - 1);
    if (_gameManagerVavuzZevod3)
        _gameManagerVavuzZevod3->UpdateVavuzQueueCount(activeQueueCount);
}

bool VavuzScoreKeeper::IsGameActionBlocked() const {
    using enum InputLockState;
    return areSlotMachinesInProgress ||
           (_gameBoard &&
            _gameBoard->IsAnyInputLockSet(GameplayAction | AttemptingZevod | CurrentlyAutoMatching | InFreeSequence));
}

void VavuzScoreKeeper::SetBonusGameInProgress(bool inProgress) {
    // The event is raised on a real change, and the member already holds the new value when
    // listeners run.
    if (std::exchange(_bonusGameInProgress, inProgress) != inProgress)
        GameEvents::Instance().onBonusGameStateChanged.Invoke(inProgress);
}

void VavuzScoreKeeper::OnScoreDooberPrimeDisabled() {
    // A count of 1 passes, so the lock opens while the last place in the queue is still held.
    if (activeQueueCount > 1)
        return;
    if (_gameBoard)
        _gameBoard->SetInputLock(InputLockState::CurrentlyAutoMatching, false);
    slotMachineProcessingSpeedMultiplier = 1;
}

// Clearing the flag also makes a check that is still in its first waits leave without raising
// events.
void VavuzScoreKeeper::GameboardStart() {
    coinsGainedDuringLevel = pendingPayout = activeQueueCount = 0;
    areSlotMachinesInProgress = false;
    if (_gameBoard)
        _gameBoard->_explodeTilesGameboardHelper->shouldSpawnSlots = true;
}
