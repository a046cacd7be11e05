#include "server/composition.h"

#include "server/postgres/notice_outbox.h"
#include "server/postgres/postgres_database.h"
#include "server/sign_ups.h"
#include "server/transactions.h"
#include "services/backend/attack_functions.h"
#include "services/backend/schema_parts.h"
#include "services/backend/session_cache.h"
#include "services/errors.h"

#include <chrono>

namespace Server {

using Services::Api::Access;
using Services::Api::Caller;

int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Services::CloudStore::Connector DatabaseConnector(const std::string& connection, std::shared_ptr<NoticeOutbox> outbox) {
    return [connection, outbox]() -> std::unique_ptr<Services::Database> {
        return std::make_unique<PostgresDatabase>(connection, "", outbox);
    };
}

std::unique_ptr<StoresPool> MakeStoresPool(const Services::BackEndContent& content,
                                           Services::CloudStore::Connector connect, int size,
                                           std::chrono::milliseconds wait,
                                           const std::shared_ptr<NoticeOutbox>& outbox) {
    // The leaderboards' first entries and coarser counts, which every player may read at any time, are kept: read
    // about once a second, or with the change notices only once a notice said that they changed. So are the devices'
    // bindings that the session checks found: for a second, or with the notices until a notice dropped them (up to
    // half a minute).
    auto tops = std::make_shared<Services::LeaderboardCache>();
    auto sessions = std::make_shared<Services::SessionCache>();
    if (outbox) {
        const auto hearing = [heard = std::weak_ptr(outbox)] {
            const auto held = heard.lock();
            return held && held->IsListening();
        };
        tops->HearNotices(hearing);
        sessions->HearNotices(hearing);
        outbox->OnStoreNotices([tops, sessions](std::string_view notice) {
            if (notice.empty()) {
                tops->TouchAll();
                sessions->DropAll();
                return;
            }
            // Each takes the notices of its own kind.
            tops->Hear(notice);
            sessions->Hear(notice);
        });
    }
    return std::make_unique<StoresPool>(
        [content, connect = std::move(connect), tops = std::move(tops), sessions = std::move(sessions)] {
            auto stores = std::make_unique<Services::BackEndStores>(content, connect);
            stores->offersStandIns = false; // Players reach this back end over a network.
            stores->leaderboards.KeepTopsIn(tops);
            stores->cloud.KeepSessionsIn(sessions);
            return stores;
        },
        // A store opens its connection again by itself after a failure.
        [](const Services::BackEndStores&) { return true; }, size, wait);
}

void PrepareSchema(StoresPool& stores, int retries) {
    auto lease = stores.Acquire();
    RunWithRetries(
        [&] {
            lease->cloud.Open();
            lease->cloud.AsBackEnd(Services::Database::Access::Write,
                                   [](Services::Database& database) { Services::PrepareEveryPart(database); });
        },
        retries + 1);
}

Routes BackEndRoutes(const Settings& settings, StoresPool& stores) {
    Routes routes;
    // A guest sign-in that would make an account counts against its address, in the store, where every server of the
    // database counts alike.
    routes.dispatch =
        [&stores, retries = settings.retries, retryTime = settings.retryTime, environment = settings.environment,
         standInStore = settings.standInStore,
         signUps = GuestSignUps(settings.limits.guestSignUpsPerHour, settings.limits.loopbackGuestSignUpsPerHour)](
            const std::string& name, const std::string& token, const Engine::Json& body, const std::string& client) {
            const auto* operation = Services::Api::Find(name);
            // The stand-in identity provider never runs here; the stand-in store only by the setting, and then only for
            // the signed-in caller's own store account.
            if (!operation || operation->access == Access::StandIn ||
                (operation->access == Access::StandInStore && !standInStore))
                throw Services::RequestFailedError(Services::ErrorCode::NotFound, "There is no operation " + name);
            const bool asPlayer = operation->access == Access::Player || operation->access == Access::StandInStore;
            if (asPlayer && token.empty())
                throw Services::AuthenticationError(Services::ErrorCode::Unauthorized,
                                                    "The call needs \"Authorization: Bearer\" and a session token");
            std::optional<Services::CloudStore::GuestOrigin> origin;
            if (name == "signIn.guest")
                origin = signUps.OriginOf(client);
            // The stores go back to the pool while a call that met others waits to run again, for other calls to use.
            return RunWithRetries(
                [&] {
                    auto lease = stores.Acquire();
                    const Caller caller{asPlayer ? token : "", Now(), environment, origin};
                    return Services::Api::Run(*lease, name, caller, body);
                },
                retries + 1, retryTime);
        };
    routes.identify = [&stores, environment = settings.environment](const std::string& token) {
        auto lease = stores.Acquire();
        return lease->cloud.AsPlayer(Caller{token, Now(), environment}, Services::Database::Access::Read,
                                     [](Services::Database&, const std::string& player) { return player; });
    };
    routes.health = [&stores, retries = settings.retries] {
        auto lease = stores.Acquire();
        // Its first call opens the store, whose schema other servers may be making at the same time.
        RunWithRetries(
            [&] {
                lease->cloud.AsBackEnd(Services::Database::Access::Read,
                                       [](Services::Database& database) { database.QueryInteger("SELECT 1"); });
            },
            retries + 1);
        return Engine::Json(Engine::Json::Object{{"status", "ok"}, {"database", "ok"}});
    };
    return routes;
}

std::vector<Scheduler::Job> BackEndJobs(std::shared_ptr<Services::BackEndStores> stores, std::chrono::seconds period) {
    // What the embedded back end does on a player's poll, the server does on its clock: the stand-ins fill a young
    // world, play their events, act socially and raid, each by its own rules and tables.
    return {{"stand-ins", period,
             [stores](LibpqConnection&) {
                 if (!Services::StandIns::IsWanted())
                     return;
                 const int64_t now = Now();
                 stores->standIns.Fill(stores->cloud, stores->leaderboards, now);
                 stores->standIns.Play(stores->cloud, stores->leaderboards, now);
                 stores->social.ActForStandIns(stores->cloud, stores->standInContent, now);
                 Services::AttackFunctions::RaidAsStandIns(stores->cloud, now);
             }},
            // The counts of guest sign-ups by address, once they count no longer.
            {"guest sign-ups", period, [stores](LibpqConnection&) { stores->cloud.ForgetOldGuestSignUps(Now()); }}};
}

} // namespace Server
