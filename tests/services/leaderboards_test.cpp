#include "server/postgres/retries.h"
#include "services/backend/database.h"
#include "services/backend/leaderboard_cache.h"
#include "services/backend/leaderboard_store.h"
#include "services/backend/limits.h"
#include "services/cloud/authentication.h"
#include "services/cloud/back_end.h"
#include "services/cloud/cloud_save.h"
#include "services/cloud/friends.h"
#include "services/cloud/leaderboards.h"
#include "services/local/staging.h"
#include "support/services_fixture.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <future>
#include <latch>
#include <limits>
#include <mutex>
#include <thread>

using namespace Engine;
using namespace Services;

namespace {

constexpr const char* Event = "CompetitiveEvent"; // Resets every 7 days from 2026-03-01 00:00 UTC.
constexpr const char* Xp = "PlayerXP_Global";     // Never resets.

template <class T>
Task<> Ignoring(Task<T> task) {
    co_await task;
}

class LeaderboardsTest : public ServicesFixture, public testing::WithParamInterface<StoreKind> {
protected:
    LeaderboardsTest() : ServicesFixture(GetParam()) {}

    /// A new guest each time, as after a sign-out that forgets the device.
    std::string NewPlayer() {
        SignIn().SignOut(Credentials::Clear);
        Await(SignIn().SignInAnonymously());
        return SignIn().PlayerId();
    }

    /// Puts the back end's clock at this date.
    void ServerClockAt(DateTime date) { Staging::SetServerClockOffset(date - Clock::UtcNow()); }

    std::optional<LeaderboardReason> RefusalOf(auto task) {
        try {
            Await(std::move(task));
            return std::nullopt;
        } catch (const LeaderboardError& error) {
            EXPECT_TRUE(std::string(error.what()).starts_with(EnumName(error.reason))) << error.what();
            return error.reason;
        }
    }

    std::vector<std::string> IdsOf(const LeaderboardPage& page) {
        std::vector<std::string> ids;
        for (const auto& entry : page.entries)
            ids.push_back(entry.playerId);
        return ids;
    }

