// The driver's and the tests' hold on the leaderboards and the stand-ins.

#include "services/local/cloud/cloud_link.h"
#include "services/local/staging.h"

namespace Services {

void Staging::SetStandIns(bool on) {
    // A server fills its world with stand-ins by its own settings.
    if (on && IsInstalled<BackEndLink>())
        EmbeddedBackEnd("Calling in the stand-in players");
    StandIns::SetWanted(on);
    if (!on || !IsInstalled<CloudLink>())
        return;
    // The next call of the back end fills it, so that a player signing in now counts among the 20.
    Get<CloudLink>().CallNow([](BackEndStores& stores, int64_t) { stores.standIns.LookAgain(); });
}

std::string Staging::SetRivalScore(const std::string& leaderboardId, const std::string& name, double score) {
    std::string rival;
    EmbeddedBackEnd("A rival's score").CallNow([&](BackEndStores& stores, int64_t now) {
        CloudStore& store = stores.cloud;
        stores.leaderboards.EnsureTables(store);
        store.AsBackEnd(Database::Access::Write, [&](Database& database) {
            // A rival has no device, and is no stand-in.
            rival = database
                        .QueryText("SELECT id FROM players WHERE substr(name, 1, length(?) + 1) = ? || '#' "
                                   "AND id NOT IN (SELECT player FROM devices) ORDER BY number LIMIT 1",
                                   {name, name})
                        .value_or("");
            if (rival.empty())
                rival = store.AddNamedPlayer(name);
            stores.leaderboards.SetScoreIn(database, now, rival, leaderboardId, score);
        });
    });
    return rival;
}

void Staging::SetOwnScore(const std::string& leaderboardId, double score) {
    const std::string player = SignIn().PlayerId();
    if (player.empty())
        throw std::logic_error("Nobody is signed in");
    EmbeddedBackEnd("A score better or worse than the best").CallNow([&](BackEndStores& stores, int64_t now) {
        stores.leaderboards.SetScore(stores.cloud, now, player, leaderboardId, score);
    });
}

} // namespace Services
