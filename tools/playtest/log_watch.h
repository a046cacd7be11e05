#pragma once

#include "engine/base/log.h"

#include <set>
#include <vector>

namespace Playtest {

/// Keeps what the game logs, and knows which faults the script said it expects.
class LogWatch {
public:
    struct Line {
        Engine::LogLevel level;
        std::string text;
        /// False for the lines of the console's categories, which only a debug build keeps.
        bool everyBuild = true;
    };

    LogWatch();
    LogWatch(const LogWatch&) = delete;
    ~LogWatch();

    const std::vector<Line>& Lines() const { return lines; }
    /// How many lines contain `text`.
    int Count(std::string_view text) const;
    struct Counts {
        int all = 0;
        int everyBuild = 0; ///< Of the lines that every build logs.
    };
    Counts CountByBuild(std::string_view text) const;
    /// Lines that contain `text`, past or future, are no surprise.
    void Allow(std::string text);
    /// Drops the lines so far, for a run so long that they would fill the memory.
    void Forget() { lines.clear(); }
    /// The lines of this level or a worse one that were not allowed.
    std::vector<std::string> Unexpected(Engine::LogLevel lowest) const;

private:
    int listener;
    std::vector<Line> lines;
    std::set<std::string> allowed;
};

} // namespace Playtest
