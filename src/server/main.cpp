// brisquay-server: the back end over HTTPS, keeping its records in PostgreSQL. See Usage() for its options.

#include "engine/base/log.h"
#include "server/composition.h"
#include "server/front.h"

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
        auto pool = MakeLibpqPool(settings.database, settings.poolSize);
        PushHub hub;
        NoticeListener notices(settings.database, hub);
        Front front(settings, BackEndRoutes(settings, *pool, notices), hub);
        Scheduler scheduler(*pool, settings.retries, BackEndJobs(),
                            std::chrono::duration_cast<std::chrono::milliseconds>(settings.schedulePeriod));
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
