#pragma once

#include "game/core/singleton.h"

namespace Tarv {

/// Named switches that the debug console sets and any code may read. One that was never set is off.
class DebugToggles : public Singleton<DebugToggles> {
public:
    static void Set(const std::string& key, bool value) { Instance().Toggles[key] = value; }
    static bool Get(const std::string& key) {
        const auto found = Instance().Toggles.find(key);
        return found != Instance().Toggles.end() && found->second;
    }
    /// Returns the new value.
    static bool Toggle(const std::string& key) {
        Set(key, !Get(key));
        return Get(key);
    }

    std::map<std::string, bool> Toggles;
};

} // namespace Tarv
