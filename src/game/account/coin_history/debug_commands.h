#pragma once

#include "game/core/prelude.h"

namespace Tarv {
class DebugCommandCatalog;
}

namespace Tarv::BQY {

/// The console's pages of the coin history, and commands that fill, save and clear it. The component
/// `CoinHistoryDebugCommands` adds them to the console.
void AddCoinHistoryDebugCommands(DebugCommandCatalog& catalog);

/// The console's view of the play time, and commands that change it; added by `SessionTimeDebugCommands`.
void AddSessionTimeDebugCommands(DebugCommandCatalog& catalog);

} // namespace Tarv::BQY
