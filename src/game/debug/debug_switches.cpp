/*
 * Lookups use find and contains, not operator[], so reading a key that was never set gives false
 * or 0 and does not make IsSet true for it.
 */
#include "game/debug/debug_switches.h"

namespace Tarv {

bool DebugToggles::Get(std::string_view key) {
    const auto found = Instance().Toggles.find(key);
    return found != Instance().Toggles.end() && found->second;
}

bool DebugToggles::IsSet(std::string_view key) {
    return Instance().Toggles.contains(key);
}

bool DebugToggles::Toggle(const std::string& key) {
    Set(key, !Get(key));
    return Get(key);
}

int DebugValues::Get(std::string_view key) {
    const auto found = Instance().Values.find(key);
    return found != Instance().Values.end() ? found->second : 0;
}

} // namespace Tarv
