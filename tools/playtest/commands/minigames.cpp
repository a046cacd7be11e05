// The clock that the minigames of attacks must not depend on.

#include "engine/base/time.h"
#include "playtest/driver.h"

namespace Playtest {
namespace {

using namespace Engine;

/// As a pause of the game does: 0 stops scaled time; unscaled time goes on.
void SetTimeScale(Driver&, Arguments& arguments, Json& reply) {
    Time::SetScale(static_cast<float>(arguments.Number()));
    reply["timeScale"] = Time::Scale();
}
PLAYTEST_COMMAND("set time-scale", "N", SetTimeScale);
PLAYTEST_STATE("timeScale", [](Driver&) { return Json(Time::Scale()); });

} // namespace
} // namespace Playtest
