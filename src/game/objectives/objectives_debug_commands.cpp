// The developer console's commands for the objectives.

#include "engine/scene/register.h"
#include "game/account/player_account_data.h"
#include "game/debug/debug_command_spawner.h"
#include "game/objectives/objectives_schedule_builder.h"
#include "game/objectives/player_objectives_data.h"

namespace Tarv {
namespace {

// Each command looks up the player's data and the schedules when it is run, not when the catalog
// is filled, so no pointer is kept across account loads.
class ObjectivesDebugCommands : public DebugCommandSpawner {
    void AddCommandsInternal(DebugCommandCatalog& catalog) override {
        catalog.StartFolder("Objectives");
        catalog.AddSimpleCommand("Update Schedules", [] { ObjectivesScheduleBuilder::UpdateSchedules(); });
        // The clearing must come before the reload: it sets the stored starts to 0, which
        // UpdateSchedule takes as never built.
        catalog.AddSimpleCommand("Reset Schedules", [] {
            // Everything is built again from scratch, as after a first login.
            ObjectivesScheduleBuilder::ForceClearSchedules();
            if (PlayerObjectivesData* owned = PlayerObjectivesData::Current())
                owned->OnPlayerDataLoaded();
        });
        catalog.AddSimpleCommand("Clear Chest Collection",
                                 [] { ObjectivesScheduleBuilder::ForceClearChestCollection(); });
        // Resets the same consumed points as the chest command, but does not raise the version of
        // the player's data.
        catalog.AddSimpleCommand("Clear Collected Tiers", [] {
            if (ObjectivesSchedule::Exists()) {
                for (const auto& schedule : ObjectivesSchedule::Instance()->Elements)
                    schedule->CheatClearCollect();
            }
        });
        catalog.EndFolder();
    }
};

} // namespace

REGISTER_COMPONENT(ObjectivesDebugCommands);

} // namespace Tarv
