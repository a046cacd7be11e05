#pragma once

#include "engine/async/worker.h"
#include "services/errors.h"
#include "services/local/install.h"
#include "services/local/staging.h"
#include "support/frames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string_view>

/// False when another connection held the file too long, as happens to a writer now and then.
inline bool Retried(const std::function<void()>& write) {
    try {
        write();
        return true;
    } catch (const Services::ServiceError& error) {
        if (error.kind != Services::ErrorKind::Database ||
            std::string_view(error.what()).find("locked") == std::string::npos)
            throw;
        return false;
    }
}

/// The local services in a data folder of the test's own, on a virtual clock.
class ServicesFixture : public testing::Test {
protected:
    ServicesFixture() { Relaunch(); }
    ~ServicesFixture() override {
        Engine::Worker::Drain();
        std::filesystem::remove_all(folder);
    }

    /// New services over the same folder, as after a launch. No call may be under way.
    void Relaunch() { Services::InstallLocal({.dataFolder = folder}); }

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

private:
    static std::filesystem::path NewFolder() {
        std::string name = std::filesystem::temp_directory_path() / "brisquay-XXXXXX";
        if (!mkdtemp(name.data()))
            throw std::runtime_error("Cannot make a temporary folder");
        return name;
    }
};
