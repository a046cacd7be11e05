// The folders "Objectives" and "Purchasing" of the framework's commands: they change records, never pay.

#include "game/debug/core_debug_commands.h"

#if BRISQUAY_DEBUG

#include "game/account/player_account_data.h"
#include "game/core/debug_logs.h"
#include "game/objectives/objectives_databases.h"
#include "game/objectives/objectives_schedule_builder.h"
#include "game/objectives/player_objectives_data.h"
#include "game/online/server_time.h"
#include "game/store/store_chains.h"
#include "game/store/store_databases.h"
#include "game/store/store_registries.h"
#include "game/store/store_schedule_helper.h"
#include "game/store/subscriptions.h"

namespace Tarv {

namespace {

// Puts a command's closing line both into the "Cheat" debug log, declining the crash reporter, and
// into the general log. The per-item lines of the commands below go to the general log alone, so
// the "Cheat" log stays short.
void Summary(const std::string& text) {
    DebugLogs::Add("Cheat", text, DebugLogs::ShouldLogToCrashReporter::No);
    Log::Info("[Cheat] {0}", text);
}

// Records a purchase for the items of one store database and returns how many were recorded.
// `Database` has to offer Exists, Instance and GetAll, and its items a `key` and
// GetPurchaseTrackingKey; `kind` serves only as a word in the log lines.
template <class Database>
int MarkAll(std::string_view kind) {
    int count = 0;
    // A database that is not there gives 0 rather than stopping the command, so the caller can
    // still go on to the other one.
    if (!Database::Exists())
        return count;
    for (const auto& item : Database::Instance()->GetAll()) {
        if (!item)
            continue;
        const std::string trackingKey = item->GetPurchaseTrackingKey();
        // An item without a tracking key is neither recorded nor counted. Of ten items, three of
        // them without a key, the result is 7.
        if (trackingKey.empty())
            continue;
        StoreScheduleHelper::RecordPurchaseWithContext(item.get(), 1, false);
        ++count;
        Log::Info("[Cheat] Marked {0} item as purchased: {1} ({2})", kind, item->key, trackingKey);
    }
    return count;
}

// The argument is in seconds, whatever the number of days: 86400 stands for one day. Time is
// shifted first, so that the schedule update already runs on the new time; the other way round,
// the schedules would lag behind until their next update.
void AdvanceDays(float seconds) {
    ServerTime::Instance().CheatAddTime(seconds);
    ObjectivesScheduleBuilder::UpdateSchedules();
}

} // namespace

void CoreDebugCommands::AddObjectivesFolder(DebugCommandCatalog& catalog) {
    catalog.StartFolder("Objectives");
    catalog.AddSimpleCommand("Reset Objectives", &ResetObjectiveSchedules);
    catalog.AddSimpleCommand("Update Schedules", [] { ObjectivesScheduleBuilder::UpdateSchedules(); });
    // One day is 24 * 60 * 60 = 86400 seconds, three days are 259200 and a week is 604800. All
    // three are whole numbers that a float holds exactly.
    catalog.AddSimpleCommand("Advance 1 Day", [] { AdvanceDays(86400); });
    catalog.AddSimpleCommand("Advance 3 Days", [] { AdvanceDays(259200); });
    catalog.AddSimpleCommand("Advance 1 Week", [] { AdvanceDays(604800); });
    catalog.AddSimpleCommand("Add Progression Points", [] { AddProgressionPoints(5); });
    catalog.AddSimpleCommand("Add 50 Progression Points", [] { AddProgressionPoints(50); });
    // Only clears. "Reset Objectives" above also runs the objectives' load handler again
    // afterwards.
    catalog.AddSimpleCommand("Clear Owned Objectives", [] { ObjectivesScheduleBuilder::ForceClearSchedules(); });
    catalog.EndFolder();
}

void CoreDebugCommands::AddPurchasingFolder(DebugCommandCatalog& catalog) {
    catalog.StartFolder("Purchasing");
    catalog.AddSimpleCommand("Reset Purchase History",
                             [] { PlayerAccountData::Instance().CheatResetPurchaseHistory(); });
    catalog.AddSimpleCommand("Clear All Subscriptions",
                             [] { StoreSubscriptionDatabase::CheatClearAllSubscriptions(); });
    catalog.AddSimpleCommand("Mark All Store Items as Purchased", &MarkAllStoreItemsAsPurchased);
    catalog.AddSimpleCommand("Mark All Chain Items as Purchased (Except Last)",
                             &MarkAllChainItemsAsPurchasedExceptLast);
    catalog.AddSimpleCommand("Clear All Store Chain Progress", &ClearAllStoreChainProgress);
    catalog.EndFolder();
}

// Clears the schedules first and then runs the handler for loaded player data, so that the handler
// starts from the cleared state. Swapping the two would wipe whatever the handler had just set up.
void CoreDebugCommands::ResetObjectiveSchedules() {
    ObjectivesScheduleBuilder::ForceClearSchedules();
    // The local shared_ptr keeps the objectives alive during the call. When the account has none,
    // only the clearing takes place.
    if (const std::shared_ptr<PlayerObjectivesData> objectives = PlayerAccountData::Instance().Objectives)
        objectives->OnPlayerDataLoaded();
    Log::Info("Objective schedules have been reset");
}

// Gives the full amount to each schedule that has tiered awards; it is not split between them.
// With two such schedules, 50 points add 50 to both. Schedules without tiered awards are passed
// over without a log line.
void CoreDebugCommands::AddProgressionPoints(int points) {
    if (!ObjectivesSchedule::Exists())
        return;
    for (const auto& schedule : ObjectivesSchedule::Instance()->GetAll()) {
        if (!schedule || !schedule->ProgressTieredAwards)
            continue;
        schedule->AddProgression(points);
        Log::Info("[Objectives] Added {0} progression points to {1}", points, schedule->key);
    }
}

void CoreDebugCommands::MarkAllStoreItemsAsPurchased() {
    // The two passes are separate statements so that the local items are recorded and logged
    // before the online ones. As arguments of one Format call, their order would be left to the
    // compiler.
    const int local = MarkAll<StoreLocalItemsDatabase>("local");
    const int online = MarkAll<StoreOnlineItemsDatabase>("online");
    Summary(Format("Marked {0} local items and {1} online items as purchased", local, online));
}

// Records the items of each chain up to the one before last, which leaves the chain one purchase
// short of its end. Without a chain database the summary still appears, with zeros.
void CoreDebugCommands::MarkAllChainItemsAsPurchasedExceptLast() {
    int marked = 0, chains = 0;
    if (StoreChainDatabase::Exists()) {
        for (const auto& chain : StoreChainDatabase::Instance()->GetAll()) {
            if (!chain)
                continue;
            const std::vector<ChainedItem>* listed = chain->GetItems();
            // A chain with no list and a chain with an empty list both come out as 0 and are
            // skipped in the same way.
            const int count = listed ? Count(*listed) : 0;
            if (count == 0) {
                Log::Info("[Cheat] Skipped chain: {0} (no items)", chain->key);
                continue;
            }
            // The loop below would do nothing for a single item anyway. Leaving here keeps the
            // chain out of `chains` and gives the reason in the log.
            if (count == 1) {
                Log::Info("[Cheat] Skipped chain: {0} (only 1 item, nothing to mark as purchased)", chain->key);
                continue;
            }
            int markedInChain = 0;
            // With four items, `i` runs from 0 to 2: positions 1/4 to 3/4 are recorded and 4/4 is
            // left. The bound goes by the position in the list, so an item skipped on the way does
            // not move it.
            for (int i = 0; i < count - 1; ++i) {
                const std::string& itemKey = listed->at(i).ItemKey;
                if (itemKey.empty())
                    continue;
                const auto [item, database] = StoreItems::FindStoreItemWithDatabase(itemKey);
                if (!item) {
                    Log::Warning("[Cheat] Could not find store item for chain item: {0} in chain: {1}", itemKey,
                                 chain->key);
                    continue;
                }
                StoreScheduleHelper::RecordPurchaseWithContext(item.get(), 1, false);
                ++marked;
                ++markedInChain;
                Log::Info("[Cheat] Marked chain item as purchased: {0} (Chain: {1}, Position: {2}/{3})", item->key,
                          chain->key, i + 1, count);
            }
            // Counts a chain with two or more items even if none of its items could be marked, so
            // the summary can name more chains than items.
            ++chains;
            // The items really marked: one whose store item is missing is not counted.
            Log::Info("[Cheat] Processed chain: {0} ({1} items, marked {2} as purchased)", chain->key, count,
                      markedInChain);
        }
    }
    Summary(Format("Marked {0} items as purchased across {1} chains (leaving last item unpurchased in each chain)",
                   marked, chains));
}

void CoreDebugCommands::ClearAllStoreChainProgress() {
    int cleared = 0, total = 0;
    if (StoreChainDatabase::Exists()) {
        for (const auto& chain : StoreChainDatabase::Instance()->GetAll()) {
            if (!chain)
                continue;
            // Both values are read before the reset because the log line after it reports what
            // they were.
            const int current = chain->GetProgression(), consumed = chain->GetConsumedProgression();
            // Either value is enough: a chain with 0 current but 2 consumed is still reset.
            if (current > 0 || consumed > 0) {
                chain->ResetProgression();
                ++cleared;
                Log::Info("[Cheat] Cleared progress for chain: {0} (was: {1} current, {2} consumed)", chain->key,
                          current, consumed);
            } else {
                Log::Info("[Cheat] Skipped chain: {0} (no progress to clear)", chain->key);
            }
            // Also counts the chains that had nothing to clear. With five chains, two of them with
            // progress, the summary says 2 out of 5.
            ++total;
        }
    }
    Summary(Format("Cleared progress for {0} chains out of {1} total chains", cleared, total));
}

} // namespace Tarv

#endif
