// The store's cheats: reminders, the product catalogue and purchases.

#include "engine/scene/register.h"
#include "game/core/debug_logs.h"
#include "game/debug/debug_command_spawner.h"
#include "game/store/local_notifications.h"
#include "game/store/product_catalog.h"
#include "game/store/purchase_manager.h"

namespace Tarv {

class PurchaseDebugCommands : public DebugCommandSpawner {
    void AddCommandsInternal(DebugCommandCatalog& catalog) override {
        catalog.StartFolder("Store");
        catalog.StartFolder("Notifications");
        catalog.AddShowLogCommand("Test Notification", LocalNotifications::LogName, [] {
            RunActionIfExists<LocalNotifications>([](LocalNotifications& notifications) {
                notifications.ScheduleNotification(1, "Cheat Test", "Test", "One minute test notification.", true);
            });
        });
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
        catalog.AddShowLogCommand("Validate Catalog", "Startup",
                                  [] { ProductCatalogService::Instance().ValidateCatalogConfiguration(); });
        catalog.AddShowLogCommand("Test Codeless", "Startup",
                                  [] { ProductCatalogService::Instance().TestCodelessConfiguration(); });
        catalog.AddShowLogCommand("Restore Purchases", "Purchasing",
                                  [] { Services::Purchasing().RestoreTransactions(); });
        catalog.AddShowLogCommand("Clear Deduplication Caches", "Purchasing", [] {
            if (PurchaseManagerIAP::Exists()) {
                PurchaseManagerIAP::Instance()->ClearGooglePlayDeduplicationCache();
                PurchaseManagerIAP::Instance()->CleariOSAppStoreDeduplicationCache();
            }
        });
        catalog.EndFolder();
        catalog.EndFolder();
    }
};

REGISTER_COMPONENT(PurchaseDebugCommands);

} // namespace Tarv
