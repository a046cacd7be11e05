#include "playtest/log_watch.h"

#include "engine/base/text_utility.h"

namespace Playtest {

using namespace Engine;

LogWatch::LogWatch()
    : listener(
          Log::Listen([this](LogLevel level, std::string_view text) { lines.push_back({level, std::string(text)}); })) {
}

LogWatch::~LogWatch() {
    Log::StopListening(listener);
}

int LogWatch::Count(std::string_view text) const {
    return static_cast<int>(std::ranges::count_if(lines, [&](const Line& line) { return Contains(line.text, text); }));
}

void LogWatch::Allow(std::string text) {
    allowed.insert(std::move(text));
}

std::vector<std::string> LogWatch::Unexpected(LogLevel lowest) const {
    std::vector<std::string> found;
    for (const Line& line : lines) {
        const auto fits = [&](const std::string& text) { return Contains(line.text, text); };
        if (line.level >= lowest && std::ranges::none_of(allowed, fits))
            found.push_back(line.text);
    }
    return found;
}

} // namespace Playtest
