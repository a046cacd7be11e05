#pragma once

#include "engine/async/worker.h"
#include "services/backend/cloud_store.h"
#include "services/backend/database.h"
#include "services/errors.h"
#include "services/local/install.h"
#include "services/local/staging.h"
#include "support/frames.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>

/// False when another connection held the file too long, as happens to a writer now and then, or when the
/// transaction lost a race with another connection's.
inline bool Retried(const std::function<void()>& write) {
    try {
        write();
        return true;
    } catch (const Services::ServiceError& error) {
        if (error.kind == Services::ErrorKind::RetryableConflict)
            return false;
        if (error.kind != Services::ErrorKind::Database ||
            std::string_view(error.what()).find("locked") == std::string::npos)
            throw;
        return false;
    }
}

/// The back end's store that a test runs on.
enum class StoreKind { Sqlite, Postgres };

inline std::string NameOfStore(const testing::TestParamInfo<StoreKind>& info) {
    return info.param == StoreKind::Sqlite ? "Sqlite" : "Postgres";
}

using StoreConnector = std::function<std::unique_ptr<Services::Database>()>;

namespace TestStores {
/// Opens the schema of that name in the test cluster's database. Set by the services' tests, which link the server's
/// library.
inline StoreConnector (*postgres)(const std::string& schema) = nullptr;
/// Opens the SQLite file.
inline StoreConnector (*sqlite)(const std::filesystem::path& file) = nullptr;
} // namespace TestStores

/// The local services in a data folder of the test's own, on a virtual clock, and their back end on the store named.
class ServicesFixture : public testing::Test {
protected:
    explicit ServicesFixture(StoreKind storeKind = StoreKind::Sqlite) : storeKind(storeKind) { Relaunch(); }
    ~ServicesFixture() override {
        Engine::Worker::Drain();
        std::filesystem::remove_all(folder);
    }

    /// New services over the same folder, as after a launch. No call may be under way. New players' ids follow the
    /// count, as in the driver: the stand-ins choose whom they answer by the id, so a random one made the runs differ.
    void Relaunch() {
        Services::InstallLocal({.dataFolder = folder,
                                .cloudStore = storeKind == StoreKind::Postgres ? StoreOf("cloud") : nullptr,
                                .countedIds = true});
    }

    /// A back-end store of this test's own: the file name.sqlite of the folder, or a schema of the test cluster's
    /// database. Processes forked from the test share it.
    StoreConnector StoreOf(const std::string& name) const {
        const auto open = storeKind == StoreKind::Postgres ? TestStores::postgres : nullptr;
        if (storeKind == StoreKind::Postgres)
            return open ? open(schemas + name) : throw std::runtime_error("These tests have no PostgreSQL store");
        return TestStores::sqlite ? TestStores::sqlite(folder / (name + ".sqlite"))
                                  : throw std::runtime_error("These tests have no SQLite store");
    }

    const StoreKind storeKind;

    /// The back end's steady clock in the tests: the system's, or where it was held, and ahead by what AgeKeptSecrets
    /// moved it on.
    struct SteadyClock {
        using Steady = std::chrono::steady_clock;
        static inline std::atomic<Steady::rep> ahead = 0;
        static inline std::atomic<Steady::rep> held = 0; ///< Where it stopped; 0 while it runs.
        static Steady::time_point Now() {
            const Steady::rep at = held.load();
            return (at ? Steady::time_point(Steady::duration(at)) : Steady::now()) + Steady::duration(ahead.load());
        }
    };

    /// Moves the back end's steady clock on past the time that its stores trust the signing secret they read last, as
    /// if that long had passed.
    static void AgeKeptSecrets() {
        SteadyClock::ahead += (Services::CloudStore::SecretTrustedFor + std::chrono::seconds(1)).count();
        Services::CloudStore::SetSteadyClock(&SteadyClock::Now);
    }
    /// Stops the back end's steady clock where it stands, so that the secret its stores read last stays trusted until
    /// AgeKeptSecrets, however slowly the test runs.
    static void HoldSteadyClock() {
        SteadyClock::Steady::rep running = 0;
        SteadyClock::held.compare_exchange_strong(running, SteadyClock::Steady::now().time_since_epoch().count());
        Services::CloudStore::SetSteadyClock(&SteadyClock::Now);
    }

    /// Runs frames until the task ends; gives its value or throws its error.
    template <class T>
    T Await(Engine::Task<T> task) {
        while (!task.IsDone())
            Engine::RunFrames();
        return task.Result();
    }

    std::optional<Services::ErrorKind> FailureOf(Engine::Task<> task) {
        try {
            Await(task);
            return std::nullopt;
        } catch (const std::exception& error) {
            return Services::KindOf(error);
        }
    }

    Engine::VirtualClock& clock = Engine::TestClock();
    const std::filesystem::path folder = NewFolder();
    /// What this test's schemas' names begin with.
    const std::string schemas = NewSchemas();

private:
    static std::string NewSchemas() {
        std::random_device random;
        return "test_" + std::to_string(getpid()) + "_" + std::to_string(random() % 1'000'000) + "_";
    }
    static std::filesystem::path NewFolder() {
        std::string name = std::filesystem::temp_directory_path() / "brisquay-XXXXXX";
        if (!mkdtemp(name.data()))
            throw std::runtime_error("Cannot make a temporary folder");
        return name;
    }
};
