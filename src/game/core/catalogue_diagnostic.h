#pragma once

#include "game/core/prelude.h"

namespace Tarv {

using ReportCallback = std::function<void(const std::string& report)>;

/// Checks that the content is where the game expects it, and reports in plain text. It changes nothing.
class StowablesDiagnostic : public Component {
public:
    Routine RunDiagnostic(ReportCallback callback);

private:
    void EnsureStowablesInitialized();
    void CheckResourceLocators();
    void AddLine(std::string_view line);

    std::string diagnosticReport;
};

namespace StowablesDiagnosticManager {
/// Runs the diagnostic on an object of its own, which it destroys afterwards.
void RunDiagnostic(ReportCallback callback);
} // namespace StowablesDiagnosticManager

} // namespace Tarv
