#pragma once

#include "game/core/prelude.h"

#include <deque>

namespace Tarv {

/// Screenshots for bug reports: PNG files in the data folder's "Screenshots", whose paths wait in a queue of at most
/// 20, oldest first, that "screenshotQueue.json" keeps across launches. Every step writes a line to the log category
/// "ScreenshotHelper". Only debug builds take screenshots.
class DebugScreenshotHelper {
public:
    struct QueueData {
        FIELDS(Paths)

        std::vector<std::string> Paths;
    };

    static constexpr int maxScreenshots = 20;
    static constexpr std::string_view LogName = "ScreenshotHelper";

    /// Hides the console, lets a frame be drawn without it, saves that frame and queues its file; then shows the
    /// console again. `onComplete` learns whether a file was saved. `timeoutSeconds` is not used.
    static Routine CaptureScreenshotWithTimeout(float timeoutSeconds, std::function<void(bool)> onComplete);
    /// Saves the next frame drawn as it is, console and all, without the cap.
    static Routine CaptureScreenshotFallback(float timeoutSeconds, std::function<void(bool)> onComplete);
    /// Reads the file at the head of the queue, which stays queued, waiting up to `timeoutSeconds` for it to exist.
    static Routine TryLoadLatestScreenshot(float timeoutSeconds,
                                           std::function<void(std::optional<std::string>)> onComplete);
    /// The same for a queued path.
    static Routine TryLoadScreenshot(std::string path, float timeoutSeconds,
                                     std::function<void(std::optional<std::string>)> onComplete);
    /// Both take the head of the queue, the oldest, and delete its file.
    static void ClearLatestScreenshot();
    static void ClearOldestScreenshot();
    /// Takes this path off the queue and deletes its file.
    static void ClearScreenshot(const std::string& path);
    /// Takes a path whose file never appeared off the queue, deleting nothing.
    static void DropScreenshot(const std::string& path);
    static int GetScreenshotCount();
    /// Head first.
    static std::vector<std::string> QueuedPaths();

    static void SaveScreenshotQueue();
    static void LoadScreenshotQueue();
    static void TestWriteAccess();

    static std::string ScreenshotsDirectory();

private:
    struct State {
        std::string screenshotsDirectory;
        std::string queueFilePath;
        std::deque<std::string> screenshotQueue;
        /// The paths of captures under way, which no other capture may take.
        std::vector<std::string> reservedPaths;
        bool isCapturingInternalLogs = false;
    };

    /// Made on first use.
    static State& Get();
    static void Initialize(State& state);
    /// "Screenshots/<file>" for a path of a file directly inside the folder; nothing for any other path.
    static std::optional<std::string> DataFileName(const std::string& path);
    static std::string NewScreenshotPath();
    /// Makes "Screenshots" unless it is there, logging `createdLine` and the folder when it was made.
    static bool MakeFolder(std::string_view createdLine);
    static bool SaveCapture(const std::string& path, std::string& error);
    static void TakeOffQueue(std::string path, bool deleteFile, std::string_view deletedLine);
};

} // namespace Tarv
