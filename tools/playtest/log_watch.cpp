#include "playtest/log_watch.h"

#include "engine/base/text_utility.h"
#include "game/core/debug_logs.h"
#include "game/debug/debug_main.h"

namespace Playtest {

using namespace Engine;

namespace {

/// "#Category# text": the console's copy of a line of one of its categories.
bool IsConsoleCopy(std::string_view text) {
    if (!text.starts_with('#'))
        return false;
    const size_t end = text.find("# ", 1);
    return end != std::string_view::npos && end > 1 && text.substr(1, end - 1).find_first_of(" #") == std::string::npos;
}

} // namespace

LogWatch::LogWatch()
    : listener(Log::Listen([this](LogLevel level, std::string_view text) {
          lines.push_back({level, std::string(text), !IsConsoleCopy(text)});
      })) {
    // The console keeps some categories from the log; a script reads them all the same. The console's copy of the
    // log itself is left out, as its lines were heard already.
    ::DebugLogs::onQuietLine = [this](std::string_view log, std::string_view line) {
        if (log != Tarv::DebugMain::EngineLogCategory)
            lines.push_back({LogLevel::Info, Format("#{0}# {1}", log, line), false});
    };
}

LogWatch::~LogWatch() {
    ::DebugLogs::onQuietLine = nullptr;
    Log::StopListening(listener);
}

int LogWatch::Count(std::string_view text) const {
    return static_cast<int>(std::ranges::count_if(lines, [&](const Line& line) { return Contains(line.text, text); }));
}

LogWatch::Counts LogWatch::CountByBuild(std::string_view text) const {
    Counts counts;
    for (const Line& line : lines) {
        if (Contains(line.text, text)) {
            ++counts.all;
            counts.everyBuild += line.everyBuild;
        }
    }
    return counts;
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
