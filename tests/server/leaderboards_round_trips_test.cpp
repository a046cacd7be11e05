#include "server/composition.h"
#include "server/postgres/notice_outbox.h"
#include "server/postgres/postgres_database.h"
#include "server/postgres/retries.h"
#include "server_fixture.h"
#include "services/backend/api.h"
#include "services/backend/leaderboard_cache.h"
#include "services/backend/limits.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <unistd.h>

using namespace ServerTests;
using Engine::Json;

namespace {

constexpr const char* Xp = "PlayerXP_Global";

/// A server's stores over a schema of their own, whose copies of the boards stay until they are let go: each call is
/// measured as it costs while its copies are fresh.
struct Boards {
    explicit Boards(const std::string& name)
        : outbox(std::make_shared<Server::NoticeOutbox>()),
          stores(Services::BackEndContent::Load(),
                 [database = TestDatabase(), schema = name + std::to_string(getpid()), outbox = outbox] {
                     return std::make_unique<Server::PostgresDatabase>(database, schema, outbox);
                 }) {
        stores.leaderboards.KeepTopsIn(copies);
    }

    Json SignIn(const std::string& device) {
        return Services::Api::Run(stores, "signIn.guest", {"", Server::Now()},
                                  Json::Object{{"deviceSecret", device + "-round-trips-device-secret-0123456789"}});
    }
    Json Call(const Json& session, std::string_view operation, const Json& body) {
        return Services::Api::Run(stores, operation, {session["accessToken"].AsString(), Server::Now()}, body);
    }
    /// The round trips to the database that one call costs.
    int64_t TripsOf(const Json& session, std::string_view operation, const Json& body) {
        const int64_t before = Server::PostgresDatabase::RoundTrips();
        Call(session, operation, body);
        return Server::PostgresDatabase::RoundTrips() - before;
    }

    std::shared_ptr<Server::NoticeOutbox> outbox;
    std::shared_ptr<Services::LeaderboardCache> copies =
        std::make_shared<Services::LeaderboardCache>(std::chrono::hours(1));
    Services::BackEndStores stores;
};

Json Score(double score) {
    return Json::Object{{"leaderboardId", Xp}, {"score", score}};
}

Json PageAt(int offset, int limit) {
    return Json::Object{{"leaderboardId", Xp}, {"offset", offset}, {"limit", limit}};
}

} // namespace

// What each of the leaderboards' calls in the game's mix costs the database in round trips, with the board's copies
// fresh and with them due: a change that adds one fails here.
TEST(LeaderboardRoundTrips, EachCallOfTheMixCostsItsRoundTrips) {
    Boards boards("board_trips_");
    const Json first = boards.SignIn("first");
    const Json player = boards.SignIn("player");
    const Json newcomer = boards.SignIn("newcomer");
    // The tables are made, the schema looked at and the copies read once, on a board of some thousand entries.
    boards.Call(first, "leaderboards.addScore", Score(10));
    auto& store = boards.stores.cloud;
    for (int rival = 0; rival < 1000; rival += 250)
        store.AsBackEnd(Services::Database::Access::Write, [&](Services::Database& database) {
            for (int next = rival; next < rival + 250; ++next)
                boards.stores.leaderboards.SetScoreIn(database, Server::Now(), store.AddNamedPlayer("Rival"), Xp,
                                                      next % 97);
        });
    // The first submission kept the counts of the board as it was then, empty.
    boards.copies->Forget(Xp);
    boards.Call(player, "leaderboards.addScore", Score(20));
    boards.Call(player, "leaderboards.page", PageAt(0, 100));
    boards.Call(player, "leaderboards.playerScore", Json::Object{{"leaderboardId", Xp}});

    // Each case runs twice, the first time to have the connection prepare its statements.
    const Json newcomers[] = {newcomer, boards.SignIn("second newcomer")};
    struct Case {
        const char* what;
        const char* operation;
        std::function<Json(int)> body;
        int64_t trips;
        bool firstScore = false;
    };
    const Json rank = Json::Object{{"leaderboardId", Xp}};
    // A submission: the session's check, the hold of the player's row, the rate's count and the entry in one round
    // trip (a first score then reads the account's birth), and its writes and rank with the commit. A rank: the entry
    // with the session's check, then the rank. A page near the top: the reader's entry with the check, the rest from
    // the copy. Far down, past the copy: the page with the check, its start found by the kept counts.
    const Case cases[] = {
        {"a first score", "leaderboards.addScore", [](int) { return Score(5); }, 3, true},
        {"a better score", "leaderboards.addScore", [](int round) { return Score(30 + round); }, 2},
        {"a score no better", "leaderboards.addScore", [](int) { return Score(25); }, 2},
        {"the player's rank", "leaderboards.playerScore", [&](int) { return rank; }, 2},
        {"a page near the top", "leaderboards.page", [](int) { return PageAt(0, 100); }, 1},
        {"a page past the copy, far down", "leaderboards.page", [](int) { return PageAt(950, 100); }, 1},
    };
    for (const int round : {0, 1})
        for (const Case& c : cases) {
            const int64_t trips = boards.TripsOf(c.firstScore ? newcomers[round] : player, c.operation, c.body(round));
            if (round == 1)
                EXPECT_EQ(trips, c.trips) << c.what;
        }

    // A copy that is due is read in one statement more.
    boards.copies->Forget(Xp);
    EXPECT_EQ(boards.TripsOf(player, "leaderboards.page", PageAt(0, 10)), 2);
    boards.copies->Forget(Xp);
    EXPECT_EQ(boards.TripsOf(player, "leaderboards.page", PageAt(950, 100)), 2);
    boards.copies->Forget(Xp);
    EXPECT_EQ(boards.TripsOf(player, "leaderboards.playerScore", Json::Object{{"leaderboardId", Xp}}), 3);
}

