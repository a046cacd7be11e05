#include "game/debug/core_debug_commands.h"

#include "game/core/date_values.h"

namespace Tarv {

void CoreDebugCommands::AddCommandsInternal(DebugCommandCatalog& catalog) {
    catalog.Add(std::make_shared<DebugCommandStatDisplay>("Build")).Set(BuildDate::GetBuildDate());
    catalog.StartFavoritesFolder("Favorite");
    catalog.EndFolder();
    // TODO: The folders of logs, services and account cheats.
}

} // namespace Tarv
