/*
 * Walks the content folders and writes what it finds, line by line, into a shared text report.
 * RunDiagnostic awaits the steps one after another, and each appends to diagnosticReport except
 * the sample loads, which are given a null report and so write into a separate one. The manager
 * creates a scene object to carry the run, starts the routine on its component and destroys the
 * object when the routine ends. CheckForRemoteLoadFailures stands apart: it installs a global
 * handler instead of inspecting anything.
 */
#include "game/core/catalogue_diagnostic.h"

#include "engine/data/content.h"
#include "engine/scene/template.h"
#include "game/core/stowable_loader.h"

namespace Tarv {

namespace {

/// The folders in which addresses are looked up.
constexpr std::string_view Locators[] = {"config", "scenes", "templates", "text"};
/// Where the objects that scenes are made of come from.
constexpr std::string_view ObjectLocator = "templates";
// An upper limit, not a quota: with three remote templates, three are tried.
constexpr int SampleAssetCount = 5;

void AddLine(std::string& report, std::string_view line) {
    report.append(line).push_back('\n');
}

// Looks only at the start, in lower case, so "https" matches as well, while "http" further along
// the path does not.
bool IsRemote(std::string_view location) {
    return location.starts_with("http");
}

} // namespace

Routine StowablesDiagnostic::RunDiagnostic(ReportCallback callback) {
    // A new string for each run, so a second run does not append to the first one's text. Whoever
    // still holds the old pointer keeps the old text.
    diagnosticReport = std::make_shared<std::string>();
    AddLine(*diagnosticReport, "Starting Stowables Diagnostic...");
    co_await EnsureStowablesInitialized();
    co_await CheckResourceLocators();
    co_await CheckCatalog();
    co_await LoadAndTestSampleAssets(SampleAssetCount, nullptr);
    AddLine(*diagnosticReport, "Stowables Diagnostic Complete.");
    // The callback gets a reference to the live report, so it must copy the text if it needs it
    // later. It is not reached when a step throws.
    if (callback)
        callback(*diagnosticReport);
}

Routine StowablesDiagnostic::EnsureStowablesInitialized() {
    AddLine(*diagnosticReport, "Initializing Stowables...");
    co_await NextFrame();
    // One folder with content is enough. If only "text" has files, this reports success and the
    // next step warns about the other three.
    const bool found = std::ranges::any_of(Locators, [](std::string_view id) { return !Content::List(id).empty(); });
    AddLine(*diagnosticReport, found ? "Stowables initialization complete." : "Error: Failed to initialize Stowables.");
}

Routine StowablesDiagnostic::CheckResourceLocators() {
    AddLine(*diagnosticReport, "Checking Resource Locators for anomalies...");
    for (const std::string_view id : Locators) {
        if (id.empty()) {
            AddLine(*diagnosticReport, "Error: Found a null locator.");
            co_return;
        }
        if (Content::List(id).empty()) {
            AddLine(*diagnosticReport, Format("Warning: Locator {0} has no keys.", id));
            AddLine(*diagnosticReport, Format("Locator ID: {0} detected with issues.", id));
        }
    }
}

Routine StowablesDiagnostic::CheckCatalog() {
    AddLine(*diagnosticReport, "Catalog validation temporarily skipped for performance testing");
    co_return;
}

Routine StowablesDiagnostic::LoadAndTestSampleAssets(int numberOfKeysToTest, Report report) {
    // The pointer was passed by value, so replacing it here leaves the caller's own pointer as it
    // was.
    if (!report)
        report = std::make_shared<std::string>();

    std::vector<std::string> locations;
    // A listing that throws becomes report lines and ends only this step; the run goes on to its
    // last line and the callback.
    try {
        locations = Content::List(ObjectLocator);
    } catch (const std::exception& error) {
        AddLine(*report, "Error: An unexpected error occurred while trying to load resource locations.");
        AddLine(*report, "Check that the content folder sits beside the build and can be read.");
        AddLine(*report, Format("Exception details: {0}", error));
        co_return;
    }
    if (locations.empty()) {
        AddLine(*report, "No Stowable resource locations found.");
        AddLine(*report, "Possible causes:");
        AddLine(*report, "1. The content folder has no templates.");
        AddLine(*report, "2. An overlay hides the shipped content.");
        co_return;
    }

    const std::vector<std::string> remote = Filtered(locations, [](const std::string& path) { return IsRemote(path); });
    // Lists every remote path, including those beyond the number that is then loaded.
    for (const std::string& path : remote)
        AddLine(*report, Format("Remote asset found: {0}", Content::Stem(path)));
    if (remote.empty()) {
        AddLine(*report, "No remote assets found with 'http' in the path.");
        AddLine(*report, "Ensure that remote assets are properly configured and have the correct URL paths.");
        co_return;
    }

    // The number must not be negative. One larger than the list simply takes the whole list.
    for (const std::string& path : remote | std::views::take(numberOfKeysToTest)) {
        const std::string key(Content::Stem(path));
        AddLine(*report, Format("Attempting to load remote asset with key: {0}", key));
        // Stays false both when the load throws and when it gives an empty result, so the two
        // share the failure text below and the loop moves on to the next key.
        bool loaded = false;
        try {
            loaded = static_cast<bool>(co_await Assets::LoadAsync<Template>(key));
        } catch (const std::exception&) {
        }
        if (loaded) {
            AddLine(*report, Format("Successfully loaded remote asset with key: {0}", key));
            continue;
        }
        AddLine(*report, Format("Failed to load remote asset with key: {0}", key));
        AddLine(*report, "Possible causes:");
        AddLine(*report, "1. The address cannot be reached.");
        AddLine(*report, "2. The file there is not a template.");
    }
}

Routine StowablesDiagnostic::CheckForRemoteLoadFailures() {
    AddLine(*diagnosticReport, "Checking for Remote Load Failures...");
    // The handler holds its own share of the report, not of this component, so it can still write
    // after the component is destroyed. It stays with the report that is current now, even if a
    // later run makes a new one.
    StowableLoader::ExceptionHandler = [report = diagnosticReport](const std::exception& error) {
        AddLine(*report, Format("Stowables load failure: {0}", error));
    };
    co_return;
}

Routine StowablesDiagnosticManager::ExecuteDiagnostic(Ref<StowablesDiagnostic> diagnostic, ReportCallback callback) {
    // Copies the object's handle before the run, so that clean-up does not depend on the
    // component. It takes effect after the callback has returned, and also when the run throws.
    const Finally cleanUp([object = diagnostic->sceneObject] { Destroy(object); });
    co_await diagnostic->RunDiagnostic(std::move(callback));
}

void StowablesDiagnosticManager::RunDiagnostic(ReportCallback callback) {
    const auto diagnostic = SceneObject::Create("StowablesDiagnostic")->AddComponent<StowablesDiagnostic>();
    diagnostic->StartRoutine(ExecuteDiagnostic(diagnostic, std::move(callback)));
}

} // namespace Tarv
