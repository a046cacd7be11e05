#pragma once

#include "services/backend/cloud_store.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Services {

class LeaderboardStore;

/// Who the stand-ins are: content/cloud/stand_ins.json.
struct StandInContent {
    uint64_t seed = 0;
    std::vector<std::string> names;     ///< Without the "#" tag, which the back end adds.
    std::vector<std::string> avatars;   ///< Avatar keys.
    std::vector<std::string> casinos;   ///< The first casinos, in order.
    std::vector<std::string> chatLines; ///< What they say in the global channel, each line by one of them.
    std::string giftText;
    int maxXp = 300;
    std::vector<std::string> eventLeaderboards; ///< The leaderboards that reset with an event.
};

/// What the stand-ins say in the global channel in the back end's minute `minute`, when one of them speaks then. The
/// lines are dealt like a deck, a round of all of them in an order of its own, so that a line comes again only after
/// every other one has, and (of three or more) never twice in a row. Empty when the content has none.
std::string_view StandInChatLine(const StandInContent& content, int64_t minute);

/// Players that the back end makes by itself, so that a young world is not empty. They are rows in the players'
/// tables like any other, and the table `stand_ins` tells them apart: what a stand-in does later is decided from its
/// seed and the back end's clock.
class StandIns {
public:
    static constexpr int MinimumPlayers = 20;

    explicit StandIns(StandInContent content) : content(std::move(content)) {}
    /// Reads the content; on the main thread.
    static StandInContent Load();

    /// Whether stand-ins fill the back end at all. Off, none fill or act.
    static void SetWanted(bool wanted);
    static bool IsWanted();

    /// Fills a back end that has fewer than MinimumPlayers players with stand-ins, in one transaction. Only the
    /// first call of a process looks, unless `again`. On the worker.
    void Fill(CloudStore& store, LeaderboardStore& boards, int64_t now, bool again = false);
    /// What the stand-ins' play has come to by now, by the back end's clock and their seeds: their scores on the
    /// current version of every event leaderboard (most of them take part in an event), and the time of their latest
    /// save, which their public record and their last sighting carry. On the worker. Gives the back end's second at
    /// which that next moves on by the clock alone.
    int64_t Play(CloudStore& store, LeaderboardStore& boards, int64_t now);
    /// The next Fill looks again. On the worker.
    void LookAgain() { looked = false; }

private:
    StandInContent content;
    bool looked = false; ///< Only the worker touches it.
};

} // namespace Services
