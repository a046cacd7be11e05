/*
 * Loads the one asset that backs a singleton class, found in its folder under the class's simple
 * name. Load first locates the path, then fetches the asset and checks its type. Failures in
 * either step are logged under one name and end in a null result, so the caller sees no exception
 * from them.
 */
#include "game/core/asset_singleton.h"

#include "engine/data/content.h"
#include "game/core/debug_logs.h"
#include "game/core/global_events.h"

namespace Tarv {

namespace {

constexpr std::string_view LogName = "Stowables";

// Reduces each outcome to a path or nothing. A ContentError is taken to mean several matches and
// is only logged, while other exceptions also raise the initialization error event.
std::optional<std::string> Locate(std::string_view folder, const std::string& name) {
    try {
        const std::optional<std::string> path = Content::Locate(folder, name);
        if (!path)
            DebugLogs::Add(LogName, "No stowable asset of type {0} found.", name);
        return path;
    } catch (const ContentError&) {
        // This handler comes before the general one, which would otherwise take the error if
        // ContentError derives from std::exception.
        DebugLogs::Add(LogName,
                       "Multiple stowable assets of type {0} found. Ensure only one asset of this type is stowable.",
                       name);
    } catch (const std::exception&) {
        const std::string message = Format("Failed to find any stowable asset of type {0}.", name);
        GlobalEvents::Instance().onInitializationError.Invoke("StowablesLoad_Failed", message);
        DebugLogs::Add(LogName, message);
    }
    return std::nullopt;
}

void LogFailedLoad(const Assets::Source& source, const std::string& path, const std::exception& error) {
    const std::string name = SimpleTypeName(source.type);
    DebugLogs::Add(LogName, "Load of singleton {0} failed with status: {1}", FullTypeName(source.type), "Failed");
    DebugLogs::Add(LogName, "ResourceLocation details for {0}:", name);
    DebugLogs::Add(LogName, "  - PrimaryKey: {0}", name);
    DebugLogs::Add(LogName, "  - Provider ID: {0}", source.folder);
    DebugLogs::Add(LogName, "  - Resource Type: {0}", FullTypeName(source.type));
    DebugLogs::Add(LogName, "  - Internal ID: {0}", path);
    DebugLogs::AddError(LogName, "Exception: {0}", error);

    DebugLogs::Add(LogName, "Available configuration assets:");
    // Lists what the folder does hold, so that a misnamed asset can be spotted in the log.
    for (const std::string& available : Content::List(source.folder))
        DebugLogs::Add(LogName, "  - {0} ({1})", Content::Stem(available), available);
    DebugLogs::Add(LogName, "---//");
}

} // namespace

Ref<Asset> SingletonAssets::Load(const Assets::Source& source) {
    const std::string name = SimpleTypeName(source.type);
    const std::optional<std::string> path = Locate(source.folder, name);
    if (!path)
        return nullptr;
    try {
        Asset* asset = Assets::Find(source, name);
        // The type must match exactly; an asset of a derived class is refused too. Null is tested
        // first because typeid on a null pointer's target would throw.
        if (!asset || typeid(*asset) != source.type)
            Assets::ThrowMissing(source, name);
        // Reached only with an asset of the right type, since ThrowMissing leaves through the
        // handler below.
        DebugLogs::Add(LogName, "Successfully loaded singleton instance of {0}", name);
        return asset;
    } catch (const std::exception& error) {
        // The path is known to be set here, as a failed search has already returned.
        LogFailedLoad(source, *path, error);
        return nullptr;
    }
}

void SingletonAssets::LogNotSet(const std::type_info& type) {
    Log::Error("Singleton instance of {0} not set. Ensure it is initialized via LoadInstanceAsync.",
               FullTypeName(type));
}

} // namespace Tarv
