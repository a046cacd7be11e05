#include "game/debug/debug_buttons.h"

#include "engine/data/serialise.h"
#include "game/account/player_account_data.h"
#include "game/debug/debug_command_catalog.h"

#include <set>

#if BRISQUAY_DEBUG

namespace Tarv {

REGISTER_ASSET(OdinButtonAttributeConfig);

std::vector<DebugButtonMethod>& RegisteredDebugButtonMethods() {
    static std::vector<DebugButtonMethod> methods;
    return methods;
}

std::string DebugButtonMethod::Namespace() const {
    const size_t end = ClassName.rfind("::");
    return end == std::string::npos ? "" : ClassName.substr(0, end);
}

OdinButtonAttributeScanner::OdinButtonAttributeScanner(std::shared_ptr<const OdinButtonAttributeConfig> config)
    : _config(std::move(config)) {
    if (!_config)
        throw std::invalid_argument("config");
}

bool OdinButtonAttributeScanner::ShouldIncludeNamespace(std::string_view ns) {
    if (ns.empty())
        return true;
    std::string dotted;
    for (size_t i = 0; i < ns.size(); ++i) {
        if (ns.substr(i, 2) == "::") {
            dotted += '.';
            ++i;
        } else {
            dotted += ns[i];
        }
    }
    return PlayerAccountData::IsValidNamespace(dotted);
}

std::vector<const DebugButtonMethod*> OdinButtonAttributeScanner::FindButtonMethods() const {
    std::vector<const DebugButtonMethod*> found;
    std::set<std::string> classesDone; // A class whose first taken method carries the inspector's marker.
    try {
        for (const DebugButtonMethod& method : RegisteredDebugButtonMethods()) {
            if (!method.ClassQualifies || !ShouldIncludeNamespace(method.Namespace()))
                continue;
            if (method.IsStatic || !method.MethodQualifies || classesDone.contains(method.ClassName))
                continue;
            if (_config->ScanForOdinButtons() && method.InspectorMarker) {
                found.push_back(&method);
                classesDone.insert(method.ClassName);
            } else if (_config->ScanForDebugButtons() && method.Marker) {
                Log::Info("Found Debug Button method: {0} (class {1}, namespace {2}, returns {3})", method.MethodName,
                          method.ClassName, method.Namespace(), method.ReturnType);
                if (!Contains(found, &method))
                    found.push_back(&method);
            }
        }
    } catch (const std::exception& error) {
        Log::Error("Scanning the program's marked methods failed: {0}", error.what());
    }
    return found;
}

std::string OdinButtonAttributeScanner::GetButtonName(const DebugButtonMethod& method) {
    if (method.Marker && !method.Marker->Name.empty())
        return method.Marker->Name;
    if (method.InspectorMarker && !method.InspectorMarker->empty())
        return *method.InspectorMarker;
    return method.MethodName;
}

void OdinButtonAttributeScanner::InvokeMethod(const DebugButtonMethod& method) {
    try {
        if (!method.InvokeOnFirst || !method.InvokeOnFirst())
            Log::Warning("No instance of {0} found to invoke {1}", method.ClassName, method.MethodName);
    } catch (const std::exception& error) {
        Log::Error("Error invoking button method {0}: {1}", method.MethodName, error.what());
    }
}

void OdinButtonAttributeScanner::RegisterButtonsToDebugCatalog(DebugCommandCatalog* catalog) const {
    if (!catalog)
        throw std::invalid_argument("catalog");
    OrderedMap<std::string, std::vector<const DebugButtonMethod*>> groups;
    groups["Other"];
    for (const DebugButtonMethod* method : FindButtonMethods()) {
        const std::string category = method->Marker ? method->Marker->Category : "";
        groups[category.empty() ? "Other" : category].push_back(method);
    }
    catalog->StartFolder("Debug Methods");
    for (const auto& [name, methods] : groups) {
        if (methods.empty())
            continue;
        catalog->StartFolder(name);
        for (const DebugButtonMethod* method : methods)
            catalog->AddSimpleCommand(GetButtonName(*method), [method] { InvokeMethod(*method); });
        catalog->EndFolder();
    }
    catalog->EndFolder();
}

} // namespace Tarv

#endif
