#pragma once

#include "game/debug/debug_command_spawner.h"

namespace Tarv {

/// "Slack Report" and "Take Screenshot", at the root of the console after the game's folders. The first sends the team
/// chat a bug report (the board and account as text, every debug log as "logfile.txt" and each queued screenshot);
/// the second queues a screenshot for the next report. It keeps its object across scenes, so that a report outlives
/// a reset; a second one in a later scene goes at once. Debug builds only: in release it adds nothing.
class BugReportDebugCommands : public DebugCommandSpawner {
public:
    static constexpr float REPORT_COOLDOWN = 5;

    void SendSlackReport();
    Routine CaptureScreenshotAndSendReport();
    Routine CaptureScreenshot();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Seconds of unscaled time since start-up at which the last report started.
    double lastReportTime = 0;

private:
    void AddCommandsInternal(DebugCommandCatalog& catalog) override;

    static inline Ref<BugReportDebugCommands> instance;
};

} // namespace Tarv
