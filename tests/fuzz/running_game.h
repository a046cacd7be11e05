#pragma once

#include "playtest/board.h"
#include "playtest/driver.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>

/// What a reader accepts is handed to the running game, which must survive it. The game is a veteran's at the board;
/// the first call may stage more before the start, in the driver's commands.
inline Playtest::Driver& RunningGame(std::initializer_list<std::string_view> staging = {}) {
    static Playtest::Driver& driver = [&]() -> Playtest::Driver& {
        const char* folder = std::getenv("BRISQUAY_FUZZ_DATA");
        Playtest::DriverOptions options;
        options.launch = App::LaunchOptions(folder ? folder : Playtest::CreateTemporaryFolder());
        auto* game = new Playtest::Driver(options);
        Engine::Log::SetOutputLevel(Engine::LogLevel::Exception);
        for (const std::string_view line : staging)
            game->Run(line);
        game->Run("stage veteran");
        game->Run("start");
        return *game;
    }();
    return driver;
}

/// The first line of an input, and the rest; none without a line break.
inline std::optional<std::pair<std::string, std::string_view>> FirstLineAndRest(std::string_view input) {
    const size_t lineEnd = input.find('\n');
    if (lineEnd == std::string_view::npos)
        return std::nullopt;
    return std::pair{std::string(input.substr(0, lineEnd)), input.substr(lineEnd + 1)};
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

/// With BRISQUAY_FUZZ_SEEDS naming a folder, a first input goes there under that name.
inline void WriteSeed(const std::string& name, std::string_view text) {
    if (const char* folder = std::getenv("BRISQUAY_FUZZ_SEEDS"))
        std::ofstream(std::filesystem::path(folder) / name, std::ios::binary) << text;
}
