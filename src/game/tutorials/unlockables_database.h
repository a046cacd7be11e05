#pragma once

#include "game/account/unlock_checker.h"
#include "game/core/database.h"
#include "game/core/localized_string.h"

class AdaptorUnlockable;

namespace Tarv {

class UnlockableElement : public StaticChildElement {
    DERIVED_FIELDS(StaticChildElement, UnlockEventText)

public:
    SerializableLocalizedString UnlockEventText;
};

/// Says whether a feature is open to the player. The asset lists the keys that exist; the registered checkers decide.
/// An unlock is written to the account when it is first seen, and so lasts.
class UnlockablesDatabase : public ScriptableDatabase<UnlockablesDatabase, UnlockableElement> {
public:
    /// Before the key, in the name of the account's property.
    static constexpr const char* UnlockKeyPrefix = "UNLOCK_";

    /// Asks the checkers afresh. The empty key is unlocked; an unknown one is locked, and an error.
    static bool IsUnlocked(const std::string& unlockKey, std::string* logBuilder = nullptr);
    /// Key and state; raised for a key's first state in this process too.
    static Event<const std::string&, bool> OnUnlockStateChanged;

    // A checker is an `Object`, and is dropped when it is destroyed.
    static void RegisterUnlockChecker(Ref<IUnlockChecker> checker);
    static void UnregisterUnlockChecker(Ref<IUnlockChecker> checker);
    static void RegisterUnlockable(Ref<AdaptorUnlockable> unlockable);
    static void UnregisterUnlockable(Ref<AdaptorUnlockable> unlockable);
    /// Only the keys that components have registered under.
    static void RecheckAllUnlockables();

    static void ManuallyUnlock(const std::string& unlockKey);
    /// Any checker can unlock it again.
    static void ManuallyLock(const std::string& unlockKey);
    /// Every key's next state is announced again.
    static void ClearUnlockStatesCache();
    static void ClearAllCaches();

    /// In lower case, without blanks and hyphens.
    static const std::string& Normalize(const std::string& unlockKey);

    std::string GetDump() const;
    static std::string GetDetailedUnlockState(const std::string& unlockKey);

private:
    static bool KeyExists(const std::string& unlockKey);
    static void UpdateUnlockables(const std::string& unlockKey, bool isUnlocked);
};

} // namespace Tarv
