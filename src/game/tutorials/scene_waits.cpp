/*
 * Implements tutorial steps that wait for something in the scene, the account or the menus, and
 * registers how the runner tests each one. Starting a step either launches a polling routine on
 * the scene's manager or adds a listener to an event; both end by setting the step's flag and
 * releasing the category and step that hold the tutorial. A condition that already holds at the
 * start is released a second time shortly after, because the runner may raise its gate only after
 * the start. The registrations at the end bind each class to a test and its log phrases.
 */
#include "game/tutorials/scene_waits.h"

#include "engine/async/delayed_calls.h"
#include "engine/data/serialise.h"
#include "engine/scene/scenes.h"
#include "game/account/player_account_data.h"
#include "game/board/game_board.h"
#include "game/core/game_events.h"
#include "game/hub/game_manager.h"
#include "game/hub/game_scene.h"
#include "game/levels/casino_testing_helper.h"
#include "game/matching/cascades/cascade_manager.h"
#include "game/menus/prefab_state_machine.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/tutorials/gameplay_tutorials_database.h"

namespace Tarv {

// The name is written out apart from the class, so renaming a class leaves its registered name as
// it was unless the string is changed too.
REGISTER_KIND(ITutorialAction, WaitForNoPopupsActive, "Tarv.WaitForNoPopupsActive");
REGISTER_KIND(ITutorialAction, WaitForGameSceneUpdate, "Tarv.WaitForGameSceneUpdate");
REGISTER_KIND(ITutorialAction, WaitForGameboardIdle, "Tarv.WaitForGameboardIdle");
REGISTER_KIND(ITutorialAction, WaitForFirstCasinoCompleted, "Tarv.WaitForFirstCasinoCompleted");
REGISTER_KIND(ITutorialAction, WaitForModalSequenceCompleted, "Tarv.WaitForModalSequenceCompleted");
REGISTER_KIND(ITutorialAction, WaitForCanShowPopup, "Tarv.WaitForCanShowPopup");
REGISTER_KIND(ITutorialAction, WaitForRaidMinigameCompleted, "Tarv.WaitForRaidMinigameCompleted");
REGISTER_KIND(ITutorialAction, WaitForCasinoUnlockedPanelButtonPressed, "Tarv.WaitForCasinoUnlockedPanelButtonPressed");
REGISTER_KIND(ITutorialAction, WaitForPlayerProfileContinueButtonPressed,
              "Tarv.WaitForPlayerProfileContinueButtonPressed");
REGISTER_KIND(ITutorialAction, WaitForPauseButtonPressed, "Tarv.WaitForPauseButtonPressed");
REGISTER_KIND(ITutorialAction, WaitForCasinoCompleted, "Tarv.WaitForCasinoCompleted");
REGISTER_KIND(ITutorialAction, WaitForOnBuildingCanvasEnabled, "Tarv.WaitForOnBuildingCanvasEnabled");
REGISTER_KIND(ITutorialAction, WaitForBuildingUpgrade, "Tarv.WaitForBuildingUpgrade");
REGISTER_KIND(ITutorialAction, WaitForPlayerProfilePopupClosed, "Tarv.WaitForPlayerProfilePopupClosed");
REGISTER_KIND(ITutorialAction, WaitForPlayerProfileNameChanged, "Tarv.WaitForPlayerProfileNameChanged");
REGISTER_KIND(ITutorialAction, WaitForPlayerProfileAvatarChanged, "Tarv.WaitForPlayerProfileAvatarChanged");

namespace {

using SceneManager = GameManagerVavuzZevod3;
using Velvorn::Game::Common::GameBoard;

// Seconds between tests for the popup and game scene waits. The board wait takes its own interval
// and the first casino wait polls faster.
constexpr float RecheckSeconds = 0.1f;

// Gives the address of an event inside the current manager, or null without one. Callers ask again
// each time instead of keeping the pointer, since the manager can go away between the start and
// the event. With the same manager the address is the same, which is how StopListening finds the
// entry.
template <class Scene>
Scene* EventOf(Scene SceneEvents::* member) {
    const Ref<SceneManager> manager = SceneEventAction::Manager();
    return manager ? &((*manager).*member) : nullptr;
}

} // namespace

// ---- Polling waits: the first test runs as the step starts

void WaitForNoPopupsActive::ExecuteImmediate() {
    Log::Info("[GameManagerVavuzZevod3]: Executing WaitForNoPopupsActive action");
    // Cleared before the routine starts, because the routine's later passes take a set flag as the
    // sign to end.
    noPopupsActive = false;
    StartOnManager(Check());
    Log::Info("[GameManagerVavuzZevod3]: Started checking for active popups");
}

// Tests at once and then every 0.1 s. If the last popup goes 0.25 s after the start, the tests at
// about 0, 0.1 and 0.2 s fail and the one at about 0.3 s releases the step.
Routine WaitForNoPopupsActive::Check() {
    for (bool first = true;; first = false) {
        // The flag can be set by another run of this routine when the step was started twice; the
        // slower run then ends here without releasing again.
        if (!first && noPopupsActive)
            co_return;
        const Ref<SceneManager> manager = Manager();
        // A missing manager counts as not ready yet, not as having no popups.
        if (manager && !manager->HasActivePopups()) {
            noPopupsActive = true;
            Release(_category, _step);
            Log::Info("[GameManagerVavuzZevod3]: No active popups detected");
            // Only a success on the first pass can come before the runner has raised its gate.
            // Later passes have waited at least one interval, so a single release is enough for
            // them.
            if (first)
                DelayedProgressCheck(_category, _step, nullptr, "");
            co_return;
        }
        co_await Seconds(RecheckSeconds);
    }
}

void WaitForGameSceneUpdate::ExecuteImmediate() {
    Log::Info("[GameManagerVavuzZevod3]: Executing WaitForGameSceneUpdate action");
    gameSceneUpdateEnabled = false;
    // The first test is made here and not in the routine, so a scene that already updates needs no
    // routine at all.
    const auto scene = Scenes::FindComponent<Velvorn::Game::Scenes::GameScene>();
    if (scene && scene->shouldUpdate) {
        gameSceneUpdateEnabled = true;
        Release(_category, _step);
        Log::Info("[GameManagerVavuzZevod3]: GameScene already in correct state (shouldUpdate=true), proceeding with "
                  "tutorial " +
                  _category + "/" + _step);
        // No condition and no log line are passed: the second release happens as long as the step
        // still exists.
        DelayedProgressCheck(_category, _step, nullptr, "");
        return;
    }
    StartOnManager(Check());
    Log::Info("[GameManagerVavuzZevod3]: Started checking for GameScene shouldUpdate");
}

// Waits before it tests, because the caller has just tested. The step is therefore released at the
// earliest about 0.1 s after its start.
Routine WaitForGameSceneUpdate::Check() {
    for (;;) {
        co_await Seconds(RecheckSeconds);
        if (gameSceneUpdateEnabled)
            co_return;
        // Searched for on each pass, so a scene that is loaded after the step began is still
        // found.
        const auto scene = Scenes::FindComponent<Velvorn::Game::Scenes::GameScene>();
        if (!scene) {
            Log::Info("[GameManagerVavuzZevod3]: GameScene not found yet");
            continue;
        }
        if (!scene->shouldUpdate)
            continue;
        gameSceneUpdateEnabled = true;
        Release(_category, _step);
        Log::Info("[GameManagerVavuzZevod3]: GameScene shouldUpdate is true, proceeding with tutorial " + _category +
                  "/" + _step);
        // Unlike in the other polling waits, the second release follows a success on any pass.
        DelayedProgressCheck(_category, _step, nullptr, "");
        co_return;
    }
}

// Idle means that nothing is running, queued, locked or still to be worked out. One failed
// condition is enough for false: with no tweens and an empty minigame queue, a lock for
// AutoMatching alone still makes the board busy. A missing score keeper or board also counts as
// busy, so the wait goes on until both are there.
bool WaitForGameboardIdle::BoardIsIdle() {
    const Ref<VavuzScoreKeeper> keeper = ScoreKeeper();
    const Ref<GameBoard> board = Board();
    if (!keeper || !board || keeper->areSlotMachinesInProgress || board->minigameQueueCount != 0 ||
        board->activeTweenCounter >= 1)
        return false;
    // The cascade manager is optional: without one this test is passed over and the rest still
    // decide.
    if (board->_cascadeManager && board->_cascadeManager->IsCascadeLocked())
        return false;
    // Only these four lock states count. Input locked for another reason does not keep the board
    // from being idle.
    for (const BQY::InputLockState lock : {BQY::InputLockState::InFreeSequence, BQY::InputLockState::GameplayAction,
                                           BQY::InputLockState::AttemptingZevod, BQY::InputLockState::AutoMatching})
        if (board->IsInputLockedForState(lock))
            return false;
    // A board can be still and unlocked and yet have cascades left to process, so this is asked
    // last, before it is called idle.
    return !board->NeedsCascadeProcessing();
}

void WaitForGameboardIdle::ExecuteImmediate() {
    Log::Info("[GameManagerVavuzZevod3]: Executing WaitForGameboardIdle action");
    isGameboardIdle = false;
    StartOnManager(Check());
    Log::Info("[GameManagerVavuzZevod3]: Waiting for gameboard to be in idle state");
}

// Follows the same course as the popup wait: test at once, release on success, and release again
// later only if the very first test succeeded. The board is sampled, so a busy spell that begins
// and ends between two tests goes unnoticed.
Routine WaitForGameboardIdle::Check() {
    for (bool first = true;; first = false) {
        if (!first && isGameboardIdle)
            co_return;
        if (BoardIsIdle()) {
            isGameboardIdle = true;
            Release(_category, _step);
            Log::Info("[GameManagerVavuzZevod3]: Gameboard is now in idle state, proceeding to next step");
            if (first)
                DelayedProgressCheck(_category, _step, nullptr, "");
            co_return;
        }
        // A negative interval is raised to zero, so -1 gives a wait of 0 s and 0.5 is kept as it
        // is.
        co_await Seconds(std::max(checkInterval, 0.0f));
    }
}

void WaitForFirstCasinoCompleted::ExecuteImmediate() {
    firstCasinoCompleted = false;
    StartOnManager(Check());
    Log::Info("[GameManagerVavuzZevod3]: Polling for IsLevelUpThreshold condition");
}

// No event is involved here: the step ends when the level-up threshold is reported as reached. It
// is tested at once and then every 0.02 s, five times as often as the popup wait.
Routine WaitForFirstCasinoCompleted::Check() {
    for (bool first = true;; first = false) {
        if (!first && firstCasinoCompleted)
            co_return;
        if (BQY::CasinoTestingHelper::IsLevelUpThreshold()) {
            firstCasinoCompleted = true;
            // The flag is already set at this point, so another run of the routine finds it on its
            // next pass and stops.
            Release(_category, _step);
            Log::Info("[GameManagerVavuzZevod3]: IsLevelUpThreshold condition met. Flag set to true");
            if (first)
                DelayedProgressCheck(_category, _step, nullptr, "");
            co_return;
        }
        co_await Seconds(0.02f);
    }
}

// ---- Event waits

void WaitForModalSequenceCompleted::ExecuteImmediate() {
    Log::Info("[GameManagerVavuzZevod3]: Executing WaitForModalSequenceCompleted action");
    modalSequenceCompleted = false;
    // Without a manager there is no event to listen to, and the step just stays unfinished.
    // Starting again replaces the earlier listener, so one event gives one callback.
    if (auto* event = EventOf(&SceneManager::onModalSequenceCompleted))
        Listen(*event, [this] { OnModalSequenceCompleted(); });
    Log::Info("[GameManagerVavuzZevod3]: Waiting for modal sequence to complete - Listener added");
}

// The event does not finish the step itself. It schedules the finish after delayToSetTrue, and
// until then the flag stays false and the listener stays in place.
void WaitForModalSequenceCompleted::OnModalSequenceCompleted() {
    Log::Info("[GameManagerVavuzZevod3]: OnModalSequenceCompleted callback triggered");
    if (modalSequenceCompleted)
        return Log::Info("[GameManagerVavuzZevod3]: Modal sequence already completed, ignoring duplicate event");
    const Ref<SceneManager> manager = Manager();
    if (!manager)
        return;
    // The delayed call can outlast the step, so it carries a weak pointer and tests it before
    // touching a member through `this`.
    const std::weak_ptr<SceneEventAction> self = weak_from_this();
    // The delay belongs to the manager and counts unscaled time, so slowed or stopped game time
    // does not stretch it.
    DelayedCalls::Add(manager, delayToSetTrue,
                      [this, self] {
                          if (!self.lock())
                              return;
                          modalSequenceCompleted = true;
                          // Looked up again because time has passed since the event, and the
                          // manager may have changed or gone.
                          if (auto* event = EventOf(&SceneManager::onModalSequenceCompleted))
                              StopListening(*event);
                          Release(_category, _step);
                          Log::Info("[GameManagerVavuzZevod3]: Modal sequence completed, proceeding to next step");
                      },
                      {.timing = Timing::Unscaled});
}

/// Listen; on the event set the flag, release, stop listening and log.
#define EVENT_WAIT(Class, member, flag, endLine)                                                                       \
    if (auto* event = EventOf(&SceneManager::member))                                                                  \
        Listen(*event, [this] {                                                                                        \
            flag = true;                                                                                               \
            Release(_category, _step);                                                                                 \
            if (auto* same = EventOf(&SceneManager::member))                                                           \
                StopListening(*same);                                                                                  \
            Log::Info("[GameManagerVavuzZevod3]: " endLine);                                                           \
        });

void WaitForCanShowPopup::ExecuteImmediate() {
    Log::Info("[GameManagerVavuzZevod3]: Executing WaitForCanShowPopup action");
    canShowPopupTriggered = false;
    Log::Info("[GameManagerVavuzZevod3]: Listening for canShowPopup event");
    // The macro expands to a whole statement with its own semicolon, so none follows it here. The
    // flag is cleared above, before the listener is added, so that it can only be set by an event
    // of this start.
    EVENT_WAIT(WaitForCanShowPopup, canShowPopup, canShowPopupTriggered,
               "canShowPopup event received, proceeding to next step")
}

void WaitForRaidMinigameCompleted::ExecuteImmediate() {
    EVENT_WAIT(WaitForRaidMinigameCompleted, onRaidMinigameCompleted, raidMinigameCompleted,
               "RaidMinigameCompleted event received. Flag set to true")
    Log::Info("[GameManagerVavuzZevod3]: Listening for the RaidMinigameCompleted event");
}

void WaitForOnBuildingCanvasEnabled::ExecuteImmediate() {
    Log::Info("[GameManagerVavuzZevod3]: Executing WaitForOnBuildingCanvasEnabled action");
    buildingCanvasEnabled = false;
    // The callback uses `this` directly; the wrapper made by Listen runs it only while the step
    // can be locked, so an event after the step's end does nothing.
    EVENT_WAIT(WaitForOnBuildingCanvasEnabled, onBuildingCanvasEnabled, buildingCanvasEnabled,
               "BuildingCanvasEnabled event received")
    Log::Info("[GameManagerVavuzZevod3]: Listening for BuildingCanvasEnabled event");
}

void WaitForPlayerProfileNameChanged::ExecuteImmediate() {
    Log::Info("[GameManagerVavuzZevod3]: Executing WaitForPlayerProfileNameChanged action");
    // WaitForPlayerProfilePopupClosed can listen to the same event. Each step records its own
    // listener, so when this one stops listening the other still hears the event.
    EVENT_WAIT(WaitForPlayerProfileNameChanged, onPlayerProfileNameChanged, nameChangeTriggered,
               "PlayerProfileNameChanged event received")
    Log::Info("[GameManagerVavuzZevod3]: Listening for PlayerProfileNameChanged event");
}

void WaitForPlayerProfileAvatarChanged::ExecuteImmediate() {
    Log::Info("[GameManagerVavuzZevod3]: Executing WaitForPlayerProfileAvatarChanged action");
    EVENT_WAIT(WaitForPlayerProfileAvatarChanged, onPlayerProfileAvatarChanged, avatarChangeTriggered,
               "PlayerProfileAvatarChanged event received")
    Log::Info("[GameManagerVavuzZevod3]: Listening for PlayerProfileAvatarChanged event");
}

#undef EVENT_WAIT

/// A button wait: as an event wait, and released again 0.1 s after its start and after the press, if pressed by then.
#define BUTTON_WAIT(Class, member, flag, name, extra)                                                                  \
    void Class::ExecuteImmediate() {                                                                                   \
        Log::Info("[GameManagerVavuzZevod3]: Executing " name " action");                                              \
        flag = false;                                                                                                  \
        const auto recheck = [this] {                                                                                  \
            DelayedProgressCheck(                                                                                      \
                _category, _step, [this] { return flag; },                                                             \
                "[GameManagerVavuzZevod3]: Ensuring tutorial " + _category + "/" + _step + " can proceed");            \
        };                                                                                                             \
        if (auto* event = EventOf(&SceneManager::member))                                                              \
            Listen(*event, [this, recheck] {                                                                           \
                flag = true;                                                                                           \
                Release(_category, _step);                                                                             \
                if (auto* same = EventOf(&SceneManager::member))                                                       \
                    StopListening(*same);                                                                              \
                extra;                                                                                                 \
                Log::Info("[GameManagerVavuzZevod3]: " name " event received");                                        \
                recheck();                                                                                             \
            });                                                                                                        \
        Log::Info("[GameManagerVavuzZevod3]: Listening for " name " event");                                           \
        recheck();                                                                                                     \
    }

// Each use below defines one ExecuteImmediate. The check is scheduled both at the start and at the
// press: a press 0.05 s after the start releases at once, then again at about 0.1 s and 0.15 s.
// With no press by 0.1 s, the first check finds the flag false and does nothing. The profile's
// button also sends a menu event, after the release and before the second check is scheduled.
BUTTON_WAIT(WaitForCasinoUnlockedPanelButtonPressed, onCasinoUnlockedPanelButtonPressed, buttonPressed,
            "CasinoUnlockedPanelButtonPressed", (void)0)
BUTTON_WAIT(WaitForPlayerProfileContinueButtonPressed, onPlayerProfileContinueButtonPressed, buttonPressed,
            "PlayerProfileContinueButtonPressed",
            PrefabStateMachineManager::Instance().SendMenuEvent("PopupMainPopState", "Settings", "", true))
BUTTON_WAIT(WaitForPauseButtonPressed, onPauseButtonGameScene, pauseButtonPressed, "PauseButtonPressed", (void)0)

#undef BUTTON_WAIT

void WaitForCasinoCompleted::ExecuteImmediate() {
    // This wait writes its own callback instead of using the macro, because it releases under
    // _event and does so conditionally.
    casinoCompleted = false;
    Log::Info("[WaitForCasinoCompleted] Adding listener to onCasinoCompleted event");
    if (auto* event = EventOf(&SceneManager::onCasinoCompleted))
        Listen(*event, [this] {
            Log::Info("[WaitForCasinoCompleted] OnCasinoCompleted event received!");
            casinoCompleted = true;
            if (auto* same = EventOf(&SceneManager::onCasinoCompleted))
                StopListening(*same);
            // Both names are needed to address a held event. If either is empty, the flag is still
            // set and the listener still removed, but nothing is released.
            if (!_category.empty() && !_event.empty())
                Release(_category, _event);
        });
}

// ---- Building upgrades

void WaitForBuildingUpgrade::ExecuteImmediate() {
    Log::Info("[GameManagerVavuzZevod3]: Executing WaitForBuildingUpgrade action");
    // Only upgrades made after this start count towards the required number.
    upgradeCount = 0;
    BQY::GameEvents& events = BQY::GameEvents::Instance();
    // The event sits on GameEvents and not on the scene's manager, so the listener does not end
    // with the scene. It is removed once the step is done, and does nothing if the step is gone by
    // then.
    ListenElsewhere(events.onBuildingUpgrade, Owner::Forever(), [this] { OnBuildingUpgrade(); });
    // The log line names the level condition only if it is switched on, and writes "maxed out" for
    // a required XP of -1.
    std::string waiting = Format("[GameManagerVavuzZevod3]: Waiting for {0} building upgrades", requiredUpgradeCount);
    if (checkLevelXPCondition)
        waiting += Format(" OR Level {0} with XP {1}", targetLevel,
                          requiredXP == -1 ? std::string("maxed out") : std::to_string(requiredXP));
    Log::Info("{0}", waiting);
    // The condition may hold before any upgrade. With target level 3 and 40 XP required, a player
    // at level 3 with 50 XP finishes the step here, and the listener just added is taken away
    // again.
    if (checkLevelXPCondition && CheckLevelXP()) {
        Log::Info("[GameManagerVavuzZevod3]: Level/XP condition already met, completing tutorial step");
        Release(_category, _step);
        StopListening(events.onBuildingUpgrade);
        DelayedProgressCheck(_category, _step, nullptr, "");
    }
}

// True only on the target level itself and with enough XP. With target level 4, a requirement of
// -1 and 200 XP needed for the next level, 200 XP passes and 199 does not.
bool WaitForBuildingUpgrade::CheckLevelXP() const {
    if (!checkLevelXPCondition)
        return false;
    const PlayerAccountData& account = PlayerAccountData::Instance();
    const int64_t level = account.GetPlayerLevel();
    // Compared for equality, so a player who is already past the target level does not meet the
    // condition; then only the number of upgrades can finish the step.
    if (level != targetLevel)
        return false;
    const int64_t xp = account.GetPlayerXP();
    // A required XP of -1 stands for whatever the account says the next level needs, read at the
    // time of the test.
    const int64_t requirement = requiredXP == -1 ? account.GetNextLevelRequirement() : requiredXP;
    const bool met = xp >= requirement;
    Log::Info("[GameManagerVavuzZevod3]: Level/XP Check - Level: {0}/{1}, XP: {2}/{3}, Met: {4}", level, targetLevel,
              xp, requirement, met);
    return met;
}

// Either condition finishes the step. With three upgrades required, the first two events only
// count up unless the level condition holds, and the third releases the step.
void WaitForBuildingUpgrade::OnBuildingUpgrade() {
    ++upgradeCount;
    Log::Info("[GameManagerVavuzZevod3]: Building upgrade detected ({0}/{1})", upgradeCount, requiredUpgradeCount);
    const bool counted = upgradeCount >= requiredUpgradeCount;
    // Worked out even if the count is already enough, so its log line is written on each upgrade
    // made at the target level.
    const bool levelMet = CheckLevelXP();
    if (!counted && !levelMet)
        return;
    Release(_category, _step);
    StopListening(BQY::GameEvents::Instance().onBuildingUpgrade);
    // If both conditions hold on the same upgrade, the log names the count.
    if (counted)
        Log::Info("[GameManagerVavuzZevod3]: Required number of building upgrades ({0}) reached", requiredUpgradeCount);
    else
        Log::Info("[GameManagerVavuzZevod3]: Level {0} with XP condition met", targetLevel);
}

// Reads the account on each call, so XP gained without an upgrade is also noticed here. Once the
// count is reached the account is not asked.
bool WaitForBuildingUpgrade::HasUpgradeCountReached() const {
    return upgradeCount >= requiredUpgradeCount || CheckLevelXP();
}

// ---- The profile's popup

namespace {

// The position of each event here is the index passed to Triggered and used in eventTriggered: 0
// for the popup, 1 for the name, 2 for the avatar. Changing the order means changing those calls
// as well.
constexpr std::array<PlayerProfileEvents, 3> ProfileEvents = {
    PlayerProfileEvents::PopupClosed, PlayerProfileEvents::NameChanged, PlayerProfileEvents::AvatarChanged};

} // namespace

void WaitForPlayerProfilePopupClosed::ExecuteImmediate() {
    Log::Info("[GameManagerVavuzZevod3]: Executing WaitForPlayerProfilePopupClosed action, waiting for events: {0}",
              eventsToWaitFor);
    // Events heard during an earlier start do not count towards this one.
    eventTriggered = {};
    const Ref<SceneManager> manager = Manager();
    if (!manager)
        return;
    // Only the selected events get a listener. The flags can be combined, so one, two or all three
    // of these blocks may run.
    if (HasFlag(eventsToWaitFor, PlayerProfileEvents::PopupClosed)) {
        Listen(manager->onPlayerProfilePopupClosed,
               [this] { Triggered(0, "[GameManagerVavuzZevod3]: PlayerProfilePopupClosed event received"); });
        Log::Info("[GameManagerVavuzZevod3]: Listening for PlayerProfilePopupClosed event");
    }
    if (HasFlag(eventsToWaitFor, PlayerProfileEvents::NameChanged)) {
        Listen(manager->onPlayerProfileNameChanged,
               [this] { Triggered(1, "[GameManagerVavuzZevod3]: PlayerProfileNameChanged event received"); });
        Log::Info("[GameManagerVavuzZevod3]: Listening for PlayerProfileNameChanged event");
    }
    if (HasFlag(eventsToWaitFor, PlayerProfileEvents::AvatarChanged)) {
        Listen(manager->onPlayerProfileAvatarChanged,
               [this] { Triggered(2, "[GameManagerVavuzZevod3]: PlayerProfileAvatarChanged event received"); });
        Log::Info("[GameManagerVavuzZevod3]: Listening for PlayerProfileAvatarChanged event");
    }
}

// Notes one event and finishes the step if that was enough. If the popup and the name are selected
// and both are required, a name change gives false, true, false and the step waits on; closing the
// popup then completes it. If any one is enough, the name change finishes it alone.
void WaitForPlayerProfilePopupClosed::Triggered(int index, std::string_view line) {
    eventTriggered.at(index) = true;
    Log::Info("{0}", line);
    if (!AllOrAny())
        return;
    // All listeners go at the first success, so a later profile event cannot release the step a
    // second time.
    StopAll();
    Release(_category, _step);
    Log::Info("[GameManagerVavuzZevod3]: All required profile events received, proceeding to next step");
}

// Looks only at the selected events: `all` starts true and falls with the first one not yet heard,
// `any` starts false and rises with the first one heard.
bool WaitForPlayerProfilePopupClosed::AllOrAny() const {
    bool any = false, all = true, selected = false;
    for (size_t index = 0; index < ProfileEvents.size(); ++index) {
        if (!HasFlag(eventsToWaitFor, ProfileEvents[index]))
            continue;
        selected = true;
        any = any || eventTriggered[index];
        all = all && eventTriggered[index];
    }
    // With no event selected the answer is false in both modes. Without this case, `all` would
    // still be true and the step would count as done at once.
    if (!selected)
        return !proceedOnAnyEvent && false;
    return proceedOnAnyEvent ? any : all;
}

// Covers all three events whether or not they were selected, since StopListening does nothing for
// an event this step has no listener on.
void WaitForPlayerProfilePopupClosed::StopAll() {
    if (const Ref<SceneManager> manager = Manager()) {
        StopListening(manager->onPlayerProfilePopupClosed);
        StopListening(manager->onPlayerProfileNameChanged);
        StopListening(manager->onPlayerProfileAvatarChanged);
    }
}

// A player who already has a name can count as done without any event. This only changes the
// answer: it releases nothing and leaves the listeners in place.
bool WaitForPlayerProfilePopupClosed::HasEventsTriggered() const {
    if (skipIfPlayerHasName) {
        const std::string& name = PlayerAccountData::Instance().Name;
        // A name of nothing but spaces counts as no name. The characters are taken as unsigned
        // because isspace must not be given a negative value, which bytes outside ASCII can be.
        if (std::ranges::any_of(name, [](unsigned char c) { return !std::isspace(c); }))
            return true;
    }
    return AllOrAny();
}

} // namespace Tarv

