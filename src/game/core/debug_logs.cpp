/*
 * Sends a line of a named category to the category's own store, the crash reporter, the engine's
 * log or the onQuietLine listener, as flags decide. The static functions forward to the singleton,
 * whose AddLine finds or creates the category, lets its Log stamp, report, keep and trim the line,
 * then handles scrolling and echo. Where KeepsLines is false the singleton's AddLine, SetLog and
 * Init return at once, but the static Add and AddError can still report.
 */
#include "game/core/debug_logs.h"

#include "game/core/crash_reporter.h"
#include "services/device/device.h"

using Tarv::CrashReporterCore;

void DebugLogs::Log::AddLine(std::string line, bool allowCrashReporterLog) {
    if (LogMessageTime)
        line += TimeStamps();
    // Comes after the stamping so that the report carries the times, and before the move below,
    // which gives the text away.
    if (LogToCrashReporter && allowCrashReporterLog)
        CrashReporterCore::Log(line);
    if (KeepsLines)
        Lines.push_back(std::move(line));
    // A loop, because MaxLinesToKeep can be lowered while running and several lines may then have
    // to go. Zero or less keeps none.
    while (Count(Lines) > std::max(MaxLinesToKeep, 0))
        Lines.pop_front();
}

std::string DebugLogs::Log::TimeStamps() {
    constexpr float SameInstant = 0.0001f;
    const auto now = static_cast<float>(Time::Real());
    // The exchange stores the new time and yields the old one. The first line has no old one, so
    // its gap is zero and is not shown. Lines at 12 and 12.5 seconds end in "::12" and "::12.5
    // ::0.5".
    const float sinceLastLine = now - std::exchange(lastLineTime, now).value_or(now);
    return sinceLastLine > SameInstant ? Format(" ::{0} ::{1}", now, sinceLastLine) : Format(" ::{0}", now);
}

void DebugLogs::Log::Set(std::string text) {
    Clear();
    // The text becomes a single entry even if it has line breaks, so trimming counts it as one
    // line.
    AddLine(std::move(text), true);
}

std::string DebugLogs::Log::GetFullLog() const {
    return Join("\n", Lines);
}

std::string DebugLogs::Log::GetLog(int maxLines) const {
    std::string text;
    // With 5 lines and maxLines 2 this starts at index 3; a maxLines of 5 or more starts at 0.
    for (int index = std::max(0, Count(Lines) - maxLines); index < Count(Lines); ++index)
        text.append(text.empty() ? "" : "\n").append(Lines[index]);
    return text;
}

void DebugLogs::Add(std::string_view log, std::string_view line, ShouldLogToCrashReporter logToCrashReporter) {
    if (logToCrashReporter == ShouldLogToCrashReporter::Yes)
        CrashReporterCore::LogException(Format("{0}:: {1}", log, line));
    // Yes was reported just above, so the category's flag is overruled here to avoid a second
    // entry.
    Instance().AddLine(log, line, logToCrashReporter == ShouldLogToCrashReporter::UseDefault);
}

void DebugLogs::AddError(std::string_view log, std::string_view line, ShouldLogToCrashReporter logToCrashReporter) {
    Engine::Log::Error(line);
    Add(log, line, logToCrashReporter);
}

void DebugLogs::AddError(std::string_view line) {
    CrashReporterCore::LogException(line);
    if (KeepsLines)
        Engine::Log::Error(line);
}

void DebugLogs::Set(std::string_view log, std::string_view text) {
    Instance().SetLog(log, text);
}

void DebugLogs::AddLine(std::string_view log, std::string_view line, bool allowCrashReporterLog) {
    if (!KeepsLines)
        return;
    // An unknown category is created with the default flags, so calling Init first is optional.
    Log& category = Logs[std::string(log)];
    category.AddLine(std::string(line), allowCrashReporterLog);
    if (IsSelected(log)) {
        // The scroll below knows only the height of the last drawn text; the flag makes DrawLog
        // repeat it once the new line is measured.
        NeedsSnapToBottom = true;
        ScrollToBottom();
    }
    // The echo has no time stamp, since only the category's copy was stamped. DisableConsoleLogs
    // silences the listener too.
    if (!DisableConsoleLogs && category.LogToConsole)
        Engine::Log::Info("#{0}# {1}", log, line);
    else if (!DisableConsoleLogs && onQuietLine)
        onQuietLine(log, line);
}

void DebugLogs::SetLog(std::string_view log, std::string_view text) {
    if (KeepsLines)
        Logs[std::string(log)].Set(std::string(text));
}

void DebugLogs::Init(std::string_view log, bool timeLoggingActive, bool logToCrashReporter, bool logToConsole) {
    if (!KeepsLines)
        return;
    // Seeds a new category with one empty line before its flags are set, so that line is neither
    // stamped nor reported. An existing category keeps its lines.
    if (!Find(log))
        SetLog(log, "");
    Log& category = Logs[std::string(log)];
    category.LogMessageTime = timeLoggingActive;
    category.LogToCrashReporter = logToCrashReporter;
    category.LogToConsole = logToConsole;
}

const DebugLogs::Log* DebugLogs::Find(std::string_view log) const {
    const auto found = Logs.find(log);
    return found == Logs.end() ? nullptr : &found->second;
}

std::string DebugLogs::Get(std::string_view log) const {
    const Log* category = Find(log);
    return category ? category->GetFullLog() : "";
}

std::string DebugLogs::GetAllLogs() const {
    std::vector<std::string> names = Mapped(Logs, [](const auto& entry) { return entry.first; });
    // The map orders by case, with "Zoo" before "apple"; sorting on the lower-case name puts
    // "apple" first.
    SortBy(names, &ToLower);
    std::string text;
    for (const std::string& name : names)
        text += Format("[{0}]\n{1}\n\n", name, Get(name));
    return text;
}

void DebugLogs::Select(std::string_view log) {
    SelectedLog = log;
    NeedsSnapToBottom = true;
}

void DebugLogs::CopyLogToClipboard() const {
    if (Find(SelectedLog))
        Services::Device().CopyToClipboard(Get(SelectedLog));
}

void DebugLogs::Mail(std::string_view log) const {
    if (Find(log))
        Services::Device().ShareText(Get(log));
}
