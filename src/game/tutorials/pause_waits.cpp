/*
 * Tutorial actions that hold a gameplay pause until something happens in the scene.
 * ExecuteImmediate subscribes to an event of the scene manager, or finds the condition already
 * met; the handler then records the result, releases the pause through ProceedToNextStep, which
 * may start another tutorial step, and stops listening. Three of the waits can also finish without
 * their event, and ask for a later second release when they do so at the outset. The registrations
 * at the end give the tutorial runner, for each wait, a question to ask about its progress and the
 * wording of its log lines.
 */
#include "game/tutorials/pause_waits.h"

#include "engine/data/serialise.h"
#include "game/hub/game_manager.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/tutorials/gameplay_tutorials_database.h"

namespace Tarv {

// Each kind is registered under a string of its own, so renaming a class leaves its registered
// name as it was until the string is changed too.
REGISTER_KIND(ITutorialAction, WaitForCascade, "Tarv.WaitForCascade");
REGISTER_KIND(ITutorialAction, WaitForObjectiveRewardCollected, "Tarv.WaitForObjectiveRewardCollected");
REGISTER_KIND(ITutorialAction, WaitForTileExplosion, "Tarv.WaitForTileExplosion");
REGISTER_KIND(ITutorialAction, WaitForAutomatch, "Tarv.WaitForAutomatch");
REGISTER_KIND(ITutorialAction, WaitForBetButtonPressed, "Tarv.WaitForBetButtonPressed");
REGISTER_KIND(ITutorialAction, WaitForCollectableSpawned, "Tarv.WaitForCollectableSpawned");
REGISTER_KIND(ITutorialAction, WaitForVavuzScoreKeeperQueue, "Tarv.WaitForVavuzScoreKeeperQueue");
REGISTER_KIND(ITutorialAction, WaitForVavuzScoreKeeperProcessCompleted, "Tarv.WaitForVavuzScoreKeeperProcessCompleted");
REGISTER_KIND(ITutorialAction, WaitForCardMatchingMinigameCompleted, "Tarv.WaitForCardMatchingMinigameCompleted");
REGISTER_KIND(ITutorialAction, WaitForRaidMinigameCompletedPause, "Tarv.WaitForRaidMinigameCompletedPause");
REGISTER_KIND(ITutorialAction, WaitForZevodWithCounter, "Tarv.WaitForZevodWithCounter");
REGISTER_KIND(ITutorialAction, WaitForObjectiveSpawnedMarshMallows, "Tarv.WaitForObjectiveSpawnedMarshMallows");
REGISTER_KIND(ITutorialAction, WaitForGameUnpausedAction, "Tarv.WaitForGameUnpausedAction");

namespace {

using SceneManager = GameManagerVavuzZevod3;

/// The scene's event that a wait listens to; none without the manager.
template <class Scene>
Scene* EventOf(Scene SceneEvents::* member) {
    // The result points into the manager, so callers look it up anew each time instead of keeping
    // it, and skip their work on null. The event's type is deduced from the member, which lets the
    // same helper serve events with and without arguments.
    const Ref<SceneManager> manager = SceneEventAction::Manager();
    return manager ? &((*manager).*member) : nullptr;
}

} // namespace

// Gives up this action's own pause first, and only then starts the next step, so the two don't
// overlap. Without GoToNextStep the release is all that happens. Without a manager the next step
// is logged but not started.
void TutorialGameplayPauseActionBase::ProceedToNextStep() {
    Release(_pauseCategory, _pauseStep);
    if (!GoToNextStep)
        return;
    Log::Info("Proceeding to the next tutorial step. Next Category: " + _nextCategory + ", Next Step: " + _nextStep);
    if (const Ref<SceneManager> manager = Manager())
        manager->StartGameplayTutorialHelperMethod(_nextCategory, _nextStep, false, 0);
}

// For waits whose condition holds at the outset rather than on a later event: the release made by
// ProceedToNextStep is followed by a delayed check on the same category and step. The callers'
// predicates capture this, so the action has to outlive that check.
void TutorialGameplayPauseActionBase::ReleaseAgainLater(std::function<bool()> still) {
    DelayedProgressCheck(_pauseCategory, _pauseStep, std::move(still), "");
}

/// The common shape: listen, and on the event set the flag, go on and stop listening.
#define PAUSE_WAIT(Class, member, Handler, flag, startLine)                                                            \
    void Class::ExecuteImmediate() {                                                                                   \
        if (auto* event = EventOf(&SceneManager::member))                                                              \
            Listen(*event, [this] { Handler(); });                                                                     \
        if (*startLine)                                                                                                \
            Log::Info(startLine);                                                                                      \
    }                                                                                                                  \
    void Class::Handler() {                                                                                            \
        flag = true;                                                                                                   \
        ProceedToNextStep();                                                                                           \
        if (auto* event = EventOf(&SceneManager::member))                                                              \
            StopListening(*event);                                                                                     \
    }

// Each use defines ExecuteImmediate and the named handler, so the class must declare that handler
// and the flag. For WaitForTileExplosion, onTileExploded leads to OnTileExploded, which sets
// tileExploded, proceeds and stops listening. The handler takes no arguments, so an event that
// carries a value, like the queue count, needs its code written out. A new wait also needs its
// REGISTER_KIND line above and a REGISTER_TUTORIAL_WAIT below.
PAUSE_WAIT(WaitForCascade, onCascadeCompleted, OnCascadeCompleted, cascadeCompleted, "")
PAUSE_WAIT(WaitForObjectiveRewardCollected, onObjectiveRewardCollected, OnObjectiveRewardCollected,
           objectiveRewardCollected, "Listening for the ObjectiveRewardCollected event...")
PAUSE_WAIT(WaitForTileExplosion, onTileExploded, OnTileExploded, tileExploded,
           "Listening for the TileExploded event...")
PAUSE_WAIT(WaitForAutomatch, onAutomatch, OnAutomatchMade, automatchMade, "Listening for the Automatch event...")
PAUSE_WAIT(WaitForCollectableSpawned, onCollectableSpawned, OnCollectableSpawned, collectableSpawned,
           "Listening for the CollectableSpawned event...")
PAUSE_WAIT(WaitForCardMatchingMinigameCompleted, onCardMatchingMinigameCompleted, OnCardMatchingMinigameCompleted,
           cardMatchingCompleted, "Listening for the CardMatchingMinigameCompleted event...")
PAUSE_WAIT(WaitForRaidMinigameCompletedPause, onRaidMinigameCompleted, OnRaidMinigameCompleted, raidMinigameCompleted,
           "Listening for the RaidMinigameCompleted event...")
PAUSE_WAIT(WaitForObjectiveSpawnedMarshMallows, onObjectiveSpawnedMarshMallows, OnObjectiveSpawnedMarshMallows,
           marshMallowsSpawned, "Listening for the ObjectiveSpawnedMarshMallows event...")

#undef PAUSE_WAIT

void WaitForGameUnpausedAction::ExecuteImmediate() {
    // Without a manager nothing is subscribed, yet the line below is still logged; the log alone
    // doesn't prove that the wait can end.
    if (auto* event = EventOf(&SceneManager::onGameUnpaused))
        Listen(*event, [this] { OnGameUnpaused(); });
    Log::Info("Listening for the onGameUnpaused event...");
}

void WaitForGameUnpausedAction::OnGameUnpaused() {
    Log::Info("onGameUnpaused event received. Flag set to true.");
    // Set before proceeding, so that whatever ProceedToNextStep starts already finds this wait
    // fulfilled.
    gameUnpaused = true;
    ProceedToNextStep();
    if (auto* event = EventOf(&SceneManager::onGameUnpaused))
        StopListening(*event);
}

// ---- The bet

void WaitForBetButtonPressed::ExecuteImmediate() {
    // Two things can end this wait: the button's event, or a bet multiplier that is already 2 or
    // more. The subscription comes first because the routine, when its check succeeds, removes it;
    // subscribing afterwards could leave a handler behind on a finished wait.
    if (auto* event = EventOf(&SceneManager::onBetButtonPressed))
        Listen(*event, [this] { OnBetButtonPressed(); });
    Log::Info("Listening for the BetButtonPressed event...");
    // The handle is kept so that a button press can stop the polling.
    checkBetMultiplierCoroutine = StartOnManager(CheckBetMultiplier());
}

Routine WaitForBetButtonPressed::CheckBetMultiplier() {
    Log::Info("Starting to check bet multiplier value...");
    // first is true for the opening pass only, and tells a multiplier that was high from the start
    // from one raised during the wait.
    for (bool first = true;; first = false) {
        // Either flag means the step has already proceeded; going on would release and start the
        // next step a second time.
        if (betMultiplierChecked || betButtonPressed)
            co_return;
        const Ref<VavuzScoreKeeper> keeper = ScoreKeeper();
        // A missing keeper is treated like a low multiplier: both are looked at again after the
        // pause below. A multiplier of 1 keeps the routine polling, and a change to 2 ends the
        // wait at the next look.
        if (keeper && keeper->betMultiplier >= 2) {
            Log::Info("Bet multiplier is greater than 1: {0}", keeper->betMultiplier);
            betMultiplierChecked = true;
            ProceedToNextStep();
            if (auto* event = EventOf(&SceneManager::onBetButtonPressed))
                StopListening(*event);
            // Only a wait that ended on its opening pass needs the later release; after a delay
            // the one above is enough.
            if (first)
                ReleaseAgainLater([this] { return HasBetButtonBeenPressed(); });
            co_return;
        }
        // Polls five times a second at most, with no limit on the number of tries.
        co_await Seconds(0.2f);
    }
}

void WaitForBetButtonPressed::OnBetButtonPressed() {
    betButtonPressed = true;
    ProceedToNextStep();
    if (auto* event = EventOf(&SceneManager::onBetButtonPressed))
        StopListening(*event);
    // The flag set above would end the routine at its next pass anyway; stopping it spares that
    // last wake-up.
    checkBetMultiplierCoroutine.Stop();
}

// ---- The score keeper

void WaitForVavuzScoreKeeperQueue::ExecuteImmediate() {
    // The earlier state is kept to tell a condition met by this very call from one met before,
    // since only the former asks for the later release.
    const bool before = queueConditionMet;
    CheckVavuzQueueCount();
    Log::Info("Checking vavuzScoreKeeperActiveQueueCount...");
    if (!before && queueConditionMet)
        ReleaseAgainLater([this] { return queueConditionMet; });
}

void WaitForVavuzScoreKeeperQueue::CheckVavuzQueueCount() {
    // Three ways lead on. With GoToNextStep the condition is taken as met whatever the count.
    // Without it, a count equal to expectedQueueCount meets it at once, and any other count, or no
    // keeper, subscribes and returns without proceeding. If the condition was met before, the step
    // simply proceeds again.
    if (!queueConditionMet && !GoToNextStep) {
        const Ref<VavuzScoreKeeper> keeper = ScoreKeeper();
        if (!keeper || keeper->activeQueueCount != expectedQueueCount) {
            if (auto* event = EventOf(&SceneManager::onVavuzQueueCountChecked))
                Listen(*event, [this](int count) { OnQueueCountUpdated(count); });
            return;
        }
        queueConditionMet = true;
    } else if (GoToNextStep) {
        queueConditionMet = true;
    }
    ProceedToNextStep();
}

void WaitForVavuzScoreKeeperQueue::OnQueueCountUpdated(int queueCount) {
    if (!queueConditionMet && !GoToNextStep) {
        // Only an exact match counts, not a lower or higher number. With expectedQueueCount 0,
        // reports of 2 and 1 are passed over and the listening goes on; a report of 0 ends the
        // wait.
        if (queueCount != expectedQueueCount)
            return;
        queueConditionMet = true;
    }
    // Here the listening ends before the step proceeds, so a count reported while the next step
    // starts can't come back into this handler.
    if (auto* event = EventOf(&SceneManager::onVavuzQueueCountChecked))
        StopListening(*event);
    ProceedToNextStep();
}

void WaitForVavuzScoreKeeperProcessCompleted::ExecuteImmediate() {
    const Ref<VavuzScoreKeeper> keeper = ScoreKeeper();
    // If no slot machine is in progress, or there is no keeper to ask, the completion event may
    // never come, so the handler is called directly. On this path it runs without a Listen before
    // it.
    if (!keeper || !keeper->areSlotMachinesInProgress) {
        OnProcessCompleted();
        ReleaseAgainLater([this] { return processCompleted; });
        return;
    }
    if (auto* event = EventOf(&SceneManager::onVavuzScoreKeeperProcessCompleted))
        Listen(*event, [this] { OnProcessCompleted(); });
    Log::Info("Listening for the VavuzScoreKeeperProcessCompleted event...");
}

void WaitForVavuzScoreKeeperProcessCompleted::OnProcessCompleted() {
    processCompleted = true;
    ProceedToNextStep();
    if (auto* event = EventOf(&SceneManager::onVavuzScoreKeeperProcessCompleted))
        StopListening(*event);
}

// ---- Counting matches

void WaitForZevodWithCounter::ExecuteImmediate() {
    if (auto* event = EventOf(&SceneManager::onZevodMade))
        Listen(*event, [this] { OnZevodMade(); });
    Log::Info("Listening for the ZevodMade event... Waiting for {0} matches.", requiredZevodCount);
}

void WaitForZevodWithCounter::OnZevodMade() {
    // With requiredZevodCount 3, the first two events return below and the third proceeds. The
    // test is made only after counting an event, so a requirement of 0 still waits for one match,
    // just as 1 does.
    ++zevodCount;
    Log::Info("ZevodMade event received. Current match count: {0}/{1}", zevodCount, requiredZevodCount);
    if (zevodCount < requiredZevodCount)
        return;
    ProceedToNextStep();
    if (auto* event = EventOf(&SceneManager::onZevodMade))
        StopListening(*event);
}

} // namespace Tarv