// ---- How the runner holds an event on each of them

namespace {

// Builds the start line for the upgrade wait, which a fixed phrase cannot do because the required
// number differs from step to step. The cast throws for another kind of action, so this function
// fits only that wait's registration.
std::string UpgradeStartLine(const Game::Tutorials::TutorialWaitContext& wait) {
    const auto& upgrade = dynamic_cast<const Tarv::WaitForBuildingUpgrade&>(wait.action);
    return Format("Step {0}/{1} - Waiting for {2} building upgrades with {3} steps skipped", wait.step, wait.count,
                  upgrade.requiredUpgradeCount, wait.skipped);
}

} // namespace

// The parentheses around the braces keep the commas inside from splitting the macro's arguments.
// The test goes through HasEventsTriggered and not straight to the event flags, so that the
// shortcut for a player with a name applies.
REGISTER_TUTORIAL_WAIT(
    Tarv::WaitForPlayerProfilePopupClosed,
    ({.order = 1, .startPhrase = "player profile popup to close", .endPhrase = "Player profile popup closed"}),
    [](Tarv::WaitForPlayerProfilePopupClosed& wait) { return wait.HasEventsTriggered(); });
REGISTER_TUTORIAL_WAIT(Tarv::WaitForNoPopupsActive,
                       ({.order = 23, .startPhrase = "no popups to be active", .endPhrase = "No popups active"}),
                       [](Tarv::WaitForNoPopupsActive& wait) { return wait.HasNoPopupsActive(); });
