#pragma once

#include "engine/data/json.h"

#include <filesystem>
#include <memory>

namespace Services {

/// A file of JSON lines, each stamped with the time. Once it passes its size it becomes "<name>.1", in place of the
/// one before. A line that cannot be written is lost, with a warning: telemetry never stops the game.
class LineLog {
public:
    explicit LineLog(std::filesystem::path file, size_t maxBytes = 1 << 20)
        : file(std::make_shared<const std::filesystem::path>(std::move(file))), maxBytes(maxBytes) {}

    void Append(Engine::Json line) const;
    /// A line written by the caller: the text of an object as `Dump` writes it on one line, without its closing brace,
    /// with at least one member and none named "time". The log adds the time and the brace.
    void AppendOpened(std::string opened) const;
    /// On this thread, for a process that is about to die.
    void AppendNow(Engine::Json line) const;

private:
    void Write(const std::string& text) const;

    /// Shared by the copies that each line's write takes along to the worker.
    std::shared_ptr<const std::filesystem::path> file;
    size_t maxBytes;
};

} // namespace Services
