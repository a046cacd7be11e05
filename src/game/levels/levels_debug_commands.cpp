// The developer console's level-mode tools.

#include "engine/scene/register.h"
#include "game/debug/debug_command_spawner.h"
#include "game/levels/casino_testing_helper.h"

namespace Tarv::BQY {
namespace {

class LevelsDebugCommands : public DebugCommandSpawner {
    void AddCommandsInternal(DebugCommandCatalog& catalog) override {
        // Commands added between StartFolder and EndFolder belong to this folder, so a new one
        // goes before the closing call.
        catalog.StartFolder("Levels");
        // The lambdas capture nothing, so they do not depend on this component staying alive.
        catalog.AddSimpleCommand("Player Profile", [] { CasinoTestingHelper::ForcePlayerProfileTutorial(); });
        catalog.AddSimpleCommand("Casino Completion Report", [] { CasinoTestingHelper::LogCompletedCasinos(); });
        catalog.EndFolder();
    }
};

} // namespace

REGISTER_COMPONENT(LevelsDebugCommands);

} // namespace Tarv::BQY
