#pragma once

#include "game/core/singleton.h"

#include <deque>
#include <map>

/// The game's logger. Debug builds keep the latest lines of each named category for the debug console, and echo them
/// to the engine's log; release builds keep nothing and format nothing.
///
///     DebugLogs::Add("Save", "Wrote {0} keys", count);
class DebugLogs : public Tarv::Singleton<DebugLogs> {
public:
    /// `UseDefault` follows the category's flag; `Yes` makes a non-fatal report of the line in every build.
    enum class ShouldLogToCrashReporter { UseDefault, Yes, No };

    /// One category.
    class Log {
    public:
        void AddLine(std::string line, bool allowCrashReporterLog);
        void Set(std::string text);
        void Clear() { Lines.clear(); }
        std::string GetFullLog() const;
        /// The last lines, without empty ones at the start.
        std::string GetLog(int maxLines) const;

        std::deque<std::string> Lines;
        bool LogMessageTime = false;
        bool LogToCrashReporter = false;
        bool LogToConsole = true;

    private:
        std::string TimeStamps();

        std::optional<float> lastLineTime;
    };

    static constexpr bool KeepsLines = Lifecycle::IsDebugBuild;
    static inline int MaxLinesToKeep = 500;
    static inline bool DisableConsoleLogs = false;
    /// Hears each line of a category that does not echo to the console, as the scripted player must.
    static inline std::function<void(std::string_view log, std::string_view line)> onQuietLine;

    template <class... Arguments>
    static void Add(std::string_view log, std::string_view format, const Arguments&... arguments) {
        if (KeepsLines)
            Add(log, Format(format, arguments...), ShouldLogToCrashReporter::UseDefault);
    }
    static void Add(std::string_view log, std::string_view line, ShouldLogToCrashReporter logToCrashReporter);

    template <class... Arguments>
    static void AddWarning(std::string_view log, std::string_view format, const Arguments&... arguments) {
        Add(log, format, arguments...);
    }

    /// Also goes to the engine's log, in every build.
    template <class... Arguments>
    static void AddAlways(std::string_view log, std::string_view format, const Arguments&... arguments) {
        Engine::Log::Info(format, arguments...);
        Add(log, format, arguments...);
    }

    /// Also goes to the engine's log as an error, in every build. The first argument is always the category.
    template <class... Arguments>
    static void AddError(std::string_view log, std::string_view format, const Arguments&... arguments) {
        AddError(log, Format(format, arguments...), ShouldLogToCrashReporter::UseDefault);
    }
    static void AddError(std::string_view log, std::string_view line, ShouldLogToCrashReporter logToCrashReporter);
    /// Makes a non-fatal report of a finished line, which goes into no category.
    static void AddError(std::string_view line);

    /// Replaces all that the category holds.
    static void Set(std::string_view log, std::string_view text);

    void AddLine(std::string_view log, std::string_view line, bool allowCrashReporterLog);
    void SetLog(std::string_view log, std::string_view text);
    void Init(std::string_view log, bool timeLoggingActive, bool logToCrashReporter, bool logToConsole);
    std::string Get(std::string_view log) const;
    /// Every category under its name, in alphabetical order.
    std::string GetAllLogs() const;

    void Select(std::string_view log);
    bool IsSelected(std::string_view log) const { return SelectedLog == log; }
    void ScrollToBottom() { ScrollPosition.y = LastHeightOfText; }
    void CopyLogToClipboard() const;
    /// Hands the category's text to the device's share sheet.
    void Mail(std::string_view log) const;
    /// Draws the selected category for this frame.
    void DrawLog(Rect region);

    std::map<std::string, Log, std::less<>> Logs;
    std::string SelectedLog;

private:
    const Log* Find(std::string_view log) const;

    bool NeedsSnapToBottom = false;
    Vector2 ScrollPosition;
    float LastHeightOfText = 0;
};
