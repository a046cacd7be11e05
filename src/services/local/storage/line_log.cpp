/*
 * Stamps JSON lines with the current time and appends them to a file, which is renamed aside once
 * it outgrows its limit. Queued and immediate appends both end in `Write`, which keeps storage
 * failures from its callers.
 */
#include "services/local/storage/line_log.h"

#include "engine/async/worker.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "services/errors.h"
#include "services/local/storage/disk.h"

#include <atomic>
#include <optional>
#include <utility>

namespace Services {
namespace {

/// The time's text, made again only when the time moves on: the lines of one frame all carry the same time.
const std::string& NowText() {
    thread_local std::optional<std::pair<Engine::DateTime, std::string>> last;
    const Engine::DateTime now = Engine::Clock::UtcNow();
    if (!last || last->first != now || last->first.Kind() != now.Kind())
        last.emplace(now, now.ToIso());
    return last->second;
}

std::string Stamped(Engine::Json line) {
    line["time"] = NowText();
    return line.Dump() + "\n";
}

// Needs an object with at least one member and no closing brace: `{"a":1` gains a comma, the time
// and the brace.
std::string Stamped(std::string opened) {
    opened += ",\"time\":";
    Engine::Json::AppendWritten(opened, NowText());
    opened += "}\n";
    return opened;
}

} // namespace

void LineLog::Append(Engine::Json line) const {
    // Stamped before posting, so the line tells when it was logged, not when the worker wrote it.
    Engine::Worker::Post([log = *this, text = Stamped(std::move(line))] { log.Write(text); });
}

void LineLog::AppendOpened(std::string opened) const {
    Engine::Worker::Post([log = *this, text = Stamped(std::move(opened))] { log.Write(text); });
}

void LineLog::AppendNow(Engine::Json line) const {
    Write(Stamped(std::move(line)));
}

void LineLog::Write(const std::string& text) const {
    static std::atomic_flag hasWarned;
    try {
        // The size includes this line: with a limit of 100, 90 bytes plus 20 are renamed at 110,
        // replacing any earlier ".1".
        if (Disk::Append(*file, text) > maxBytes)
            Disk::Rename(*file, file->string() + ".1");
    } catch (const ServiceError& error) {
        // One flag serves every log, so only the first failure in the process warns.
        if (!hasWarned.test_and_set())
            Engine::PostToMain([error] { Engine::Log::Warning("Telemetry is being lost: {0}", error); });
    }
}

} // namespace Services
