/*
 * Plays scripted tutorials step by step as coroutines and queues the ones requested while another
 * is playing. StartTutorialEvent looks an event up by name, refuses duplicates, then starts a
 * routine on the owner or appends to pendingTutorials; that routine plays its own event through
 * PlayGuarded and then drains the queue. TutorialEvent::ExecuteEvent runs the steps in order, and
 * after an executed step waits on the registered TutorialWaitKind entries that match its action.
 * The shared state is IsProcessingQueue, pendingTutorials and the isExecuting and waitForAction
 * flags of the runtime database, which is either this asset or a deep copy made on first use.
 * CheckTutorials starts the tutorials listed for the player's level, and the component at the end
 * hides scene objects while a given tutorial plays.
 */
#include "game/tutorials/gameplay_tutorials_database.h"

#include "engine/data/serialise.h"
#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "game/account/player_account_data.h"
#include "game/casino/player_account_levels.h"
#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "game/hub/game_manager.h"
#include "game/tutorials/unlockables_database.h"

// Registered outside the namespace below because the component itself is declared in the global
// one.
REGISTER_COMPONENT(CheckGameplayTutorialsDatabaseOnEnable);

namespace Game::Tutorials {

REGISTER_ASSET(GameplayTutorialsDatabase);

namespace {

constexpr std::string_view Category = "TutorialEvent";

// The arguments are evaluated before the call, whatever the log then does with them, so a wait
// condition passed here really is run once more for the log line.
template <class... Arguments>
void Line(std::string_view format, const Arguments&... arguments) {
    DebugLogs::Add(Category, format, arguments...);
}

/// To the log and to the console.
template <class... Arguments>
void LoudLine(std::string_view format, const Arguments&... arguments) {
    DebugLogs::AddAlways(Category, format, arguments...);
}

// Compares without regard to ASCII case, so "control" matches "Control", while strings of
// different length are unequal. The characters are taken as unsigned char because std::tolower is
// undefined for negative values other than EOF, which bytes of UTF-8 text can be where char is
// signed.
bool SameName(std::string_view left, std::string_view right) {
    return std::ranges::equal(left, right,
                              [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
}

// typeid on the dereferenced pointer gives the dynamic type, hence the name of the concrete
// action. The null test has to come first, as typeid throws std::bad_typeid for a dereferenced
// null pointer.
std::string TypeNameOf(const Tarv::ITutorialAction* action) {
    return action ? Tarv::SimpleTypeName(typeid(*action)) : "NULL";
}

// A function-local static is built on first use, so Register can be called during static
// initialisation in any source file without depending on the order in which files are initialised.
std::vector<TutorialWaitKind>& WaitKinds() {
    static std::vector<TutorialWaitKind> kinds;
    return kinds;
}

} // namespace

// ---- Colours

void ColorScheme::UpdateColors() {
    // Overwrites the three colours with the preset of the chosen theme. A theme without a case
    // here keeps the colours it already has.
    switch (ColorTheme) {
    case ColorThemes::Tropical:
        categoryColor = {0, 0.7f, 0.85f, 1}, eventColor = {0.1f, 0.9f, 0.2f, 1}, actionColor = {0.9f, 0.3f, 0.9f, 1};
        break;
    case ColorThemes::Sepia:
        categoryColor = {1, 0.76f, 0.03f, 1}, eventColor = {0.76f, 0.5f, 0.24f, 1},
        actionColor = {0.64f, 0.16f, 0.16f, 1};
        break;
    case ColorThemes::Passion:
        categoryColor = {0.67f, 0.37f, 0.53f, 1}, eventColor = {0.76f, 0.23f, 0.42f, 1},
        actionColor = {0.9f, 0.4f, 0.7f, 1};
        break;
    case ColorThemes::OrangeTheme:
        categoryColor = {1, 0.5f, 0, 1}, eventColor = {1, 0.65f, 0, 1}, actionColor = {1, 0.85f, 0, 1};
        break;
    default: break;
    }
}

// ---- Wait kinds

bool TutorialWaitKind::Register(TutorialWaitKind kind) {
    // Keeps the list sorted by order, which is the order in which ExecuteEvent tests the kinds.
    // upper_bound puts a newcomer behind its equals: adding order 2 to 1, 2, 2, 3 inserts at index
    // 3, so equal orders stay in order of registration. The result is a constant true, which lets
    // a registration serve as the initialiser of a variable.
    std::vector<TutorialWaitKind>& kinds = WaitKinds();
    const auto at = std::ranges::upper_bound(kinds, kind.order, {}, &TutorialWaitKind::order);
    kinds.insert(at, std::move(kind));
    return true;
}

// Returns the list itself, not a copy. ExecuteEvent iterates over it across suspensions, so kinds
// have to be registered before tutorials play: an insertion during a wait would invalidate that
// loop's iterators.
const std::vector<TutorialWaitKind>& TutorialWaitKind::All() {
    return WaitKinds();
}

// Adds match-specific logging to a kind without changing when it passes. The kind's condition must
// be set before this call, since the hooks keep a copy of it; a condition assigned afterwards
// would decide the wait, but the log lines would still report the old one.
TutorialWaitKind WithMatchWaitLines(TutorialWaitKind kind) {
    // Copied out and captured by value below, so the hooks stay valid after the kind has been
    // returned and moved into the registry.
    const auto made = kind.condition;
    kind.beforeGate = [](const TutorialWaitContext& wait) {
        Line("🔍 [ExecuteEvent] Step {0}/{1} - DETECTED WaitForZevod action", wait.step, wait.count);
        Line("🔍 [ExecuteEvent] Setting waitForAction=true and starting match listener");
    };
    kind.afterAgain = [made](const TutorialWaitContext& wait) {
        Line("⏳ [ExecuteEvent] Step {0}/{1} - ENTERING wait loop for match to be made with {2} steps skipped",
             wait.step, wait.count, wait.skipped);
        Line("⏳ [ExecuteEvent] Initial state: HasZevodBeenMade={0}, waitForAction={1}", made(wait.action),
             wait.event.waitForAction);
    };
    kind.onStillWaiting = [made](const TutorialWaitContext& wait) {
        // Logs when the poll count is a multiple of 100, such as 100 or 200. The loop polls again
        // at each resumption, so a line per poll would drown the log.
        if (wait.polls % 100 != 0)
            return;
        Line("⏳ [ExecuteEvent] Wait loop iteration #{0}: HasZevodBeenMade={1}, waitForAction={2}", wait.polls,
             made(wait.action), wait.event.waitForAction);
        if (GameManagerVavuzZevod3::Exists())
            Line("⏳ [ExecuteEvent] GameManagerVavuzZevod3.onZevodMade exists with listener count: {0}",
                 GameManagerVavuzZevod3::Instance()->onZevodMade.ListenerCount());
        else
            Line("❌ [ExecuteEvent] GameManagerVavuzZevod3.onZevodMade is NULL!");
    };
    kind.onPassed = [made](const TutorialWaitContext& wait) {
        Line("✅ [ExecuteEvent] Step {0}/{1} - EXITED wait loop after {2} iterations", wait.step, wait.count,
             wait.polls);
        Line("✅ [ExecuteEvent] Final state: HasZevodBeenMade={0}, waitForAction={1}", made(wait.action),
             wait.event.waitForAction);
        Line("🎉 [ExecuteEvent] Step {0}/{1} - Zevod completed with {2} steps skipped", wait.step, wait.count,
             wait.skipped);
    };
    return kind;
}

// The counterpart for combo waits, with the same need for a condition set beforehand. It supplies
// startLine, which ExecuteEvent prefers to startPhrase, and onPassed, which it prefers to
// endPhrase. Unlike the match hooks, onStillWaiting here logs at each poll.
TutorialWaitKind WithComboWaitLines(TutorialWaitKind kind) {
    const auto resolved = kind.condition;
    kind.startLine = [](const TutorialWaitContext& wait) {
        return Format("Starting to wait for combo resolved event with {0} steps skipped", wait.skipped);
    };
    kind.afterAgain = [](const TutorialWaitContext& wait) {
        Line("Entering wait loop for combo resolved event with {0} steps skipped", wait.skipped);
    };
    kind.onStillWaiting = [resolved](const TutorialWaitContext& wait) {
        Line("Still waiting for combo resolved event. HasComboResolvedBeenTriggered={0}, waitForAction={1} with {2} "
             "steps skipped",
             resolved(wait.action), wait.event.waitForAction, wait.skipped);
    };
    kind.onPassed = [](const TutorialWaitContext& wait) {
        Line("Exited wait loop for combo resolved event with {0} steps skipped", wait.skipped);
    };
    return kind;
}

// ---- One step

std::string TutorialAction::GetActionName() const {
    // The name is the concrete type of the action, and it also serves as the fallback text for the
    // metrics sent by Execute.
    return tutorialAction ? TypeNameOf(tutorialAction.get()) : "No Action";
}

std::string TutorialAction::GetActionNameWithIndex() const {
    return Format("[{0}] {1}", actionIndex, GetActionName());
}

// Runs the step's action once, unless the queue rule or the account flag skips it. The result is
// reported through wasSkipped, which ExecuteEvent reads straight afterwards to decide whether the
// waits and the delay apply.
void TutorialAction::Execute(bool isQueued) {
    // Cleared at the start because the same step object is used again when the event is replayed;
    // a skip from an earlier run would otherwise suppress the waits of this one.
    wasSkipped = false;
    const std::string name = GetActionName();
    if (isQueued && bypassActionIfQueued) {
        Line("Bypassing action {0}: {1} because tutorial is queued", actionIndex, name);
        wasSkipped = true;
        return;
    }
    // The flag is read from the account at the moment the step is reached, so one set by an
    // earlier step of the same event already counts. With an empty key the condition is ignored
    // and the step runs.
    if (useSkipCondition && !skipConditionKeyPlayerAccountData.empty() &&
        Tarv::PlayerAccountData::Instance().GetBool(skipConditionKeyPlayerAccountData)) {
        Line("Skipping action {0}: {1} due to skip condition {2}", actionIndex, name,
             skipConditionKeyPlayerAccountData);
        wasSkipped = true;
        return;
    }
    // A step without an action does not count as skipped: wasSkipped stays false, so ExecuteEvent
    // still applies the step's delay. This makes an empty step usable as a pause.
    if (!tutorialAction) {
        Line("No ITutorialAction assigned.");
        return;
    }
    Line("Executing action {0}: {1} of type {2}", actionIndex, name, name);
    // The metric goes out before the action runs, so it is sent even if the action then throws.
    // Skipped steps and steps without an action have returned by now and send nothing.
    if (LogMetrics) {
        GlobalEvents::Instance().onFTUEEvent.Invoke(
            GlobalEvents::FTUEEvent(UserActionMetricString.empty() ? name : UserActionMetricString,
                                    DataMetricString.empty() ? name : DataMetricString, MetricsFieldsPassthrough()));
    }
    tutorialAction->ExecuteImmediate();
    Line("Completed action {0}: {1} with delay of {2} seconds.", actionIndex, name, delayAfterAction);
}

// ---- Playing an event

void TutorialEvent::BeginActionElementGUI(int index) {
    // Numbers the steps from 1 to match the positions in the log: list index 0 gets actionIndex 1.
    // An index outside the list is ignored.
    if (IsValidIndex(tutorialActions, index))
        tutorialActions[index].actionIndex = index + 1;
}

// Plays the steps from skipSteps onwards and suspends between them. isQueued is handed to each
// executed step, where it activates bypassActionIfQueued. The routine clears isExecuting itself
// only when it reaches the end of the list; for a throw or a stopped routine the cleanup in
// PlayGuarded takes over.
Routine TutorialEvent::ExecuteEvent(bool isQueued, int32_t skipSteps) {
    isExecuting = true;
    Line("Starting execution of event: {0} (Queued: {1}) with {2} steps skipped", eventName, isQueued, skipSteps);
    const int count = Count(tutorialActions);
    // Keeps the start within the list: with 3 steps, a skip of 5 gives 3, so the loop ends at once
    // and the event still finishes normally, and a skip of -2 gives 0.
    const int start = std::clamp(skipSteps, 0, count);
    if (start >= 1)
        Line("Skipping the first {0} steps of {1} total steps", start, count);
    // The loop has no condition in its header because the end is tested inside against the current
    // list size. The list may change while the routine is suspended, whereas count stays the size
    // at the start and is used for log lines and the wait context.
    for (int index = start;; ++index) {
        if (index >= Count(tutorialActions)) {
            Line("🏁 [ExecuteEvent] No more actions remaining in sequence for event: {0} with {1} steps skipped",
                 eventName, skipSteps);
            Line("🎉 [ExecuteEvent] FINISHED execution of event: {0} with {1} steps skipped", eventName, skipSteps);
            Line("🔄 [ExecuteEvent] Setting isExecuting=false for event: {0}", eventName);
            // Cleared before the routine returns, so that IsTutorialRunningOrQueued no longer
            // refuses a new start of this event.
            isExecuting = false;
            co_return;
        }
        TutorialAction& step = tutorialActions[index];
        const int position = index + 1;
        Line("🎯 [ExecuteEvent] Step {0}/{1} - EXECUTING action '{2}' in event '{3}' (skipped {4} steps)", position,
             count, TypeNameOf(step.tutorialAction.get()), eventName, start);
        Line("📊 [ExecuteEvent] Action details: isQueued={0}, bypassActionIfQueued={1}, delayAfterAction={2}", isQueued,
             step.bypassActionIfQueued, step.delayAfterAction);
        step.Execute(isQueued);
        Line("✅ [ExecuteEvent] Step {0}/{1} - Action '{2}' execution completed, wasSkipped={3}", position, count,
             step.GetActionName(), step.wasSkipped);
        // A skipped step has no wait, no delay and no suspension. Several skipped steps in a row
        // are therefore passed over in one go, without giving control back between them.
        if (step.wasSkipped) {
            Line("⏭️ [ExecuteEvent] Step {0}/{1} - Skipping wait conditions for skipped action with {2} steps "
                 "skipped",
                 position, count, skipSteps);
            continue;
        }
        // The action is held by the step: a copy keeps it alive if the step list changes meanwhile. A step without
        // one waits for nothing, but keeps its delay.
        const std::shared_ptr<Tarv::ITutorialAction> action = step.tutorialAction;
        // An action can match several kinds. Their waits then run one after the other in registry
        // order, and the step goes on when the last of them has passed.
        for (const TutorialWaitKind& kind : TutorialWaitKind::All()) {
            if (!action || !kind.isKind(*action))
                continue;
            TutorialWaitContext context{*action, *this, position, count, skipSteps};
            if (kind.beforeGate)
                kind.beforeGate(context);
            // The gate is raised before the action is run again below. If that run, or a listener
            // it triggers, lowers waitForAction, the change counts; raising the gate afterwards
            // would overwrite it and leave the wait standing.
            if (kind.gate)
                waitForAction = true;
            if (kind.startLine)
                Line("{0}", kind.startLine(context));
            else if (!kind.startPhrase.empty())
                Line("Step {0}/{1} - Waiting for {2} with {3} steps skipped", position, count, kind.startPhrase,
                     skipSteps);
            // This is a second run of the action, as step.Execute has already run it once. It goes
            // straight to the action, so the skip rules and the metrics are not applied again. An
            // action whose kind sets this flag has to tolerate being executed twice in a step.
            if (kind.again)
                action->ExecuteImmediate();
            if (kind.afterAgain)
                kind.afterAgain(context);
            // Without a gate the condition alone decides. With one, the condition must hold and
            // waitForAction must have been lowered as well: a condition of true with the flag
            // still raised keeps waiting. The test comes before the first suspension, so a wait
            // that is already satisfied costs no time.
            while (!kind.condition(*action) || (kind.gate && waitForAction)) {
                ++context.polls;
                if (kind.onStillWaiting)
                    kind.onStillWaiting(context);
                // Gives control back between polls. Without it the loop would spin inside one
                // call, and the game could not make the progress being waited for.
                co_await RealSeconds(0);
            }
            if (kind.onPassed)
                kind.onPassed(context);
            else if (!kind.endPhrase.empty())
                Line("Step {0}/{1} - {2} with {3} steps skipped", position, count, kind.endPhrase, skipSteps);
        }
        // The delay starts after the waits have passed, not when the action runs. A step with a
        // delay of 2 and a wait that lasts 5 seconds thus holds the event for about 7.
        if (step.delayAfterAction > 0) {
            Line("⏱️ [ExecuteEvent] Step {0}/{1} - Applying delay of {2} seconds with {3} steps skipped", position,
                 count, step.delayAfterAction, skipSteps);
            co_await Seconds(step.delayAfterAction);
            Line("✅ [ExecuteEvent] Step {0}/{1} - Delay completed with {2} steps skipped", position, count, skipSteps);
        } else {
            // Even without a delay the routine suspends once, so two executed steps do not follow
            // each other within a single resumption.
            co_await RealSeconds(0);
        }
        Line("➡️ [ExecuteEvent] Step {0}/{1} - Moving to NEXT action in '{2}'", position, count, eventName);
    }
}

// ---- The database

void GameplayTutorialsDatabase::OnLoaded() {
    // When the original is edited, the asset is its own runtime database from the start and has
    // its flags cleared here. Otherwise _runtimeDatabase may still be null; the reset then returns
    // at once and the copy is made at the first lookup or start.
    Line("Awake called");
    if (editOriginalDatabase)
        _runtimeDatabase = this;
    ResetAllTutorialStates();
}

int GameplayTutorialsDatabase::InstanceId() const {
    // Derived from the object's address and used in this file for log lines alone. The mask keeps
    // the low 31 bits, so the int is not negative. The value identifies an instance within one run
    // of the program and must not be stored.
    return static_cast<int>(std::hash<const void*>{}(this) & 0x7fffffff);
}

// Chooses the database whose events are played. Calling it again replaces the previous copy and
// invalidates any TutorialEvent pointer into it, which is why the callers here do so only while
// _runtimeDatabase is null. Both paths return true.
bool GameplayTutorialsDatabase::CreateRuntimeDatabase() {
    if (editOriginalDatabase) {
        _runtimeDatabase = this;
        return true;
    }
    // A deep copy: the steps' actions and their flags belong to the copy alone.
    runtimeClone = std::make_unique<GameplayTutorialsDatabase>();
    runtimeClone->name = name;
    // The trip through JSON builds new action objects. An ordinary copy of the categories would
    // share them, since a step holds its action by shared_ptr, and a change made to an action
    // while playing would then reach the original asset.
    runtimeClone->tutorialCategories = FromJsonText<std::vector<TutorialCategory>>(ToJsonText(tutorialCategories));
    runtimeClone->colorScheme = colorScheme;
    // The copy is its own runtime database, so a lookup made on it finds the events directly
    // instead of copying a second time.
    runtimeClone->_runtimeDatabase = runtimeClone.get();
    _runtimeDatabase = runtimeClone.get();
    return true;
}

// Finds an event in the runtime database, ignoring case, and creates that database if there is
// none yet. The pointer refers into the database's own lists and is valid only as long as those
// are not rebuilt. Null is an ordinary answer, meaning that there is no tutorial under this name,
// and callers have to test for it.
TutorialEvent* GameplayTutorialsDatabase::GetTutorialEvent(const std::string& categoryName,
                                                           const std::string& eventName) {
    if (!_runtimeDatabase) {
        Line("Runtime database is not initialized. Attempting to instantiate the runtime database now...");
        if (!CreateRuntimeDatabase()) {
            Line("Failed to instantiate the runtime database.");
            return nullptr;
        }
        Line("Runtime database successfully instantiated during GetTutorialEvent.");
    }
    for (const TutorialCategory& category : _runtimeDatabase->tutorialCategories)
        Line("Category found: {0}", category.categoryName);
    // The search stops at the first category with a matching name, so the events of a later
    // category of the same name are not reached.
    auto category = std::ranges::find_if(_runtimeDatabase->tutorialCategories, [&](const TutorialCategory& c) {
        return SameName(c.categoryName, categoryName);
    });
    if (category == _runtimeDatabase->tutorialCategories.end()) {
        Line("Category '{0}' not found in the tutorial database.", categoryName);
        Line("Category '{0}' not found.", categoryName);
        return nullptr;
    }
    if (category->events.empty()) {
        Line("Events in category '{0}' are null or empty.", categoryName);
        return nullptr;
    }
    for (TutorialEvent& tutorialEvent : category->events) {
        if (SameName(tutorialEvent.eventName, eventName)) {
            Line("Successfully found event '{0}' in category '{1}'.", eventName, categoryName);
            return &tutorialEvent;
        }
    }
    Line("Event '{0}' not found in category '{1}'. Likely doesnt need a tutorial.", eventName, categoryName);
    return nullptr;
}

// Takes one of three routes once the event is found, is neither running nor queued, and has an
// owner: a bypassing request starts at once, a normal one starts if no queue is being processed,
// and any other waits in pendingTutorials. A refused request is logged and dropped, and the caller
// is not told.
void GameplayTutorialsDatabase::StartTutorialEvent(Ref<Component> owner, const std::string& category,
                                                   const std::string& eventName, bool bypassQueue, int32_t skipSteps) {
    Line("🚀 [StartTutorialEvent] ENTRY: category='{0}', event='{1}', bypassQueue={2}, skipSteps={3}", category,
         eventName, bypassQueue, skipSteps);
    Line("🚀 [StartTutorialEvent] Current state: IsProcessingQueue={0}, pendingTutorials.Count={1}", IsProcessingQueue,
         pendingTutorials.size());
    // The database must exist before the reset, which returns early without one. The reset also
    // empties this object's queue and lowers IsProcessingQueue, so it belongs here, before the
    // request is examined.
    if (!_runtimeDatabase) {
        Line("🔄 [StartTutorialEvent] Initializing runtime database in StartTutorialEvent");
        CreateRuntimeDatabase();
        ResetAllTutorialStates();
        Line("✅ [StartTutorialEvent] Runtime database initialized successfully");
    }
    TutorialEvent* tutorialEvent = GetTutorialEvent(category, eventName);
    if (!tutorialEvent) {
        Line("❌ [StartTutorialEvent] Tutorial event '{0}' not found in category '{1}' - EXITING", eventName, category);
        return;
    }
    Line("✅ [StartTutorialEvent] Found tutorial event '{0}' with {1} actions", eventName,
         tutorialEvent->tutorialActions.size());
    // Applies to bypassing requests too: an event that is playing or waiting is not started a
    // second time, as both runs would share the same step objects and flags.
    if (IsTutorialRunningOrQueued(category, eventName)) {
        Line("⏸️ [StartTutorialEvent] Tutorial '{0}' is already running or queued - SKIPPING", eventName);
        return;
    }
    // The routine runs on the owner, so without one there is nothing to play it. The owner also
    // matters later: a queued request whose owner has gone is dropped when its turn comes.
    if (!owner) {
        Line("❌ [StartTutorialEvent] No owner to play tutorial '{0}' on - EXITING", eventName);
        return;
    }
    // Starts without regard to a tutorial that is already playing, so two events can run side by
    // side. IsProcessingQueue is raised first, so normal requests arriving meanwhile are queued.
    if (bypassQueue) {
        Line("⚡ [StartTutorialEvent] Bypassing queue for tutorial event '{0}' - EXECUTING AND PROCESSING QUEUE",
             eventName);
        if (!IsProcessingQueue) {
            LoudLine(
                "🔄 [StartTutorialEvent] SETTING IsProcessingQueue = true (BYPASS MODE) for '{0}' | StackTrace: {1}",
                eventName, "StartTutorialEvent");
            IsProcessingQueue = true;
            LoudLine("✅ [StartTutorialEvent] IsProcessingQueue is now {0} (BYPASS MODE)", IsProcessingQueue);
        }
        owner->StartRoutine(ExecuteBypassedTutorialAndProcessQueue(category, eventName, skipSteps));
        return;
    }
    if (!IsProcessingQueue) {
        Line("🎬 [StartTutorialEvent] Starting queue processing for '{0}'", eventName);
        LoudLine("🔄 [StartTutorialEvent] SETTING IsProcessingQueue = true (NORMAL MODE) for '{0}' | StackTrace: {1}",
                 eventName, "StartTutorialEvent");
        // Raised before the routine starts, so that a step of this very tutorial that asks for
        // another event finds the flag set and has its request queued rather than started in
        // parallel.
        IsProcessingQueue = true;
        LoudLine("✅ [StartTutorialEvent] IsProcessingQueue is now {0} (NORMAL MODE)", IsProcessingQueue);
        if (GameManagerVavuzZevod3::Exists()) {
            const Ref<SceneObject> canvas =
                GameManagerVavuzZevod3::Instance()->GetRegisteredGameObject("CanvasTutorial");
            if (canvas && !canvas->IsActive()) {
                canvas->SetActive(true);
                Line("🎨 [StartTutorialEvent] Activated CanvasTutorial");
            }
        }
        Line("▶️ [StartTutorialEvent] Starting coroutine ExecuteTutorialAndProcessQueue for '{0}'", eventName);
        owner->StartRoutine(ExecuteTutorialAndProcessQueue(category, eventName, skipSteps));
        return;
    }
    Line("📥 [StartTutorialEvent] Tutorial event '{0}' QUEUED - queue is being processed", eventName);
    Line("🔍 [StartTutorialEvent] Queuing to database instance: {0}", InstanceId());
    Line("📥 [StartTutorialEvent] Queue size before adding: {0}", pendingTutorials.size());
    // The names are stored, not the event pointer, and the event is looked up again when its turn
    // comes. Entries are added at the back and taken from the front, so requests play in the order
    // they were made.
    pendingTutorials.push_back({owner, category, eventName, skipSteps});
    Line("📥 [StartTutorialEvent] Queue size after adding: {0}", pendingTutorials.size());
    Line("✅ [StartTutorialEvent] Successfully queued '{0}' in category '{1}'", eventName, category);
}

// Plays one event and sees to it that its flags are cleared however it ends: normally, by an
// exception, or by the routine being destroyed while suspended. An exception from a step is logged
// and goes no further, so the caller's loop can carry on with the next tutorial. The strings are
// taken by value because they must outlive the suspensions.
Routine GameplayTutorialsDatabase::PlayGuarded(std::string category, std::string eventName, bool isQueued,
                                               int32_t skipSteps, std::string routineName) {
    TutorialEvent* tutorialEvent = GetTutorialEvent(category, eventName);
    if (!tutorialEvent)
        co_return;
    // A routine stopped with its owner, or a step that throws, would leave the event marked as playing, and every
    // later start queued for ever.
    bool ended = false;
    // Runs when the coroutine frame is destroyed. The event is looked up by name again instead of
    // through the pointer above, since the database may have been rebuilt while the routine was
    // suspended.
    Finally clear([&] {
        if (ended)
            return;
        if (TutorialEvent* stopped = GetTutorialEvent(category, eventName)) {
            stopped->isExecuting = false;
            stopped->waitForAction = false;
        }
    });
    tutorialEvent->isExecuting = true;
    std::exception_ptr failure;
    try {
        co_await tutorialEvent->ExecuteEvent(isQueued, skipSteps);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Rethrown here merely to tell a std::exception, which has a text to log, from any other
        // thrown type.
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            Log::Error("[{0}] Tutorial '{1}' stopped by an error in a step: {2}", routineName, eventName, error.what());
        } catch (...) {
            Log::Error("[{0}] Tutorial '{1}' stopped by an error in a step", routineName, eventName);
        }
        // ExecuteEvent did not reach its own end, so both flags are lowered here. A raised
        // isExecuting would make StartTutorialEvent refuse this event from then on.
        tutorialEvent->isExecuting = false;
        tutorialEvent->waitForAction = false;
    }
    // Tells the guard above that the flags are settled, so it does not touch an event that may
    // have been started again.
    ended = true;
}

// Plays the requested event as the primary one, then the pending ones until none is left. The
// primary runs with isQueued false, so its steps marked bypassActionIfQueued do execute; for those
// taken from the queue they are skipped.
Routine GameplayTutorialsDatabase::ExecuteTutorialAndProcessQueue(std::string category, std::string eventName,
                                                                  int32_t skipSteps) {
    bool finished = false;
    // Covers a routine that is destroyed while suspended, for instance together with its owner.
    // Without this IsProcessingQueue would stay raised and later normal requests would be queued
    // with nothing left to play them.
    Finally stopped([this, &finished] {
        if (!finished)
            IsProcessingQueue = false;
    });
    Line("🎬 [ExecuteTutorialAndProcessQueue] STARTED: category='{0}', event='{1}', skipSteps={2}", category, eventName,
         skipSteps);
    Line("🔍 [ExecuteTutorialAndProcessQueue] Processing on database instance: {0}", InstanceId());
    Line("📥 [ExecuteTutorialAndProcessQueue] Initial queue state: {0} tutorials in queue", pendingTutorials.size());
    if (TutorialEvent* tutorialEvent = GetTutorialEvent(category, eventName)) {
        Line("▶️ [ExecuteTutorialAndProcessQueue] Starting PRIMARY tutorial event '{0}' from queue with {1} steps "
             "skipped",
             eventName, skipSteps);
        Line("📊 [ExecuteTutorialAndProcessQueue] Tutorial has {0} actions to execute",
             tutorialEvent->tutorialActions.size());
        Line("🔄 [ExecuteTutorialAndProcessQueue] Marked '{0}' as isExecuting=true", eventName);
        co_await PlayGuarded(category, eventName, false, skipSteps, "ExecuteTutorialAndProcessQueue");
        Line("✅ [ExecuteTutorialAndProcessQueue] PRIMARY tutorial '{0}' execution COMPLETED", eventName);
        Line("📥 [ExecuteTutorialAndProcessQueue] Checking queue - {0} tutorials pending", pendingTutorials.size());
        Line("🔍 [ExecuteTutorialAndProcessQueue] Queue details - this database instance: {0}", InstanceId());
        if (pendingTutorials.empty()) {
            Line("❌ [ExecuteTutorialAndProcessQueue] Queue is EMPTY - no tutorials to process");
        } else {
            Line("📋 [ExecuteTutorialAndProcessQueue] Queue contents:");
            for (size_t index = 0; index < pendingTutorials.size(); ++index)
                Line("📋   [{0}] Category: '{1}', Event: '{2}', SkipSteps: {3}", index,
                     pendingTutorials[index].category, pendingTutorials[index].eventName,
                     pendingTutorials[index].skipSteps);
        }
        // The queue is tested again after each tutorial, so requests made while one was playing
        // are handled in the same run.
        while (!pendingTutorials.empty()) {
            // Copied and removed before the await, because the queue can be extended or cleared
            // while the tutorial plays and a reference into it might not survive. From then on the
            // event's isExecuting flag, not the queue, marks it as taken.
            const PendingTutorial next = pendingTutorials.front();
            pendingTutorials.pop_front();
            // Asked for by a scene that has gone since (a session restart): it is not this session's to play.
            if (!next.owner) {
                Line("❌ [ExecuteTutorialAndProcessQueue] Dropping QUEUED tutorial '{0}': the scene that asked for it "
                     "is gone",
                     next.eventName);
                continue;
            }
            Line("🎯 [ExecuteTutorialAndProcessQueue] Processing QUEUED tutorial: category='{0}', event='{1}', "
                 "skipSteps={2}",
                 next.category, next.eventName, next.skipSteps);
            if (TutorialEvent* queued = GetTutorialEvent(next.category, next.eventName)) {
                Line("▶️ [ExecuteTutorialAndProcessQueue] Starting QUEUED tutorial event '{0}' with {1} steps skipped",
                     next.eventName, next.skipSteps);
                Line("📊 [ExecuteTutorialAndProcessQueue] Queued tutorial has {0} actions to execute",
                     queued->tutorialActions.size());
                Line("🔄 [ExecuteTutorialAndProcessQueue] Marked QUEUED '{0}' as isExecuting=true", next.eventName);
                co_await PlayGuarded(next.category, next.eventName, true, next.skipSteps,
                                     "ExecuteTutorialAndProcessQueue");
                Line("✅ [ExecuteTutorialAndProcessQueue] QUEUED tutorial '{0}' execution COMPLETED", next.eventName);
            } else {
                Line("❌ [ExecuteTutorialAndProcessQueue] Could not find QUEUED tutorial '{0}' in category '{1}'",
                     next.eventName, next.category);
            }
            Line("📥 [ExecuteTutorialAndProcessQueue] Queue status after processing: {0} tutorials remaining",
                 pendingTutorials.size());
        }
    } else {
        Line("❌ [ExecuteTutorialAndProcessQueue] Could not find tutorial event '{0}' in category '{1}'", eventName,
             category);
    }
    Line("🏁 [ExecuteTutorialAndProcessQueue] Setting IsProcessingQueue = false");
    // There is no suspension between the last test for an empty queue and this line, so no request
    // can slip in between and be left behind.
    IsProcessingQueue = false;
    // Disarms the guard, which would otherwise lower the flag once more when the frame is
    // destroyed, possibly after a new run has raised it.
    finished = true;
    Line("✅ [ExecuteTutorialAndProcessQueue] Tutorial queue processing COMPLETED for '{0}'", eventName);
    Line("🔍 [ExecuteTutorialAndProcessQueue] Final state - database instance: {0}, final queue size: {1}",
         InstanceId(), pendingTutorials.size());
}

// Differs from the normal routine in how the first event is played: it also runs with isQueued
// true. Both routines take from the same pendingTutorials, so a pending entry is played by
// whichever removes it first.
Routine GameplayTutorialsDatabase::ExecuteBypassedTutorialAndProcessQueue(std::string category, std::string eventName,
                                                                          int32_t skipSteps) {
    bool finished = false;
    Finally stopped([this, &finished] {
        if (!finished)
            IsProcessingQueue = false;
    });
    Line("🚀 [ExecuteBypassedTutorialAndProcessQueue] Starting bypassed tutorial: '{0}' with {1} steps skipped",
         eventName, skipSteps);
    if (!GetTutorialEvent(category, eventName)) {
        Line("❌ [ExecuteBypassedTutorialAndProcessQueue] Could not find bypassed tutorial '{0}' in category '{1}'",
             eventName, category);
    } else {
        Line("▶️ [ExecuteBypassedTutorialAndProcessQueue] Executing bypassed tutorial '{0}'", eventName);
        // With isQueued true, steps marked bypassActionIfQueued are skipped even though this event
        // never stood in the queue.
        co_await PlayGuarded(category, eventName, true, skipSteps, "ExecuteBypassedTutorialAndProcessQueue");
        Line("✅ [ExecuteBypassedTutorialAndProcessQueue] Bypassed tutorial '{0}' COMPLETED", eventName);
        Line("📥 [ExecuteBypassedTutorialAndProcessQueue] Checking queue after bypassed tutorial - {0} tutorials "
             "pending",
             pendingTutorials.size());
        if (pendingTutorials.empty())
            Line("❌ [ExecuteBypassedTutorialAndProcessQueue] No queued tutorials to process");
        else
            Line("🎯 [ExecuteBypassedTutorialAndProcessQueue] Processing {0} queued tutorials",
                 pendingTutorials.size());
        while (!pendingTutorials.empty()) {
            const PendingTutorial next = pendingTutorials.front();
            pendingTutorials.pop_front();
            // Asked for by a scene that has gone since (a session restart): it is not this session's to play.
            if (!next.owner) {
                Line("❌ [ExecuteBypassedTutorialAndProcessQueue] Dropping QUEUED tutorial '{0}': the scene that asked "
                     "for it is gone",
                     next.eventName);
                continue;
            }
            Line("🎯 [ExecuteBypassedTutorialAndProcessQueue] Processing QUEUED tutorial: category='{0}', event='{1}', "
                 "skipSteps={2}",
                 next.category, next.eventName, next.skipSteps);
            if (GetTutorialEvent(next.category, next.eventName)) {
                Line("▶️ [ExecuteBypassedTutorialAndProcessQueue] Starting QUEUED tutorial event '{0}' with {1} steps "
                     "skipped",
                     next.eventName, next.skipSteps);
                co_await PlayGuarded(next.category, next.eventName, true, next.skipSteps,
                                     "ExecuteBypassedTutorialAndProcessQueue");
                Line("✅ [ExecuteBypassedTutorialAndProcessQueue] QUEUED tutorial '{0}' execution COMPLETED",
                     next.eventName);
            } else {
                Line("❌ [ExecuteBypassedTutorialAndProcessQueue] Could not find QUEUED tutorial '{0}' in category "
                     "'{1}'",
                     next.eventName, next.category);
            }
            Line("📥 [ExecuteBypassedTutorialAndProcessQueue] Queue status after processing: {0} tutorials remaining",
                 pendingTutorials.size());
        }
    }
    Line("🏁 [ExecuteBypassedTutorialAndProcessQueue] Setting IsProcessingQueue = false");
    IsProcessingQueue = false;
    finished = true;
    Line("✅ [ExecuteBypassedTutorialAndProcessQueue] Complete - bypassed tutorial and queue processing FINISHED");
}

// An event that is playing is recognised by its flag and one still waiting by its entry in the
// queue. It can create the runtime database as a side effect, through the lookup.
bool GameplayTutorialsDatabase::IsTutorialRunningOrQueued(const std::string& category, const std::string& eventName) {
    if (const TutorialEvent* tutorialEvent = GetTutorialEvent(category, eventName);
        tutorialEvent && tutorialEvent->isExecuting) {
        Line("Tutorial '{0}' is currently running", eventName);
        return true;
    }
    for (const PendingTutorial& pending : pendingTutorials) {
        if (pending.category == category && pending.eventName == eventName) {
            Line("Tutorial '{0}' is already queued", eventName);
            return true;
        }
    }
    return false;
}

// Tints the interface for one category. EndCategoryGUI has to follow, or the colour carries over
// to whatever is drawn next. An index outside the list leaves the colour as it is.
void GameplayTutorialsDatabase::BeginCategoryGUI(int index) {
    if (IsValidIndex(tutorialCategories, index))
        guiColor = tutorialCategories[index].colorScheme.categoryColor;
}

void GameplayTutorialsDatabase::EndCategoryGUI(int) {
    guiColor = Color::White;
}

// Unlike GetTutorialEvent this does not create the runtime database: without one, no event can be
// playing and the answer is false. It checks isExecuting alone, so pending tutorials do not count.
bool GameplayTutorialsDatabase::IsAnyTutorialRunning() {
    if (!_runtimeDatabase) {
        Line("Runtime database is null in IsAnyTutorialRunning");
        return false;
    }
    for (const TutorialCategory& category : _runtimeDatabase->tutorialCategories) {
        for (const TutorialEvent& tutorialEvent : category.events) {
            if (tutorialEvent.isExecuting) {
                Line("Found running tutorial event: {0}", tutorialEvent.eventName);
                return true;
            }
        }
    }
    return false;
}

// Forgets pending requests and lowers the flags of all events. Routines already under way are not
// stopped by this; one held at a gate goes on as soon as its condition is met, because the gate is
// now down.
void GameplayTutorialsDatabase::ResetAllTutorialStates() {
    if (!_runtimeDatabase)
        return;
    IsProcessingQueue = false;
    pendingTutorials.clear();
    for (TutorialCategory& category : _runtimeDatabase->tutorialCategories) {
        for (TutorialEvent& tutorialEvent : category.events) {
            tutorialEvent.waitForAction = false;
            tutorialEvent.isExecuting = false;
        }
    }
    Line("Reset all tutorial states at startup");
}

// Opens the gate of any waiting step. ExecuteEvent still requires the kind's own condition, so
// this alone does not end a wait whose condition is unmet. isExecuting and the queue are left as
// they are.
void GameplayTutorialsDatabase::ResetAllWaitActions() {
    if (!_runtimeDatabase)
        return;
    for (TutorialCategory& category : _runtimeDatabase->tutorialCategories)
        for (TutorialEvent& tutorialEvent : category.events)
            tutorialEvent.waitForAction = false;
}

// Plays an event directly with isQueued false, leaving IsProcessingQueue and pendingTutorials
// alone. An unknown name ends the routine without effect.
Routine GameplayTutorialsDatabase::ExecuteEventInCategory(std::string categoryName, std::string eventName) {
    if (TutorialEvent* tutorialEvent = GetTutorialEvent(categoryName, eventName))
        co_await tutorialEvent->ExecuteEvent(false, 0);
}

// Passes true for isQueued, so steps marked bypassActionIfQueued are left out here as they are for
// a queued tutorial. A null event is accepted and does nothing.
Routine GameplayTutorialsDatabase::ExecuteTutorialImmediately(TutorialEvent* tutorialEvent, int32_t skipSteps) {
    if (!tutorialEvent)
        co_return;
    Line("Executing tutorial event '{0}' immediately (bypassing queue) with {1} steps skipped",
         tutorialEvent->eventName, skipSteps);
    co_await tutorialEvent->ExecuteEvent(true, skipSteps);
}

// Reads this object's own list, not the runtime copy. Names come in the order of first appearance,
// and a repeated one is listed once: A, B, A gives A, B.
std::vector<std::string> GameplayTutorialsDatabase::GetAllCategoryNames() const {
    std::vector<std::string> names;
    for (const TutorialCategory& category : tutorialCategories)
        if (!Contains(names, category.categoryName))
            names.push_back(category.categoryName);
    return names;
}

// Collects from all categories with exactly this name, in list order and with repeated event names
// kept. The comparison respects case, whereas GetTutorialEvent ignores it.
std::vector<std::string> GameplayTutorialsDatabase::GetAllStepNames(const std::string& categoryName) const {
    std::vector<std::string> names;
    for (const TutorialCategory& category : tutorialCategories)
        if (category.categoryName == categoryName)
            for (const TutorialEvent& tutorialEvent : category.events)
                names.push_back(tutorialEvent.eventName);
    return names;
}

// The request goes through the game manager, with the category fixed to "Control". Without a
// manager nothing is started.
void GameplayTutorialsDatabase::StartTutorial(const std::string& stepName) {
    if (GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->StartGameplayTutorialHelperMethod("Control", stepName, false, 0);
}

// Starts the tutorials of the player's current level that the account has not yet marked. A key
// serves both as the account flag and as the event name. With keys A and B and the flag of A
// already set, A is passed over, while B has its flag set and is started.
void GameplayTutorialsDatabase::CheckTutorials() {
    constexpr std::string_view Log = "CheckTutorials";
    DebugLogs::Add(Log, "Starting CheckTutorials");
    Tarv::PlayerAccountData& account = Tarv::PlayerAccountData::Instance();
    const int64_t playerLevel = account.wallet.Get(Tarv::BQY::GameCurrencies::PlayerLevel);
    DebugLogs::Add(Log, "Current player level: {0}", playerLevel);
    std::shared_ptr<Tarv::BQY::PlayerLevelData> level;
    // Takes the first entry whose level equals the player's; null entries are passed over. Holding
    // it by shared_ptr keeps the data alive after levels goes out of scope. Without level data the
    // pointer stays null and is treated like a level without tutorials.
    if (auto levels = Tarv::BQY::PlayerAccountLevels::Current()) {
        for (const auto& data : levels->GetPlayerLevels()) {
            if (data && data->playerLevel == playerLevel) {
                level = data;
                break;
            }
        }
    }
    bool found = false;
    if (!level || level->tutorials.empty()) {
        DebugLogs::Add(Log, "No tutorial found for current level");
    } else {
        for (const std::string& key : level->tutorials) {
            DebugLogs::Add(Log, "Found level asset with tutorial - Key: {0}, Save: {1}", key, key);
            if (key.empty())
                continue;
            if (account.GetBool(key)) {
                DebugLogs::Add(Log, "PlayerLevel tutorial {0} already completed", key);
                continue;
            }
            DebugLogs::Add(Log, "Starting PlayerLevel tutorial for level {0}: {1}", playerLevel, key);
            found = true;
            // Written first: the tutorial starts at most once per account, even if it is missing or refused.
            account.SetBool(key, true);
            // Called after the flag has been written, so anything it reads from the account
            // already includes the new value.
            Tarv::UnlockablesDatabase::RecheckAllUnlockables();
            DebugLogs::Add(Log, "Starting iap  + regular tutorial: {0}", key);
            StartTutorial(key);
        }
    }
    // The lock works as a toggle across calls. A call that finds it set clears it, even if
    // tutorials were started just now; otherwise a call that started one sets it. Beginning unset,
    // a call with a new tutorial sets it and the next call clears it again.
    if (GameManagerVavuzZevod3::Exists()) {
        const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Instance();
        if (manager->NoObjectivesPopupLock) {
            DebugLogs::Add(Log, "NoObjectivesPopupLock was true, setting to false");
            manager->NoObjectivesPopupLock = false;
        } else if (found) {
            DebugLogs::Add(Log, "Found tutorials, setting NoObjectivesPopupLock to true");
            manager->NoObjectivesPopupLock = true;
        }
    }
    DebugLogs::Add(Log, "Finished CheckTutorials");
}

} // namespace Game::Tutorials

// Matches the listed images and objects to the state of one "Control" tutorial: off while it is
// running, on when it is not. This happens at the moment of enabling; a tutorial that starts or
// ends later changes nothing until the component is enabled again.
void CheckGameplayTutorialsDatabaseOnEnable::OnEnable() {
    if (!GameManagerVavuzZevod3::Exists())
        return;
    const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Instance();
    // In turn-based mode the lists are left untouched.
    if (manager->GetMatchingMechanics() == GameManagerVavuzZevod3::MatchingMechanics::TurnBased)
        return;
    // A missing database or an unknown event name gives null, which counts as not running, so the
    // listed objects are switched on. The lookup may create the runtime database if it does not
    // exist yet.
    const Game::Tutorials::TutorialEvent* tutorialEvent =
        manager->gameplayTutorialsDatabase
            ? manager->gameplayTutorialsDatabase->GetTutorialEvent("Control", tutorialEventName)
            : nullptr;
    const bool running = tutorialEvent && tutorialEvent->isExecuting;
    Log::Info("🎓 CheckGameplayTutorialsDatabaseOnEnable: OnEnable called{0}", sceneObject->name);
    Log::Info("🎓 CheckGameplayTutorialsDatabaseOnEnable: Tutorial '{0}' - Running: {1}, Waiting: {2}",
              tutorialEventName, running, tutorialEvent && tutorialEvent->waitForAction);
    Log::Info(running
                  ? "🎓 CheckGameplayTutorialsDatabaseOnEnable: Tutorial is running, disabling images and game objects"
                  : "🎓 CheckGameplayTutorialsDatabaseOnEnable: Tutorial is not running, keeping GameObject active");
    // The state is set in both directions: an image that was disabled beforehand is enabled when
    // the tutorial is not running. Empty entries in either list are passed over.
    for (const Ref<Image>& image : imagesToDisable)
        if (image)
            image->SetEnabled(!running);
    for (const Ref<SceneObject>& object : gameObjectsToDisable)
        if (object)
            object->SetActive(!running);
}
