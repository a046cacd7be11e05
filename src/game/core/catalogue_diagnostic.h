#pragma once

#include "game/core/prelude.h"

namespace Tarv {

using ReportCallback = std::function<void(const std::string& report)>;

/// Checks that the content is where the game expects it, and reports in plain text. It changes nothing.
class StowablesDiagnostic : public Component {
public:
    /// The report grows line by line; shared, so that a step can be given another report to write into.
    using Report = std::shared_ptr<std::string>;

    Routine RunDiagnostic(ReportCallback callback);

    Routine EnsureStowablesInitialized();
    Routine CheckResourceLocators();
    Routine CheckCatalog();
    /// Loads up to `numberOfKeysToTest` of the templates that come from a remote address. Without a report it writes
    /// into one of its own, which nobody reads.
    Routine LoadAndTestSampleAssets(int numberOfKeysToTest, Report diagnosticReport);
    /// From now on every asset that fails to load adds a line to this report. The run does not use it.
    Routine CheckForRemoteLoadFailures();

    Report diagnosticReport = std::make_shared<std::string>();
};

namespace StowablesDiagnosticManager {
/// Runs the diagnostic on an object of its own, which it destroys afterwards.
void RunDiagnostic(ReportCallback callback);
Routine ExecuteDiagnostic(Ref<StowablesDiagnostic> diagnostic, ReportCallback callback);
} // namespace StowablesDiagnosticManager

} // namespace Tarv
