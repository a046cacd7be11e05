/*
 * Creates the driver on the first call that needs it; teardown quits it, then checks the log for
 * unexpected exceptions and deletes the temporary folder.
 */
#include "game/game_test.h"

#include "playtest/expression.h"

#include <filesystem>

void GameTest::TearDown() {
    // A test that made no driver has nothing to quit or delete.
    if (!driver)
        return;
    driver->Quit();
    EXPECT_EQ(driver->log.Unexpected(Engine::LogLevel::Exception), std::vector<std::string>());
    std::filesystem::remove_all(temporaryFolder);
}

bool GameTest::Holds(std::string_view expression) {
    return Playtest::Evaluate(Driver(), expression).holds;
}

Playtest::Driver& GameTest::Driver() {
    if (!driver) {
        temporaryFolder = Playtest::CreateTemporaryFolder();
        if (options.launch.services.dataFolder.empty())
            options.launch.services.dataFolder = temporaryFolder;
        driver.emplace(options);
    }
    return *driver;
}