    Leaderboards& boards = CloudLeaderboards();
};
INSTANTIATE_TEST_SUITE_P(Stores, LeaderboardsTest, testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         NameOfStore);

TEST_P(LeaderboardsTest, VersionsResetOnTheBackEndsClockAndEarlierOnesStayReadable) {
    ServerClockAt(DateTime(2026, 3, 7, 23, 58, 0, DateTimeKind::Utc));
    const std::string first = NewPlayer();
    EXPECT_EQ(RefusalOf(boards.GetScores(Event, 0, 10, false)), LeaderboardReason::ScoreSubmissionRequired);
    EXPECT_EQ(RefusalOf(boards.GetPlayerRange(Event, 5, false)), LeaderboardReason::ScoreSubmissionRequired);
    EXPECT_EQ(RefusalOf(boards.GetPlayerScore(Event)), LeaderboardReason::EntryNotFound);

    Await(boards.AddPlayerScore(Event, 40, {}));
    // A lower second score succeeds and changes nothing.
    const LeaderboardEntry kept = Await(boards.AddPlayerScore(Event, 10, {}));
    EXPECT_EQ(kept.score, 40);
    const std::string second = NewPlayer();
    Await(boards.AddPlayerScore(Event, 40, {})); // A tie ranks behind the score reached first.
    const std::string third = NewPlayer();
    Await(boards.AddPlayerScore(Event, 90, {.metadata = Json::Object{{"AvatarIcon", "<b>'; DROP TABLE x;--"}}}));

    const LeaderboardVersions before = Await(boards.GetVersions(Event, 10));
    EXPECT_EQ(before.currentVersionId, "2026-03-01T00:00:00Z");
    EXPECT_EQ(before.nextReset, DateTime(2026, 3, 8, 0, 0, 0, DateTimeKind::Utc));
    EXPECT_TRUE(before.versions.empty());
    const LeaderboardPage page = Await(boards.GetScores(Event, 0, 10, true));
    EXPECT_EQ(page.total, 3);
    EXPECT_EQ(IdsOf(page), (std::vector{third, first, second}));
    EXPECT_EQ(page.entries[0].metadata, R"({"AvatarIcon":"<b>'; DROP TABLE x;--"})");
    EXPECT_EQ(page.entries[2].rank, 2);
    EXPECT_FALSE(page.entries[0].tier);
    EXPECT_EQ(page.entries[0].playerName, SignIn().PlayerName());

    // The reset comes at its instant, without a call to make it.
    ServerClockAt(DateTime(2026, 3, 8, 0, 0, 1, DateTimeKind::Utc));
    const LeaderboardVersions after = Await(boards.GetVersions(Event, 10));
    EXPECT_EQ(after.currentVersionId, "2026-03-08T00:00:00Z");
    ASSERT_EQ(after.versions.size(), 1u);
    EXPECT_EQ(after.versions[0].id, before.currentVersionId);
    EXPECT_EQ(RefusalOf(boards.GetScores(Event, 0, 10, false)), LeaderboardReason::ScoreSubmissionRequired);
    EXPECT_EQ(RefusalOf(boards.AddPlayerScore(Event, 5, {.versionId = before.currentVersionId})),
              LeaderboardReason::VersionNotFound);
    Await(boards.AddPlayerScore(Event, 5, {}));
    EXPECT_EQ(Await(boards.GetScores(Event, 0, 10, false)).total, 1);

    // The old version keeps its final ranks.
    const LeaderboardPage old = Await(boards.GetVersionScores(Event, before.currentVersionId));
    EXPECT_EQ(IdsOf(old), (std::vector{third, first, second}));
    const LeaderboardVersionEntry mine = Await(boards.GetVersionPlayerScore(Event, before.currentVersionId));
    EXPECT_EQ(mine.rank, 0);
    EXPECT_EQ(mine.score, 90);
    EXPECT_EQ(RefusalOf(boards.GetVersionScores(Event, "2026-03-02T00:00:00Z")), LeaderboardReason::VersionNotFound);
    EXPECT_EQ(RefusalOf(boards.GetVersionScores(Event, "2026-03-15T00:00:00Z")), LeaderboardReason::VersionNotFound);
}

TEST_P(LeaderboardsTest, ReadsAroundThePlayerAndByIdsAndRefuseBadArguments) {
    std::vector<std::string> players;
    for (int score : {10, 50, 30, 20, 40}) {
        players.push_back(NewPlayer());
        Await(boards.AddPlayerScore(Xp, score, {}));
    }
    // The last player has 40: second, between 50 and 30.
    const LeaderboardScores range = Await(boards.GetPlayerRange(Xp, 1, false));
    ASSERT_EQ(range.entries.size(), 3u);
    EXPECT_EQ(range.entries[0].playerId, players[1]);
    EXPECT_EQ(range.entries[1].playerId, players[4]);
    EXPECT_EQ(range.entries[1].rank, 1);
    EXPECT_EQ(range.entries[2].playerId, players[2]);

    const LeaderboardScoresByIds byIds =
        Await(boards.GetScoresByPlayerIds(Xp, {players[0], "nobody", players[1]}, false));
    ASSERT_EQ(byIds.entries.size(), 2u);
    EXPECT_EQ(byIds.entries[0].playerId, players[1]);
    EXPECT_EQ(byIds.entries[1].rank, 4);
    EXPECT_EQ(byIds.entriesNotFound, std::vector<std::string>{"nobody"});

    const LeaderboardPage second = Await(boards.GetScores(Xp, 2, 2, false));
    EXPECT_EQ(second.total, 5);
    EXPECT_EQ(IdsOf(second), (std::vector{players[2], players[3]}));
    EXPECT_FALSE(Await(boards.GetVersions(Xp, 10)).nextReset);

    const std::string big(Leaderboards::MaxMetadataBytes, 'x');
    const std::pair<const char*, std::function<Task<>()>> refused[] = {
        {"limit", [&] { return Ignoring(boards.GetScores(Xp, 0, 201, false)); }},
        {"offset", [&] { return Ignoring(boards.GetScores(Xp, -1, 10, false)); }},
        {"large metadata",
         [&] { return Ignoring(boards.AddPlayerScore(Xp, 1, {.metadata = Json::Object{{"a", big}}})); }},
        {"nested metadata",
         [&] { return Ignoring(boards.AddPlayerScore(Xp, 1, {.metadata = Json::Object{{"a", Json::Array{}}}})); }},
        {"not a number", [&] { return Ignoring(boards.AddPlayerScore(Xp, std::nan(""), {})); }},
    };
    for (const auto& [name, call] : refused)
        EXPECT_EQ(RefusalOf(call()), LeaderboardReason::InvalidArgument) << name;
    EXPECT_EQ(RefusalOf(boards.GetScores("NoSuchBoard", 0, 10, false)), LeaderboardReason::LeaderboardNotFound);
}

// A score for the asking is refused: a board takes a submission only as far as play could have earned it by then, by
// the content's most of one submission and of an hour; the game's own scores pass.
TEST_P(LeaderboardsTest, AScorePastWhatPlayCouldHaveEarnedIsRefused) {
    const DateTime monday(2026, 3, 2, 12, 0, 0, DateTimeKind::Utc); // A day and a half into the event's week.
    ServerClockAt(monday);
    NewPlayer();
    const auto refused = [&](const char* board, double score) {
        try {
            Await(boards.AddPlayerScore(board, score, {}));
            return false;
        } catch (const ValidationError& error) {
            EXPECT_EQ(error.details.at(0).field, "score") << error.what();
            return true;
        }
    };
    const struct {
        const char* board;
        double score;
        bool refused;
    } cases[] = {
        {Event, 1e18, true},
        {Xp, 1e18, true},
        {"friendsLeaderboard", 1, true},
        {"friendsLeaderboard", 0, false},
        // A new account's first score is what one submission can bring, its XP what the game takes as plausible.
        {Event, 1'000'000, true},
        {Event, 40'500, false},
        {Xp, 5'000, false},
        {Xp, 20'000, true},
    };
    for (const auto& [board, score, refusal] : cases)
        EXPECT_EQ(refused(board, score), refusal) << board << " " << score;
    EXPECT_EQ(Await(boards.GetPlayerScore(Event)).score, 40'500);

    // An hour on, half an hour's most more is taken at once, and not more: the other half comes at its pace, so that no
    // hour takes more than the most of one submission and of an hour. A score below 0, which play never earns, is
    // refused.
    ServerClockAt(monday.AddHours(1));
    EXPECT_TRUE(refused(Event, 40'500 + 145'800'000));
    EXPECT_TRUE(refused(Event, 40'500 + 72'900'000 + 1));
    EXPECT_FALSE(refused(Event, 40'500 + 72'900'000));
    EXPECT_EQ(Await(boards.GetPlayerScore(Event)).score, 72'940'500);
    EXPECT_TRUE(refused(Event, 72'940'500 + 20'250 * 10 + 1));
    ServerClockAt(monday.AddHours(1).AddSeconds(10));
    EXPECT_FALSE(refused(Event, 72'940'500 + 20'250 * 10));
    EXPECT_TRUE(refused(Xp, -5));
    EXPECT_TRUE(refused(Event, -5));

    // Half a minute into the next week its board starts empty: last week's score lends nothing, and the new week's
    // hours count from its start, not from the account's making.
    ServerClockAt(DateTime(2026, 3, 8, 0, 0, 30, DateTimeKind::Utc));
    EXPECT_TRUE(refused(Event, 72'940'500));
    EXPECT_TRUE(refused(Event, 40'500 + 607'500 + 1));
    EXPECT_FALSE(refused(Event, 40'500 + 607'500));
    EXPECT_EQ(Await(boards.GetPlayerScore(Event)).score, 648'000);
}

TEST_P(LeaderboardsTest, CallsEndOnALaterFrameAndFailOnRequest) {
    NewPlayer();
    Staging::SetFault("leaderboards", "error");
    Task<LeaderboardEntry> call = boards.AddPlayerScore(Xp, 3, {});
    EXPECT_FALSE(call.IsDone());
    EXPECT_THROW(Await(std::move(call)), ServiceError);
    Staging::SetFault("leaderboards", "off");
    Task<LeaderboardEntry> fine = boards.AddPlayerScore(Xp, 3, {});
    EXPECT_FALSE(fine.IsDone());
    EXPECT_EQ(Await(std::move(fine)).score, 3);
}

TEST_P(LeaderboardsTest, StandInsFillAYoungBackEndOnlyWhenWanted) {
    NewPlayer();
    Await(boards.AddPlayerScore(Xp, 1, {}));
    EXPECT_EQ(Await(boards.GetScores(Xp, 0, 200, false)).total, 1);

    Staging::SetStandIns(true);
    const LeaderboardPage page = Await(boards.GetScores(Xp, 0, 200, false));
    EXPECT_EQ(page.total, 20);
    for (const auto& entry : page.entries) {
        if (entry.playerId == SignIn().PlayerId())
            continue;
        EXPECT_NE(entry.playerName.find('#'), std::string::npos) << entry.playerName;
        EXPECT_GE(entry.score, 0);
        EXPECT_LE(entry.score, 300);
    }
    const LeaderboardEntry& standIn =
        page.entries[0].playerId == SignIn().PlayerId() ? page.entries[1] : page.entries[0];
    const Json record = Await(CloudSave().LoadPublic(standIn.playerId));
    EXPECT_EQ(record["playerName"].AsString(), standIn.playerName);
    EXPECT_TRUE(record.Contains("CloudWallet"));
    EXPECT_EQ(Await(boards.GetScoresByPlayerIds("friendsLeaderboard", {standIn.playerId}, false)).entries.size(), 1u);
    // Full already: turning them on again adds nobody.
    Staging::SetStandIns(true);
    EXPECT_EQ(Await(boards.GetScores(Xp, 0, 200, false)).total, 20);
    Staging::SetStandIns(false);
}

TEST_P(LeaderboardsTest, StandInsPlayTheRunningEventAndSaveAsTheyGoOnlyWhenWanted) {
    const auto scoresOf = [](const LeaderboardPage& page) {
        std::map<std::string, double> scores;
        for (const auto& entry : page.entries)
            scores[entry.playerId] = entry.score;
        return scores;
    };
    ServerClockAt(DateTime(2026, 3, 3, 12, 0, 0, DateTimeKind::Utc));
    const std::string me = NewPlayer();
    Await(CloudFriends().Initialize()); // The process's watch gives the stand-ins their turns.
    Await(boards.AddPlayerScore(Event, 1, {}));
    RunSeconds(3);
    EXPECT_EQ(Await(boards.GetScores(Event, 0, 200, false)).total, 1);

    Staging::SetStandIns(true);
    RunSeconds(3);
    const auto early = scoresOf(Await(boards.GetScores(Event, 0, 200, false)));
    EXPECT_GE(early.size(), 10u) << "most stand-ins take part";
    EXPECT_LE(early.size(), 20u);
    EXPECT_EQ(early.at(me), 1);

    ServerClockAt(DateTime(2026, 3, 3, 18, 0, 0, DateTimeKind::Utc));
    RunSeconds(3);
    const auto later = scoresOf(Await(boards.GetScores(Event, 0, 200, false)));
    EXPECT_EQ(later.size(), early.size());
    int grew = 0;
    for (const auto& [player, score] : early) {
        EXPECT_GE(later.at(player), score);
        grew += later.at(player) > score;
    }
    EXPECT_GE(grew, 5);

    // The next version starts from nothing, and the last one keeps what they had at its end.
    ServerClockAt(DateTime(2026, 3, 8, 0, 30, 0, DateTimeKind::Utc));
    RunSeconds(3);
    Await(boards.AddPlayerScore(Event, 1, {}));
    const auto fresh = scoresOf(Await(boards.GetScores(Event, 0, 200, false)));
    EXPECT_GE(fresh.size(), 4u);
    for (const auto& [player, score] : fresh)
        EXPECT_LE(score, 35) << "half an hour's play";
    const auto ended = Await(boards.GetVersionScores(Event, "2026-03-01T00:00:00Z"));
    EXPECT_GE(scoresOf(ended).size(), later.size());
    // Days after they came, they still save as they play, and so count among the players who were about lately.
    Await(Cloud().Initialize("production"));
    const Json active = Json::Parse(Await(Cloud().CallFunction(
        "GetActivePlayers", Json::Object{{"playerLimit", 50}, {"lookbackDays", 1}, {"offlineThresholdMinutes", 0}})));
    EXPECT_GE(active["players"].AsArray().size(), 10u);

    Staging::SetStandIns(false);
    ServerClockAt(DateTime(2026, 3, 8, 6, 30, 0, DateTimeKind::Utc));
    RunSeconds(3);
    EXPECT_EQ(scoresOf(Await(boards.GetScores(Event, 0, 200, false))), fresh) << "off, none acts";
}

TEST_P(LeaderboardsTest, ANameHoldingSqlAndMarkupComesBackAsTyped) {
    NewPlayer();
    const std::string typed = "<b>Ro'b\");DROP_TABLE_players;--&amp;";
    const std::string full = Await(SignIn().UpdatePlayerName(typed));
    EXPECT_TRUE(full.starts_with(typed + "#")) << full;
    // A first score and a better one come back with the name.
    EXPECT_EQ(Await(boards.AddPlayerScore(Xp, 3, {})).playerName, full);
    EXPECT_EQ(Await(boards.AddPlayerScore(Xp, 4, {})).playerName, full);
    EXPECT_EQ(Await(boards.GetPlayerScore(Xp)).playerName, full);
    EXPECT_EQ(Await(boards.GetScores(Xp, 0, 10, false)).entries.at(0).playerName, full);
}

TEST_P(LeaderboardsTest, TheDriversRivalsAndOwnScoreAreSetAsGiven) {
    NewPlayer();
    Await(boards.AddPlayerScore(Xp, 100, {}));
    const std::string rival = Staging::SetRivalScore(Xp, "Ada", 5000);
    EXPECT_EQ(Staging::SetRivalScore(Xp, "Ada", 4000), rival);
    Staging::SetOwnScore(Xp, 7);
    const LeaderboardPage page = Await(boards.GetScores(Xp, 0, 10, false));
    ASSERT_EQ(page.entries.size(), 2u);
    EXPECT_EQ(page.entries[0].score, 4000);
    EXPECT_TRUE(page.entries[0].playerName.starts_with("Ada#"));
    EXPECT_EQ(page.entries[1].score, 7);
}

} // namespace

namespace {

TEST_P(LeaderboardsTest, ADeletedAccountLeavesTheCountsAndANewerFileIsNotWritten) {
    NewPlayer();
    Await(boards.AddPlayerScore(Xp, 10, {}));
    NewPlayer();
    Await(boards.AddPlayerScore(Xp, 20, {}));
    Await(SignIn().DeleteAccount());
    NewPlayer();
    Await(boards.AddPlayerScore(Xp, 5, {}));
    const LeaderboardPage page = Await(boards.GetScores(Xp, 0, 10, false));
    EXPECT_EQ(page.total, 2);
    EXPECT_EQ(page.entries.size(), 2u);

    Worker::Drain();
    StoreOf("cloud")()->Execute("UPDATE schema_parts SET version = 99 WHERE name = 'leaderboards'");
    Relaunch();
    try {
        // The server's store refuses the sign-in already, as it refuses every call on a newer schema.
        Await(SignIn().SignInAnonymously());
        Await(CloudLeaderboards().AddPlayerScore(Xp, 50, {}));
        ADD_FAILURE() << "A newer file was written";
    } catch (const ServiceError& error) {
        EXPECT_EQ(error.kind, ErrorKind::Database) << error.what();
    }
}

} // namespace

namespace {

class LeaderboardRanks : public ServicesFixture, public testing::WithParamInterface<StoreKind> {
protected:
    LeaderboardRanks() : ServicesFixture(GetParam()) {}
    ~LeaderboardRanks() override { Limits::Load(); }
};
INSTANTIATE_TEST_SUITE_P(Stores, LeaderboardRanks, testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         NameOfStore);

TEST_P(LeaderboardRanks, ProcessesOnOneStoreRankByEachOthersScores) {
    constexpr int64_t now = 1'772'625'600;
    CloudStore first(StoreOf("ranks")), second(StoreOf("ranks"));
    LeaderboardStore firstBoards({{Xp}}), secondBoards({{Xp}});
    const CloudStore::Caller one{first.SignInAsGuest("device one", now).accessToken, now};
    const CloudStore::Caller two{second.SignInAsGuest("device two", now).accessToken, now};

    EXPECT_EQ(firstBoards.AddScore(first, one, Xp, 10, std::nullopt, "").rank, 0);
    EXPECT_EQ(secondBoards.AddScore(second, two, Xp, 20, std::nullopt, "").rank, 0);
    EXPECT_EQ(firstBoards.PlayerScore(first, one, Xp).rank, 1);
    EXPECT_EQ(firstBoards.AddScore(first, one, Xp, 20, std::nullopt, "").rank, 1); // A tie reached later.
    EXPECT_EQ(firstBoards.AddScore(first, one, Xp, 30, std::nullopt, "").rank, 0);
    EXPECT_EQ(secondBoards.PlayerScore(second, two, Xp).rank, 1);
    second.DeleteAccount(two);
    EXPECT_EQ(firstBoards.Page(first, one, Xp, 0, 10, false).total, 1);
    EXPECT_EQ(firstBoards.PlayerScore(first, one, Xp).rank, 0);
}

// A server keeps the first entries and the coarser counts for about a second: pages near the top come from that copy,
// with the reader's own entry as it stands at its place among the others, the reader still checked, and ranks count
// the entries near their own as they stand.
TEST_P(LeaderboardRanks, PagesNearTheTopAndRanksComeFromWhatIsKeptWithTheReadersOwnEntryAsItStands) {
    constexpr int64_t now = 1'772'625'600;
    CloudStore store(StoreOf("kept"));
    LeaderboardStore plain({{Xp}}), kept({{Xp}});
    const auto cache = std::make_shared<LeaderboardCache>(std::chrono::hours(1));
    kept.KeepTopsIn(cache);
    plain.EnsureTables(store);
    std::vector<std::string> rivals;
    store.AsBackEnd(Database::Access::Write, [&](Database& database) {
        for (int i = 0; i < 30; ++i) {
            rivals.push_back(store.AddNamedPlayer("Rival"));
            plain.SetScoreIn(database, now, rivals.back(), Xp, 10.0 * (i % 10 + 1)); // Ties reached in turn.
        }
    });
    const CloudStore::Caller reader{store.SignInAsGuest("reader", now).accessToken, now};
    const CloudStore::Caller newcomer{store.SignInAsGuest("newcomer", now).accessToken, now};
    plain.AddScore(store, reader, Xp, 5, std::nullopt, "");
    const auto places = [](const LeaderboardPage& page) {
        std::vector<std::tuple<std::string, int, double>> found;
        for (const auto& entry : page.entries)
            found.emplace_back(entry.playerId, entry.rank, entry.score);
        return found;
    };
    for (const auto& [offset, limit] : {std::pair{0, 100}, {0, 10}, {7, 5}, {28, 10}, {40, 10}}) {
        const auto read = kept.Page(store, reader, Xp, offset, limit, true);
        EXPECT_EQ(places(read), places(plain.Page(store, reader, Xp, offset, limit, true))) << offset;
        EXPECT_EQ(read.total, 31);
    }
    EXPECT_EQ(kept.Page(store, reader, Xp, 0, 1, true).entries[0].metadata, "{}");
    // Another's rise shows once the copy is read again; the reader's own shows at once, at its place.
    store.AsBackEnd(Database::Access::Write,
                    [&](Database& database) { plain.SetScoreIn(database, now, rivals[0], Xp, 500); });
    plain.AddScore(store, reader, Xp, 55, std::nullopt, "");
    const auto stale = kept.Page(store, reader, Xp, 0, 100, false);
    ASSERT_EQ(stale.entries.size(), 31u);
    EXPECT_EQ(stale.entries[0].score, 100);
    EXPECT_EQ(stale.entries[28].playerId, rivals[0]);
    EXPECT_EQ(stale.entries[15].playerId, plain.PlayerScore(store, reader, Xp).playerId);
    EXPECT_EQ(stale.entries[15].score, 55);
    EXPECT_EQ(stale.entries[15].rank, 15);
    EXPECT_EQ(stale.entries[16].score, 50);
    cache->Forget(Xp);
    EXPECT_EQ(places(kept.Page(store, reader, Xp, 0, 100, false)),
              places(plain.Page(store, reader, Xp, 0, 100, false)));
    // A rank counts the coarser buckets as kept, and the entries near its own as they stand.
    EXPECT_EQ(kept.PlayerScore(store, reader, Xp).rank, 16);
    plain.AddScore(store, reader, Xp, 75, std::nullopt, "");
    EXPECT_EQ(kept.PlayerScore(store, reader, Xp).rank, 10);
    // A submission ranks the same way: a tie reached later behind the others, and one no better where it stands.
    EXPECT_EQ(kept.AddScore(store, reader, Xp, 80, std::nullopt, "").rank, 10);
    EXPECT_EQ(kept.AddScore(store, reader, Xp, 70, std::nullopt, "").rank, 10);
    EXPECT_EQ(kept.PlayerScore(store, reader, Xp).score, 80);
    // A reader without an entry sees no page, kept or not.
    try {
        kept.Page(store, newcomer, Xp, 0, 10, false);
        ADD_FAILURE() << "A reader without an entry saw the kept page";
    } catch (const LeaderboardError& error) {
        EXPECT_EQ(error.reason, LeaderboardReason::ScoreSubmissionRequired);
    }
    // Kept for no time, every page is read as it stands.
    LeaderboardStore unkept({{Xp}});
    unkept.KeepTopsIn(std::make_shared<LeaderboardCache>(std::chrono::seconds(0)));
    store.AsBackEnd(Database::Access::Write,
                    [&](Database& database) { plain.SetScoreIn(database, now, rivals[1], Xp, 600); });
    EXPECT_EQ(places(unkept.Page(store, reader, Xp, 0, 100, false)),
              places(plain.Page(store, reader, Xp, 0, 100, false)));
    EXPECT_EQ(unkept.PlayerScore(store, reader, Xp).rank, 11);
    // Another's rise to another coarse bucket shows in the kept rank once the counts are read again.
    EXPECT_EQ(kept.PlayerScore(store, reader, Xp).rank, 10);
    cache->Forget(Xp);
    EXPECT_EQ(kept.PlayerScore(store, reader, Xp).rank, 11);
}

// Scores of every sign and size, many of them tied, some raised later: pages far down the order and ranks come out as
// the order says, a better score first and a tie reached earlier before a later one.
TEST_P(LeaderboardRanks, PagesAndRanksFollowTheOrderAcrossEverySizeOfScore) {
    constexpr int64_t now = 1'772'625'600;
    CloudStore store(StoreOf("order"));
    LeaderboardStore boards({{Xp}});
    boards.EnsureTables(store);
    const double kinds[] = {0, -0.0, 1, 2.5, -3, 1e12, -1e12, 5e-300, 1e300, 4096, 4097, 4096.5, 7};
    struct Seeded {
        std::string id;
        double score;
        int reached;
    };
    std::vector<Seeded> seeded;
    int reached = 0;
    for (int batch = 0; batch < 5; ++batch) {
        store.AsBackEnd(Database::Access::Write, [&](Database& database) {
            for (int i = 0; i < 100; ++i) {
                const int j = batch * 100 + i;
                const double forms[] = {kinds[j % std::size(kinds)], 4096 + j * 0.37, double(j * 131 % 9001),
                                        -double(j % 11), 1e6 + j % 3};
                const double score = forms[j % std::size(forms)];
                seeded.push_back({store.AddNamedPlayer("Rival"), score, reached++});
                boards.SetScoreIn(database, now, seeded.back().id, Xp, score);
            }
        });
    }
    // Some rise later, and so go behind the ties already reached.
    store.AsBackEnd(Database::Access::Write, [&](Database& database) {
        for (int i = 0; i < std::ssize(seeded); i += 7) {
            seeded[i].score = seeded[i].score < 7 ? 7 : seeded[i].score * 2;
            seeded[i].reached = reached++;
            boards.SetScoreIn(database, now, seeded[i].id, Xp, seeded[i].score);
        }
    });
    const CloudStore::Caller caller{store.SignInAsGuest("reader", now).accessToken, now};
    boards.AddScore(store, caller, Xp, -1e308, std::nullopt, "");
    std::ranges::sort(seeded, [](const Seeded& a, const Seeded& b) {
        return a.score != b.score ? a.score > b.score : a.reached < b.reached;
    });

    std::vector<int> offsets{0, 150, 199, 700};
    for (int offset = 200; offset <= 502; offset += 3)
        offsets.push_back(offset);
    for (const int offset : offsets) {
        const LeaderboardPage page = boards.Page(store, caller, Xp, offset, 100, false);
        EXPECT_EQ(page.total, 501);
        const int expected = std::clamp(501 - offset, 0, 100);
        ASSERT_EQ(std::ssize(page.entries), expected) << "from " << offset;
        for (int i = 0; i < expected; ++i) {
            const int place = offset + i;
            const std::string id = place < 500 ? seeded[place].id : page.entries[i].playerId;
            EXPECT_EQ(page.entries[i].playerId, id) << "at " << place;
            EXPECT_EQ(page.entries[i].rank, place);
        }
    }
    std::vector<std::string> ids;
    for (int place = 0; place < 500; place += 23)
        ids.push_back(seeded[place].id);
    const auto ranked = boards.ByIds(store, caller, Xp, ids, false);
    ASSERT_EQ(ranked.entries.size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(ranked.entries[i].rank, static_cast<int>(i) * 23) << ids[i];
    EXPECT_EQ(boards.PlayerScore(store, caller, Xp).rank, 500);
}

// Far down the order a page finds its start by the counts of buckets. Offset by offset, it comes out as the plain order
// of the scores says: on boards whose scores lie on both sides of the buckets' edges at every level, all below zero,
// at the very top of the doubles, or moved and deleted so that buckets are left counting none, and past the end. So
// does the range around a reader tied with entries reached before and after it.
TEST_P(LeaderboardRanks, PagesFarDownAndRangesFollowThePlainOrderAtBucketEdgesAndAfterRemovals) {
    constexpr int64_t now = 1'772'625'600;
    constexpr int seeded = 300;
    constexpr double greatest = std::numeric_limits<double>::max();
    // Next to 2^k: the first score of a bucket at every level and the last of the one below it, then the first and the
    // last of the fine buckets and of the middle ones next to those.
    const auto edge = [](int j, int k) {
        const double power = std::ldexp(1.0, k), fine = power + std::ldexp(1.0, k - 12),
                     middle = power + std::ldexp(1.0, k - 6);
        const double forms[] = {power,  std::nextafter(power, 0.0), fine, std::nextafter(fine, 0.0),
                                middle, std::nextafter(middle, 0.0)};
        return forms[j % std::size(forms)];
    };
    const double topFine = std::ldexp(2 - std::ldexp(1.0, -12), 1023); // The first score of the top fine bucket.
    const double stays = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* board;
        std::function<double(int)> score;   ///< The score of the j-th entry seeded.
        std::function<double(int)> movedTo; ///< Later, the j-th is set there; NaN: it stays.
        int deleted;                        ///< Accounts that submit and are then deleted.
        double reader;                      ///< The reader's score, which some entries reach again after it.
    };
    const Case cases[] = {
        {"edges", [&](int j) { return edge(j, j % 7 * 9 - 20); }, [&](int) { return stays; }, 0, 128},
        {"negative", [&](int j) { return j % 13 == 0   ? -0.0
                                         : j % 17 == 0 ? -greatest
                                                       : -edge(j, j % 5 * 11); },
         [&](int) { return stays; }, 0, -2048},
        // Two thirds in the top fine bucket, which has no score above it to bound the page.
        {"top",
         [&](int j) {
             const double forms[] = {greatest, std::nextafter(greatest, 0.0), topFine,
                                     greatest, std::nextafter(topFine, 0.0),  double(j)};
             return forms[j % std::size(forms)];
         },
         [&](int) { return stays; }, 0, greatest},
        // All the entries of one coarse bucket, and most of another's, leave them for one score: their buckets then
        // count none, or few, above the pages far down.
        {"removals", [&](int j) { return j < 100   ? 2e6 + j
                                         : j < 200 ? 1000.0 + j
                                                   : j - 300.0; },
         [&](int j) { return j < 200 && j % 10 != 0 ? 5e5
                             : j >= 100 && j < 200  ? 7e5
                                                    : stays; }, 12, 5e5},
    };

    CloudStore store(StoreOf("edges"));
    std::vector<LeaderboardDefinition> definitions;
    for (const Case& c : cases)
        definitions.push_back({c.board});
    LeaderboardStore boards(definitions);
    boards.EnsureTables(store);
    const CloudStore::Caller reader{store.SignInAsGuest("reader", now).accessToken, now};
    for (const Case& c : cases) {
        std::vector<std::string> ids;
        store.AsBackEnd(Database::Access::Write, [&](Database& database) {
            for (int j = 0; j < seeded; ++j) {
                ids.push_back(store.AddNamedPlayer("Rival"));
                boards.SetScoreIn(database, now, ids.back(), c.board, c.score(j));
            }
        });
        for (int d = 0; d < c.deleted; ++d) {
            const CloudStore::Caller leaving{
                store.SignInAsGuest(std::string(c.board) + std::to_string(d), now).accessToken, now};
            boards.AddScore(store, leaving, c.board, c.score(d * 23), std::nullopt, "");
            store.DeleteAccount(leaving);
        }
        store.AsBackEnd(Database::Access::Write, [&](Database& database) {
            for (int j = 0; j < seeded; ++j)
                if (const double moved = c.movedTo(j); !std::isnan(moved))
                    boards.SetScoreIn(database, now, ids[j], c.board, moved);
        });
        // Near the top or far down, a reader with no entry of the board's own is refused.
        for (const int offset : {0, 250}) {
            try {
                boards.Page(store, reader, c.board, offset, 3, false);
                ADD_FAILURE() << c.board << " from " << offset << " was read without an entry";
            } catch (const LeaderboardError& error) {
                EXPECT_EQ(error.reason, LeaderboardReason::ScoreSubmissionRequired) << error.what();
            }
        }
        boards.AddScore(store, reader, c.board, c.reader, std::nullopt, "");
        store.AsBackEnd(Database::Access::Write, [&](Database& database) {
            for (int j = 0; j < 3; ++j)
                boards.SetScoreIn(database, now, ids[j * 50], c.board, c.reader);
        });

        const auto plain = [&](int offset, int limit) {
            return store.AsBackEnd(Database::Access::Read, [&](Database& database) {
                std::vector<std::string> order;
                auto rows =
                    database.Query("SELECT player FROM leaderboard_scores WHERE board = ? AND version = ? "
                                   "ORDER BY score DESC, entry LIMIT ? OFFSET ?",
                                   {c.board, LeaderboardStore::NeverResetVersion, int64_t{limit}, int64_t{offset}});
                while (rows.Next())
                    order.push_back(rows.Text(0));
                return order;
            });
        };
        const int total = seeded + 1;
        std::vector<std::pair<int, int>> pages{{0, 100}, {150, 100}, {200, 100}, {total, 5}, {total + 40, 5}};
        for (int offset = 196; offset <= total + 1; ++offset)
            pages.emplace_back(offset, 3);
        for (const auto& [offset, limit] : pages) {
            const LeaderboardPage page = boards.Page(store, reader, c.board, offset, limit, false);
            EXPECT_EQ(page.total, total) << c.board << " from " << offset;
            const std::vector<std::string> expected = plain(offset, limit);
            ASSERT_EQ(page.entries.size(), expected.size()) << c.board << " from " << offset;
            for (size_t i = 0; i < expected.size(); ++i) {
                EXPECT_EQ(page.entries[i].playerId, expected[i]) << c.board << " at " << offset + i;
                EXPECT_EQ(page.entries[i].rank, offset + static_cast<int>(i));
            }
        }
        // Around the reader: its ties on both sides, then the scores past them; or the reader alone.
        const int rank = boards.PlayerScore(store, reader, c.board).rank;
        for (const int around : {12, 0}) {
            const LeaderboardScores range = boards.Range(store, reader, c.board, around, false);
            const int first = std::max(0, rank - around);
            const std::vector<std::string> expected = plain(first, rank + around + 1 - first);
            ASSERT_EQ(range.entries.size(), expected.size()) << c.board << " around " << around;
            for (size_t i = 0; i < expected.size(); ++i) {
                EXPECT_EQ(range.entries[i].playerId, expected[i]) << c.board << " at " << first + i;
                EXPECT_EQ(range.entries[i].rank, first + static_cast<int>(i));
            }
        }
    }
}

// Past the kept first entries a page starts where the kept counts of the coarser buckets put it, as a rank is counted.
// On a board of some thousands of entries spread over buckets of every level (on both sides of every fine edge of one
// middle bucket, below zero and about it, many tied), page by page it comes out as the plain order says, and as the
// store without a copy reads it. Others' moves within a middle bucket show at once; moves between coarser buckets show
// as they do in the reader's rank, exactly once the counts are read again. A reader without an entry is refused, and a
// page past the end is empty.
TEST_P(LeaderboardRanks, PagesPastTheKeptEntriesStartWhereTheKeptCountsPutThemAsRanksDo) {
    constexpr int64_t now = 1'772'625'600;
    constexpr int seeded = 4200;
    CloudStore store(StoreOf("far"));
    LeaderboardStore plain({{Xp}}), kept({{Xp}});
    const auto cache = std::make_shared<LeaderboardCache>(std::chrono::hours(1));
    kept.KeepTopsIn(cache);
    plain.EnsureTables(store);
    // Every fine bucket of [1024, 1040), the next middle bucket's first ones, and the last score below each of them.
    const auto fine = [](int j) { return 1024 + (j / 6 % 70) * 0.25; };
    const auto score = [&](int j) {
        const double tiny = std::numeric_limits<double>::denorm_min();
        const double zeros[] = {0.0, -0.0, tiny, -tiny};
        const double forms[] = {double(j * 7919 % 50000), fine(j),          std::nextafter(fine(j), 0.0),
                                -(j % 301) * 0.5,         zeros[j / 6 % 4], 2e4 + j % 100};
        return forms[j % std::size(forms)];
    };
    std::vector<std::string> ids;
    for (int from = 0; from < seeded; from += 600)
        store.AsBackEnd(Database::Access::Write, [&](Database& database) {
            for (int j = from; j < from + 600; ++j) {
                ids.push_back(store.AddNamedPlayer("Rival"));
                plain.SetScoreIn(database, now, ids.back(), Xp, score(j));
            }
        });
    const CloudStore::Caller reader{store.SignInAsGuest("reader", now).accessToken, now};
    const CloudStore::Caller newcomer{store.SignInAsGuest("newcomer", now).accessToken, now};
    plain.AddScore(store, reader, Xp, 1030.5, std::nullopt, "");
    constexpr int total = seeded + 1;

    const auto order = [&](int offset, int limit) {
        return store.AsBackEnd(Database::Access::Read, [&](Database& database) {
            std::vector<std::string> players;
            auto rows = database.Query("SELECT player FROM leaderboard_scores WHERE board = ? AND version = ? "
                                       "ORDER BY score DESC, entry LIMIT ? OFFSET ?",
                                       {Xp, LeaderboardStore::NeverResetVersion, int64_t{limit}, int64_t{offset}});
            while (rows.Next())
                players.push_back(rows.Text(0));
            return players;
        });
    };
    const auto idsOf = [](const LeaderboardPage& page, int offset) {
        std::vector<std::string> players;
        for (const auto& entry : page.entries) {
            EXPECT_EQ(entry.rank, offset + std::ssize(players));
            players.push_back(entry.playerId);
        }
        return players;
    };
    const auto pagesFollowTheOrder = [&](const char* when) {
        std::vector<std::pair<int, int>> pages{{901, 100}, {1000, 1}, {total - 1, 100}, {total, 10}, {total + 7, 10}};
        for (int offset = 950; offset < total; offset += 61)
            pages.emplace_back(offset, offset % 3 == 0 ? 100 : 7);
        for (const auto& [offset, limit] : pages) {
            const LeaderboardPage read = kept.Page(store, reader, Xp, offset, limit, false);
            EXPECT_EQ(read.total, total) << when << " from " << offset;
            const std::vector<std::string> expected = order(offset, limit);
            EXPECT_EQ(idsOf(read, offset), expected) << when << " from " << offset;
            EXPECT_EQ(idsOf(plain.Page(store, reader, Xp, offset, limit, false), offset), expected)
                << when << " from " << offset;
        }
    };
    pagesFollowTheOrder("as seeded");

    // Within the middle bucket [1024, 1040) entries change places at once, its kept count staying what it was.
    store.AsBackEnd(Database::Access::Write, [&](Database& database) {
        for (int j = 1; j < seeded; j += 6 * 5)
            if (fine(j) < 1040)
                plain.SetScoreIn(database, now, ids[j], Xp, 1024 + (j / 6 * 17 % 64) * 0.25);
    });
    pagesFollowTheOrder("moved within a middle bucket");

    // Entries rise from below zero and from the reader's middle bucket past it, and others fall from above it to below
    // zero: the page about the reader's rank, counted the same way, still holds the reader at that rank. One that the
    // kept counts put among the entries that left starts below the bucket, as many entries down as remain.
    const auto scores = [&](double least, double below) {
        return store.AsBackEnd(Database::Access::Read, [&](Database& database) {
            return int(*database.QueryInteger("SELECT count(*) FROM leaderboard_scores WHERE board = ? AND "
                                              "version = ? AND score >= ? AND score < ?",
                                              {Xp, LeaderboardStore::NeverResetVersion, least, below}));
        });
    };
    const double infinity = std::numeric_limits<double>::infinity();
    const int keptAbove = scores(1040, infinity);
    store.AsBackEnd(Database::Access::Write, [&](Database& database) {
        for (int j = 3; j < 1500; j += 6)
            plain.SetScoreIn(database, now, ids[j], Xp, 3e4 + j);
        for (int j = 0; j < 600; j += 6)
            if (score(j) > 1040)
                plain.SetScoreIn(database, now, ids[j], Xp, -1e6);
        for (int j = 1, left = 0; left < 40; j += 6)
            if (fine(j) < 1040) {
                plain.SetScoreIn(database, now, ids[j], Xp, 5e4 + j);
                ++left;
            }
    });
    const LeaderboardEntry mine = kept.PlayerScore(store, reader, Xp);
    ASSERT_NE(mine.rank, plain.PlayerScore(store, reader, Xp).rank);
    ASSERT_GT(mine.rank, LeaderboardCache::KeptEntries + 20);
    const LeaderboardPage about = kept.Page(store, reader, Xp, mine.rank - 20, 40, false);
    ASSERT_EQ(about.entries.size(), 40u);
    EXPECT_EQ(about.entries[20].playerId, mine.playerId);
    EXPECT_EQ(about.entries[20].rank, mine.rank);
    const int left = keptAbove + scores(1024, 1040) + 10;
    EXPECT_EQ(idsOf(kept.Page(store, reader, Xp, left, 10, false), left), order(scores(1024, infinity) + 10, 10));
    cache->Forget(Xp);
    pagesFollowTheOrder("moved between coarse buckets");

    for (const int offset : {1500, total + 7}) {
        try {
            kept.Page(store, newcomer, Xp, offset, 10, false);
            ADD_FAILURE() << "A reader without an entry saw the page from " << offset;
        } catch (const LeaderboardError& error) {
            EXPECT_EQ(error.reason, LeaderboardReason::ScoreSubmissionRequired) << error.what();
        }
    }
}

// A rank from the kept counts comes out as the plain count of the order, for an entry just written, one that stands,
// and the player's own as read, whatever its score: among ties, about zero, in the top fine bucket, whose bound leaves
// out the greatest double, and at the greatest double itself, with deleted accounts' entries gone from the counts. A
// submission gives the player's name either way.
TEST_P(LeaderboardRanks, KeptRanksCountAsThePlainOrderWhereverTheScoreLies) {
    constexpr int64_t now = 1'772'625'600;
    constexpr double greatest = std::numeric_limits<double>::max();
    const double topFine = std::ldexp(2 - std::ldexp(1.0, -12), 1023); // The first score of the top fine bucket.
    const double scores[] = {
        greatest, std::nextafter(greatest, 0.0), topFine, std::nextafter(topFine, 0.0), 128, 0.0, -0.0, -128,
        -greatest};
    CloudStore store(StoreOf("kept_ranks"));
    LeaderboardStore plain({{Xp}}), kept({{Xp}});
    kept.KeepTopsIn(std::make_shared<LeaderboardCache>(std::chrono::seconds(0)));
    plain.EnsureTables(store);
    store.AsBackEnd(Database::Access::Write, [&](Database& database) {
        for (const double score : scores)
            for (int tie = 0; tie < 2; ++tie)
                plain.SetScoreIn(database, now, store.AddNamedPlayer("Rival"), Xp, score);
    });
    for (const double score : {greatest, topFine, 128.0}) {
        const CloudStore::Caller leaving{store.SignInAsGuest("leaving " + std::to_string(score), now).accessToken, now};
        plain.AddScore(store, leaving, Xp, score, std::nullopt, "");
        store.DeleteAccount(leaving);
    }
    int readers = 0;
    for (const double score : scores) {
        const CloudStore::Caller reader{store.SignInAsGuest("reader " + std::to_string(readers++), now).accessToken,
                                        now};
        const std::string name = store.Rename(reader, "Reader");
        const LeaderboardEntry written = kept.AddScore(store, reader, Xp, score, std::nullopt, "");
        const LeaderboardEntry expected = plain.PlayerScore(store, reader, Xp);
        EXPECT_EQ(written.rank, expected.rank) << score;
        EXPECT_EQ(written.playerName, name) << score;
        EXPECT_EQ(expected.playerName, name) << score;
        const LeaderboardEntry standing = kept.AddScore(store, reader, Xp, score, std::nullopt, "");
        EXPECT_EQ(standing.rank, expected.rank) << score;
        EXPECT_EQ(standing.playerName, name) << score;
        EXPECT_EQ(kept.PlayerScore(store, reader, Xp).rank, expected.rank) << score;
    }
}

// Each player submits a better score again and again, all of them at once, each on a connection of their own, and
// each call run again after a conflict as the server runs it. None may be refused, and the counts and ranks come out
// as the scores stand.
TEST_P(LeaderboardRanks, PlayersSubmittingAtOnceAreAllTakenAndRanked) {
    constexpr int64_t now = 1'772'625'600;
    constexpr int players = 8, rounds = 25, rivals = 3000;
    CloudStore store(StoreOf("crowd"));
    LeaderboardStore boards({{Xp}});
    boards.EnsureTables(store);
    // A board of some size, whose statistics the store keeps, as a served one's are.
    for (int rival = 0; rival < rivals; rival += 100) {
        store.AsBackEnd(Database::Access::Write, [&](Database& database) {
            for (int next = rival; next < rival + 100; ++next)
                boards.SetScoreIn(database, now, store.AddNamedPlayer("Rival"), Xp, next % 997);
        });
    }
    store.AsBackEnd(Database::Access::Write, [](Database& database) { database.Execute("ANALYZE"); });
    std::vector<CloudStore::Caller> callers;
    for (int player = 0; player < players; ++player)
        callers.push_back({store.SignInAsGuest("device " + std::to_string(player), now).accessToken, now});

    std::mutex mutex;
    std::vector<std::string> refusals;
    std::vector<std::thread> threads;
    for (int player = 0; player < players; ++player) {
        threads.emplace_back([&, player] {
            CloudStore own(StoreOf("crowd"));
            LeaderboardStore ownBoards({{Xp}});
            for (int round = 0; round < rounds; ++round) {
                const double score = 1000 + round * players + player;
                try {
                    const auto entry = Server::RunWithRetries(
                        [&] { return ownBoards.AddScore(own, callers[player], Xp, score, std::nullopt, ""); }, 6);
                    EXPECT_EQ(entry.score, score);
                } catch (const std::exception& error) {
                    const std::lock_guard lock(mutex);
                    refusals.push_back(error.what());
                }
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_TRUE(refusals.empty()) << refusals.size() << " of " << players * rounds
                                  << " refused, first: " << (refusals.empty() ? "" : refusals.front());

    const CloudStore::Caller reader{store.SignInAsGuest("reader", now).accessToken, now};
    EXPECT_EQ(boards.AddScore(store, reader, Xp, 0, std::nullopt, "").rank, players + rivals);
    const LeaderboardPage page = boards.Page(store, reader, Xp, 0, players, false);
    EXPECT_EQ(page.total, players + rivals + 1);
    ASSERT_EQ(page.entries.size(), static_cast<size_t>(players));
    for (int place = 0; place < players; ++place) {
        EXPECT_EQ(page.entries[place].rank, place);
        EXPECT_EQ(page.entries[place].score, 1000 + (rounds - 1) * players + (players - 1 - place));
    }
    EXPECT_EQ(boards.ByIds(store, reader, Xp, {page.entries[3].playerId}, false).entries.at(0).rank, 3);
}

// A young board, just made, of a few hundred entries and no statistics yet: many players submit better and better
// scores at once from several connections, as a server's mixed load does, each call run again after a conflict as the
// server runs it. Unrelated players never stand in each other's way, so none is refused; one player whose submissions
// come from every connection at once keeps the best of them; the counts and ranks come out as the scores stand.
TEST_P(LeaderboardRanks, ManyPlayersOfAYoungBoardSubmittingAtOnceAreAllTaken) {
    constexpr int64_t now = 1'772'625'600;
    constexpr int threads = 8, playersEach = 12, rounds = 6, players = threads * playersEach;
    CloudStore store(StoreOf("young"));
    LeaderboardStore boards({{Xp}});
    boards.EnsureTables(store);
    std::vector<CloudStore::Caller> callers;
    for (int player = 0; player < players + 1; ++player)
        callers.push_back({store.SignInAsGuest("device " + std::to_string(player), now).accessToken, now});
    // One more plays on every connection at once, a round a minute. Its connections run their rounds out of step, so
    // its submissions reach its rate's bucket out of the clock's order: the rate is set past them all, as what counts
    // here is the ranks.
    Limits::Settings limits = Limits::Current();
    limits.scoreSubmission = {.most = 2 * players * rounds, .seconds = 60, .atOnce = players * rounds};
    Limits::Set(limits);
    const auto shared = [&](int round) { return CloudStore::Caller{callers.back().accessToken, now + round * 60}; };
    const auto sharedScore = [](int thread, int step) { return double(step * threads + thread); };

    std::mutex mutex;
    std::vector<std::string> refusals;
    std::vector<std::thread> running;
    for (int thread = 0; thread < threads; ++thread) {
        running.emplace_back([&, thread] {
            CloudStore own(StoreOf("young"));
            LeaderboardStore ownBoards({{Xp}});
            const auto submit = [&](const CloudStore::Caller& caller, double score) {
                try {
                    return Server::RunWithRetries(
                        [&] { return ownBoards.AddScore(own, caller, Xp, score, std::nullopt, ""); }, 6);
                } catch (const std::exception& error) {
                    const std::lock_guard lock(mutex);
                    refusals.push_back(error.what());
                    return LeaderboardEntry{};
                }
            };
            for (int round = 0; round < rounds; ++round) {
                for (int each = 0; each < playersEach; ++each) {
                    const int player = thread * playersEach + each;
                    const double score = 1000 + round * players + player;
                    if (const LeaderboardEntry entry = submit(callers[player], score); !entry.playerId.empty())
                        EXPECT_EQ(entry.score, score);
                    // Each sees the best score of those before it, its own or another connection's.
                    const double sharedOne = sharedScore(thread, round * playersEach + each);
                    if (const LeaderboardEntry entry = submit(shared(round), sharedOne); !entry.playerId.empty())
                        EXPECT_GE(entry.score, sharedOne);
                }
            }
        });
    }
    for (auto& thread : running)
        thread.join();
    EXPECT_TRUE(refusals.empty()) << refusals.size() << " of " << players * rounds * 2
                                  << " refused, first: " << (refusals.empty() ? "" : refusals.front());

    const CloudStore::Caller reader = shared(rounds);
    const LeaderboardPage page = boards.Page(store, reader, Xp, 0, players + 1, false);
    EXPECT_EQ(page.total, players + 1);
    ASSERT_EQ(page.entries.size(), static_cast<size_t>(players + 1));
    for (int place = 0; place < players; ++place) {
        EXPECT_EQ(page.entries[place].rank, place);
        EXPECT_EQ(page.entries[place].score, 1000 + (rounds - 1) * players + (players - 1 - place)) << "at " << place;
    }
    const LeaderboardEntry best = boards.PlayerScore(store, reader, Xp);
    EXPECT_EQ(best.score, sharedScore(threads - 1, rounds * playersEach - 1));
    EXPECT_EQ(best.rank, players);
    EXPECT_EQ(boards.ByIds(store, reader, Xp, {page.entries[5].playerId}, false).entries.at(0).rank, 5);
}

// The calls that find a copy due at once read it once between them: the others go on with the copy there is, or wait
// for the first reading when there is none. While notices are heard a copy that none touched serves on, and one that a
// notice touched is read anew, as is every copy once notices may have been lost or are not heard.
TEST(LeaderboardCopies, OneCallReadsADueCopyWhileTheOthersServeWhatThereIsAndNoticesSayWhenItIsDue) {
    using Clock = LeaderboardCache::Clock;
    LeaderboardCache cache(std::chrono::seconds(0)); // A touched or unheard copy is due at once.
    std::atomic<bool> hearing = true;
    cache.HearNotices([&] { return hearing.load(); });
    std::atomic<int> reads = 0;
    std::atomic<int> total = 0; // What the next reading finds.
    std::latch release(1);
    std::atomic<bool> held = false; // Whether a reading waits for `release`.
    const auto read = [&] {
        ++reads;
        if (held)
            release.wait();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        auto top = std::make_shared<LeaderboardCache::Top>();
        top->total = total;
        return std::shared_ptr<const LeaderboardCache::Top>(std::move(top));
    };
    const auto get = [&] { return cache.GetTop(Xp, "initial", Clock::now(), read)->total; };
    // Sixteen calls at once find none: one reads, and the others wait for its copy.
    total = 1;
    std::vector<std::future<int64_t>> first;
    for (int call = 0; call < 16; ++call)
        first.push_back(std::async(std::launch::async, get));
    for (auto& found : first)
        EXPECT_EQ(found.get(), 1);
    EXPECT_EQ(reads, 1);
    // No notice touched it: it serves on, also when the board's counts changed.
    total = 2;
    cache.Touch(Xp, LeaderboardCache::Part::Counts);
    cache.Touch("OtherBoard", LeaderboardCache::Part::Top);
    EXPECT_EQ(get(), 1);
    EXPECT_EQ(reads, 1);
    // A notice touched it: one call reads it anew, and those meanwhile serve the copy there is without waiting.
    cache.Touch(Xp, LeaderboardCache::Part::Top);
    held = true;
    auto renewing = std::async(std::launch::async, get);
    while (reads < 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (int call = 0; call < 8; ++call)
        EXPECT_EQ(get(), 1);
    EXPECT_EQ(reads, 2);
    release.count_down();
    EXPECT_EQ(renewing.get(), 2);
    held = false;
    EXPECT_EQ(get(), 2);
    EXPECT_EQ(reads, 2);
    // Notices may have been lost: every copy is read anew.
    total = 3;
    cache.TouchAll();
    EXPECT_EQ(get(), 3);
    EXPECT_EQ(reads, 3);
    // Not heard, a copy serves only for the time it is kept for.
    hearing = false;
    total = 4;
    EXPECT_EQ(get(), 4);
    EXPECT_EQ(reads, 4);
    // A reading that fails leaves the next call to read.
    EXPECT_THROW(
        cache.GetTop(Xp, "initial", Clock::now(),
                     []() -> std::shared_ptr<const LeaderboardCache::Top> { throw std::runtime_error("cut"); }),
        std::runtime_error);
    total = 5;
    EXPECT_EQ(get(), 5);
}

} // namespace