// ---- How the runner holds an event on each of them

namespace {

using Game::Tutorials::TutorialWaitContext;

// Written as a function because the line holds numbers known only at run time, such as "Step 2/5 -
// Waiting for 3 matches (current: 0) with 1 steps skipped". The cast to a reference throws for
// another kind of action, so this may be registered for WaitForZevodWithCounter alone.
std::string CounterStartLine(const TutorialWaitContext& wait) {
    const auto& counter = dynamic_cast<const Tarv::WaitForZevodWithCounter&>(wait.action);
    return Format("Step {0}/{1} - Waiting for {2} matches (current: {3}) with {4} steps skipped", wait.step, wait.count,
                  counter.requiredZevodCount, counter.GetZevodCount(), wait.skipped);
}

} // namespace

// The parentheses around the braced options are needed: the preprocessor would split the macro's
// arguments at the commas inside bare braces. No two registrations here share an order number,
// though the numbers have gaps, such as 3 and 6. This is the only one of them that sets again.
REGISTER_TUTORIAL_WAIT(
    Tarv::WaitForCascade,
    ({.order = 2, .again = true, .startPhrase = "cascade to complete", .endPhrase = "Cascade completed"}),
    [](Tarv::WaitForCascade& wait) { return wait.HasZevodBeenMade(); });
