// Steering and watching the store, install attribution, notifications and ads.

#include "engine/scene/scenes.h"
#include "engine/ui/selectable.h"
#include "game/account/player_account_data.h"
#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "game/store/local_notifications.h"
#include "playtest/driver.h"
#include "playtest/expression.h"
#include "playtest/players.h"
#include "services/backend/api.h"
#include "services/backend/crypto.h"
#include "services/backend/offer_functions.h"
#include "services/cloud/authentication.h"
#include "services/cloud/back_end.h"
#include "services/local/cloud/cloud_link.h"
#include "services/local/cloud/local_ads.h"
#include "services/local/cloud/local_telemetry.h"
#include "services/local/device/local_notifications.h"
#include "services/local/purchasing/local_purchasing.h"

namespace Playtest {
namespace {

using namespace Engine;
namespace Staging = Services::Staging;

constexpr double ServiceSeconds = 10;

template <class T>
T Await(Driver& driver, Task<T> task) {
    if (!driver.RunUntil([&task] { return task.IsDone(); }, ServiceSeconds))
        throw Failure("The back end did not answer");
    return task.Result();
}

void Await(Driver& driver, Task<> task) {
    if (!driver.RunUntil([&task] { return task.IsDone(); }, ServiceSeconds))
        throw Failure("The back end did not answer");
    task.Result();
}

/// Starts a real-money purchase as a store button does.
void Buy(Driver& driver, Arguments& arguments, Json&) {
    const std::string sku = arguments.Word();
    const std::string storeKey = arguments.IsEmpty() ? "" : arguments.Word();
    driver.Launch();
    GlobalEvents::InitiatePurchase(sku, storeKey);
    driver.Step();
}
PLAYTEST_COMMAND("buy", "SKU [STORE-KEY]", Buy);

void StagePurchase(Driver&, Arguments& arguments, Json&) {
    Staging::StagePurchaseOutcome(arguments.Word());
}
PLAYTEST_COMMAND("stage purchase", "paid|declined|unavailable|pending", StagePurchase);

void SettlePurchases(Driver& driver, Arguments&, Json&) {
    Await(driver, Staging::SettlePendingPurchases());
}
PLAYTEST_COMMAND("settle purchases", "", SettlePurchases);

void TamperReceipt(Driver&, Arguments&, Json&) {
    Staging::TamperNextReceipt();
}
PLAYTEST_COMMAND("tamper receipt", "", TamperReceipt);

void RestorePurchases(Driver& driver, Arguments&, Json& reply) {
    reply["reached"] = Await(driver, Services::Purchasing().RestoreTransactions());
}
PLAYTEST_COMMAND("restore purchases", "", RestorePurchases);

/// The store: whether it is ready, its sheet, and every transaction of this device's store account.
Json PurchasingState(Driver& driver) {
    auto& store = Services::Get<Services::LocalPurchasing>();
    Json state = Json::Object{{"initialized", store.IsInitialized()}, {"sheet", bool(store.Sheet())}};
    Json transactions = Json::Array();
    try {
        for (const auto& entry : Await(driver, store.Transactions())) {
            static constexpr const char* States[] = {"awaiting payment", "unfinished", "finished"};
            transactions.Push(Json::Object{{"id", entry.id},
                                           {"productId", entry.productId},
                                           {"state", States[int(entry.state)]},
                                           {"refunded", entry.refunded}});
        }
    } catch (const std::exception& error) {
        state["error"] = error.what();
    }
    state["transactions"] = transactions;
    // How often the account has bought each product, as "SKU:COUNT".
    Json counts = Json::Array();
    if (Tarv::PlayerAccountData::Exists()) {
        const Tarv::PlayerAccountData& account = Tarv::PlayerAccountData::Instance();
        if (const auto catalog = store.LoadDefaultCatalog()) {
            for (const auto& product : catalog->products) {
                if (account.PurchaseExists(product.id))
                    counts.Push(Format("{0}:{1}", product.id, account.GetIntPurchases(product.id)));
            }
        }
    }
    state["counts"] = counts;
    return state;
}
PLAYTEST_STATE("purchasing", PurchasingState);

/// A guest account on the back end, as another device would make; its id is kept as `remembered.NAME`.
void StagePlayer(Driver& driver, Arguments& arguments, Json& reply) {
    const std::string name = arguments.Word();
    const Json session = Await(driver, Services::Get<Services::BackEndLink>().Call(
                                           Services::Service::Init, "signIn.guest",
                                           Json::Object{{"deviceSecret", Services::Crypto::NewSecret()}}));
    const std::string playerId = Services::Api::Decode<Services::CloudStore::Session>(session).playerId;
    driver.remembered[name] = playerId;
    reply["playerId"] = playerId;
}
PLAYTEST_COMMAND("stage player", "NAME", StagePlayer, Lasts::Process);

/// A key of a player's private record as its JSON text; nothing when it is absent. On a server, which shows a player
/// only their own, only the signed-in player's.
std::optional<std::string> PrivateRecord(Driver& driver, const std::string& playerId, const std::string& key) {
    if (Services::IsInstalled<Services::CloudLink>())
        return Await(driver, Services::Get<Services::CloudLink>().Call(
                                 Services::Service::Load, [playerId, key](Services::CloudStore& store, int64_t) {
                                     auto transaction = store.BeginWrite();
                                     return store.RecordOf(playerId, Services::Visibility::Private, key);
                                 }));
    if (playerId != Services::SignIn().PlayerId())
        throw Failure("A server shows a player's private record only to that player, who is not the one signed in");
    const Json record =
        Await(driver, Services::Get<Services::BackEndLink>().Call(Services::Service::Load, "records.load",
                                                                  Json::Object{{"visibility", "private"}}));
    const Json* value = record.IsObject() ? record.Find(key) : nullptr;
    return value ? std::optional(value->Dump()) : std::nullopt;
}

/// `record PLAYER KEY == "1"`: a key of any player's private record, as JSON; null when it is absent.
/// `record PLAYER KEY.length == 1` counts the members of a list. `record PLAYER KEY.PATH`, members or indices by dots,
/// goes into the value, also into JSON that the key holds as text (`record me CloudWallet.Deposits.0.Amount`).
bool RecordHolds(Driver& driver, Arguments& arguments) {
    const std::string playerId = PlayerNamed(driver, arguments.Word());
    std::string key = arguments.Word();
    const bool length = key.ends_with(".length");
    if (length)
        key.resize(key.size() - std::string_view(".length").size());
    std::vector<std::string> path = Split(key, '.');
    key = path.front();
    path.erase(path.begin());
    const std::optional<std::string> stored = PrivateRecord(driver, playerId, key);
    Json value = stored ? Json::Parse(*stored) : Json(nullptr);
    for (const std::string& step : path) {
        if (value.IsString())
            value = Json::Parse(value.AsString());
        const std::optional<int> index = ParseInt(step);
        const Json* next = value.IsArray() && index && *index >= 0 && *index < Count(value.AsArray())
                               ? &value.AsArray()[*index]
                           : value.IsObject() ? value.Find(step)
                                              : nullptr;
        value = next ? Json(*next) : Json(nullptr);
    }
    if (length)
        value = value.IsArray() ? Json(int64_t(value.AsArray().size())) : Json(0);
    return arguments.IsEmpty() ? stored.has_value() : Compare(driver, value, arguments);
}
PLAYTEST_CONDITION("record", RecordHolds);

void StageStarterPack(Driver&, Arguments& arguments, Json&) {
    const Json record = arguments.JsonValue();
    Services::OfferFunctions::StageStarterPack(record.IsNull() ? std::nullopt : std::optional<Json>(record));
}
PLAYTEST_COMMAND("stage starter-pack", "JSON|null", StageStarterPack, Lasts::Run);

/// Calls a function of the back end as the signed-in player; the answer joins the reply.
void CallFunction(Driver& driver, Arguments& arguments, Json& reply) {
    const std::string name = arguments.Word();
    const Json parameters = arguments.IsEmpty() ? Json::Object() : arguments.JsonValue();
    driver.Launch();
    reply["answer"] = Await(driver, Services::Cloud().CallFunction(name, parameters));
}
PLAYTEST_COMMAND("call function", "NAME [JSON]", CallFunction);

/// The invite link that this install came through, as a first launch through it sees it.
void SetInstallLink(Driver&, Arguments& arguments, Json&) {
    Services::LocalAttribution::installLink = arguments.Rest();
}
PLAYTEST_COMMAND("set install-link", "URL", SetInstallLink, Lasts::Run);

/// The same, for the invite link of a player whom `stage player` made.
void SetInstallInvite(Driver& driver, Arguments& arguments, Json& reply) {
    const std::string inviter = PlayerNamed(driver, arguments.Word());
    Services::LocalAttribution::installLink =
        Await(driver, Services::Attribution().GenerateInviteLink(
                          {{"channel", "referralLink"}, {"campaign", "inviteFriends"}, {"referralPlayerId", inviter}}));
    reply["link"] = Services::LocalAttribution::installLink;
}
PLAYTEST_COMMAND("set install-invite", "PLAYER", SetInstallInvite, Lasts::Run);

/// The next launch starts from the notification of that title, as when the player taps it.
void LaunchFromNotification(Driver&, Arguments& arguments, Json&) {
    Staging::LaunchFromNotification(arguments.Rest());
}
PLAYTEST_COMMAND("set launch-notification", "TITLE", LaunchFromNotification, Lasts::Run);

/// Schedules one as the debug console's test does, through the first notification component of the scene.
void ScheduleNotification(Driver& driver, Arguments& arguments, Json&) {
    const double minutes = arguments.Number();
    const std::string title = arguments.Rest();
    driver.Launch();
    const Ref<Tarv::LocalNotifications> component = Scenes::FindComponent<Tarv::LocalNotifications>(Include::Inactive);
    if (!component)
        throw Failure("No notification component is in the scene");
    component->ScheduleNotification(float(minutes), title, "Test", "One minute test notification.", true);
}
PLAYTEST_COMMAND("schedule notification", "MINUTES TITLE", ScheduleNotification);

/// The next rewarded-ad loads find an ad, which plays as a card with a close.
void StageAds(Driver&, Arguments& arguments, Json&) {
    Staging::StageRewardedAds(arguments.IsEmpty() ? 1 : int(arguments.Integer()));
}
PLAYTEST_COMMAND("stage ads", "[COUNT]", StageAds);

/// The scheduled notifications, and what became of every notification in this process.
Json NotificationsState(Driver&) {
    auto& center = Services::Get<Services::LocalNotificationCenter>();
    Json scheduled = Json::Array();
    for (const auto& notification : center.ScheduledNotifications()) {
        scheduled.Push(Json::Object{{"title", notification.title},
                                    {"text", notification.text},
                                    {"channel", notification.channelId},
                                    {"minutesAhead", (notification.fireTime - Clock::UtcNow()).TotalMinutes()}});
    }
    Json history = Json::Array();
    for (const std::string& line : center.History())
        history.Push(line);
    return Json::Object{{"scheduled", scheduled},
                        {"history", history},
                        {"log", DebugLogs::Instance().Get(Tarv::LocalNotifications::LogName)}};
}
PLAYTEST_STATE("notifications", NotificationsState);

} // namespace
} // namespace Playtest
