// The building screen's developer commands: reports, resets, unlocks and completing a casino for free.

#include "engine/base/text_utility.h"
#include "engine/scene/register.h"
#include "game/casino/casino_database.h"
#include "game/casino/casino_manager.h"
#include "game/casino/casino_views.h"
#include "game/levels/area_progress.h"

namespace Tarv::BQY {

REGISTER_CALLABLE(CasinoManager, ContextMenu_LogCompletedCasinos);
REGISTER_CALLABLE(CasinoManager, ContextMenu_LogCasinoStatus);
REGISTER_CALLABLE(CasinoManager, ContextMenu_ResetCurrentCasino);
REGISTER_CALLABLE(CasinoManager, ContextMenu_ResetAllCasinos);
REGISTER_CALLABLE(CasinoManager, ContextMenu_CompleteCurrentCasino);
REGISTER_CALLABLE(CasinoManager, ContextMenu_UnlockVoreDadozi);
REGISTER_CALLABLE(CasinoManager, ContextMenu_UnlockVizadurAzerav);
REGISTER_CALLABLE(CasinoManager, ContextMenu_UnlockZozEvoza);
REGISTER_CALLABLE(CasinoManager, ContextMenu_UnlockByQueryField);
REGISTER_CALLABLE(CasinoManager, ContextMenu_UnlockRadaDudo);
REGISTER_CALLABLE(CasinoManager, ContextMenu_UnlockAllCasinos);
REGISTER_CALLABLE(CasinoManager, ContextMenu_BroadcastCurrentCasinoInfo);
REGISTER_CALLABLE(CasinoManager, ContextMenu_AutoCompleteVoreDadoziAreaLevels);
REGISTER_CALLABLE(CasinoManager, ContextMenu_PrintVoreDadoziStatus);
REGISTER_CALLABLE(CasinoManager, LogCurrentCasino);

namespace {

// Takes its own copy, so the caller's text stays as it was. Just the space character goes: "Rada
// Dudo" becomes "RadaDudo", while a tab would stay.
std::string WithoutBlanks(std::string text) {
    std::erase(text, ' ');
    return text;
}

// Works byte by byte. The letter is taken as unsigned char because std::tolower has undefined
// behaviour for negative values, which a plain char of a non-ASCII name can have.
std::string Lower(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char letter) { return std::tolower(letter); });
    return text;
}

// An empty part is found in any text, so a caller with a free query has to rule out the empty one
// first.
bool ContainsIgnoringCase(const std::string& text, const std::string& part) {
    return Lower(text).find(Lower(part)) != std::string::npos;
}

std::string TrueFalse(bool value) {
    return value ? "True" : "False";
}

/// The casino at a place of the order, or null when the database is missing or the place is outside it.
CasinoDatabase::ElementPointer CasinoAt(int index) {
    return CasinoDatabase::Exists() ? CasinoDatabase::Instance()->GetCasinoByIndex(index) : nullptr;
}

// Gives a placeholder instead of failing, so a log line can name a place that has no casino.
std::string NameAt(int index) {
    const auto casino = CasinoAt(index);
    return casino ? casino->casinoName : "<null>";
}

} // namespace

void CasinoManager::ContextMenu_LogCompletedCasinos() {
    CasinoTestingHelper::LogCompletedCasinos();
}

void CasinoManager::ContextMenu_LogCasinoStatus() {
    if (!CasinoDatabase::Exists()) {
        Log::Info("✏️CasinoManager.Context: CasinoDatabase.Instance is null");
        return;
    }
    const Ref<CasinoDatabase> database = CasinoDatabase::Instance();
    std::string report = "✏️CasinoManager.Context: Casino Status\n";
    report += Format("Current Index: {0}\n", currentCasinoIndex);
    report += "Farthest Unlocked: " + database->FarthestUnlockedCasino() + "\n";
    report += Format("NoneUnlockedBeyondFirst: {0}\n", TrueFalse(CasinoTestingHelper::AreNoCasinosUnlocked()));
    for (int index = 0; index < Count(database->CasinoOrder()); ++index) {
        // A place of the order without an element is left out of the report, so the numbers in
        // brackets can have gaps. They are places in the order, the same numbers the unlock
        // commands use for their fallback.
        if (const auto casino = database->GetCasinoByIndex(index))
            report += Format("[{0}] {1} - Unlocked={2}, Completed={3}\n", index, casino->casinoName,
                             TrueFalse(casino->IsUnlocked()), TrueFalse(casino->IsCompleted()));
    }
    Log::Info("{0}", report);
}

void CasinoManager::ContextMenu_ResetCurrentCasino() {
    Log::Info("✏️CasinoManager.Context: ResetCurrentCasino called");
    // The reset goes first, so that the availability update after it works on the result.
    ResetCurrentCasino();
    UpdateCasinoAvailability();
}

