/*
 * Decides when a tutorial sequence starts and what follows when it ends. Menu states, changes to
 * saved strings and named triggers are each noted in NowTriggering, and TryStartTutorial then asks
 * the database for the best sequence to start. It refuses while a keyed sequence or a deep link
 * sequence is running. When a sequence ends, its save key is set, its metrics are sent and the
 * next one may be chained. A menu state can also fire a retrigger rule, which rebroadcasts another
 * menu machine and clears saved properties.
 */
#include "game/tutorials/tutorial_manager.h"

#include "engine/scene/register.h"
#include "game/account/player_account_data.h"
#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "game/menus/prefab_state_machine.h"
#include "game/online/experimentation_manager.h"
#include "game/tutorials/deeplinks.h"
#include "game/tutorials/masks.h"
#include "game/tutorials/narration.h"
#include "game/tutorials/unlockables_database.h"

namespace Tarv {

REGISTER_COMPONENT(TutorialManager);
REGISTER_CALLABLE(TutorialManager, ManualTryStartTutorial);
REGISTER_CALLABLE(TutorialManager, OnMainMenuReady);
REGISTER_CALLABLE(TutorialManager, CheatForceDone);
REGISTER_CALLABLE(TutorialManager, CheatForceAllDone);

namespace {
constexpr std::string_view Category = "Tutorial";
}

// Logs the missing asset and still returns null, so callers must test the result. The two getters
// below work in the same way.
Ref<TutorialDatabase> TutorialManager::TutorialData() const {
    if (!tutorialData)
        Log::Error("TutorialDatabase is not assigned in the inspector.");
    return tutorialData;
}

Ref<UnlockablesDatabase> TutorialManager::UnlockablesData() const {
    if (!unlockablesData)
        Log::Error("UnlockablesDatabase is not assigned in the inspector.");
    return unlockablesData;
}

Ref<NarrationDatabase> TutorialManager::NarrationData() const {
    if (!narrationData)
        Log::Error("NarrationDatabase is not assigned in the inspector.");
    return narrationData;
}

void TutorialManager::Awake() {
    SequenceRunner::Awake();
    // Subscribes for strings only, so saved values of other types do not reach
    // OnPersistentDataChange.
    PersistentData::Instance().Subscribe<std::string>(this);
    GlobalEvents& events = GlobalEvents::Instance();
    events.onPrefabStateReady.Add(
        this, [this](const std::string& state, Ref<SceneObject> object) { OnPrefabStateReady(state, object); });
    events.onTutorialTrigger.Add(this, [this](const std::string& trigger) { OnTutorialTrigger(trigger); });
    DebugLogs::Add(Category, "Init");
}

void TutorialManager::OnDestroy() {
    // Unsubscribes before the base class tears down, so a late data change cannot try to start a
    // sequence on a runner that is going away.
    PersistentData::Instance().Unsubscribe<std::string>(this);
    SequenceRunner::OnDestroy();
}

void TutorialManager::LogLine(const std::string& line) {
    DebugLogs::Add(Category, line, DebugLogs::ShouldLogToCrashReporter::UseDefault);
}

void TutorialManager::OnSequenceStarted() {
    LogLine("<Sequence Start> " + (CurrentSequence ? CurrentSequence->Key() : std::string()));
}

void TutorialManager::OnSequenceEnding(std::shared_ptr<ScriptableSequence> lastSequence) {
    LogLine("Done Sequence " + lastSequence->Key());
    // Save key, metrics and chaining belong to TutorialSequence. Another kind of sequence is only
    // logged.
    const auto sequence = std::dynamic_pointer_cast<TutorialSequence>(lastSequence);
    if (!sequence)
        return;
    // Marked as done before any chaining below, so the next pick already finds this sequence
    // finished.
    if (sequence->HasSaveKey())
        PlayerAccountData::Instance().SetBool(sequence->SaveKey(), true);
    if (sequence->SendMetricsOnDone)
        GlobalEvents::Instance().onUIEvent.Invoke({"Tutorial", sequence->MetricsKey(), "Trigger"});
    // A named sequence takes precedence. If a prefab state event is set as well, it is ignored,
    // even when the named start fails.
    if (!sequence->ChainStartTutorial.empty()) {
        LogLine("Trying to Chain Next Sequence " + sequence->ChainStartTutorial);
        if (!TryStartTutorial(sequence->ChainStartTutorial, nullptr))
            LogLine("<ERROR> Chaining failed");
    } else if (!sequence->ChainStartWithPrefabStateMachineEvent.empty()) {
        LogLine("Trying to Chain As If Prefab State Occurred " + sequence->ChainStartWithPrefabStateMachineEvent);
        NowTriggering.LatestPrefabState = sequence->ChainStartWithPrefabStateMachineEvent;
        TryStartTutorial("", nullptr);
    }
}

std::shared_ptr<TutorialSequence> TutorialManager::TryStartTutorial(const std::string& chainedStart,
                                                                    const std::function<void()>& onTutorialStarting) {
    // A current sequence with an empty key does not block a start. For chaining from
    // OnSequenceEnding to succeed, the ending sequence must no longer count as current here.
    if (CurrentSequence && !CurrentSequence->Key().empty())
        return nullptr;
    if (DeeplinkManager::Exists() && DeeplinkManager::Instance()->CurrentSequence)
        return nullptr;
    const Ref<TutorialDatabase> database = TutorialData();
    if (!database)
        return nullptr;
    std::shared_ptr<TutorialSequence> sequence =
        database->PickBestTutorialToStart(ExperimentationManager::Instance().Get(), NowTriggering, chainedStart);
    if (sequence) {
        // The callback runs only once a sequence has been picked, and before its first step, so
        // the caller can prepare for it.
        if (onTutorialStarting)
            onTutorialStarting();
        StartSequence(sequence);
    }
    return sequence;
}

void TutorialManager::OnMainMenuReady() {
    // Sets the state directly and does not go through OnPrefabStateReady, so no retrigger rule
    // fires for it.
    NowTriggering.LatestPrefabState = "MAINMENU";
    TryStartTutorial("", nullptr);
}

void TutorialManager::OnPersistentDataChange(const PersistentDataNode<std::string>& node) {
    // Key and value are stored together for the pick. The last menu state and trigger stay as they
    // were, so they still count beside the new data.
    NowTriggering.LastPersistentKey = node.Key;
    NowTriggering.LastPersistentData = node.Data;
    TryStartTutorial("", nullptr);
}

void TutorialManager::OnTutorialTrigger(const std::string& triggerEnum) {
    NowTriggering.LatestTutorialTriggerEnum = triggerEnum;
    // The older menu state is dropped, so the pick cannot match on a screen that came before this
    // trigger. OnPrefabStateReady does the reverse with the trigger.
    NowTriggering.LatestPrefabState.clear();
    // A running sequence is updated first. If it still has a key afterwards, the start below is
    // refused.
    UpdateSequence(false);
    TryStartTutorial("", nullptr);
}

void TutorialManager::OnPrefabStateReady(const std::string& state, Ref<SceneObject>) {
    LogLine("Menu State Received: " + state);
    // A rule whose machine stands in the state that fired it would rebroadcast into itself without end.
    if (Contains(statesBeingHandled, state))
        return;
    statesBeingHandled.push_back(state);
    // Removes the state however the function is left. Taking the last entry is right because
    // nested calls finish in reverse order: if A rebroadcasts B, the list is A, B, and B goes
    // first.
    Finally handled([this] { statesBeingHandled.pop_back(); });

    const Ref<TutorialDatabase> database = TutorialData();
    const StateMachineRetrigger* retrigger = database ? database->HasRetrigger(state) : nullptr;
    // The rule is copied: a rebroadcast may reach code that changes the database.
    const std::optional<StateMachineRetrigger> rule =
        retrigger ? std::optional<StateMachineRetrigger>(*retrigger) : std::nullopt;
    if (rule && !rule->RetriggerStateMachineByName.empty()) {
        if (const Ref<PrefabStateMachine> machine =
                PrefabStateMachineManager::Instance().GetStateMachine(rule->RetriggerStateMachineByName)) {
            LogLine("Retrigger from state " + state);
            machine->RebroadcastCurrentState();
        } else {
            LogLine("Failed retrigger from state " + state + " as unable to find PrefabStateMachine " +
                    rule->RetriggerStateMachineByName);
        }
    }
    // Written after the rebroadcast, because a nested call sets the same fields. If A's rule
    // rebroadcasts B, the state is B for a while and ends as A.
    NowTriggering.LatestPrefabState = state;
    NowTriggering.LatestTutorialTriggerEnum.clear();
    UpdateSequence(false);
    const std::shared_ptr<TutorialSequence> started = TryStartTutorial("", nullptr);
    // Runs even when no sequence was started, so started may be null.
    if (rule)
        DoRetriggerActions(*rule, started.get());
}

void TutorialManager::DoRetriggerActions(const StateMachineRetrigger& retrigger, const TutorialSequence* started) {
    const std::string name = started ? started->Key() : "";
    // When the sequence that started is on the ignore list, the properties keep their values.
    if (Contains(retrigger.Actions.TutorialsToIgnore, name))
        return;
    LogLine("DoRetriggerActions on [" + name + "] retrigger key " + retrigger.OnStateMachineEvent);
    for (const std::string& property : retrigger.Actions.PropertiesToClear) {
        // Blank entries are skipped, so no reset is asked for with an empty key.
        if (property.empty())
            continue;
        LogLine("Doing Property Clear " + property);
        PlayerAccountData::Instance().ResetProperty(property);
    }
}

void TutorialManager::OnMaskedButtonClicked(Ref<IButtonWrapper>) {
    // A click with no wait in place is dropped quietly. A click during a wait for something else
    // is logged, and that wait is left unchanged.
    if (!CurrentSequenceWaitingFor)
        return;
    if (CurrentSequenceWaitingFor->ButtonPress)
        CurrentSequenceWaitingFor->ButtonPress = false;
    else
        LogLine("<ERROR> Received a masked button trigger when we weren't waiting for one");
}

// Starts the sequence directly, past the database's choice and the checks in TryStartTutorial,
// even while another one is running.
void TutorialManager::CheatStart(const std::string& tutorialID) {
    if (const Ref<TutorialDatabase> database = TutorialData())
        if (const std::shared_ptr<TutorialSequence> sequence = database->Find(tutorialID))
            StartSequence(sequence);
}

void TutorialManager::CheatForceDone() {
    SequenceDone();
    // Narration and mask are held by their own managers, so each is cleared here to keep it from
    // staying on screen after the forced end.
    NarrationManager::Instance().Clear();
    if (MaskManager::Exists())
        MaskManager::Instance()->Clear();
}

void TutorialManager::CheatForceAllDone() {
    if (const Ref<TutorialDatabase> database = TutorialData())
        for (const std::shared_ptr<TutorialSequence>& sequence : database->Elements)
            if (sequence)
                sequence->CheatForceDone();
}

} // namespace Tarv