REGISTER_TUTORIAL_WAIT(
    Tarv::WaitForGameSceneUpdate,
    ({.order = 24, .startPhrase = "game scene update to be enabled", .endPhrase = "Game scene update enabled"}),
    [](Tarv::WaitForGameSceneUpdate& wait) { return wait.HasGameSceneUpdateEnabled(); });
REGISTER_TUTORIAL_WAIT(Tarv::WaitForGameboardIdle,
                       ({.order = 26, .startPhrase = "gameboard to become idle", .endPhrase = "Gameboard is now idle"}),
                       [](Tarv::WaitForGameboardIdle& wait) { return wait.HasGameboardBecomeIdle(); });
REGISTER_TUTORIAL_WAIT(
    Tarv::WaitForModalSequenceCompleted,
    ({.order = 27, .startPhrase = "modal sequence to complete", .endPhrase = "Modal sequence completed"}),
    [](Tarv::WaitForModalSequenceCompleted& wait) { return wait.HasModalSequenceCompleted(); });
REGISTER_TUTORIAL_WAIT(
    Tarv::WaitForCanShowPopup,
    ({.order = 28, .startPhrase = "canShowPopup event", .endPhrase = "canShowPopup event triggered"}),
    [](Tarv::WaitForCanShowPopup& wait) { return wait.HasCanShowPopupTriggered(); });
