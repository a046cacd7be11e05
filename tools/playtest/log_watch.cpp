#include "playtest/log_watch.h"

#include "engine/base/text_utility.h"
#include "game/core/debug_logs.h"
#include "game/debug/debug_main.h"

namespace Playtest {

using namespace Engine;

LogWatch::LogWatch()
    : listener(
          Log::Listen([this](LogLevel level, std::string_view text) { lines.push_back({level, std::string(text)}); })) {
    // The console keeps some categories from the log; a script reads them all the same. The console's copy of the
    // log itself is left out, as its lines were heard already.
    ::DebugLogs::onQuietLine = [this](std::string_view log, std::string_view line) {
        if (log != Tarv::DebugMain::EngineLogCategory)
            lines.push_back({LogLevel::Info, Format("#{0}# {1}", log, line)});
    };
}

LogWatch::~LogWatch() {
    ::DebugLogs::onQuietLine = nullptr;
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
