#pragma once

#include "game/debug/debug_command_spawner.h"

namespace Tarv {

/// The framework's own commands, which come with the console.
class CoreDebugCommands : public DebugCommandSpawner {
private:
    void AddCommandsInternal(DebugCommandCatalog& catalog) override;
};

} // namespace Tarv
