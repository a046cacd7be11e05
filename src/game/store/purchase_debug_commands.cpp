// The store's cheats: reminders, the product catalogue and purchases.

#include "engine/scene/register.h"
#include "game/core/debug_logs.h"
#include "game/debug/debug_command_spawner.h"
#include "game/store/local_notifications.h"
#include "game/store/product_catalog.h"
#include "game/store/purchase_manager.h"
#include "game/store/store_schedule_helper.h"

namespace Tarv {

// The three folders Notifications, Purchases and Schedule nest inside Store, so each StartFolder
// must be matched by an EndFolder; a missing one would put the folders that follow a level too
// deep. The commands find their targets when they run and guard the optional ones, so that the
// menu can be opened before the store is loaded.
class PurchaseDebugCommands : public DebugCommandSpawner {
    void AddCommandsInternal(DebugCommandCatalog& catalog) override {
        catalog.StartFolder("Store");
        catalog.StartFolder("Notifications");
        catalog.AddShowLogCommand("Test Notification", LocalNotifications::LogName, [] {
            RunActionIfExists<LocalNotifications>([](LocalNotifications& notifications) {
                notifications.ScheduleNotification(1, "Cheat Test", "Test", "One minute test notification.", true);
            });
        });
        // Unlike its two neighbours, which act through RunActionIfExists, this one goes through
        // RunActionOnAll.
        catalog.AddShowLogCommand("Schedule All", LocalNotifications::LogName, [] {
            RunActionOnAll<LocalNotifications>(
                [](LocalNotifications& notifications) { notifications.CheatScheduleNotifications(); });
        });
        catalog.AddShowLogCommand("Clear All", LocalNotifications::LogName, [] {
            RunActionIfExists<LocalNotifications>(
                [](LocalNotifications& notifications) { notifications.ClearNotifications(); });
        });
        catalog.EndFolder();

        catalog.StartFolder("Purchases");
        // This is the check that PurchaseManagerIAP also runs just before it initialises the
        // store, so it can be repeated here without a restart.
        catalog.AddShowLogCommand("Validate Catalog", "Startup",
                                  [] { ProductCatalogService::Instance().ValidateCatalogConfiguration(); });
        catalog.AddShowLogCommand("Test Codeless", "Startup",
                                  [] { ProductCatalogService::Instance().TestCodelessConfiguration(); });
        catalog.AddShowLogCommand("Product Payouts", "Purchasing", [] {
            // The SKU list is written before the database is tested, so the page still shows it
            // when the item database does not exist and the payout lines are left out.
            DebugLogs::Add("Purchasing", "Catalogue products: {0}", Join(", ", StoreOnlineItem::GetAllProductSkus()));
            if (!StoreOnlineItemsDatabase::Exists())
                return;
            for (const auto& item : StoreOnlineItemsDatabase::Instance()->Elements) {
                // Elements may hold null entries, which are passed over.
                if (item)
                    DebugLogs::Add("Purchasing", "{0} ({1}): {2}", item->Key(), item->ProductSku,
                                   Join("; ", item->GetItemTypeIDsFromProduct()));
            }
        });
        catalog.AddShowLogCommand("Restore Purchases", "Purchasing",
                                  [] { Services::Purchasing().RestoreTransactions(); });
        // This empties the memory of the running session. Transaction ids already written to the
        // account are untouched, so a transaction granted and remembered there is still recognised
        // when it is delivered again.
        catalog.AddShowLogCommand("Clear Deduplication Caches", "Purchasing", [] {
            if (PurchaseManagerIAP::Exists()) {
                PurchaseManagerIAP::Instance()->ClearGooglePlayDeduplicationCache();
                PurchaseManagerIAP::Instance()->CleariOSAppStoreDeduplicationCache();
            }
        });
        catalog.EndFolder();

        // The calendar's developer reports, each written whole to its log page.
        catalog.StartFolder("Schedule");
        // The order matters: the date is brought up to now, the option for container contents is
        // set, and GetRunningItems runs before RunningItemsSummary is read. The option stays on
        // after the report.
        catalog.AddShowLogCommand("Running Items", ScheduleLog, [] {
            WithSchedule([](StoreScheduleDatabase& schedule) {
                schedule.SetCurrentDateToNow();
                schedule.showContainerContents = true;
                schedule.GetRunningItems();
                DebugLogs::Add(ScheduleLog, "{0}", schedule.RunningItemsSummary);
            });
        });
        // This report reads the same RunningItemsSummary as the one above, so the text must be
        // logged straight after the GetChainedItems call, before another report is run.
        catalog.AddShowLogCommand("Chained Items", ScheduleLog, [] {
            WithSchedule([](StoreScheduleDatabase& schedule) {
                schedule.SetCurrentDateToNow();
                schedule.GetChainedItems();
                DebugLogs::Add(ScheduleLog, "{0}", schedule.RunningItemsSummary);
            });
        });
        catalog.AddShowLogCommand("Entry Summaries", ScheduleLog, [] {
            WithSchedule([](StoreScheduleDatabase& schedule) {
                for (const auto& entry : schedule.Elements) {
                    if (entry)
                        DebugLogs::Add(ScheduleLog, "{0}: {1}", entry->Key(), entry->GetScheduleSummary());
                }
            });
        });
        // The helper is called statically and needs no schedule object here, so this report does
        // without WithSchedule and its warning.
        catalog.AddShowLogCommand("Token Filters", ScheduleLog, [] {
            DebugLogs::Add(ScheduleLog, "{0}", StoreScheduleHelper::GetTokenFilterDebugSummary());
        });
        catalog.AddShowLogCommand("Activation Tokens", ScheduleLog, [] {
            WithSchedule([](StoreScheduleDatabase& schedule) {
                // The token summary is a stored field, so it is refreshed before it is read.
                schedule.RefreshTokenDebugInfo();
                DebugLogs::Add(ScheduleLog, "{0}", schedule.TokenDebugSummary);
            });
        });
        catalog.EndFolder();
        // The second EndFolder closes Store itself.
        catalog.EndFolder();
    }

    // Being a static constant, the name can be used in the lambdas above without a capture.
    static constexpr const char* ScheduleLog = "StoreSchedule";

    // Runs the action at once with the loaded schedule, or leaves a warning on the schedule page,
    // so that a report chosen too early explains why it shows nothing. The reference is meant for
    // the duration of the call.
    static void WithSchedule(const std::function<void(StoreScheduleDatabase&)>& action) {
        if (StoreScheduleDatabase::Exists())
            action(*StoreScheduleDatabase::Instance());
        else
            DebugLogs::AddWarning(ScheduleLog, "The store schedule is not loaded");
    }
};

REGISTER_COMPONENT(PurchaseDebugCommands);

} // namespace Tarv
