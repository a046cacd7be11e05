#include "game/core/catalogue_diagnostic.h"

#include "engine/data/content.h"

namespace Tarv {

namespace {

/// The folders in which addresses are looked up.
constexpr std::string_view Locators[] = {"config", "scenes", "templates", "text"};

Routine ExecuteDiagnostic(Ref<StowablesDiagnostic> diagnostic, ReportCallback callback) {
    const Finally cleanUp([object = diagnostic->sceneObject] { Destroy(object); });
    co_await diagnostic->RunDiagnostic(std::move(callback));
}

} // namespace

Routine StowablesDiagnostic::RunDiagnostic(ReportCallback callback) {
    diagnosticReport.clear();
    AddLine("Starting Stowables Diagnostic...");
    EnsureStowablesInitialized();
    co_await NextFrame();
    CheckResourceLocators();
    AddLine("Catalog validation temporarily skipped for performance testing");
    AddLine("Stowables Diagnostic Complete.");
    if (callback)
        callback(diagnosticReport);
}

void StowablesDiagnostic::EnsureStowablesInitialized() {
    AddLine("Initializing Stowables...");
    const bool found = std::ranges::any_of(Locators, [](std::string_view id) { return !Content::List(id).empty(); });
    AddLine(found ? "Stowables initialization complete." : "Error: Failed to initialize Stowables.");
}

void StowablesDiagnostic::CheckResourceLocators() {
    AddLine("Checking Resource Locators for anomalies...");
    for (const std::string_view id : Locators) {
        if (Content::List(id).empty()) {
            AddLine(Format("Warning: Locator {0} has no keys.", id));
            AddLine(Format("Locator ID: {0} detected with issues.", id));
        }
    }
}

void StowablesDiagnostic::AddLine(std::string_view line) {
    diagnosticReport.append(line).push_back('\n');
}

void StowablesDiagnosticManager::RunDiagnostic(ReportCallback callback) {
    const auto diagnostic = SceneObject::Create("StowablesDiagnostic")->AddComponent<StowablesDiagnostic>();
    diagnostic->StartRoutine(ExecuteDiagnostic(diagnostic, std::move(callback)));
}

} // namespace Tarv