REGISTER_TUTORIAL_WAIT(Tarv::WaitForCardMatchingMinigameCompleted,
                       ({.order = 4,
                         .startPhrase = "card matching minigame to complete",
                         .endPhrase = "Card matching minigame completed"}),
                       [](Tarv::WaitForCardMatchingMinigameCompleted& wait) {
                           return wait.HasCardMatchingCompleted();
                       });
REGISTER_TUTORIAL_WAIT(Tarv::WaitForRaidMinigameCompletedPause,
                       ({.order = 5,
                         .startPhrase = "raid minigame to complete (pause version)",
                         .endPhrase = "Raid minigame completed (pause version)"}),
                       [](Tarv::WaitForRaidMinigameCompletedPause& wait) { return wait.HasRaidMinigameCompleted(); });
REGISTER_TUTORIAL_WAIT(Tarv::WaitForTileExplosion,
                       ({.order = 7, .startPhrase = "tile explosion", .endPhrase = "Tile exploded"}),
                       [](Tarv::WaitForTileExplosion& wait) { return wait.HasTileExploded(); });
REGISTER_TUTORIAL_WAIT(
    Tarv::WaitForObjectiveRewardCollected,
    ({.order = 8, .startPhrase = "objective reward to be collected", .endPhrase = "Objective reward collected"}),
    [](Tarv::WaitForObjectiveRewardCollected& wait) { return wait.HasObjectiveRewardBeenCollected(); });
