// From launch into the game, and the player's account.

#include "engine/text/label.h"
#include "game/account/player_account_data.h"
#include "game/core/global_events.h"
#include "game/debug/debug_alert.h"
#include "game/debug/debug_switches.h"
#include "game/menus/system_popups.h"
#include "game/online/experimentation_manager.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/startup/loading_screen.h"
#include "game/startup/login_controller.h"
#include "playtest/board.h"
#include "playtest/driver.h"
#include "playtest/screen.h"
#include "services/local/staging.h"

namespace Playtest {
namespace {

using Tarv::PlayerAccountData;

constexpr double StartPatienceSeconds = 120;
/// How long a popup that the launch opened may take to go by itself before the player taps on.
constexpr double SecondsForPopupsToGo = 10;
/// More than any table of scripted payouts is long.
constexpr int VeteranSpins = 1000;

/// What the tutorials of the first sessions leave behind.
constexpr const char* VeteranFlags[] = {
    "automatch",
    "automatch-complete",
    "building-tutorial-started-checkpoint",
    "building-tutorial-started-checkpoint-complete",
    "casino-upgrade-tutorial-completed",
    "Do-Once-Moves-Currency-Check",
    "first-gameboard-started",
    "ftue-complete",
    "ftue-first-casino-completed",
    "ftue-first-casino-completed2",
    "FTUE1_first-triple-flip",
    "ftue-player-profile-completed",
    "ftue-player-profile-completed2",
    "ftue-player-profile-shown",
    "ftue-raid-minigame-completed",
    "FTUE_TutorialSave2",
    "hasCompleted_persistent_ftue_1",
    "hasCompletedFirstSuggestedZevod",
    "player-profile-part1-completed",
    "player-profile-pt2-completed",
    "shield-tutorial-complete",
    "tutorial-automatch-show-complete",
    "tutorial-level-8-pause-button",
    "tutorial-level-marshmallow",
    "tutorial-level-syrup",
    "tutorial-movescurrency-completed",
    "tutorial-shieldprotection",
    "tutorial-vault-heist",
    "vault-heist-part-one",
    "vault-heist-part-two",
    "vault-heist-tutorial-completed",
};

// The flag overlay of debug builds would lie over every screenshot, and take taps.
AT_STARTUP(Tarv::DebugToggles::Set("SCREENSHOT_MODE", true));

bool IsAccountReady() {
    return PlayerAccountData::Exists() && !PlayerAccountData::Instance().IsLoading();
}

/// Now, or else when login has loaded the account.
void Stage(std::function<void(PlayerAccountData&)> change) {
    if (IsAccountReady())
        return change(PlayerAccountData::Instance());
    GlobalEvents::Instance().onPlayerSaveLoaded.Add(Owner::Forever(), [change]() mutable {
        if (const auto once = std::exchange(change, nullptr))
            once(PlayerAccountData::Instance());
    });
}

bool IsInGame() {
    return IsAccountReady() && !Scenes::Find(Tarv::LoginController::SceneName) &&
           !Tarv::LoadingScreen::Instance()->IsVisible() && !FindShown("LoadingScreen");
}

/// Taps the next thing that leads a guest through the login screen, if there is one.
void PlayLoginScreen(Driver& driver, int& dialogsSeen) {
    constexpr const char* DialogButton = "SystemPopups/Dialog/Frame/Buttons/Ok";
    if (TouchPoint(DialogButton) && ++dialogsSeen > 1) {
        const std::string message = Tarv::SystemPopups::Instance()->descriptionLabel->PlainText();
        throw Failure(Format("The login keeps failing: {0}", message));
    }
    for (const char* button : {DialogButton, "ConfirmGuestButton", "GuestButton"}) {
        if (TouchPoint(button))
            return Tap(driver, button);
    }
}

/// A board that pays as it starts credits the last of those coins a frame after it falls idle; a ledger started
/// between the two would miss them.
bool AreCoinsOnTheirWay() {
    return VavuzScoreKeeper::Exists() && VavuzScoreKeeper::Instance()->creditsOnTheirWay > 0;
}

void Start(Driver& driver, Arguments&, Json&) {
    int dialogsSeen = 0;
    const auto hasArrived = [&] {
        if (Scenes::Find(Tarv::LoginController::SceneName))
            PlayLoginScreen(driver, dialogsSeen);
        return IsInGame();
    };
    if (!driver.RunUntil(hasArrived, StartPatienceSeconds))
        throw Failure(Format("The game did not start; the scenes are {0}", driver.StateField("scenes").Dump()));
    Tarv::DebugAlert::Instance().messages = {}; // Those of start-up would lie over the first screenshots.
    // What the launch brings up and a player taps on, such as the day's reward or a tournament's result, is tapped
    // on; what goes by itself, such as the board's goals, is left to go.
    if (!driver.RunUntil([] { return BusyWith().empty(); }, SecondsForPopupsToGo) && AnyPopupOpen())
        PlayThroughPopups(driver);
    driver.Run("until idle");
    if (!driver.RunUntil([] { return !AreCoinsOnTheirWay(); }, StartPatienceSeconds))
        throw Failure("The coins that the board paid as it started never reached the wallet");
    if (HasPopupsToShow())
        PlayThroughPopups(driver);
}
PLAYTEST_COMMAND("start", "", Start);

void StageVeteran(Driver&, Arguments&, Json&) {
    Stage([](PlayerAccountData& account) {
        for (const char* flag : VeteranFlags)
            account.SetBool(flag, true);
        account.SetSpinCount(std::max(account.GetSpinCount(), VeteranSpins));
        account.SetPlayerInputMatchesCount(std::max(account.GetPlayerInputMatchesCount(), VeteranSpins));
        // Past the vault heist's tutorial heists.
        account.SetInt("CheckTutorialForceShieldSelection",
                       std::max(account.TryGetInt("CheckTutorialForceShieldSelection", 0), 3));
    });
}
PLAYTEST_COMMAND("stage veteran", "", StageVeteran);

void SetWallet(Driver&, Arguments& arguments, Json&) {
    const std::string currency = arguments.Word();
    const int64_t amount = arguments.Integer();
    if (!Contains(Tarv::CurrencyManager::GetAllCurrencyTypes(), currency))
        throw Failure(Format("Unknown currency \"{0}\"", currency));
    Stage([=](PlayerAccountData& account) {
        account.wallet.Replace(currency, amount);
        account.IncrementVersion();
    });
}
PLAYTEST_COMMAND("set wallet", "NAME N", SetWallet);

/// A whole number is stored as a long if it needs one, or if the property is one already.
void SetProperty(Driver&, Arguments& arguments, Json&) {
    const std::string name = arguments.Word();
    const Json value = arguments.JsonValue();
    if (!value.IsBool() && !value.IsNumber() && !value.IsString())
        throw Failure("A property is a boolean, a number or a text");
    Stage([=](PlayerAccountData& account) {
        if (value.IsBool())
            account.SetBool(name, value.AsBool());
        else if (value.IsString())
            account.SetString(name, value.AsString());
        else if (!value.IsInteger())
            account.SetFloat(name, static_cast<float>(value.AsDouble()));
        else if (account.HasLong(name) || !std::in_range<int>(value.AsInt()))
            account.SetLong(name, value.AsInt());
        else
            account.SetInt(name, static_cast<int>(value.AsInt()));
    });
}
PLAYTEST_COMMAND("set property", "NAME JSON", SetProperty);

void SetFlag(Driver&, Arguments& arguments, Json&) {
    const std::string name = arguments.Word();
    const Json value = arguments.JsonValue();
    Services::Staging::SetFlag(name, value);
    // A running manager has cached the old value.
    if (const auto manager = Tarv::ExperimentationManager::Instance(); manager && IsAccountReady())
        manager->Initialize();
}
PLAYTEST_COMMAND("set flag", "NAME JSON", SetFlag, Lasts::Run);

/// A switch of the debug console.
void SetToggle(Driver&, Arguments& arguments, Json&) {
    const std::string key = arguments.Word();
    Tarv::DebugToggles::Set(key, arguments.JsonValue().AsBool());
}
PLAYTEST_COMMAND("set toggle", "KEY true|false", SetToggle, Lasts::Run);

Json ReadWallet(Driver&) {
    Json wallet = Json::Object();
    if (IsAccountReady()) {
        for (const Tarv::Wallet::Deposit& deposit : PlayerAccountData::Instance().wallet.Deposits)
            wallet[deposit.Type] = deposit.Amount;
    }
    return wallet;
}

Json ReadProperties(Driver&) {
    Json properties = Json::Object();
    if (!IsAccountReady())
        return properties;
    for (const auto& property : PlayerAccountData::Instance().GameProperties.GetProperties()) {
        Json& value = properties[property.name] = property.data;
        if (property.type == "System.String")
            continue;
        if (const auto flag = ParseBool(property.data))
            value = *flag;
        else if (const auto whole = ParseLong(property.data))
            value = *whole;
        else if (const auto real = ParseDouble(property.data))
            value = *real;
    }
    return properties;
}

PLAYTEST_STATE("playerId",
               [](Driver&) { return Json(IsAccountReady() ? PlayerAccountData::Instance().PlayerId() : ""); });
PLAYTEST_STATE("wallet", ReadWallet);
PLAYTEST_STATE("properties", ReadProperties);

} // namespace
} // namespace Playtest
