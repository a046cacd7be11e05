/*
 * Connects a group of cheats to the console: Start has a console made where one is allowed, and
 * DebugMain then calls back into AddCommands with its catalogue, where the subclass adds its
 * commands. A separate helper sorts texts into groups.
 */
#include "game/debug/debug_command_spawner.h"

#include "game/core/debug_logs.h"
#include "game/debug/debug_main.h"

namespace Tarv {

void DebugCommandSpawner::Start() {
    DebugMain::TryConstructDebugMain(sceneObject);
    if (!CommandsSpawned && DebugMain::Exists())
        DebugMain::Instance()->AddCommands(*this);
    for (const std::string_view category : {DebugMain::EngineLogCategory, std::string_view("TEXT")})
        DebugLogs::Instance().Init(category, /*timeLoggingActive=*/true, /*logToCrashReporter=*/false,
                                   /*logToConsole=*/false);
}

void DebugCommandSpawner::AddCommands(DebugCommandCatalog& catalog) {
    // The flag is raised before the commands are added. DebugMain::Awake may have added them
    // already, and Start must not do so twice.
    if (!std::exchange(CommandsSpawned, true))
        AddCommandsInternal(catalog);
}

OrderedMap<std::string, std::vector<std::string>>
DebugCommandSpawner::GroupStringsByPattern(const std::vector<std::string>& stringsToGroup,
                                           const std::vector<std::string>& patterns,
                                           const std::string& fallbackGroupName) {
    OrderedMap<std::string, std::vector<std::string>> groups;
    const auto addGroup = [&](const std::string& name) {
        if (!groups.try_emplace(name).second)
            throw std::invalid_argument(Format("There is already a group named \"{0}\".", name));
    };
    // All groups exist before a text is placed, so at() below finds its key, and a pattern without
    // a match keeps an empty group.
    std::ranges::for_each(patterns, addGroup);
    addGroup(fallbackGroupName);

    for (const std::string& text : stringsToGroup) {
        // The order of the patterns decides: with "Add" before "Gold", "AddGold" goes under "Add".
        const std::string* pattern = FindFirst(patterns, [&](const std::string& part) { return Contains(text, part); });
        groups.at(pattern ? *pattern : fallbackGroupName).push_back(text);
    }
    for (auto& [name, texts] : groups)
        SortBy(texts, ToLower);
    return groups;
}

} // namespace Tarv