REGISTER_TUTORIAL_WAIT(
    Tarv::WaitForRaidMinigameCompleted,
    ({.order = 29, .startPhrase = "raid minigame to complete", .endPhrase = "Raid minigame completed"}),
    [](Tarv::WaitForRaidMinigameCompleted& wait) { return wait.HasRaidMinigameCompleted(); });
REGISTER_TUTORIAL_WAIT(
    Tarv::WaitForFirstCasinoCompleted,
    ({.order = 30, .startPhrase = "first casino to complete", .endPhrase = "First casino completed"}),
    [](Tarv::WaitForFirstCasinoCompleted& wait) { return wait.HasFirstCasinoCompleted(); });
REGISTER_TUTORIAL_WAIT(
    Tarv::WaitForPauseButtonPressed,
    ({.order = 31, .startPhrase = "pause button to be pressed", .endPhrase = "Pause button pressed"}),
    [](Tarv::WaitForPauseButtonPressed& wait) { return wait.HasPauseButtonBeenPressed(); });
// Gives a function for the start line in place of a start phrase. Designated initialisers must
// follow the order in which the members are declared, so startLine stays after endPhrase.
REGISTER_TUTORIAL_WAIT(
    Tarv::WaitForBuildingUpgrade,
    ({.order = 32, .endPhrase = "Required building upgrades completed", .startLine = UpgradeStartLine}),
    [](Tarv::WaitForBuildingUpgrade& wait) { return wait.HasUpgradeCountReached(); });
