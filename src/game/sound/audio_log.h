/*
 * Sends formatted audio messages to the debug logs under one shared category, as plain entries,
 * errors, or errors that also reach the crash reporter.
 */
#pragma once

#include "engine/base/format.h"
#include "game/core/debug_logs.h"

namespace Tarv {

inline constexpr std::string_view AudioLogCategory = "Audio";

template <class... Arguments>
void LogAudio(std::string_view format, const Arguments&... arguments) {
    DebugLogs::Add(AudioLogCategory, format, arguments...);
}

template <class... Arguments>
void LogAudioError(std::string_view format, const Arguments&... arguments) {
    DebugLogs::AddError(AudioLogCategory, format, arguments...);
}

/// An error that also goes to the crash reporter.
template <class... Arguments>
void LogAudioFailure(std::string_view format, const Arguments&... arguments) {
    // The text is formatted before the call, because the last argument here is the reporter flag
    // and not a value for the format.
    DebugLogs::AddError(AudioLogCategory, Format(format, arguments...), DebugLogs::ShouldLogToCrashReporter::Yes);
}

} // namespace Tarv
