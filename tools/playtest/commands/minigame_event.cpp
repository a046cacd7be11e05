// The minigame event as its controller keeps it, and the end of a play as a minigame reports it.

#include "game/core/game_events.h"
#include "game/minigames/minigames_controller.h"
#include "playtest/driver.h"

namespace Playtest {
namespace {

using namespace Engine;
using namespace Tarv::BQY;

Ref<MinigamesController> Controller() {
    if (!MinigamesController::Exists())
        throw Failure("No minigame controller is running");
    return MinigamesController::Instance();
}

/// `minigameEvent.active`, `.progress`, `.consumed`, `.highest`, `.claimed` and `.unclaimed` (lists of milestones),
/// `.pending` (the pending awards, as "Coins:100" and the like), `.completed` and `.needsFinalCollection`.
Json ReadMinigameEvent(Driver&) {
    Json state = Json::Object();
    if (!MinigamesController::Exists())
        return state;
    const Ref<MinigamesController> controller = MinigamesController::Instance();
    state["active"] = controller->HasActiveMinigame();
    state["progress"] = controller->GetCurrentProgress();
    state["consumed"] = controller->GetConsumedProgress();
    state["highest"] = controller->GetHighestMilestoneReached();
    Json claimed = Json::Array();
    for (const int index : controller->GetClaimedMilestones())
        claimed.Push(index);
    state["claimed"] = std::move(claimed);
    Json unclaimed = Json::Array();
    for (const int index : controller->GetUnclaimedMilestones())
        unclaimed.Push(index);
    state["unclaimed"] = std::move(unclaimed);
    Json pending = Json::Array();
    if (const auto rewards = controller->GetPendingRewards()) {
        for (const auto& award : rewards->Awards) {
            if (award)
                pending.Push((award->IsCurrency() ? award->Currency : award->ItemKey) + ":" +
                             std::to_string(award->Amount));
        }
    }
    state["pending"] = std::move(pending);
    state["completed"] = controller->IsMinigameEventCompleted();
    state["needsFinalCollection"] = controller->NeedsFinalCollection();
    return state;
}
PLAYTEST_STATE("minigameEvent", ReadMinigameEvent);

/// `minigame end 3`: the running minigame reports a finished play with that score and no rewards of its own, as a
/// minigame does when its round is over.
void EndMinigame(Driver&, Arguments& arguments, Json&) {
    const int score = static_cast<int>(arguments.Integer());
    const auto definition = Controller()->GetCurrentMinigameDefinition();
    if (!definition)
        throw Failure("No minigame event is running");
    GameEvents::Instance().onMinigameEnded.Invoke(MinigameResultData(definition->MinigameType, score));
}
PLAYTEST_COMMAND("minigame end", "SCORE", EndMinigame);

} // namespace
} // namespace Playtest
