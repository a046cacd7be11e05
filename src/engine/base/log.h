#pragma once

#include "engine/base/format.h"

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace Engine {

enum class LogLevel { Info, Warning, Error, Exception };

/// The message of a caught exception, whatever its type.
std::string ExceptionMessage(std::exception_ptr exception = std::current_exception());

/// The process's log. Lines go to the standard error stream, or a file, and to every listener.
class Log {
public:
    using Listener = std::function<void(LogLevel, std::string_view)>;

    template <class... Arguments>
    static void Info(std::string_view format, const Arguments&... arguments) {
        if (IsOn(LogLevel::Info))
            Write(LogLevel::Info, Format(format, arguments...));
    }
    template <class... Arguments>
    static void Warning(std::string_view format, const Arguments&... arguments) {
        if (IsOn(LogLevel::Warning))
            Write(LogLevel::Warning, Format(format, arguments...));
    }
    template <class... Arguments>
    static void Error(std::string_view format, const Arguments&... arguments) {
        if (IsOn(LogLevel::Error))
            Write(LogLevel::Error, Format(format, arguments...));
    }
    /// Logs and counts an exception that nobody handled; `source` says what was running.
    static void Exception(std::string_view source, std::exception_ptr exception = std::current_exception());
    static void Write(LogLevel level, std::string_view message);

    static int ExceptionCount();

    /// Whether a line of this level would reach the output or a listener.
    static bool IsOn(LogLevel level);
    /// Lines below this level are kept from the output. Listeners hear them all the same.
    static void SetOutputLevel(LogLevel lowest);
    static void Silence();
    /// Replaces the file and writes there from now on. False, with nothing changed, if it cannot be opened.
    static bool SendToFile(const std::string& path);
    /// From now on each printed line starts with its UTC time to the millisecond ("2027-01-02T03:04:05.678Z "), as
    /// an operator's tools expect of a server's log. Listeners hear the message alone.
    static void StampTimes();

    /// A listener is called on the thread that logs. Lines that listeners log themselves reach only the output.
    static int Listen(Listener listener);
    static void StopListening(int id);
};

} // namespace Engine
