#include "game/debug/core_debug_commands.h"

#include "game/core/date_values.h"

#if BRISQUAY_DEBUG

#include "engine/data/strings.h"
#include "game/account/player_account_data.h"
#include "game/config/core_game_config.h"
#include "game/core/debug_logs.h"
#include "game/core/game_triggers.h"
#include "game/core/global_events.h"
#include "game/debug/experiment_overlay.h"
#include "game/menus/button_manager.h"
#include "game/menus/prefab_state_machine.h"
#include "game/online/ads.h"
#include "game/online/cloud_login.h"
#include "game/online/experimentation_manager.h"
#include "game/social/mailbox.h"
#include "game/store/local_interstitial_ads.h"
#include "game/store/local_notifications.h"
#include "game/store/surveys.h"
#include "game/tutorials/unlockables_database.h"
#include "services/cloud/authentication.h"
#include "services/device/device.h"

namespace Tarv {

namespace {

std::string CodeVersionReport() {
    std::string library = "unknown";
#if defined(_LIBCPP_VERSION)
    library = Format("libc++ {0}", _LIBCPP_VERSION);
#elif defined(__GLIBCXX__)
    library = Format("libstdc++ {0}", __GLIBCXX__);
#endif
    const long standard = __cplusplus;
    const std::string level = standard >= 202302L   ? "C++23"
                              : standard >= 202002L ? "C++20"
                              : standard >= 201703L ? "C++17"
                                                    : "C++14 or older";
    return Format("Library version: {0}\nLanguage level: {1} ({2})\nCompiler: {3}", library, level, standard,
                  __VERSION__);
}

std::string SurveyStates() {
    const SurveyConfigs* list = CoreGameConfig::Instance()->SurveyList.Current().Get();
    if (!list)
        return "No surveys";
    PlayerAccountData& account = PlayerAccountData::Instance();
    std::string text;
    for (const SurveyConfig& survey : list->Surveys) {
        const int64_t shown = account.GetLong("survey_" + survey.surveyId + "_last_shown");
        text += survey.surveyId + ":\n";
        text += "  Last Shown: " + (shown == 0 ? std::string("Never") : DateTime::FromTicks(shown).ToString()) + "\n";
        text += Format("  Completed: {0}\n", account.GetBool("survey_" + survey.surveyId + "_completed"));
        text += Format("  Responses: {0}\n", account.GetInt("survey_" + survey.surveyId + "_response_count"));
    }
    return text;
}

} // namespace

void CoreDebugCommands::AddCommandsInternal(DebugCommandCatalog& catalog) {
    catalog.Add(std::make_shared<DebugCommandStatDisplay>("Build")).Set(BuildDate::GetBuildDate());
    catalog.StartFavoritesFolder("Favorite");
    catalog.EndFolder();

    catalog.StartFolder("Core");
    AddLogsFolder(catalog);
    AddAccountFolder(catalog);
    AddAdsFolder(catalog);
    AddLanguagesFolder(catalog);
    AddLocalInterstitialsFolder(catalog);
    AddLocalNotesFolder(catalog);
    AddObjectivesFolder(catalog);
    AddPurchasingFolder(catalog);
    AddServerTimeFolder(catalog);
    AddSystemFolder(catalog);
    AddSurveysFolder(catalog);
    AddTriggersFolder(catalog);
    catalog.EndFolder();
}

void CoreDebugCommands::CopyAllLogs() {
    Services::Device().CopyToClipboard(DebugLogs::Instance().GetAllLogs());
}

std::string CoreDebugCommands::CreatePrefabStateMachineDumpLog() {
    std::string text;
    for (const Ref<PrefabStateMachine>& machine : Scenes::FindComponents<PrefabStateMachine>())
        text += machine->sceneObject->name + ": " + machine->ToString() + "\n";
    return text;
}

void CoreDebugCommands::SetLanguage(const std::string& language) {
    for (const std::string& code : Strings::Languages()) {
        if (code == language)
            Strings::SetLanguage(code);
    }
}

void CoreDebugCommands::AddLogsFolder(DebugCommandCatalog& catalog) {
    catalog.StartFolder("Logs");
    catalog.AddSimpleCommand("Copy Vantel ID", [] {
        if (Services::SignIn().IsSignedIn())
            Services::Device().CopyToClipboard(Services::SignIn().PlayerId());
    });
    catalog.AddSimpleCommand("Copy All", &CopyAllLogs);
    catalog.AddShowLogCommand("Startup", "Startup");
    catalog.AddShowLogCommand("Session", "Session");
    catalog.AddShowLogCommand("Stowables", "Stowables");
    catalog.AddShowLogCommand("Mailbox", "MAILBOX", [] { DebugLogs::Set("MAILBOX", MailboxManager::GetDump()); });

    catalog.StartFolder("Audio");
    catalog.AddShowLogCommand("Audio", "Audio");
    catalog.AddToggle("Always Fail Loads", "MUSIC_FAIL_LOAD", false);
    catalog.AddToggle("Long Music Loads", "MUSIC_LONG_LOADS", false);
    catalog.EndFolder();

    catalog.StartFolder("Experiments");
    catalog.AddToggle("Experiment Overlay", ExperimentOverlay::Toggle, false);
    catalog.AddShowLogCommand("Experiment", "Experiment");
    catalog.AddSimpleCommand("Log Values", [] {
        if (const Ref<ExperimentationManager> experiments = ExperimentationManager::Instance())
            experiments->CheatSummaryFeatureValues();
    });
    catalog.EndFolder();

    catalog.StartFolder("Tutorial");
    catalog.AddShowLogCommand("Tutorial", "Tutorial").SetKeyboardActivationKey("<Keyboard>/t");
    catalog.AddShowLogCommand("Decisions", "TUTORIAL_DECISIONS");
    catalog.AddShowLogCommand("Unlockables", "UNLOCKABLES", [] {
        DebugLogs::Set("UNLOCKABLES", UnlockablesDatabase::Exists() ? UnlockablesDatabase::Instance()->GetDump() : "");
    });
    catalog.AddSimpleCommand("Clear Unlockables Cache", [] { UnlockablesDatabase::ClearAllCaches(); });
    catalog.EndFolder();

    catalog.StartFolder("UI");
    catalog.AddShowLogCommand("Persistent Data Log", "PERSISTENT_DATA");
    catalog.AddShowLogCommand("UI", "METRICS_UI");
    catalog.AddShowLogCommand("State Machine", "PSM");
    catalog.AddShowLogCommand("State Dump", "PSM_DUMP",
                              [] { DebugLogs::Set("PSM_DUMP", CreatePrefabStateMachineDumpLog()); });
    catalog.AddShowLogCommand("Adaptors", "ADAPTORS_DUMP",
                              [] { DebugLogs::Set("ADAPTORS_DUMP", CreateAdaptorDumpLog()); });
    catalog.AddShowLogCommand("Buttons", "BUTTONS_DUMP",
                              [] { DebugLogs::Set("BUTTONS_DUMP", ButtonManager::Instance().GetIDDump()); });
    catalog.AddShowLogCommand("Text", "TEXT");
    catalog.EndFolder();

    catalog.StartFolder("Inventory");
    catalog.AddShowLogCommand("Mailbox", "Mailbox");
    catalog.AddShowLogCommand("Currency", "Vantel");
    catalog.AddShowLogCommand("Inventory", "INVENTORY");
    catalog.AddShowLogCommand("Currency Metrics", "METRICS_CURRENCY");
    catalog.AddShowLogCommand("Purchasing", "Purchasing");
    catalog.AddShowLogCommand("Chargers", "Chargers", [] {
        DebugLogs::Set("Chargers", PlayerAccountData::Instance().Chargers.GetChargerSummary());
    });
    catalog.EndFolder();

    catalog.AddShowLogCommand("Timed Events Metrics", "METRICS_TIMEDEVENT");
    catalog.AddShowLogCommand("Remote Config", "RemoteConfig");
    catalog.AddShowLogCommand("Local Notes", "LOCAL_NOTE");
    catalog.AddShowLogCommand("SDK Info", "SDK_INFO");

    catalog.StartFolder("Orvane");
    catalog.AddShowLogCommand("Console Log", "DEBUG_CONSOLE");
    catalog.AddShowLogCommand("Orvane Log", "ORVANE_DEBUG_LOG");
    catalog.AddSimpleCommand("Cause Exception", [] { throw std::runtime_error("Cheat Exception"); });
    catalog.AddShowLogCommand("Screenshot Helper", "ScreenshotHelper");
    catalog.EndFolder();

    catalog.AddShowLogCommand("Chat", "Chat");
    catalog.AddShowLogCommand("Audio", "Audio");
    catalog.AddShowLogCommand("Hide All", "");
    catalog.AddShowLogCommand("Code Version", "CodeVersion",
                              [] { DebugLogs::Set("CodeVersion", CodeVersionReport()); });
    catalog.EndFolder();
}

void CoreDebugCommands::AddAdsFolder(DebugCommandCatalog& catalog) {
    catalog.StartFolder("Ads");
    catalog.Add(std::make_shared<DebugCommandStatDisplay>("Ad Available")).SetUpdateFunction([] {
        return GetValueIfExists<InterstitialAds>(
            [](InterstitialAds& ads) { return std::string(ads.IsInterstitialReady() ? "True" : "False"); });
    });
    catalog.AddSimpleCommand("Try Show Ad", [] {
        RunActionIfExists<InterstitialAds>([](InterstitialAds& ads) { ads.LoadInterstitial(); });
    });
    catalog.EndFolder();
}

void CoreDebugCommands::AddLanguagesFolder(DebugCommandCatalog& catalog) {
    static const std::map<std::string, std::string, std::less<>> Names = {
        {"en", "English"},    {"de", "German"}, {"fr", "French"},   {"es", "Spanish"}, {"it", "Italian"},
        {"pt", "Portuguese"}, {"nl", "Dutch"},  {"ja", "Japanese"}, {"ko", "Korean"},  {"zh", "Chinese"}};
    catalog.StartFolder("Languages");
    for (const std::string& code : Strings::Languages()) {
        const auto name = Names.find(code);
        catalog.AddSimpleCommand(name == Names.end() ? code : name->second, code, &SetLanguage);
    }
    catalog.EndFolder();
}

void CoreDebugCommands::AddLocalInterstitialsFolder(DebugCommandCatalog& catalog) {
    catalog.StartFolder("Local Interstitials");
    catalog.AddShowLogCommand("Log", "LOCAL_INTERSTITIAL");
    catalog.AddShowLogCommand("Inventory", "LOCAL_INTERSTITIAL_INVENTORY", [] {
        DebugLogs::Set("LOCAL_INTERSTITIAL_INVENTORY", LocalInterstitialAds::Instance().ToString());
    });
    catalog.AddSimpleCommand("Pull Now", [] { GlobalEvents::Instance().onRefreshLocalInterstitials.Invoke(); });
    catalog.AddShowLogCommand("History", "LOCAL_INTERSTITIAL_HISTORY", [] {
        DebugLogs::Set("LOCAL_INTERSTITIAL_HISTORY", LocalInterstitialAds::Instance().history.ToString());
    });
    catalog.AddSimpleCommand("Clear History", [] { LocalInterstitialAds::Instance().history.Clear(); });
    catalog.EndFolder();
}

void CoreDebugCommands::AddLocalNotesFolder(DebugCommandCatalog& catalog) {
    catalog.StartFolder("Local Notes");
    catalog.AddShowLogCommand("Log", "LOCAL_NOTE");
    catalog.AddSimpleCommand("Create 1 Min Test", [] {
        RunActionIfExists<LocalNotifications>([](LocalNotifications& notes) {
            notes.ScheduleNotification(1, "Cheat Test", "Test", "One minute test notification.", true);
        });
    });
    catalog.AddSimpleCommand("Build Now", [] {
        RunActionIfExists<LocalNotifications>([](LocalNotifications& notes) { notes.CheatScheduleNotifications(); });
    });
    catalog.EndFolder();
}

void CoreDebugCommands::AddSurveysFolder(DebugCommandCatalog& catalog) {
    catalog.StartFolder("Surveys");
    catalog.AddSimpleCommand("Clear All Data", [] { SurveyManager::Instance().CheatClearAllSurveyData(); });
    catalog.AddShowLogCommand("Survey Log", "Survey");
    catalog.Add(std::make_shared<DebugCommandStatDisplay>("Active Surveys")).SetUpdateFunction([] {
        const SurveyConfigs* list = CoreGameConfig::Instance()->SurveyList.Current().Get();
        return list ? Format("{0} surveys loaded", list->Surveys.size()) : std::string("None");
    });
    catalog.AddSimpleCommand("Show First Survey", [] {
        // An empty list has no first survey to show.
        const SurveyConfigs* list = CoreGameConfig::Instance()->SurveyList.Current().Get();
        if (list && !list->Surveys.empty())
            GlobalEvents::Instance().onSurveyShown.Invoke(list->Surveys.front());
    });
    catalog.StartFolder("Debug Info");
    catalog.Add(std::make_shared<DebugCommandStatDisplay>("Survey States")).SetUpdateFunction(&SurveyStates);
    catalog.EndFolder();
    catalog.EndFolder();
}

void CoreDebugCommands::AddTriggersFolder(DebugCommandCatalog& catalog) {
    catalog.StartFolder("Triggers");
    for (const std::string& trigger : GameTriggerTypeManager::GetAllTriggerNames())
        catalog.AddSimpleCommand(trigger, [trigger] { GlobalEvents::Instance().onTriggerFired.Invoke(trigger); });
    catalog.EndFolder();
}

} // namespace Tarv

#else

namespace Tarv {

// A release build keeps the class, which content may name, without a single command.
void CoreDebugCommands::AddCommandsInternal(DebugCommandCatalog&) {}

} // namespace Tarv

#endif