REGISTER_TUTORIAL_WAIT(Tarv::WaitForObjectiveSpawnedMarshMallows,
                       ({.order = 10, .startPhrase = "marshmallows to spawn", .endPhrase = "Marshmallows spawned"}),
                       [](Tarv::WaitForObjectiveSpawnedMarshMallows& wait) { return wait.HaveMarshMallowsSpawned(); });
// Gives startLine in place of a startPhrase, so that the log shows the progress of the count.
REGISTER_TUTORIAL_WAIT(Tarv::WaitForZevodWithCounter,
                       ({.order = 11, .endPhrase = "Required matches completed", .startLine = CounterStartLine}),
                       [](Tarv::WaitForZevodWithCounter& wait) { return wait.HasZevodBeenMade(); });
REGISTER_TUTORIAL_WAIT(Tarv::WaitForVavuzScoreKeeperProcessCompleted,
                       ({.order = 12,
                         .startPhrase = "Vavuz score keeper process to complete",
                         .endPhrase = "Vavuz score keeper process completed"}),
                       [](Tarv::WaitForVavuzScoreKeeperProcessCompleted& wait) { return wait.HasProcessCompleted(); });
// The condition asked for here is also set by GoToNextStep, so a true answer doesn't prove that
// the queue reached the expected count.
REGISTER_TUTORIAL_WAIT(Tarv::WaitForVavuzScoreKeeperQueue,
                       ({.order = 13,
                         .startPhrase = "Vavuz score keeper queue condition",
                         .endPhrase = "Vavuz score keeper queue condition met"}),
                       [](Tarv::WaitForVavuzScoreKeeperQueue& wait) { return wait.IsQueueConditionMet(); });
