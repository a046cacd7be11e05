// The driver's and the tests' hold on the leaderboards and the stand-ins.

#include "services/local/leaderboards/local_leaderboards.h"
#include "services/local/staging.h"

namespace Services {

void Staging::SetStandIns(bool on) {
    StandIns::SetWanted(on);
    if (!on || !IsInstalled<LocalLeaderboards>())
        return;
    // The next call of the back end fills it, so that a player signing in now counts among the 20.
    auto& leaderboards = Get<LocalLeaderboards>();
    Get<CloudLink>().CallNow([&](CloudStore&, int64_t) { leaderboards.Players().LookAgain(); });
}

std::string Staging::SetRivalScore(const std::string& leaderboardId, const std::string& name, double score) {
    auto& boards = Get<LocalLeaderboards>().Store();
    std::string rival;
    Get<CloudLink>().CallNow([&](CloudStore& store, int64_t now) {
        boards.EnsureTables(store);
        store.AsBackEnd(Database::Access::Write, [&](Database& database) {
            // A rival has no device, and is no stand-in.
            rival = database
                        .QueryText("SELECT id FROM players WHERE substr(name, 1, length(?) + 1) = ? || '#' "
                                   "AND id NOT IN (SELECT player FROM devices) ORDER BY number LIMIT 1",
                                   {name, name})
                        .value_or("");
            if (rival.empty())
                rival = store.AddNamedPlayer(name);
            boards.SetScoreIn(database, now, rival, leaderboardId, score);
        });
    });
    return rival;
}

void Staging::SetOwnScore(const std::string& leaderboardId, double score) {
    const std::string player = SignIn().PlayerId();
    if (player.empty())
        throw std::logic_error("Nobody is signed in");
    auto& boards = Get<LocalLeaderboards>().Store();
    Get<CloudLink>().CallNow(
        [&](CloudStore& store, int64_t now) { boards.SetScore(store, now, player, leaderboardId, score); });
}

} // namespace Services