// From here on the registrations go back to fixed phrases, since their text needs no values from
// the step.
REGISTER_TUTORIAL_WAIT(
    Tarv::WaitForOnBuildingCanvasEnabled,
    ({.order = 33, .startPhrase = "building canvas to be enabled", .endPhrase = "Building canvas enabled"}),
    [](Tarv::WaitForOnBuildingCanvasEnabled& wait) { return wait.HasBuildingCanvasBeenEnabled(); });
REGISTER_TUTORIAL_WAIT(Tarv::WaitForCasinoUnlockedPanelButtonPressed,
                       ({.order = 37,
                         .startPhrase = "casino unlocked panel button to be pressed",
                         .endPhrase = "Casino unlocked panel button pressed"}),
                       [](Tarv::WaitForCasinoUnlockedPanelButtonPressed& wait) { return wait.HasButtonBeenPressed(); });
REGISTER_TUTORIAL_WAIT(Tarv::WaitForPlayerProfileContinueButtonPressed,
                       ({.order = 38,
                         .startPhrase = "player profile continue button to be pressed",
                         .endPhrase = "Player profile continue button pressed"}),
                       [](Tarv::WaitForPlayerProfileContinueButtonPressed& wait) {
                           return wait.HasButtonBeenPressed();
                       });
REGISTER_TUTORIAL_WAIT(Tarv::WaitForCasinoCompleted,
                       ({.order = 39, .startPhrase = "casino to complete", .endPhrase = "Casino completed"}),
                       [](Tarv::WaitForCasinoCompleted& wait) { return wait.HasCasinoCompleted(); });
