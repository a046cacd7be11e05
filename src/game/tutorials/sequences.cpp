/*
 * Decides which tutorial starts next and supplies the step and condition logic that the sequence
 * runner relies on. The picker walks the database's sequences, rejects those that are done,
 * switched off, not ready or failing a condition, and returns the one with the highest priority.
 * Readiness comes from the first node, compared with the latest triggers; completion comes from an
 * account flag or a game hook. Conditions are looked up by name in a registry filled from classes
 * declared beforehand, so a declaration must precede the manager's construction to be included.
 */
#include "game/tutorials/sequences.h"

#include "engine/scene/register.h"
#include "game/account/player_account_data.h"
#include "game/core/debug_logs.h"
#include "game/online/experimentation_manager.h"
#include "game/tutorials/tutorial_manager.h"
#include "game/tutorials/unlockables_database.h"

namespace Tarv {

REGISTER_ASSET(TutorialDatabase);

// ---- Nodes

bool TutorialNode::IsReady(const CurrentSequenceTriggers& triggers) const {
    switch (Trigger) {
    case TriggerType::Immediate: return true;
    case TriggerType::PrefabStateMachineEvent:
        // An unset key never matches; without this test it would equal a latest state that is
        // still empty.
        return !TriggerOnPrefabStateMachineEvent.stateKey.empty() &&
               TriggerOnPrefabStateMachineEvent.stateKey == triggers.LatestPrefabState;
    case TriggerType::TriggerEnum: return TriggerEnum == triggers.LatestTutorialTriggerEnum;
    }
    return false;
}

std::optional<TutorialStepWaitingFor> TutorialNode::Start() const {
    // The runner takes an empty result as a finished step and goes straight on to the next node.
    if (!Action)
        return std::nullopt;
    return Action->Execute();
}

std::string TutorialNode::Label() const {
    if (!Action)
        return "Select Action";
    // Applied to a reference to a polymorphic type, typeid yields the concrete action class rather
    // than the interface.
    const ITutorialAction& action = *Action;
    std::string name = SimpleTypeName(typeid(action));
    if (const size_t at = name.rfind("Action"); at != std::string::npos)
        name.erase(at, 6);
    std::string label;
    // A space goes before each capital except the first, so "ShowPopupAction" becomes "Show
    // Popup", while a run of capitals is split too: "OpenURLAction" becomes "Open U R L".
    for (size_t index = 0; index < name.size(); ++index) {
        if (index > 0 && std::isupper(static_cast<unsigned char>(name[index])))
            label += ' ';
        label += name[index];
    }
    return label;
}

// ---- Sequences

bool ScriptableSequence::CanDeeplink() const {
    const auto isUnlocked = [](const std::string& key) { return UnlockablesDatabase::IsUnlocked(key); };
    const auto holds = [](const std::string& name) {
        // An unknown name counts as failed. No chain and no sequence are passed, so a condition
        // used for deep links must cope with a null sequence.
        ITutorialCondition* condition = TutorialConditionManager::Instance().GetCondition(name);
        std::string reason;
        return condition && TutorialConditionManager::Test(*condition, "", nullptr, reason);
    };
    // Empty lists pass, and the conditions are not tested once an unlock is missing.
    return std::ranges::all_of(UnlocksRequired, isUnlocked) && std::ranges::all_of(Conditions, holds);
}

TutorialSequence::TutorialSequence() {
    // The default hook is the level check, and game code may replace it. It captures this object's
    // address, so it tests this very object and must not outlive it.
    GameCanStart = [this](std::string& log) { return Zevod_CanStart(log); };
}

std::string TutorialSequence::SaveKey() const {
    // With a blank `SaveKeyOnDone` this would be the bare prefix, shared by all such sequences,
    // which is why callers ask HasSaveKey first.
    return TutorialManager::SaveFlagPrefix + SaveKeyOnDone;
}

bool TutorialSequence::HasSaveKey() const {
    // A key of nothing but whitespace counts as none. The unsigned char parameter matters because
    // isspace is undefined for negative values.
    return std::ranges::any_of(SaveKeyOnDone, [](unsigned char c) { return !std::isspace(c); });
}

bool TutorialSequence::IsDone(std::string& reasonLog) const {
    // A set flag settles the matter; an unset one does not, as the game hook may still report the
    // tutorial done.
    if (HasSaveKey()) {
        reasonLog += "SaveKey exists: [" + SaveKey() + "]\n";
        if (PlayerAccountData::Instance().GetBool(SaveKey())) {
            reasonLog += "Tutorial is done: SaveKey indicates completion.\n";
            return true;
        }
    }
    if (GameIsDone)
        return GameIsDone(reasonLog);
    reasonLog += "Tutorial is not done: No SaveKey and no game-specific criteria met.\n";
    return false;
}

bool TutorialSequence::CanStart(std::string& decisionLog) const {
    decisionLog += "Core CanStart logic executed.\n";
    return !GameCanStart || GameCanStart(decisionLog);
}

bool TutorialSequence::Zevod_CanStart(std::string& decisionLog) const {
    const int64_t sagaLevel = PlayerAccountData::Instance().wallet.Get(BQY::GameCurrencies::SagaLevel);
    // The lower bound is inclusive and the upper one exclusive, and a negative bound is off. With
    // 5 and 8, levels 5, 6 and 7 pass, while 4 and 8 fail.
    if (AtSagaLevel >= 0 && sagaLevel < AtSagaLevel) {
        decisionLog += Format("Failed: Saga level {0} is below required level {1}.\n", sagaLevel, AtSagaLevel);
        return false;
    }
    if (BeforeSagaLevel >= 0 && sagaLevel >= BeforeSagaLevel) {
        decisionLog +=
            Format("Failed: Saga level {0} is above or equal to before level {1}.\n", sagaLevel, BeforeSagaLevel);
        return false;
    }
    return true;
}

bool TutorialSequence::DoesUnlock(const std::string& unlockKey) const {
    return Contains(Unlocks, unlockKey) || Contains(UnlocksOnStart, unlockKey);
}

bool TutorialSequence::IsRunning() const {
    // Compares identity, not keys. Existence is checked first because this can be asked while
    // there is no manager.
    return TutorialManager::Exists() && TutorialManager::Instance()->CurrentSequence.get() == this;
}

void TutorialSequence::CheatForceDone() const {
    // Without a save key this does nothing, since there is no flag to set.
    if (HasSaveKey())
        PlayerAccountData::Instance().SetBool(SaveKey(), true);
}

// ---- The database

const StateMachineRetrigger* TutorialDatabase::HasRetrigger(const std::string& incomingEvent) const {
    for (const StateMachineRetrigger& retrigger : Retriggers) {
        // The result points into `Retriggers`, so it must not be kept across a change to that
        // list.
        if (retrigger.OnStateMachineEvent == incomingEvent)
            return &retrigger;
    }
    return nullptr;
}

std::shared_ptr<TutorialSequence>
TutorialDatabase::PickBestTutorialToStart(ExperimentationManager* experimentationManager,
                                          const CurrentSequenceTriggers& triggers,
                                          const std::string& chainedStart) const {
    std::string log = "Validity Log\n";
    const auto line = [&log](const std::string& text) { log += text + "\n"; };
    if (chainedStart.empty())
        line("Last Prefab State: " + triggers.LatestPrefabState +
             "   Last Persistent Key: " + triggers.LastPersistentKey);
    else
        line("Start Chain: " + chainedStart);

    std::vector<std::shared_ptr<TutorialSequence>> candidates;
    for (const std::shared_ptr<TutorialSequence>& sequence : Elements) {
        if (!sequence)
            continue;
        // A failed test mostly clears this flag instead of skipping ahead, so that the log gathers
        // further reasons for the same sequence.
        bool valid = true;
        line("\n<Sequence> " + sequence->Key());
        if (!chainedStart.empty() && sequence->Key() != chainedStart) {
            line("Invalid - Not Chained Target");
            valid = false;
        }
        if (sequence->Disabled) {
            line("Invalid - Disabled");
            valid = false;
        }
        if (sequence->IsDone(log))
            valid = false;
        if (sequence->ToggleTest && !sequence->ToggleTest->Evaluate(experimentationManager)) {
            line("Invalid - Feature toggles do not meet required conditions.");
            valid = false;
        }
        // Has to leave here, because the readiness test below reads the first node.
        if (sequence->Sequence.empty()) {
            line("Invalid - Sequence empty");
            continue;
        }
        // A chained start does not bypass this: its target's first node must be ready as well.
        if (valid && !sequence->Sequence.front().IsReady(triggers)) {
            line("Invalid - Sequence step #0 not ready (likely not the right menu state to trigger)");
            continue;
        }
        for (const std::string& name : sequence->Conditions) {
            std::string reason;
            if (TutorialConditionManager::Instance().Test(name, chainedStart, sequence.get(), reason)) {
                line("Condition " + name + " true");
            } else {
                line("Invalid - Condition " + name + " false (" + reason + ")");
                valid = false;
            }
        }
        // CanStart comes first so that its reasons reach the log even for a sequence already
        // rejected.
        if (sequence->CanStart(log) && valid) {
            candidates.push_back(sequence);
            line("Valid");
        }
    }
    if (candidates.empty()) {
        line("\nNo ready sequences");
        DebugLogs::Set("TUTORIAL_DECISIONS", log);
        return nullptr;
    }
    // Highest priority first, and the stable sort lets database order break ties: with priorities
    // 1, 5, 5 the earlier of the two fives wins.
    std::ranges::stable_sort(candidates, std::greater{}, &TutorialSequence::Priority);
    line("\nBest is " + candidates.front()->Key());
    DebugLogs::Set("TUTORIAL_DECISIONS", log);
    return candidates.front();
}

// ---- Conditions

namespace {

struct DeclaredCondition {
    std::string ns;
    TutorialConditionManager::Factory factory;
};

std::vector<DeclaredCondition>& DeclaredConditions() {
    // A function-local static is built on first use, so declarations made during static
    // initialization work whatever order the source files are initialized in.
    static std::vector<DeclaredCondition> declared;
    return declared;
}

} // namespace

bool TutorialConditionManager::DeclareConditionClass(const std::string& ns, Factory factory) {
    DeclaredConditions().push_back({ns, std::move(factory)});
    return true;
}

TutorialConditionManager::TutorialConditionManager() {
    Log::Info("Initializing Conditions");
    for (const DeclaredCondition& declared : DeclaredConditions()) {
        // An empty namespace is always accepted; others are instantiated only if the account data
        // recognizes them.
        if (declared.ns.empty() || PlayerAccountData::IsValidNamespace(declared.ns))
            RegisterCondition(declared.factory());
    }
}

void TutorialConditionManager::RegisterCondition(std::shared_ptr<ITutorialCondition> condition) {
    // Read before the pointer is moved into the map, since the name serves as the key.
    const ConditionInfoAttribute* info = condition ? condition->Info() : nullptr;
    if (!info)
        return;
    if (!conditions.try_emplace(info->Name, std::move(condition)).second)
        Log::Warning("Condition already registered: {0}", info->Name);
}

ITutorialCondition* TutorialConditionManager::GetCondition(const std::string& name) const {
    if (const auto* condition = conditions.TryGet(name))
        return condition->get();
    std::string known;
    for (const std::string& registered : conditions.Keys())
        known += "\n- Name: " + registered;
    Log::Warning("Condition with name [{0}] not registered.\nRegistered conditions:{1}", name, known);
    return nullptr;
}

bool TutorialConditionManager::Test(const std::string& conditionName, const std::string& chainedSequence,
                                    const TutorialSequence* sequence, std::string& reason) const {
    // Unlike GetCondition, an unknown name is reported through `reason` and logs no warning.
    const auto* condition = conditions.TryGet(conditionName);
    if (!condition) {
        reason = "Condition not found";
        return false;
    }
    return Test(**condition, chainedSequence, sequence, reason);
}

bool TutorialConditionManager::Test(ITutorialCondition& condition, const std::string& chainedSequence,
                                    const TutorialSequence* sequence, std::string& reason) {
    // Callers may reuse the string, so text from an earlier test must not survive into this one.
    reason.clear();
    return condition.TestCondition(chainedSequence, sequence, reason);
}

std::vector<std::string> TutorialConditionManager::GetAllConditions() {
    std::vector<std::string> names;
    for (const DeclaredCondition& declared : DeclaredConditions()) {
        // Builds a temporary instance just to read its name. No namespace filter applies, so names
        // the registry left out can appear, and duplicates are repeated.
        if (const std::shared_ptr<ITutorialCondition> condition = declared.factory(); condition && condition->Info())
            names.push_back(condition->Info()->Name);
    }
    return names;
}

} // namespace Tarv
