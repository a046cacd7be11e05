#pragma once

#include "game/core/singleton.h"

#include <map>

namespace Tarv {

/// Named switches that a cheat sets and any feature reads. Nothing in them is saved.
class DebugToggles : public Singleton<DebugToggles> {
public:
    static void Set(const std::string& key, bool value) { Instance().Toggles[key] = value; }
    /// False when it was never set.
    static bool Get(std::string_view key);
    static bool IsSet(std::string_view key);
    /// Gives the new value.
    static bool Toggle(const std::string& key);

private:
    std::map<std::string, bool, std::less<>> Toggles;
};

/// The same for whole numbers.
class DebugValues : public Singleton<DebugValues> {
public:
    static void Set(const std::string& key, int value) { Instance().Values[key] = value; }
    /// 0 when it was never set.
    static int Get(std::string_view key);

private:
    std::map<std::string, int, std::less<>> Values;
};

} // namespace Tarv