void CasinoManager::ContextMenu_ResetAllCasinos() {
    Log::Info("✏️CasinoManager.Context: ResetAllCasinos called");
    ResetAllCasinos();
}

void CasinoManager::ContextMenu_CompleteCurrentCasino() {
    Log::Info("✏️CasinoManager.Context: CompleteCurrentCasino (bypass) started");
    // The purchases are awaited inside the routine, so this command can return before they are
    // done. The "finished" line comes from the routine; when no casino is loaded, "started" is the
    // last line in the log.
    StartRoutine(CompleteCurrentCasinoRoutine());
}

Routine CasinoManager::CompleteCurrentCasinoRoutine() {
    // Holds the casino for the whole routine. currentCasinoData may point to another one after an
    // await, and the purchases and the completion check must all concern the same casino.
    const std::shared_ptr<CasinoDataElement> casino = currentCasinoData;
    if (!casino)
        co_return;
    for (int building = 0; building < Count(casino->Buildings); ++building) {
        // The level is read afresh before each purchase: a building at level 1 of 3 gets two, one
        // at its maximum gets none. The loop ends because a bypass purchase raises the level, so
        // TryUpgradeBuilding has to keep doing that. No button was pressed, hence the null
        // transform.
        while (casino->GetBuildingLevel(building) < casino->Buildings[building].MaxLevel())
            co_await TryUpgradeBuilding(casino, building, nullptr, true);
    }
    // Comes after the loops, when each building has reached its maximum, and takes index, picture
    // and name from the held casino.
    co_await CheckCasinoFullyUpgraded(casino->CasinoIndex, casino->casinoIcon, casino->casinoName);
    Log::Info("✏️CasinoManager.Context: CompleteCurrentCasino (bypass) finished");
}

void CasinoManager::ContextMenu_UnlockVoreDadozi() {
    // The text searched for is "Neon", not the word in the method's name. If neither a name nor a
    // key contains it, place 0 is unlocked instead.
    UnlockCasinoByNameOrKey("Neon", 0);
}

void CasinoManager::ContextMenu_UnlockVizadurAzerav() {
    // Searches for "Dragon", with place 1 as the fallback.
    UnlockCasinoByNameOrKey("Dragon", 1);
}

void CasinoManager::ContextMenu_UnlockZozEvoza() {
    UnlockCasinoByNameOrKey("ZozEvoza", 3);
}

void CasinoManager::ContextMenu_UnlockByQueryField() {
    // Without this check an empty query would match the first place of the order and unlock it.
    if (contextMenuUnlockQuery.empty()) {
        Log::Error("✏️CasinoManager.Context: UnlockByQueryField aborted - 'contextMenuUnlockQuery' is empty");
        return;
    }
    // A query that matches nothing still unlocks a casino, the one in place 0. The log line tells
    // the two cases apart, as detectedIndex is then -1.
    UnlockCasinoByNameOrKey(contextMenuUnlockQuery, 0);
}

// Walks the order from the start and takes the first place whose display name or key contains the
// text, ignoring case. Blanks are removed from the display name but not from the query, so a query
// with a space can match a key but never a name.
void CasinoManager::UnlockCasinoByNameOrKey(const std::string& containsName, int fallbackIndex) {
    if (!CasinoDatabase::Exists() || CasinoDatabase::Instance()->CasinoOrder().empty()) {
        Log::Error("✏️CasinoManager.Context: UnlockCasinoByNameOrKey aborted - CasinoDatabase not ready");
        return;
    }
    const Ref<CasinoDatabase> database = CasinoDatabase::Instance();
    const std::vector<std::string>& order = database->CasinoOrder();
    int detected = -1;
    for (int index = 0; index < Count(order) && detected < 0; ++index) {
        const auto casino = database->GetCasinoByIndex(index);
        // The key is compared even where the place has no element. Such a match still counts as
        // detected, and the null check below then ends the command without trying the fallback.
        if ((casino && ContainsIgnoringCase(WithoutBlanks(casino->casinoName), containsName)) ||
            ContainsIgnoringCase(order[index], containsName))
            detected = index;
    }
    // A match wins over the fallback: detected 1 with fallback 3 gives 1, detected -1 with
    // fallback 3 gives 3.
    const int unlocked = detected >= 0 ? detected : fallbackIndex;
    const auto casino = database->GetCasinoByIndex(unlocked);
    if (!casino) {
        Log::Error("✏️CasinoManager.Context: UnlockCasinoByNameOrKey aborted - not found at index {0}", unlocked);
        return;
    }
    // Unlocks this one casino and leaves its neighbours in the order alone. The log reads the
    // state back instead of assuming that it changed.
    casino->SetIsUnlocked(true);
    Log::Info("✏️CasinoManager.Context ▶ UnlockCasino | query={0} | detectedIndex={1} | fallbackIndex={2} | "
              "unlockedIndex={3} | name='{4}' | unlocked={5}",
              containsName, detected, fallbackIndex, unlocked, casino->casinoName, TrueFalse(casino->IsUnlocked()));
}

