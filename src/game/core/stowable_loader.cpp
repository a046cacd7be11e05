/*
 * Keeps a registry of marked asset types and loads them in ascending position, either one a frame
 * with progress reports or all in one call. Both ways go through Load, which reports an asset that
 * comes back empty and registers one that is a static database. Exceptions are caught only in the
 * frame-by-frame way; LoadAllNow passes the first one to its caller and loads nothing after it.
 */
#include "game/core/stowable_loader.h"

#include "engine/data/content.h"
#include "game/core/database.h"
#include "game/core/debug_logs.h"
#include "game/core/global_events.h"

namespace Tarv {

namespace {

constexpr std::string_view LogName = "Stowables";

// The map is made on the first call, so a Mark that runs during static initialisation finds it
// ready. Types with equal positions keep the order in which they were marked.
std::multimap<int, StowableLoader::MarkedType>& MarkedTypes() {
    static std::multimap<int, StowableLoader::MarkedType> byPosition;
    return byPosition;
}

void ReportFailure(const Assets::Source& source) {
    const std::string name = SimpleTypeName(source.type);
    // Files are matched by stem without regard to case, and the "Is marked as Stowable" line below
    // says no more than whether such a file was found.
    const std::vector<std::string> locations = Filtered(Content::List(source.folder), [&](const std::string& path) {
        return EqualsIgnoreCase(Content::Stem(path), name);
    });
    DebugLogs::AddError(Format("Failed to load singleton of type: {0}\nNumber of stowable locations found: {1}\n"
                               "Is marked as Stowable: {2}\nAsset Label: {3}",
                               FullTypeName(source.type), locations.size(), !locations.empty(), name));
    for (const std::string& path : locations) {
        DebugLogs::Add(LogName, "Found location - PrimaryKey: {0}, ResourceType: {1}, InternalId: {2}", name,
                       FullTypeName(source.type), path);
    }
}

} // namespace

void StowableLoader::Mark(MarkedType type) {
    MarkedTypes().emplace(type.position, type);
}

Task<> StowableLoader::AutoLoad() {
    DebugLogs::Add(LogName, "Starting AutoLoad of stowable singletons...");
    DebugLogs::Add(LogName, "Found {0} stowable singleton types to load", MarkedTypes().size());
    // With three marked types the total is 8, and the loads report steps 6, 7 and 8. An asset that
    // comes back empty still counts as a step.
    const int totalSteps = StepsBeforeLoading + Count(MarkedTypes());
    int step = StepsBeforeLoading;

    for (const auto& [position, type] : MarkedTypes()) {
        co_await NextFrame();
        // The try block sits inside the loop so that one failing asset does not keep the later
        // ones from loading.
        try {
            Load(type);
            GlobalEvents::Instance().onSequenceProgress.Invoke("Bootstrap", "Loading Stowables Progress", ++step,
                                                               totalSteps);
        } catch (const std::exception& error) {
            DebugLogs::AddError(
                Format("Error loading singleton of type: {0}. Exception: {1}", FullTypeName(type.source.type), error));
            if (ExceptionHandler)
                ExceptionHandler(error);
        }
    }
    DebugLogs::Add(LogName, "Completed AutoLoad of stowable singletons");
}

void StowableLoader::LoadAllNow() {
    for (const auto& [position, type] : MarkedTypes())
        Load(type);
}

void StowableLoader::Load(const MarkedType& type) {
    const std::string fullName = FullTypeName(type.source.type);
    DebugLogs::Add(LogName, "Attempting to load singleton of type: {0}", fullName);
    const Ref<Asset> asset = type.load();
    if (!asset)
        return ReportFailure(type.source);

    DebugLogs::Add(LogName, "Successfully loaded singleton of type: {0}", fullName);
    if (const Ref<IStaticDatabase> database = asset.As<IStaticDatabase>()) {
        DatabaseManager::Instance().RegisterDatabase(database->Key(), database);
        DebugLogs::Add(LogName, "Successfully registered ScriptableDatabase: {0}", database->Key());
    }
}

} // namespace Tarv
