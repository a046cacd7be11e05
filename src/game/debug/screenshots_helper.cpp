/*
 * Captures drawn frames as PNG files in one folder and keeps their full paths in a queue, which is
 * written out as JSON after a capture or a removal. The methods share one State, which the first
 * call to Get fills from disk. A capture is a routine that picks a free name, requests a frame,
 * waits for its end, then encodes, writes and queues the file. Before a stored path is used to
 * read, write or delete a file, DataFileName turns it into a name relative to the data folder or
 * refuses it.
 */
#include "game/debug/screenshots_helper.h"

#if BRISQUAY_DEBUG

#include "engine/data/serialise.h"
#include "engine/render/frame_capture.h"
#include "game/core/debug_logs.h"
#include "game/debug/debug_main.h"
#include "services/device/storage.h"
#include "services/device/storage_probe.h"

namespace Tarv {

namespace {

constexpr std::string_view Folder = "Screenshots";
constexpr std::string_view QueueFile = "Screenshots/screenshotQueue.json";

template <class... Arguments>
void Line(std::string_view format, const Arguments&... arguments) {
    DebugLogs::Add(DebugScreenshotHelper::LogName, Format(format, arguments...),
                   DebugLogs::ShouldLogToCrashReporter::UseDefault);
}

} // namespace

// The flag is set before Initialize runs, because Initialize calls MakeFolder and
// LoadScreenshotQueue, which call Get again. Those inner calls receive the partly filled state
// instead of starting a second initialization.
DebugScreenshotHelper::State& DebugScreenshotHelper::Get() {
    static State state;
    static bool initialized = false;
    if (!std::exchange(initialized, true))
        Initialize(state);
    return state;
}

void DebugScreenshotHelper::Initialize(State& state) {
    // The directory has to be set before the queue is loaded, since DataFileName compares each
    // loaded path with it.
    state.screenshotsDirectory = Services::Files().PathOf(std::string(Folder));
    state.queueFilePath = Services::Files().PathOf(std::string(QueueFile));
    Line("Initializing. Screenshot directory: {0}", state.screenshotsDirectory);
    if (!state.isCapturingInternalLogs) {
        Log::Listen([](LogLevel, std::string_view line) {
            if (Contains(line, "Failed to store screenshot"))
                Line("Orvane internal error detected: {0}. StackTrace: {1}", line, "");
        });
        state.isCapturingInternalLogs = true;
        Line("Internal log capturing initialized.");
    }
    MakeFolder("Created screenshot directory: ");
    LoadScreenshotQueue();
}

// True also when the folder was already there; only an exception gives false. The line about
// creation is logged just when the storage reports that it made the folder.
bool DebugScreenshotHelper::MakeFolder(std::string_view createdLine) {
    try {
        if (Services::Storage().MakeDataFolder(std::string(Folder)))
            Line("{0}{1}", createdLine, Get().screenshotsDirectory);
        return true;
    } catch (const std::exception& error) {
        Line("Failed to create directory: {0}. Exception: {1}", Get().screenshotsDirectory, error.what());
        return false;
    }
}

std::string DebugScreenshotHelper::ScreenshotsDirectory() {
    return Get().screenshotsDirectory;
}

// With the folder "/data/Screenshots", the path "/data/Screenshots/a.png" gives
// "Screenshots/a.png". "/data/Screenshots2/a.png" is refused because no slash follows the folder's
// name, and "/data/Screenshots/sub/a.png" because the rest still holds a separator.
std::optional<std::string> DebugScreenshotHelper::DataFileName(const std::string& path) {
    const std::string& folder = Get().screenshotsDirectory;
    // The length is tested first: it guarantees at least one character after the slash and makes
    // the index in the last test valid.
    if (path.size() <= folder.size() + 1 || !path.starts_with(folder) || path[folder.size()] != '/')
        return std::nullopt;
    const std::string file = path.substr(folder.size() + 1);
    // The dot names would lead to the folder itself or its parent. Control characters are refused
    // as well; the letter is taken as unsigned so that bytes of UTF-8 text above 127 do not count
    // as negative and thus as control characters.
    if (file == "." || file == ".." || file.find_first_of("/\\") != std::string::npos ||
        std::ranges::any_of(file, [](unsigned char letter) { return letter < ' '; }))
        return std::nullopt;
    std::string name = std::string(Folder) + "/" + file;
    // A link or a folder planted under a screenshot's name is never read, sent or deleted.
    if (Services::Storage().IsOtherThanRegularFile(name))
        return std::nullopt;
    return name;
}

void DebugScreenshotHelper::LoadScreenshotQueue() {
    State& state = Get();
    Line("Loading screenshot queue...");
    if (!Services::Files().Exists(std::string(QueueFile))) {
        Line("No screenshot queue file found.");
        return;
    }
    try {
        const auto text = Services::Files().Read(std::string(QueueFile));
        const auto data = FromJsonText<QueueData>(text.value_or(""));
        // Paths are gathered in a separate queue and moved into the state at the end, so an
        // exception on the way leaves the present queue as it was. Paths whose file is gone and
        // repeated paths are left out, the order is kept, and the JSON file keeps the old list
        // until the next save.
        std::deque<std::string> loaded;
        for (const std::string& path : data.Paths) {
            const auto name = DataFileName(path);
            if (!name) {
                Line("Dropped a queued path that is no file of the screenshot folder: {0}", path);
                continue;
            }
            if (Services::Files().Exists(*name) && !Contains(loaded, path))
                loaded.push_back(path);
        }
        state.screenshotQueue = std::move(loaded);
        Line("Loaded {0} screenshots into the queue.", state.screenshotQueue.size());
    } catch (const std::exception& error) {
        Line("Failed to load screenshot queue. Exception: {0}", error.what());
    }
}

// Writes the whole queue anew. A failure is only logged, so the queue in memory can then be ahead
// of the file until a later save succeeds.
void DebugScreenshotHelper::SaveScreenshotQueue() {
    Line("Saving screenshot queue...");
    try {
        QueueData data;
        data.Paths.assign(Get().screenshotQueue.begin(), Get().screenshotQueue.end());
        Services::Files().Write(std::string(QueueFile), ToJsonText(data));
        Line("Screenshot queue saved successfully.");
    } catch (const std::exception& error) {
        Line("Failed to save screenshot queue. Exception: {0}", error.what());
    }
}

// Purely diagnostic: the outcome goes to the log and a capture continues either way.
void DebugScreenshotHelper::TestWriteAccess() {
    try {
        const std::string name = std::string(Folder) + "/test.txt";
        Services::Files().Write(name, "Test Write");
        Services::Files().Delete(name);
        Line("Write access confirmed.");
    } catch (const std::exception& error) {
        Line("Write access test failed. Exception: {0}", error.what());
    }
}

// Tries "stem.png", then "stem_2.png", "stem_3.png" and so on, and reserves the first free one.
// The queue is searched besides the disk, because a queued path may have lost its file. The caller
// has to take the path out of reservedPaths again.
std::string DebugScreenshotHelper::NewScreenshotPath() {
    const std::string stem = "screenshot_" + Clock::LocalNow().ToString("yyyyMMdd_HHmmss");
    const std::string& folder = Get().screenshotsDirectory;
    // Two captures within one second would share a name: the later one takes a free one.
    for (int suffix = 1;; ++suffix) {
        const std::string file = suffix == 1 ? stem + ".png" : Format("{0}_{1}.png", stem, suffix);
        const std::string path = folder + "/" + file;
        if (DataFileName(path) && !Services::Files().Exists(std::string(Folder) + "/" + file) &&
            !Contains(Get().screenshotQueue, path) && !Contains(Get().reservedPaths, path)) {
            Get().reservedPaths.push_back(path);
            return path;
        }
    }
}

// Returns whether the file was written, which is not quite the same as success: an exception after
// the write still fills the error text but returns true. When no frame could be taken it returns
// false and leaves the error text alone.
bool DebugScreenshotHelper::SaveCapture(const std::string& path, std::string& error) {
    bool released = false;
    try {
        std::optional<Bitmap> picture = FrameCapture::Take();
        if (!picture) {
            Line("Failed to capture screenshot as texture.");
            return false;
        }
        Line("Texture captured. Attempting to save...");
        std::string png = picture->EncodePng();
        // If the path is no longer accepted, value() throws, and the catch below reports a failed
        // capture.
        Services::Files().Write(DataFileName(path).value(), std::move(png));
        Line("Screenshot saved as texture: {0}", path);
        // Frees the pixels before the queue is touched; from here on the file counts as saved.
        picture.reset();
        released = true;
        Get().screenshotQueue.push_back(path);
        SaveScreenshotQueue();
        return true;
    } catch (const std::exception& exception) {
        error = exception.what();
        Line("Screenshot capture failed. Exception: {0}", error);
        return released;
    }
}

Routine DebugScreenshotHelper::CaptureScreenshotWithTimeout(float, std::function<void(bool)> onComplete) {
    Line("Starting screenshot capture process...");
    const std::string path = NewScreenshotPath();
    // The reservation has to last across the waits below, during which another capture may ask for
    // a name. It is dropped when the routine ends, on whichever way; by then a successful capture
    // is protected by its file and its place in the queue.
    Finally release([path] { std::erase(Get().reservedPaths, path); });
    Line("Screenshot will be saved to: {0}", path);
    // Room is made before the new path is added: a queue of 20 drops to 19 here and is back at 20
    // after the capture.
    if (std::ssize(Get().screenshotQueue) >= maxScreenshots) {
        Line("Max screenshots reached. Clearing the oldest screenshot.");
        ClearOldestScreenshot();
    }
    TestWriteAccess();

    // Remembered because the routine gives up control twice before the console is restored, and
    // only a console that was open may be reopened.
    const bool wasVisible = DebugMain::Exists() && DebugMain::Instance()->IsVisible();
    if (wasVisible) {
        Line("Debug menu is visible. Hiding it temporarily.");
        DebugMain::Instance()->ToggleVisibility();
    }
    // The console has drawn itself into this frame already: the next one is drawn without it.
    co_await NextFrame();
    Line("Attempting to capture screenshot as texture...");
    // The request has to come before the frame ends, and SaveCapture takes the picture after that.
    FrameCapture::Request();
    co_await EndOfFrame();
    std::string error;
    const bool result = SaveCapture(path, error);

    // The console may have been destroyed during the waits. Its visibility is checked too, because
    // ToggleVisibility flips the state and would hide a console that had been reopened meanwhile.
    if (wasVisible && DebugMain::Exists()) {
        Line("Restoring debug menu visibility.");
        if (!DebugMain::Instance()->IsVisible())
            DebugMain::Instance()->ToggleVisibility();
    }
    if (onComplete)
        onComplete(result);
}

Routine DebugScreenshotHelper::CaptureScreenshotFallback(float, std::function<void(bool)> onComplete) {
    Line("Using fallback screenshot method.");
    FrameCapture::Request();
    co_await EndOfFrame();
    bool result = false;
    try {
        std::optional<Bitmap> picture = FrameCapture::Take();
        if (!picture)
            throw std::runtime_error("No frame was drawn.");
        const std::string path = NewScreenshotPath();
        // The reservation can go at once: the routine does not wait again until the path is
        // queued, so no other capture routine gets a turn in between.
        std::erase(Get().reservedPaths, path);
        MakeFolder("Created directory: ");
        Services::Files().Write(DataFileName(path).value(), picture->EncodePng());
        Line("Screenshot saved manually: {0}", path);
        Get().screenshotQueue.push_back(path);
        SaveScreenshotQueue();
        result = true;
    } catch (const std::exception& error) {
        Line("Failed to save screenshot: {0}", error.what());
    }
    if (onComplete)
        onComplete(result);
    co_await NextFrame();
}

// The path is taken by value because callers pass the queue's own front element, which the erase
// below destroys. A path that is not queued changes nothing: no file is deleted and no save is
// made.
void DebugScreenshotHelper::TakeOffQueue(std::string path, bool deleteFile, std::string_view deletedLine) {
    std::deque<std::string>& queue = Get().screenshotQueue;
    const auto found = std::ranges::find(queue, path);
    if (found == queue.end())
        return;
    queue.erase(found);
    // The path leaves the queue even when its file is already gone or its name is refused; just
    // the deletion is skipped.
    if (const auto name = DataFileName(path); deleteFile && name && Services::Files().Exists(*name)) {
        Services::Files().Delete(*name);
        Line("{0}{1}", deletedLine, path);
    }
    SaveScreenshotQueue();
}

void DebugScreenshotHelper::ClearOldestScreenshot() {
    Line("Clearing the oldest screenshot...");
    if (Get().screenshotQueue.empty())
        return;
    TakeOffQueue(Get().screenshotQueue.front(), true, "Deleted oldest screenshot: ");
}

void DebugScreenshotHelper::ClearLatestScreenshot() {
    Line("Clearing the latest screenshot...");
    if (Get().screenshotQueue.empty()) {
        Line("No screenshots to clear.");
        return;
    }
    TakeOffQueue(Get().screenshotQueue.front(), true, "Deleted latest screenshot: ");
}

void DebugScreenshotHelper::ClearScreenshot(const std::string& path) {
    TakeOffQueue(path, true, "Deleted screenshot: ");
}

void DebugScreenshotHelper::DropScreenshot(const std::string& path) {
    TakeOffQueue(path, false, "");
}

int DebugScreenshotHelper::GetScreenshotCount() {
    const int count = static_cast<int>(Get().screenshotQueue.size());
    Line("Current screenshot count: {0}", count);
    return count;
}

std::vector<std::string> DebugScreenshotHelper::QueuedPaths() {
    return {Get().screenshotQueue.begin(), Get().screenshotQueue.end()};
}

Routine DebugScreenshotHelper::TryLoadLatestScreenshot(float timeoutSeconds,
                                                       std::function<void(std::optional<std::string>)> onComplete) {
    Line("Attempting to load the latest screenshot...");
    if (Get().screenshotQueue.empty()) {
        Line("No screenshots available in the queue.");
        if (onComplete)
            onComplete(std::nullopt);
        co_return;
    }
    co_await TryLoadScreenshot(Get().screenshotQueue.front(), timeoutSeconds, std::move(onComplete));
}

// The path is a copy, since the queue may change while the routine waits over several frames.
Routine DebugScreenshotHelper::TryLoadScreenshot(std::string path, float timeoutSeconds,
                                                 std::function<void(std::optional<std::string>)> onComplete) {
    Line("Latest screenshot path: {0}", path);
    const auto name = DataFileName(path);
    const double start = Time::UnscaledNow();
    // A refused path does not wait at all, and a timeout of 0 still leaves the one check below.
    // Unscaled time keeps the timeout running while game time is slowed or paused.
    while (name && !Services::Files().Exists(*name) && Time::UnscaledNow() - start < timeoutSeconds)
        co_await NextFrame();
    std::optional<std::string> bytes;
    // The loop ends either because the file appeared or because time ran out, so the file is
    // looked for once more. Without it the callback receives an empty optional.
    if (name && Services::Files().Exists(*name)) {
        bytes = Services::Files().Read(*name);
        Line("Screenshot loaded successfully: {0}", path);
    } else {
        Line("Failed to load screenshot within {0} seconds.", timeoutSeconds);
    }
    if (onComplete)
        onComplete(std::move(bytes));
}

} // namespace Tarv

#endif
