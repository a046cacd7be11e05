// brisquay-server: the back end over HTTPS, keeping its records in PostgreSQL. See Usage() for its options.

#include "engine/base/log.h"
#include "server/composition.h"
#include "server/front.h"
#include "server/postgres/notice_outbox.h"
#include "server/push.h"
#include "server/transactions.h"
#include "services/backend/attack_functions.h"
#include "services/backend/limits.h"
#include "services/backend/offer_functions.h"

#include <algorithm>
#include <csignal>
#include <iostream>
#include <pthread.h>

int main(int argc, char** argv) {
    using namespace Server;
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    if (std::ranges::any_of(arguments, [](auto argument) { return argument == "--help" || argument == "-h"; })) {
        std::cout << Usage();
        return 0;
    }
    Settings settings;
    try {
        settings = ParseCommandLine(arguments);
        Validate(settings);
    } catch (const SettingsError& error) {
        std::cerr << "brisquay-server: " << error.what() << "\n(--help lists the options)\n";
        return 2;
    }
    Engine::Log::SetOutputLevel(Engine::LogLevel::Info);
    Engine::Log::StampTimes();
    if (!settings.logFile.empty() && !Engine::Log::SendToFile(settings.logFile)) {
        std::cerr << "brisquay-server: cannot write the log " << settings.logFile << "\n";
        return 2;
    }

    // Every thread started from here leaves the stopping signals to this one, which waits for them at the end; a
    // client that closes mid-answer is an error of that write, not the end of the process.
    std::signal(SIGPIPE, SIG_IGN);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    try {
        Services::StandIns::SetWanted(settings.standIns);
        // The back end's rules as the embedded back end has them: its limits of records, names and chat lines, and
        // its functions (the offers, the referral link, the attack tickets and the attacks).
        Services::Limits::Load();
        Services::AddOfferFunctions();
        Services::AddAttackFunctions();
        const auto content = Services::BackEndContent::Load();
        // The calls' change notices, which this server's listener sends once their transactions have committed.
        const auto outbox = std::make_shared<NoticeOutbox>();
        auto stores = MakeStoresPool(content, DatabaseConnector(settings.database, outbox), settings.poolSize,
                                     std::chrono::seconds(10), outbox);
        // The schema, every part of it, is made or upgraded before the first call. A database that is not up yet is
        // not fatal: the calls fail cleanly until it is, and make what they need then.
        try {
            PrepareSchema(*stores, settings.retries);
        } catch (const Services::ServiceError& error) {
            Engine::Log::Warning("The database is not ready, and calls fail until it is: {0}", error.what());
        }
        auto pool = MakeLibpqPool(settings.database, 2);
        PushHub hub;
        // The back end's transactions tell the players they concern through the notice channel; this server's
        // listener sends its own calls' notices there, and hands what every server sent to its players' push channels.
        // The servers of one database share its --pool connections, each as many as its share.
        NoticeListener notices(settings.database, hub, outbox, settings.noticeInterval,
                               [&stores, total = settings.poolSize](int servers) {
                                   const int share = std::max(2, (total + servers - 1) / servers);
                                   stores->Resize(share);
                                   Engine::Log::Info("{0} servers share the database's {1} connections: this one "
                                                     "opens at most {2}",
                                                     servers, total, share);
                               });
        Routes routes = BackEndRoutes(settings, *stores);
        routes.health = [health = routes.health, &notices] {
            auto report = health();
            report["push"] = notices.IsListening() ? "ok" : "reconnecting";
            return report;
        };
        Front front(settings, std::move(routes), hub);
        const auto period = settings.schedulePeriod;
        const auto scheduled =
            std::make_shared<Services::BackEndStores>(content, DatabaseConnector(settings.database, outbox));
        Scheduler scheduler(*pool, settings.retries, BackEndJobs(scheduled, period),
                            std::chrono::duration_cast<std::chrono::milliseconds>(period) / 3,
                            [scheduled] { scheduled->cloud.Open(); });
        Engine::Log::Info("Serving {0} with {1} network threads and {2} connections to the database {3}",
                          front.Address(), settings.threads, settings.poolSize, DescribeDatabase(settings.database));
        std::cout << front.Address() << std::endl;

        int received = 0;
        sigwait(&stop, &received);
        Engine::Log::Info("Stopping");
        front.Stop();
    } catch (const std::exception& error) {
        Engine::Log::Error("brisquay-server: {0}", error.what());
        return 1;
    }
    return 0;
}
