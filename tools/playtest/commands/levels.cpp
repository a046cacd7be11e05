// The level mode: goal progress as the debug console's level cheats give it.

#include "game/hub/game_manager.h"
#include "playtest/driver.h"

namespace Playtest {
namespace {

using Manager = GameManagerVavuzZevod3;

/// "goal marshmallow 5" counts five collected marshmallows for the level on the board.
void AddGoalProgress(Driver&, Arguments& arguments, Json&) {
    const std::string goalType = arguments.Word();
    const int amount = Saturate<int>(arguments.Integer());
    arguments.ExpectEnd();
    if (!Manager::InstanceExistsAndIsInitialised())
        throw Failure("There is no game scene");
    Manager::Instance()->TriggerGoalProgressEvent(goalType, amount);
}
PLAYTEST_COMMAND("goal", "TYPE N", AddGoalProgress);

} // namespace
} // namespace Playtest
