/*
 * Adds two debug console commands, one that takes a screenshot and one that sends a bug report to
 * the team chat. A report passes the cooldown and settings checks, then runs as a routine: capture
 * a screenshot, build the summary, load the queued images, and hand everything to the uploader.
 * The uploader's callback decides which screenshots leave the queue. One component at a time holds
 * the static instance reference, and a later one removes itself.
 */
#include "game/debug/bug_report_commands.h"

#include "engine/scene/register.h"

#if BRISQUAY_DEBUG
#include "game/core/debug_logs.h"
#include "game/debug/bug_report_message.h"
#include "game/debug/debug_alert.h"
#include "game/debug/screenshots_helper.h"
#include "game/debug/team_chat_uploader.h"
#include "services/device/team_chat.h"
#endif

namespace Tarv {

REGISTER_COMPONENT(BugReportDebugCommands);

void BugReportDebugCommands::Awake() {
    // A second component returns before it claims the reference, so the first stays in charge.
    // Start and OnDestroy make the same comparison, because they may still run on the one being
    // destroyed.
    if (instance && instance.Get() != this)
        return Destroy(sceneObject);
    instance = this;
    if (!transform->Parent())
        Scenes::KeepAcrossScenes(sceneObject);
}

void BugReportDebugCommands::Start() {
    // The one that came first has added the commands.
    if (instance.Get() == this)
        DebugCommandSpawner::Start();
}

void BugReportDebugCommands::OnDestroy() {
    // Without this test, the end of a duplicate would clear the reference to the component that is
    // still in use.
    if (instance.Get() == this)
        instance = nullptr;
}

#if BRISQUAY_DEBUG

namespace {

/// The settings that a report cannot go without, by name; empty when all are there.
std::vector<std::string> MissingSettings() {
    const Services::TeamChatSettings& settings = Services::TeamChatLink().Settings();
    std::vector<std::string> missing;
    if (settings.botToken.empty())
        missing.emplace_back("botToken");
    if (settings.channel.empty())
        missing.emplace_back("slackChannel");
    if (settings.apiBaseUrl.empty())
        missing.emplace_back("apiBaseUrl");
    return missing;
}

} // namespace

void BugReportDebugCommands::AddCommandsInternal(DebugCommandCatalog& catalog) {
    // The commands can stay in the catalog longer than this component lives, so they capture a
    // reference and test it before use instead of capturing a bare this.
    const Ref<BugReportDebugCommands> self = this;
    catalog.AddSimpleCommand("Slack Report", [self] {
        if (self)
            self->SendSlackReport();
    });
    catalog.AddSimpleCommand("Take Screenshot", [self] {
        if (self)
            self->StartRoutine(self->CaptureScreenshot());
    });
}

void BugReportDebugCommands::SendSlackReport() {
    const double now = Time::UnscaledNow();
    // A report started at 12.0 seconds refuses another at 16.9 and allows one at 17.0. Unscaled
    // time keeps the wait the same when the game runs faster or is paused.
    if (now - lastReportTime < REPORT_COOLDOWN) {
        Log::Info("Please wait {0} seconds between reports", REPORT_COOLDOWN);
        return;
    }
    if (const std::vector<std::string> missing = MissingSettings(); !missing.empty()) {
        Log::Warning("Slack report not sent: {0} not set", Join(", ", missing));
        DebugAlert::ShowAlert(Format("Slack report not sent: {0} not set", Join(", ", missing)));
        return;
    }
    if (!Services::IsSecureOrLoopbackAddress(Services::TeamChatLink().Settings().apiBaseUrl)) {
        DebugAlert::ShowAlert("Slack report not sent: apiBaseUrl is not an https address");
        return;
    }
    // The cooldown starts only once the checks have passed, so a report refused for its settings
    // can be tried again at once.
    lastReportTime = now;
    StartRoutine(CaptureScreenshotAndSendReport());
}

Routine BugReportDebugCommands::CaptureScreenshotAndSendReport() {
    // The capture is awaited before the queue is read below, so that the new screenshot can go out
    // with this report.
    co_await DebugScreenshotHelper::CaptureScreenshotWithTimeout(5, nullptr);

    Zevod3SlackMessageBuilder::GameSummary summary;
    // The summary is built before any file is loaded, so a failure here ends the routine with
    // nothing sent and the queue untouched.
    try {
        summary = Zevod3SlackMessageBuilder::GenerateGameSummary();
    } catch (const std::exception& error) {
        Log::Error("The bug report could not be written: {0}", error.what());
        DebugAlert::ShowAlert("Slack report failed: the report could not be written");
        co_return;
    }

    using UploadFile = SlackBotFileUploader::UploadFile;
    std::vector<UploadFile> files;
    files.push_back(UploadFile{.textContent = DebugLogs::Instance().GetAllLogs(), .slackFileName = "logfile.txt"});
    // The queue is left as it is until the report has been posted: a failed report sends them with the next one.
    auto sentPaths = std::make_shared<std::vector<std::pair<std::string, std::string>>>();
    const int count = DebugScreenshotHelper::GetScreenshotCount();
    if (count < 1)
        Log::Warning("No screenshots found in the queue to process.");
    const std::vector<std::string> paths = DebugScreenshotHelper::QueuedPaths();
    // The count and the paths come from separate calls, so the smaller bounds the loop. The paths
    // are a copy, and dropping a screenshot inside the loop does not shift them.
    for (int i = 0; i < std::min<int>(count, std::ssize(paths)); ++i) {
        // The callback shares ownership of this holder, so it stays valid even if the callback
        // runs late. It is still empty after the wait if nothing was loaded.
        auto bytes = std::make_shared<std::optional<std::string>>();
        co_await DebugScreenshotHelper::TryLoadScreenshot(
            paths[i], 5, [bytes](std::optional<std::string> loaded) { *bytes = std::move(loaded); });
        if (!*bytes) {
            Log::Warning("Failed to load screenshot {0} within the timeout. Skipping this screenshot.", i + 1);
            // An image that cannot be loaded is dropped now, whatever becomes of the report; the
            // loaded ones wait for the outcome.
            DebugScreenshotHelper::DropScreenshot(paths[i]);
            continue;
        }
        // The number is the place in the queue, so if the second of three fails, the files are
        // screenshot_1.png and screenshot_3.png. The names must be unique, as the callback finds
        // the paths by them.
        const std::string name = Format("screenshot_{0}.png", i + 1);
        files.push_back(UploadFile{.binaryContent = std::move(**bytes), .slackFileName = name, .isBinary = true});
        sentPaths->emplace_back(name, paths[i]);
    }

    SlackBotFileUploader::UploadAndSendLogMessage(
        std::move(summary.message), std::move(files), std::move(summary.followUps), std::move(summary.emoji),
        [sentPaths](const SlackBotFileUploader::Outcome& outcome) {
            if (!outcome.messagePosted) {
                Log::Warning("Slack report failed: the message was not posted");
                DebugAlert::ShowAlert("Slack report failed: the message was not posted");
                return;
            }
            // A screenshot whose own upload failed stays queued even though the message was
            // posted. The log file matches no entry in sentPaths and is passed over.
            for (const UploadFile& file : outcome.files) {
                for (const auto& [name, path] : *sentPaths) {
                    if (file.success && file.slackFileName == name)
                        DebugScreenshotHelper::ClearScreenshot(path);
                }
            }
            Log::Info("Slack report completed");
            DebugAlert::ShowAlert("Slack report completed");
        });
}

Routine BugReportDebugCommands::CaptureScreenshot() {
    co_await DebugScreenshotHelper::CaptureScreenshotWithTimeout(5, nullptr);
}

#else

// The class declares this override in all builds, so release builds need a body too.
void BugReportDebugCommands::AddCommandsInternal(DebugCommandCatalog&) {}

#endif

} // namespace Tarv
