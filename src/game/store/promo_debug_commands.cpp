// The developer console's view of the promotional popups, the subscriptions and the surveys.

#include "engine/scene/register.h"
#include "game/core/debug_logs.h"
#include "game/debug/debug_alert.h"
#include "game/debug/debug_command_spawner.h"
#include "game/store/local_interstitial_ads.h"
#include "game/store/subscriptions.h"
#include "game/store/surveys.h"

namespace Tarv {
namespace {

// The commands are lambdas without captures that look their singletons up when they run, so
// building the menu needs none of those systems to be loaded and a command shows the state of the
// moment it is chosen.
class PromoDebugCommands : public DebugCommandSpawner {
    void AddCommandsInternal(DebugCommandCatalog& catalog) override {
        catalog.StartFolder("Promos");
        // The log name is given twice, to the command and to Set; the two must stay equal, or the
        // text lands on another page than the command names.
        catalog.AddShowLogCommand("Show Interstitials", "LOCAL_INTERSTITIAL_INVENTORY", [] {
            DebugLogs::Set("LOCAL_INTERSTITIAL_INVENTORY", LocalInterstitialAds::Instance().ToString());
        });
        catalog.AddShowLogCommand("Show Interstitial History", "LOCAL_INTERSTITIAL_HISTORY", [] {
            DebugLogs::Set("LOCAL_INTERSTITIAL_HISTORY", LocalInterstitialAds::Instance().history.ToString());
        });
        catalog.AddSimpleCommand("Clear Interstitial History",
                                 [] { LocalInterstitialAds::Instance().history.Clear(); });
        catalog.EndFolder();

        catalog.StartFolder("Subscriptions");
        catalog.AddShowLogCommand("Show Subscriptions", "SUBSCRIPTIONS", [] {
            std::string text;
            // Each summary is followed by a blank line, so two subscriptions read as two separate
            // paragraphs on the page.
            for (const auto& subscription : StoreSubscriptionDatabase::GetAll())
                text += subscription->GetSubscriptionSummary() + "\n\n";
            // With no subscriptions the loop leaves the text empty, and the page gets a sentence
            // in its place.
            DebugLogs::Set("SUBSCRIPTIONS", text.empty() ? "No subscriptions" : text);
        });
        catalog.AddSimpleCommand("Clear All Subscriptions",
                                 [] { StoreSubscriptionDatabase::CheatClearAllSubscriptions(); });
        catalog.AddSimpleCommand("Reset Auto Grant", [] { StoreSubscriptionDatabase::CheatResetAutoGrantStatus(); });
        catalog.EndFolder();

        catalog.StartFolder("Surveys");
        // This command has no log page to show, so the alert is what tells the developer that the
        // clearing has run.
        catalog.AddSimpleCommand("Clear All Survey Data", [] {
            SurveyManager::Instance().CheatClearAllSurveyData();
            DebugAlert::ShowAlert("All survey data cleared");
        });
        catalog.EndFolder();
    }
};

} // namespace

REGISTER_COMPONENT(PromoDebugCommands);

} // namespace Tarv
