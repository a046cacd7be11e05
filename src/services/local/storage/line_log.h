#pragma once

#include "engine/data/json.h"

#include <filesystem>

namespace Services {

/// A file of JSON lines, each stamped with the time. Once it passes its size it becomes "<name>.1", in place of the
/// one before. A line that cannot be written is lost, with a warning: telemetry never stops the game.
class LineLog {
public:
    explicit LineLog(std::filesystem::path file, size_t maxBytes = 1 << 20)
        : file(std::move(file)), maxBytes(maxBytes) {}

    void Append(Engine::Json line) const;
    /// On this thread, for a process that is about to die.
    void AppendNow(Engine::Json line) const;

private:
    void Write(const std::string& text) const;

    std::filesystem::path file;
    size_t maxBytes;
};

} // namespace Services