// Stricter than UnlockCasinoByNameOrKey on the display name, which must equal the word once blanks
// and case are gone: "Rada Dudo" matches, "Rada Dudo Royal" does not. For the key it is enough to
// contain the word.
void CasinoManager::ContextMenu_UnlockRadaDudo() {
    Log::Info("✏️CasinoManager.Context: UnlockRadaDudo started");
    if (!CasinoDatabase::Exists()) {
        Log::Error("✏️CasinoManager.Context: UnlockRadaDudo aborted - CasinoDatabase.Instance is null");
        return;
    }
    const Ref<CasinoDatabase> database = CasinoDatabase::Instance();
    const std::vector<std::string>& order = database->CasinoOrder();
    if (Count(order) < 2) {
        Log::Error("✏️CasinoManager.Context: UnlockRadaDudo aborted - CasinoOrder has insufficient entries (count={0})",
                   Count(order));
        return;
    }
    int detected = -1;
    for (int index = 0; index < Count(order) && detected < 0; ++index) {
        const auto casino = database->GetCasinoByIndex(index);
        if ((casino && Lower(WithoutBlanks(casino->casinoName)) == "radadudo") ||
            ContainsIgnoringCase(order[index], "RadaDudo"))
            detected = index;
    }
    // Falls back to the third place. In an order of exactly two entries that place does not exist,
    // so the lookup finds nothing and the command stops at the check below.
    const int unlocked = detected >= 0 ? detected : 2;
    const auto casino = database->GetCasinoByIndex(unlocked);
    if (!casino) {
        Log::Error("✏️CasinoManager.Context: UnlockRadaDudo aborted - RadaDudo element not found at index {0}",
                   unlocked);
        return;
    }
    casino->SetIsUnlocked(true);
    // The expected names are fixed text for the reader to compare by eye; the code does not check
    // them against the actual ones.
    Log::Info("✏️CasinoManager.Context ▶ UnlockRadaDudo Summary\n- expected[0]=VoreDadozi, actual[0]='{0}'\n"
              "- expected[1]=VizadurAzerav, actual[1]='{1}'\n- detectedRadaDudoIndex={2} (fallbackTo2If-1)\n"
              "- unlockedIndex={3}, name='{4}', unlocked={5}",
              NameAt(0), NameAt(1), detected, unlocked, casino->casinoName, TrueFalse(casino->IsUnlocked()));
}

void CasinoManager::ContextMenu_UnlockAllCasinos() {
    // Leaves without a log line, unlike the commands that unlock a single casino.
    if (!CasinoDatabase::Exists() || CasinoDatabase::Instance()->CasinoOrder().empty())
        return;
    const Ref<CasinoDatabase> database = CasinoDatabase::Instance();
    for (int index = 0; index < Count(database->CasinoOrder()); ++index) {
        if (const auto casino = database->GetCasinoByIndex(index))
            casino->SetIsUnlocked(true);
    }
    // The total is the length of the order, so it also counts places that have no element and were
    // skipped.
    Log::Info("✏️CasinoManager.Context ▶ UnlockAllCasinos | total={0}", Count(database->CasinoOrder()));
}

void CasinoManager::ContextMenu_BroadcastCurrentCasinoInfo() {
    // The broadcast describes the casino on show, so there has to be a view.
    if (!activeView) {
        Log::Warning("🎰 CasinoManager: No active casino view to broadcast");
        return;
    }
    Log::Info("🎰 CasinoManager: Manually broadcasting casino info via context menu");
    BroadcastCasinoInfo();
}

void CasinoManager::ContextMenu_AutoCompleteVoreDadoziAreaLevels() {
    Log::Info("🎰 CasinoManager.Context: Auto-Complete Zoza Zezuvo Area Levels called");
    CasinoTestingHelper::AutoCompleteVoreDadoziAreaLevels();
    // The helper changes progress behind the screen's back, so the views are redrawn after it, not
    // before.
    RefreshViews();
    Log::Info("🎰 CasinoManager.Context: Auto-completion finished, views refreshed");
}

void CasinoManager::ContextMenu_PrintVoreDadoziStatus() {
    Log::Info("🎰 CasinoManager.Context: Print Zoza Zezuvo Status called");
    CasinoTestingHelper::PrintVoreDadoziCompletionStatus();
}

} // namespace Tarv::BQY
