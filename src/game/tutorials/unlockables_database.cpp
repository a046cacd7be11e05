/*
 * Decides whether a feature key is open by asking the registered checkers, and spreads each change
 * to the account, the event and the adaptors. `IsUnlocked` and the manual calls meet in
 * `UpdateUnlockables`, which compares the result with the last announced state and stops if it is
 * the same. Checkers, listeners and adaptors may call back in here, so lists are copied before use
 * and a flag stops nested rechecks. Nothing locks the shared registry, so calls must not overlap
 * between threads.
 */
#include "game/tutorials/unlockables_database.h"

#include "game/account/player_account_data.h"
#include "game/core/auto_load.h"
#include "game/tutorials/tutorial_manager.h"
#include "game/tutorials/unlockable_adaptors.h"

#include <algorithm>
#include <array>
#include <span>

namespace Tarv {
namespace {

using Adaptors = std::vector<Ref<AdaptorUnlockable>>;

/// What outlasts scenes, and exists before the asset has loaded.
struct Registry {
    std::vector<Ref<IUnlockChecker>> gameUnlockCheckers;
    // A key stays after its last adaptor has gone, with an empty list, and is still rechecked.
    OrderedMap<std::string, Adaptors> registeredUnlockables;
    // The last state announced for each key, used to spot changes; `IsUnlocked` does not answer
    // from it.
    std::unordered_map<std::string, bool> _unlockStates;
    std::unordered_map<std::string, std::string> _normalizedKeyCache;
    bool _isRecheckingUnlockables = false;
};

// Built on first use, so code that runs during static initialization can already register here.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// Both are copies, since whoever is called may register or unregister.
std::vector<Ref<IUnlockChecker>> LiveCheckers() {
    RemoveIf(TheRegistry().gameUnlockCheckers, [](const Ref<IUnlockChecker>& checker) { return !checker; });
    return TheRegistry().gameUnlockCheckers;
}

/// Whether any live checker passes `test`, asked of a copy of the list as `LiveCheckers` gives; the copy stays on the
/// stack while there are few checkers, as every unlock check asks them.
template <class Test>
bool AnyLiveChecker(const Test& test) {
    RemoveIf(TheRegistry().gameUnlockCheckers, [](const Ref<IUnlockChecker>& checker) { return !checker; });
    const std::vector<Ref<IUnlockChecker>>& checkers = TheRegistry().gameUnlockCheckers;
    constexpr size_t Few = 8;
    if (checkers.size() > Few)
        return std::ranges::any_of(std::vector(checkers), test);
    std::array<Ref<IUnlockChecker>, Few> copy;
    std::ranges::copy(checkers, copy.begin());
    // The span ends at the real count: three checkers fill slots 0 to 2, and the five empty ones
    // are not asked. With no checkers the answer is false.
    return std::ranges::any_of(std::span(copy.data(), checkers.size()), test);
}

Adaptors AdaptorsOf(const std::string& unlockKey) {
    const Adaptors* adaptors = TheRegistry().registeredUnlockables.TryGet(unlockKey);
    return adaptors ? *adaptors : Adaptors();
}

// Skips the adaptors' own tutorial check, so a push lands even while a tutorial runs. An adaptor
// destroyed by an earlier one's update reads as null in the copy.
void PushToAdaptors(const std::string& unlockKey, bool isUnlocked) {
    for (const Ref<AdaptorUnlockable>& adaptor : AdaptorsOf(unlockKey)) {
        if (adaptor)
            adaptor->UpdateUnlockStateNow(isUnlocked);
    }
}

std::string PropertyOf(const std::string& unlockKey) {
    return UnlockablesDatabase::UnlockKeyPrefix + unlockKey;
}

template <class T>
std::string TypeNameOf(const T& object) {
    return SimpleTypeName(typeid(object));
}

std::string CheckerLines() {
    std::string lines;
    for (const Ref<IUnlockChecker>& checker : LiveCheckers())
        lines += Format("  - {0}\n", TypeNameOf(*checker));
    return lines;
}

} // namespace

AUTO_LOAD_SINGLETON(UnlockablesDatabase, 17);

Event<const std::string&, bool> UnlockablesDatabase::OnUnlockStateChanged;

// Asking is not a plain read: a changed answer writes an unlock to the account, raises the event
// and updates adaptors before this returns. The empty key leaves before that and is not announced.
bool UnlockablesDatabase::IsUnlocked(const std::string& unlockKey, std::string* logBuilder) {
    const auto note = [logBuilder](std::string_view text) {
        if (logBuilder)
            *logBuilder += text;
    };
    if (unlockKey.empty()) {
        note("Empty Unlock Key");
        return true;
    }

    note("FRESH EVAL: ");
    bool isUnlocked = false;
    if (KeyExists(unlockKey)) {
        // A copy, since a checker that clears the caches would leave a reference into them
        // dangling.
        const std::string normalizedKey = Normalize(unlockKey);
        isUnlocked = AnyLiveChecker([&](const Ref<IUnlockChecker>& checker) {
            return checker->CheckUnlock(unlockKey, normalizedKey, logBuilder);
        });
        note(isUnlocked ? "UNLOCKED" : "LOCKED (no checker returned true)");
    } else {
        const std::string problem = Format("No unlockable exists in UnlockablesDatabase with key [{0}]", unlockKey);
        note(problem);
        Log::Error("UnlockablesDatabase: {0}", problem);
    }
    UpdateUnlockables(unlockKey, isUnlocked);
    return isUnlocked;
}

// Compares the key exactly, not normalized. Until the asset has loaded this is false, so keys are
// reported as locked.
bool UnlockablesDatabase::KeyExists(const std::string& unlockKey) {
    // The elements' own keys, read in place: asked for each feature's state, often many times a frame.
    return Exists() && std::ranges::any_of(Instance()->Elements, [&unlockKey](const ElementPointer& element) {
               return element->key == unlockKey;
           });
}

void UnlockablesDatabase::UpdateUnlockables(const std::string& unlockKey, bool isUnlocked) {
    // For a new key, false is announced, a second false stops here, and a later true is written to
    // the account and announced. A lock is not written, so `ManuallyLock` stores its own false.
    auto& announced = TheRegistry()._unlockStates;
    if (const auto last = announced.find(unlockKey); last != announced.end() && last->second == isUnlocked)
        return;

    // This starts a recheck, which can come back here for the same key.
    if (isUnlocked)
        PlayerAccountData::Instance().SetBool(PropertyOf(unlockKey), true);
    // Looked up again, as a nested call may have inserted keys and invalidated `last`. Stored
    // before the event, so a listener that asks for the same key and gets the same answer stops at
    // the check above.
    announced[unlockKey] = isUnlocked;
    OnUnlockStateChanged.Invoke(unlockKey, isUnlocked);
    PushToAdaptors(unlockKey, isUnlocked);
}

void UnlockablesDatabase::RegisterUnlockChecker(Ref<IUnlockChecker> checker) {
    if (Contains(TheRegistry().gameUnlockCheckers, checker))
        return Log::Error("Unlock checker {0} already registered", TypeNameOf(*checker));
    TheRegistry().gameUnlockCheckers.push_back(checker);
}

void UnlockablesDatabase::UnregisterUnlockChecker(Ref<IUnlockChecker> checker) {
    RemoveFirst(TheRegistry().gameUnlockCheckers, checker);
}

void UnlockablesDatabase::RegisterUnlockable(Ref<AdaptorUnlockable> unlockable) {
    Adaptors& adaptors = TheRegistry().registeredUnlockables[unlockable->UnlockableKey];
    if (!Contains(adaptors, unlockable))
        adaptors.push_back(unlockable);
    // Asked after the adaptor is listed, so a change found now reaches the key's other adaptors
    // too. A repeated registration also gets the state.
    unlockable->UpdateUnlockStateNow(IsUnlocked(unlockable->UnlockableKey));
}

// Finds the list by the adaptor's present key, which must therefore not change while it is
// registered.
void UnlockablesDatabase::UnregisterUnlockable(Ref<AdaptorUnlockable> unlockable) {
    if (Adaptors* adaptors = TheRegistry().registeredUnlockables.TryGet(unlockable->UnlockableKey))
        RemoveFirst(*adaptors, unlockable);
}

void UnlockablesDatabase::RecheckAllUnlockables() {
    Registry& registry = TheRegistry();
    if (registry._isRecheckingUnlockables)
        return Log::Warning("RecheckAllUnlockables called recursively - ignoring subsequent call");

    registry._isRecheckingUnlockables = true;
    // Clears the flag on an exception too; left set, it would turn away later rechecks.
    const Finally done([&registry] { registry._isRecheckingUnlockables = false; });
    // Pushed even if the state is unchanged, which lets adaptors pick up a changed feature toggle;
    // they drop repeats themselves.
    for (const std::string& unlockKey : registry.registeredUnlockables.Keys())
        PushToAdaptors(unlockKey, IsUnlocked(unlockKey));
}

void UnlockablesDatabase::ManuallyUnlock(const std::string& unlockKey) {
    if (unlockKey.empty())
        return Log::Warning("Cannot manually unlock empty or null key");
    if (!KeyExists(unlockKey))
        return Log::Warning("Cannot manually unlock '{0}' - key not found in UnlockablesDatabase", unlockKey);
    // Needed although `UpdateUnlockables` writes unlocks, because that returns early when true was
    // already announced.
    PlayerAccountData::Instance().SetBool(PropertyOf(unlockKey), true);
    UpdateUnlockables(unlockKey, true);
    Log::Info("Manually unlocked: {0}", unlockKey);
}

void UnlockablesDatabase::ManuallyLock(const std::string& unlockKey) {
    if (unlockKey.empty())
        return Log::Warning("Cannot manually lock empty or null key");
    PlayerAccountData::Instance().SetBool(PropertyOf(unlockKey), false);
    UpdateUnlockables(unlockKey, false);
    Log::Info("Manually locked: {0}", unlockKey);
}

// Leaves the account's stored unlocks alone.
void UnlockablesDatabase::ClearUnlockStatesCache() {
    TheRegistry()._unlockStates.clear();
    Log::Info("Unlock states cache cleared");
}

void UnlockablesDatabase::ClearAllCaches() {
    TheRegistry()._normalizedKeyCache.clear();
    ClearUnlockStatesCache();
    Log::Info("All unlockables caches cleared");
}

const std::string& UnlockablesDatabase::Normalize(const std::string& unlockKey) {
    // References to map entries survive later insertions, so the result holds until
    // `ClearAllCaches`. "Daily-Bonus Game" becomes "dailybonusgame", the same as "daily bonus
    // game".
    const auto [entry, isNew] = TheRegistry()._normalizedKeyCache.try_emplace(unlockKey);
    if (isNew)
        entry->second = ToLower(Replace(Replace(unlockKey, " ", ""), "-", ""));
    return entry->second;
}

std::string UnlockablesDatabase::GetDump() const {
    const Registry& registry = TheRegistry();
    std::string dump = "=== UNLOCKABLES DUMP ===\n\n--- CACHE STATE ---\n";
    dump += Format("Normalized Key Cache Count: {0}\n", registry._normalizedKeyCache.size());
    dump += Format("Is Rechecking Unlockables: {0}\n", registry._isRecheckingUnlockables);

    dump += Format("\n--- REGISTERED CHECKERS ({0}) ---\n", LiveCheckers().size());
    dump += LiveCheckers().empty() ? "  No checkers registered\n" : CheckerLines();

    dump += Format("\n--- REGISTERED UNLOCKABLES ({0}) ---\n", registry.registeredUnlockables.size());
    for (const auto& [unlockKey, adaptors] : registry.registeredUnlockables)
        dump += Format("  {0}: {1} adaptors\n", unlockKey, adaptors.size());
    if (registry.registeredUnlockables.empty())
        dump += "  No unlockables registered\n";

    dump += "\n--- UNLOCKABLE STATES ---\n";
    for (const ElementPointer& element : Elements) {
        // Fresh for each element, because `IsUnlocked` appends. The call can also announce
        // changes, so making a dump may alter state.
        std::string reason;
        const bool isUnlocked = IsUnlocked(element->key, &reason);
        dump += Format("{0} = {1} {2}\n", element->key, isUnlocked, reason);
    }
    dump += "\n--- TUTORIAL COMPLETION ---\n";
    const Ref<TutorialManager> manager = TutorialManager::Exists() ? TutorialManager::Instance() : nullptr;
    if (const Ref<TutorialDatabase> tutorials = manager ? manager->TutorialData() : nullptr) {
        for (const std::shared_ptr<TutorialSequence>& sequence : tutorials->Elements) {
            if (!sequence)
                continue;
            std::string reason;
            const bool done = sequence->IsDone(reason);
            dump += Format("{0}: {1} ({2})\n", sequence->key, done, reason);
        }
    }
    return dump;
}

// Does not ask the checkers, so no state changes; the persistent state is the account's flag and
// can differ from what they would answer.
std::string UnlockablesDatabase::GetDetailedUnlockState(const std::string& unlockKey) {
    std::string text = Format("=== DETAILED UNLOCK STATE FOR: {0} ===\n", unlockKey);
    text += Format("Exists in UnlockablesDatabase: {0}\n", KeyExists(unlockKey));
    text += Format("Persistent state: {0}\n", PlayerAccountData::Instance().GetBool(PropertyOf(unlockKey)));

    const Adaptors adaptors = AdaptorsOf(unlockKey);
    text += adaptors.empty() ? "No registered adaptors\n" : Format("Registered adaptors: {0}\n", adaptors.size());
    for (const Ref<AdaptorUnlockable>& adaptor : adaptors)
        text += Format("  - {0} (Enabler: {1})\n", TypeNameOf(*adaptor), !adaptor->EnableIfUnlocked.Empty());

    text += Format("Normalized key: '{0}'\n", Normalize(unlockKey));
    return text + Format("Registered checkers ({0}):\n", LiveCheckers().size()) + CheckerLines();
}

} // namespace Tarv