// A player's rank comes in statements that each stand alone: asked for on one server while the player's submissions
// on another raise the score, each answer still ranks the score it gives, among rivals that stay put (a tie reached
// earlier goes first).
TEST(LeaderboardRoundTrips, ARankAskedForWhileThePlayerRisesElsewhereRanksTheScoreItGives) {
    Boards writing("board_rises_"), reading("board_rises_");
    // Past the rate of submissions, which is not what counts here.
    const Services::Limits::Settings before = Services::Limits::Current();
    Services::Limits::Settings limits = before;
    limits.scoreSubmission = {.most = 1000, .seconds = 60, .atOnce = 1000};
    Services::Limits::Set(limits);
    const Json rival = writing.SignIn("rival");
    writing.Call(rival, "leaderboards.addScore", Score(1));
    auto& store = writing.stores.cloud;
    std::vector<double> rivals;
    store.AsBackEnd(Services::Database::Access::Write, [&](Services::Database& database) {
        for (int next = 0; next < 200; ++next) {
            rivals.push_back(next % 50 * 2);
            writing.stores.leaderboards.SetScoreIn(database, Server::Now(), store.AddNamedPlayer("Rival"), Xp,
                                                   rivals.back());
        }
    });
    rivals.push_back(1);
    const Json player = writing.SignIn("player");
    writing.Call(player, "leaderboards.addScore", Score(0));

    std::atomic<bool> done = false;
    std::thread rises([&] {
        try {
            for (int score = 1; score <= 800; ++score)
                writing.Call(player, "leaderboards.addScore", Score(score / 8.0));
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
        done = true;
    });
    std::atomic<int> answers = 0;
    const auto ask = [&](Boards& on) {
        while (!done) {
            const Json entry = Server::RunWithRetries(
                [&] { return on.Call(player, "leaderboards.playerScore", Json::Object{{"leaderboardId", Xp}}); }, 6);
            const double score = entry["score"].AsDouble();
            EXPECT_EQ(entry["rank"].AsInt(),
                      std::ranges::count_if(rivals, [&](double other) { return other >= score; }))
                << "at " << score;
            ++answers;
        }
    };
    Boards second("board_rises_"), third("board_rises_");
    std::thread asks[] = {std::thread([&] { ask(second); }), std::thread([&] { ask(third); })};
    ask(reading);
    for (std::thread& thread : asks)
        thread.join();
    rises.join();
    Services::Limits::Set(before);
    EXPECT_GT(answers, 0);
}
