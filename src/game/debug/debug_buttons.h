#pragma once

#include "game/core/prelude.h"

#include <type_traits>

namespace Tarv {

class DebugCommandCatalog;

/// Marks a method as a console button, with an optional button text and folder.
struct DebugButtonAttribute {
    DebugButtonAttribute(std::string name = "", std::string category = "")
        : Name(std::move(name)), Category(std::move(category)) {}

    std::string Name;
    std::string Category;
};

/// One marked method, as the markers below register it when the program starts.
struct DebugButtonMethod {
    std::string ClassName;  ///< "Tarv::BalanceLabel"
    std::string MethodName; ///< "Skip"
    std::string ReturnType;
    /// A component or an asset, not abstract; the method takes nothing, returns nothing and belongs to an object.
    bool ClassQualifies = false;
    bool MethodQualifies = false;
    bool IsStatic = false;
    std::optional<DebugButtonAttribute> Marker;
    /// The inspector's own button marker, with its text.
    std::optional<std::string> InspectorMarker;
    /// Calls it on the first live object of its class; false if there is none.
    std::function<bool()> InvokeOnFirst;

    std::string Namespace() const;
};

/// Every marked method, in the order of registration.
std::vector<DebugButtonMethod>& RegisteredDebugButtonMethods();

template <class Class, class Method>
DebugButtonMethod MakeDebugButtonMethod(const char* className, const char* methodName, Method method) {
    DebugButtonMethod entry;
    entry.ClassName = className;
    entry.MethodName = methodName;
    entry.ClassQualifies = (std::is_base_of_v<Engine::Component, Class> || std::is_base_of_v<Engine::Asset, Class>) &&
                           !std::is_abstract_v<Class>;
    if constexpr (std::is_member_function_pointer_v<Method>) {
        constexpr bool takesNothing = std::is_invocable_v<Method, Class&>;
        if constexpr (takesNothing) {
            using Result = std::invoke_result_t<Method, Class&>;
            entry.ReturnType = std::is_void_v<Result> ? "void" : "value";
            entry.MethodQualifies = std::is_void_v<Result>;
            if constexpr (std::is_base_of_v<Engine::Component, Class>) {
                entry.InvokeOnFirst = [method] {
                    const Ref<Class> found = Engine::Scenes::FindComponent<Class>(Engine::Include::Active);
                    if (!found)
                        return false;
                    ((*found).*method)();
                    return true;
                };
            } else {
                entry.InvokeOnFirst = [] { return false; };
            }
        } else {
            entry.ReturnType = "with arguments";
        }
    } else {
        entry.IsStatic = true;
        if constexpr (std::is_invocable_r_v<void, Method>)
            entry.InvokeOnFirst = [method] {
                method();
                return true;
            };
    }
    return entry;
}

} // namespace Tarv

#if BRISQUAY_DEBUG

/// Beside a method in its source file: `DEBUG_BUTTON(BalanceLabel, Skip, "Skip count", "Wallet");`. The name and the
/// folder may be left out. A release build registers nothing.
#define DEBUG_BUTTON(Class, Method, ...)                                                                               \
    AT_STARTUP(::Tarv::RegisteredDebugButtonMethods().push_back([] {                                                   \
        auto entry = ::Tarv::MakeDebugButtonMethod<Class>(#Class, #Method, &Class::Method);                            \
        entry.Marker = ::Tarv::DebugButtonAttribute(__VA_ARGS__);                                                      \
        return entry;                                                                                                  \
    }()))

/// The inspector's button marker: `INSPECTOR_BUTTON(BalanceLabel, Skip, "Skip");`.
#define INSPECTOR_BUTTON(Class, Method, ...)                                                                           \
    AT_STARTUP(::Tarv::RegisteredDebugButtonMethods().push_back([] {                                                   \
        auto entry = ::Tarv::MakeDebugButtonMethod<Class>(#Class, #Method, &Class::Method);                            \
        entry.InspectorMarker = std::string(__VA_ARGS__);                                                              \
        return entry;                                                                                                  \
    }()))

#else

#define DEBUG_BUTTON(Class, Method, ...) static_assert(true)
#define INSPECTOR_BUTTON(Class, Method, ...) static_assert(true)

#endif

namespace Tarv {

/// What the scan of marked methods takes.
class OdinButtonAttributeConfig : public Engine::Asset {
public:
    FIELDS(includePrivateMethods, scanForOdinButtons, scanForDebugButtons)

    bool IncludePrivateMethods() const { return includePrivateMethods; }
    bool ScanForOdinButtons() const { return scanForOdinButtons; }
    bool ScanForDebugButtons() const { return scanForDebugButtons; }

    bool includePrivateMethods = true; ///< Not consulted.
    bool scanForOdinButtons = false;
    bool scanForDebugButtons = true;
};

/// Adds a console command under "Debug Methods" for every marked method.
class OdinButtonAttributeScanner {
public:
    /// Throws std::invalid_argument naming "config" without one.
    explicit OdinButtonAttributeScanner(std::shared_ptr<const OdinButtonAttributeConfig> config);

    /// Throws std::invalid_argument naming "catalog" without one.
    void RegisterButtonsToDebugCatalog(DebugCommandCatalog* catalog) const;
    std::vector<const DebugButtonMethod*> FindButtonMethods() const;
    static std::string GetButtonName(const DebugButtonMethod& method);
    static void InvokeMethod(const DebugButtonMethod& method);
    static bool ShouldIncludeNamespace(std::string_view ns);

private:
    std::shared_ptr<const OdinButtonAttributeConfig> _config;
};

/// The editing lists of the objective definitions ask it for keys; while the game runs there are none.
struct OdinDatabaseLoadCache {
    static std::vector<std::string> OdinGetAllKeys(std::string_view assetPath) {
        (void)assetPath;
        return {};
    }
};

} // namespace Tarv
