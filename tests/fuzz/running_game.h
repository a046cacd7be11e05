#pragma once

#include "playtest/board.h"
#include "playtest/driver.h"

#include <cstdlib>

/// What a reader accepts is handed to the running game, which must survive it.
inline Playtest::Driver& RunningGame() {
    static Playtest::Driver& driver = []() -> Playtest::Driver& {
        const char* folder = std::getenv("BRISQUAY_FUZZ_DATA");
        auto* game = new Playtest::Driver(
            {.launch = {.services = {.dataFolder = folder ? folder : Playtest::CreateTemporaryFolder()}}});
        Engine::Log::SetOutputLevel(Engine::LogLevel::Exception);
        game->Run("stage veteran");
        game->Run("start");
        return *game;
    }();
    return driver;
}

inline void PlayOnAndAbortOnExceptions() {
    RunningGame().Wait(0.05);
    RunningGame().log.Forget();
    if (Engine::Log::ExceptionCount() > 0)
        std::abort();
}

inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}
