/*
 * Writes log lines to one output and passes them to registered listeners. A single shared state,
 * made on first use, holds the output, its level and the listeners, and one mutex guards all of it
 * but the atomic exception count. Exceptions are counted, turned into text and sent down the same
 * path as other lines: print if the level allows, then notify unless a listener is already being
 * called.
 */
#include "engine/base/log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>

namespace Engine {

namespace {

struct LogState {
    // Recursive because listeners run with the lock held and may log, listen or stop listening on
    // the same thread.
    std::recursive_mutex mutex;
    std::FILE* output = stderr;
    std::optional<LogLevel> lowestOutput = LogLevel::Info; ///< Empty while silenced.
    std::map<int, Log::Listener> listeners;
    int lastListenerId = 0;
    // Set and read under the mutex, so a line that finds it true comes from inside a listener.
    bool notifying = false;
    bool stampsTimes = false;
    std::atomic<int> exceptionCount = 0;

    bool Prints(LogLevel level) const { return lowestOutput && level >= *lowestOutput; }
};

LogState& State() {
    static LogState state;
    return state;
}

/// "2027-01-02T03:04:05.678Z ": the wall clock's UTC time, to the millisecond.
std::string UtcStamp() {
    const auto now = std::chrono::system_clock::now();
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    const size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + length, sizeof text - length, ".%03dZ ", static_cast<int>(milliseconds));
    return text;
}

void Print(LogLevel level, std::string_view message) {
    // Indexed by the value of LogLevel, so the order here must follow the enum.
    constexpr const char* Prefixes[] = {"", "warning: ", "error: ", "exception: "};
    const std::string stamp = State().stampsTimes ? UtcStamp() : std::string();
    std::fprintf(State().output, "%s%s%.*s\n", stamp.c_str(), Prefixes[static_cast<int>(level)],
                 static_cast<int>(message.size()), message.data());
    std::fflush(State().output);
}

void Notify(LogLevel level, std::string_view message) {
    LogState& state = State();
    state.notifying = true;
    // Walks a copy, since a listener may add or remove listeners and so change the map. One added
    // during the walk first hears the next line.
    for (const auto& [id, listener] : std::map(state.listeners)) {
        try {
            // Skips a listener that an earlier one has removed during this same walk.
            if (state.listeners.contains(id))
                listener(level, message);
        } catch (...) {
            // This comes back through Write while `notifying` is set, so the failure is counted
            // and may be printed but cannot call the listeners again.
            Log::Exception("A log listener");
        }
    }
    state.notifying = false;
}

} // namespace

std::string ExceptionMessage(std::exception_ptr exception) {
    if (!exception)
        return "no exception";
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "unknown exception";
    }
}

void Log::Exception(std::string_view source, std::exception_ptr exception) {
    // Counted before writing and without the lock, so silencing the output does not affect the
    // count.
    ++State().exceptionCount;
    Write(LogLevel::Exception, Format("{0}: {1}", source, ExceptionMessage(exception)));
}

void Log::Write(LogLevel level, std::string_view message) {
    const std::lock_guard lock(State().mutex);
    if (State().Prints(level))
        Print(level, message);
    if (!State().notifying)
        Notify(level, message);
}

int Log::ExceptionCount() {
    return State().exceptionCount;
}

bool Log::IsOn(LogLevel level) {
    const std::lock_guard lock(State().mutex);
    return State().Prints(level) || !State().listeners.empty();
}

void Log::SetOutputLevel(LogLevel lowest) {
    const std::lock_guard lock(State().mutex);
    State().lowestOutput = lowest;
}

void Log::Silence() {
    const std::lock_guard lock(State().mutex);
    State().lowestOutput.reset();
}

bool Log::SendToFile(const std::string& path) {
    // Opened before the old output is touched, so a failure leaves the log as it was. Mode "w"
    // empties an existing file.
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        return false;
    const std::lock_guard lock(State().mutex);
    if (State().output != stderr)
        std::fclose(State().output);
    State().output = file;
    return true;
}

void Log::StampTimes() {
    const std::lock_guard lock(State().mutex);
    State().stampsTimes = true;
}

int Log::Listen(Listener listener) {
    const std::lock_guard lock(State().mutex);
    // Numbers start at 1 and go up; removing a listener does not free its number for another.
    State().listeners[++State().lastListenerId] = std::move(listener);
    return State().lastListenerId;
}

void Log::StopListening(int id) {
    const std::lock_guard lock(State().mutex);
    State().listeners.erase(id);
}

} // namespace Engine
