// The two commands at the end of the game cheats: the bug report to the team chat and a screenshot for it.

#include "game/debug/game_cheats_commands.h"

#if BRISQUAY_DEBUG

namespace Velvorn::Game::Common {

using namespace Tarv;

void Zevod3DebugCommands::SendSlackReport() {
    const auto now = static_cast<float>(Time::UnscaledNow());
    if (now - lastReportTime < REPORT_COOLDOWN) {
        Log::Info("Please wait {0} seconds between reports", REPORT_COOLDOWN);
        return;
    }
    lastReportTime = now;
    StartRoutine(CaptureScreenshotAndSendReport());
}

Routine Zevod3DebugCommands::CaptureScreenshotAndSendReport() {
    // TODO: the screenshot queue, the board summary and the team-chat uploader are not built yet; until they are, no
    // report is sent.
    Log::Warning("No bug report was sent: this build cannot send reports to the team chat yet");
    co_return;
}

Routine Zevod3DebugCommands::CaptureScreenshot() {
    // TODO: the screenshot queue is not built yet; until it is, nothing is captured.
    Log::Warning("No screenshot was taken: this build has no screenshot queue yet");
    co_return;
}

void Zevod3DebugCommands::AddReportCommands(DebugCommandCatalog& catalog) {
    catalog.AddSimpleCommand("Slack Report", [this] { SendSlackReport(); });
    catalog.AddSimpleCommand("Take Screenshot", [this] { StartRoutine(CaptureScreenshot()); });
}

} // namespace Velvorn::Game::Common

#endif
