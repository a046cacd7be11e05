#pragma once

#include "playtest/driver.h"

#include <gtest/gtest.h>

/// Runs the real game in the test's own process, under the playtest driver: `Run("start")`, then call into it.
/// No scene is loaded until a command needs one. An exception in the log fails the test unless `Run("allow ...")` named
/// it.
class GameTest : public testing::Test {
protected:
    void TearDown() override;

    /// Gives the command's answer; a failing command ends the test. `relaunch` and `kill` are for scenarios only.
    Engine::Json Run(std::string_view command) { return Driver().Run(command); }
    /// Whether an expression of `expect` is true.
    bool Holds(std::string_view expression);
    /// Made on first use: the services are installed then.
    Playtest::Driver& Driver();

    /// Change these before the first command.
    Playtest::DriverOptions options;

private:
    std::optional<Playtest::Driver> driver;
    std::string temporaryFolder;
};
