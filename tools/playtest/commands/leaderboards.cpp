// Staging the leaderboards and the other players of the back end.

#include "playtest/driver.h"
#include "services/local/staging.h"

namespace Playtest {
namespace {

using namespace Engine;
namespace Staging = Services::Staging;

/// `set stand-ins on` fills a back end of fewer than 20 players with stand-ins.
void SetStandIns(Driver&, Arguments& arguments, Json&) {
    const std::string mode = arguments.Word();
    if (mode != "on" && mode != "off")
        throw std::invalid_argument("Say on or off");
    Staging::SetStandIns(mode == "on");
}
PLAYTEST_COMMAND("set stand-ins", "on|off", SetStandIns, Lasts::Run);

/// `stage rival PlayerXP_Global Ada 5000`: the rival Ada#… holds exactly that score, made on the first call.
void StageRival(Driver&, Arguments& arguments, Json& reply) {
    const std::string board = arguments.Word();
    const std::string name = arguments.Word();
    reply["playerId"] = Staging::SetRivalScore(board, name, arguments.Number());
}
PLAYTEST_COMMAND("stage rival", "LEADERBOARD NAME SCORE", StageRival);

/// The signed-in player's own score, as given.
void StageScore(Driver&, Arguments& arguments, Json&) {
    const std::string board = arguments.Word();
    Staging::SetOwnScore(board, arguments.Number());
}
PLAYTEST_COMMAND("stage score", "LEADERBOARD SCORE", StageScore);

} // namespace
} // namespace Playtest
