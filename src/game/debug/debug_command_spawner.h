#pragma once

#include "game/debug/debug_command_catalog.h"

namespace Tarv {

/// The base of a group of cheats. When it starts, it adds its commands to the console, if there is one.
class DebugCommandSpawner : public Component {
public:
    void Start() override;
    /// At most once in the spawner's life.
    void AddCommands(DebugCommandCatalog& catalog);

    /// Empty when no `T` is in the loaded scenes.
    template <class T>
    static std::string GetValueIfExists(const std::function<std::string(T&)>& func) {
        const Ref<T> found = Scenes::FindComponent<T>();
        return found && func ? func(*found) : "";
    }
    template <class T>
    static void RunActionIfExists(const std::function<void(T&)>& action) {
        if (const Ref<T> found = Scenes::FindComponent<T>(); found && action)
            action(*found);
    }
    template <class T>
    static void RunActionOnAll(const std::function<void(T&)>& action) {
        for (const Ref<T>& found : Scenes::FindComponents<T>())
            action(*found);
    }

    /// Puts each text under the first pattern that occurs in it, or else under the fallback, and sorts every group.
    /// Throws std::invalid_argument if two groups would share a name.
    static OrderedMap<std::string, std::vector<std::string>>
    GroupStringsByPattern(const std::vector<std::string>& stringsToGroup, const std::vector<std::string>& patterns,
                          const std::string& fallbackGroupName);

protected:
    virtual void AddCommandsInternal(DebugCommandCatalog& catalog) = 0;

private:
    bool CommandsSpawned = false;
};

} // namespace Tarv