REGISTER_TUTORIAL_WAIT(Tarv::WaitForGameUnpausedAction,
                       ({.order = 15, .startPhrase = "game to be unpaused", .endPhrase = "Game unpaused"}),
                       [](Tarv::WaitForGameUnpausedAction& wait) { return wait.HasGameUnpaused(); });
REGISTER_TUTORIAL_WAIT(Tarv::WaitForAutomatch,
                       ({.order = 16, .startPhrase = "automatch", .endPhrase = "Automatch completed"}),
                       [](Tarv::WaitForAutomatch& wait) { return wait.HasAutomatchBeenMade(); });
// Asks the same question as the later release in CheckBetMultiplier, so the runner and that
// release agree on when the wait is over.
REGISTER_TUTORIAL_WAIT(Tarv::WaitForBetButtonPressed,
                       ({.order = 17, .startPhrase = "bet button to be pressed", .endPhrase = "Bet button pressed"}),
                       [](Tarv::WaitForBetButtonPressed& wait) { return wait.HasBetButtonBeenPressed(); });
REGISTER_TUTORIAL_WAIT(Tarv::WaitForCollectableSpawned,
                       ({.order = 18, .startPhrase = "collectable to spawn", .endPhrase = "Collectable spawned"}),
                       [](Tarv::WaitForCollectableSpawned& wait) { return wait.HasCollectableSpawned(); });
