#pragma once

#include "game/debug/debug_command_spawner.h"

namespace Tarv::BQY {

/// The console's pages of the coin history, and commands that fill, save and clear it.
class CoinHistoryDebugCommands : public DebugCommandSpawner {
    void AddCommandsInternal(DebugCommandCatalog& catalog) override;
};

/// The console's view of the play time, and commands that change it.
class SessionTimeDebugCommands : public DebugCommandSpawner {
    void AddCommandsInternal(DebugCommandCatalog& catalog) override;
};

} // namespace Tarv::BQY
