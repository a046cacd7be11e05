/*
 * Runs the leaderboard services against a staged cloud, from single fetches up to the cached XP
 * lists. Signing in comes first, so that the player's scores have an id to belong to. Tests then
 * stage rivals or a fault, await a service call and check its success flag, error reason or
 * entries. Metadata and the ranked database are checked mostly on plain objects. The services are
 * singletons and a fault stays on until it is switched off, so tests that stage one end it
 * themselves.
 */
#include "game/casino/player_xp_leaderboard_service.h"
#include "game/events/leaderboard_elements.h"
#include "game/events/leaderboards/leaderboard_vantel_service.h"
#include "services/cloud/authentication.h"
#include "services/local/staging.h"
#include "support/services_fixture.h"

using namespace Engine;
using namespace Tarv;
using Reason = LeaderboardErrorReason;

namespace {

constexpr const char* Xp = "PlayerXP_Global";
constexpr const char* Event = "CompetitiveEvent";

class LeaderboardGame : public ServicesFixture {
protected:
    LeaderboardGame() { Await(Services::SignIn().SignInAnonymously()); }

    std::string Me() const { return Services::SignIn().PlayerId(); }

    LeaderboardVantelService& vantel = LeaderboardVantelService::Instance();
};

TEST_F(LeaderboardGame, AnEventFetchEntersAMissingPlayerOnlyWhenAllowed) {
    Services::Staging::SetRivalScore(Event, "Ada", 30);
    // The player has no score and may not be entered: the call still succeeds, but brings the
    // version id alone. The check that follows proves that asking did not submit a score on the
    // side.
    const auto versionOnly = Await(vantel.GetScores<AvatarMetadata>(Event, "Test", false));
    ASSERT_TRUE(versionOnly.IsSuccess());
    EXPECT_FALSE(versionOnly.Value()->ScoresPage);
    EXPECT_FALSE(versionOnly.Value()->Tier);
    EXPECT_FALSE(versionOnly.Value()->CurrentVersionId.empty());
    EXPECT_FALSE(Await(vantel.CheckPlayerScore(Event, "Test")).Value());

    // Now the player is entered with a score of 0, which puts them second, behind Ada's 30.
    const auto entered = Await(vantel.GetScores<AvatarMetadata>(Event, "Test", true));
    ASSERT_TRUE(entered.IsSuccess());
    const auto& page = entered.Value()->ScoresPage;
    ASSERT_TRUE(page);
    ASSERT_EQ(page->entries.size(), 2u);
    EXPECT_EQ(page->entries[1].playerId, Me());
    EXPECT_EQ(page->entries[1].score, 0);
    EXPECT_EQ(entered.Value()->Tier, "");
    EXPECT_EQ(entered.Value()->CurrentEndDateTime,
              Await(vantel.GetCurrentVersionInfo(Event, "Test")).Value()->NextReset);
    EXPECT_TRUE(Await(vantel.CheckPlayerScore(Event, "Test")).Value());
}

TEST_F(LeaderboardGame, AMissingPlayerIsReportedAsEachOperationSays) {
    // The calls are wrapped in lambdas so that they run in the loop, in table order. The page and
    // the range pass false for entering, so the player still has no score on the XP board when the
    // later part of the test starts.
    const std::pair<const char*, std::function<std::optional<Reason>()>> cases[] = {
        {"page", [&] { return Await(vantel.GetLeaderboardScoresPage(Xp, 10, 0, "Test", false)).ErrorCode(); }},
        {"range", [&] { return Await(vantel.GetPlayerRange(Xp, 5, "Test", false)).ErrorCode(); }},
        {"unknown board", [&] { return Await(vantel.GetScoresByPlayerIdsAsync("Nope", {Me()})).ErrorCode(); }},
        {"bad version",
         [&] { return Await(vantel.AddScore(Event, 1, {}, "2020-01-01T00:00:00Z", "Test")).ErrorCode(); }},
    };
    // Matched to the cases by index: a new case needs its reason at the same position here, or the
    // loop reads past the end.
    const std::optional<Reason> expected[] = {Reason::ScoreSubmissionRequired, Reason::EntryNotFound,
                                              Reason::LeaderboardNotFound, Reason::VersionNotFound};
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].second(), expected[i]) << cases[i].first;

    // In contrast to the calls above, this one gives the absence as a successful false and not as
    // an error.
    const auto old = Await(vantel.CheckOldPlayerScore(Event, "2026-01-01T00:00:00Z", "Test"));
    EXPECT_TRUE(old.IsSuccess());
    EXPECT_FALSE(old.Value());

    // Allowed to enter the player, the page and the range are read again.
    const auto page = Await(vantel.GetLeaderboardScoresPage(Xp, 10, 0, "Test", true, 12));
    ASSERT_TRUE(page.IsSuccess());
    // The player enters with the 12 passed as the last argument. From then on the range, which
    // failed above, succeeds even without permission to enter.
    EXPECT_EQ(page.Value()->entries.at(0).score, 12);
    EXPECT_TRUE(Await(vantel.GetPlayerRange(Xp, 5, "Test", false)).IsSuccess());

    // A service that is down is a failure without a cloud reason.
    Services::Staging::SetFault("leaderboards", "error");
    const auto down = Await(vantel.AddScore(Xp, 20, {}, std::nullopt, "Test"));
    EXPECT_EQ(down.ErrorCode(), Reason::Unknown);
    // A yes-or-no question also reports the fault, so that a service that is down is not taken for
    // a player without a score.
    EXPECT_TRUE(Await(vantel.CheckPlayerScore(Xp, "Test")).ErrorCode());
    Services::Staging::SetFault("leaderboards", "off");
}

TEST_F(LeaderboardGame, MetadataTravelsAsAMapAndComesBackAsText) {
    AvatarMetadata avatar;
    EXPECT_EQ(avatar.Encode(), "{}");
    avatar.AvatarUrl = "https://example.com/a.png";
    avatar.AvatarIcon = "<b>Icon</b>";
    // Fields that are not set are left out: none set encodes as "{}", and the two set here give a
    // map of two.
    EXPECT_EQ(avatar.ToDictionary().size(), 2u);
    EXPECT_EQ(BaseLeaderboardMetadata().Encode(), "{}");

    const auto read = MetadataFrom<AvatarMetadata>(avatar.Encode());
    EXPECT_EQ(read.AvatarUrl, avatar.AvatarUrl);
    EXPECT_EQ(read.AvatarIcon, avatar.AvatarIcon);
    AvatarMetadata kept = read;
    // Input without a known field leaves the earlier values in place; decoding does not clear them
    // first.
    for (const char* nothing : {"", "   ", "{}", "null", R"({"Unknown": 3})"})
        kept.Decode(nothing);
    EXPECT_EQ(kept.AvatarUrl, avatar.AvatarUrl);
    // An array and broken JSON throw, so code that converts rows from the cloud has to be ready
    // for an exception.
    EXPECT_THROW(kept.Decode("[1]"), std::exception);
    EXPECT_THROW(kept.Decode("{"), std::exception);

    // The full trip: the map goes up with the score and returns as text in the entry, with the
    // markup in the icon unchanged.
    Await(vantel.AddScore(Xp, 5, avatar.ToDictionary(), std::nullopt, "Test"));
    const auto page = Await(vantel.RetrieveScores(Xp, "Test"));
    ASSERT_TRUE(page);
    EXPECT_EQ(MetadataFrom<AvatarMetadata>(*page->entries.at(0).metadata).AvatarIcon, "<b>Icon</b>");
}

TEST_F(LeaderboardGame, RankedRowsSortByScoreKeepingTiesAndLeavingOutNegatives) {
    LeaderboardDatabaseBase<AvatarMetadata> database;
    const auto row = [](std::string id, int64_t score, int rank, bool local = false) {
        auto element = std::make_shared<LeaderboardElementBase<AvatarMetadata>>();
        element->PlayerId = std::move(id);
        element->Score = score;
        element->Rank = rank;
        element->IsLocalPlayer = local;
        return element;
    };
    // The ranks contradict the expected order on purpose. By rank it would be b, me, d, a; by
    // score, with ties left in the order they were added, it is b, a, me, d. "c" drops out for its
    // negative score.
    for (auto element : {row("a", 10, 3), row("b", 30, 0), row("me", 10, 1, true), row("c", -1, 9), row("d", 10, 2)})
        database.Add(element);

    std::shared_ptr<LeaderboardElementBase<AvatarMetadata>> local;
    std::vector<std::string> ids;
    for (const auto& element : database.GetInRankedOrder(local, false))
        ids.push_back(element->PlayerId);
    EXPECT_EQ(ids, (std::vector<std::string>{"b", "a", "me", "d"}));
    EXPECT_EQ(local->PlayerId, "me");
    // With true the local player is left out as well, leaving b, a and d, and the output argument
    // is reset to null.
    EXPECT_EQ(database.GetInRankedOrder(local, true).size(), 3u);
    EXPECT_FALSE(local);
    // An unknown filter gives back all five elements, including the negative one that the ranked
    // order hides.
    EXPECT_EQ(database.Query("anything", "").size(), 5u);
    EXPECT_EQ(database.Query("LocalPlayer", "").size(), 1u);
    EXPECT_EQ(database.Find("d")->Score, 10);
    EXPECT_FALSE(database.Find("zz"));

    // The local flag comes from comparing the id with the signed-in player's, and the fraction of
    // the score is cut off, not rounded: 41.9 becomes 41.
    const LeaderboardElementBase<AvatarMetadata> fromCloud(
        Services::LeaderboardEntry{.playerId = Me(), .playerName = "Ada#1001", .rank = 4, .score = 41.9});
    EXPECT_TRUE(fromCloud.IsLocalPlayer);
    EXPECT_EQ(fromCloud.Score, 41);
    // The part from "#" on is dropped and each "<" is written as "<lt>", so that a name cannot act
    // as markup.
    EXPECT_EQ(PlayerNameText("<b>Bo</b>#1002"), "<lt>b>Bo<lt>/b>");
}

TEST_F(LeaderboardGame, TheXPTopListLeavesOutImplausibleScoresAndSurvivesAFailedFirstPage) {
    auto& service = BQY::PlayerXPLeaderboardService::Instance();
    Services::Staging::SetRivalScore(Xp, "Ada", 5000);
    // Only half a point above Ada, yet this score is dropped while her 5000 stays.
    Services::Staging::SetRivalScore(Xp, "Mallory", 5000.5);
    std::vector<size_t> announced;
    service.OnLeaderboardUpdated.Add(Owner::Forever(),
                                     [&](const auto& entries) { announced.push_back(entries.size()); });
    EXPECT_TRUE(Await(service.Initialize()));
    ASSERT_EQ(service.CurrentLeaderboard().size(), 2u);
    EXPECT_EQ(service.CurrentLeaderboard()[0].score, 5000);
    EXPECT_EQ(service.CurrentLeaderboard()[0].rank, 1); // The cloud's rank, with a gap where Mallory was.
    // Ranks count from zero: Mallory holds 0, Ada 1 and the player 2, although the list shows two
    // rows.
    EXPECT_EQ(service.GetPlayerRank(), 2);

    Services::Staging::SetFault("leaderboards", "error");
    EXPECT_FALSE(Await(service.ForceRefresh()));
    Services::Staging::SetFault("leaderboards", "off");
    EXPECT_EQ(service.CurrentLeaderboard().size(), 2u);
    // The failed refresh neither emptied the list nor announced it; the single entry is from
    // Initialize.
    EXPECT_EQ(announced, std::vector<size_t>{2});
}

TEST_F(LeaderboardGame, FriendsAboveTheCeilingAreSkippedAndAFailedFetchGivesFalse) {
    auto& service = BQY::PlayerXPLeaderboardService::Instance();
    // -1 stands for a friend without a known XP, here because nothing has been fetched yet.
    EXPECT_EQ(service.GetFriendXP("anyone"), -1);
    Await(service.Initialize());
    const std::string modest = Services::Staging::SetRivalScore(Xp, "Modest", 300);
    const std::string cheat = Services::Staging::SetRivalScore(Xp, "Cheat", 6000);
    BQY::FriendsXPCache& cache = *service.GetFriendsXPCache();
    // Replaces the list of friends, so the test decides who counts as one.
    cache.friendsSource = [&] { return std::vector<FriendData>{{modest, "Modest"}, {cheat, "Cheat"}}; };

    Await(
        cache.UpdateFromFriendsScores({{modest, "Modest", 4, 300}, {cheat, "Cheat", 0, 6000}, {"stranger", "", 1, 2}}));
    EXPECT_EQ(service.GetFriendXP(modest), 300);
    EXPECT_EQ(service.GetFriendXP(cheat), -1);
    // Of the three scores only Modest's is kept: Cheat is above the ceiling, and "stranger" is not
    // in the friends list.
    EXPECT_EQ(service.GetFriendsXPCacheCount(), 1);
    EXPECT_EQ(service.GetFriendsSortedByXP().at(0).PlayerId, modest);
    // A friend whose score was refused stays in this list, marked as having no valid XP.
    EXPECT_FALSE(service.GetFriendsWithXP().at(1).HasValidXP);
    // The friends service is not up, so the fetch is skipped: that is no success.
    EXPECT_FALSE(Await(service.ForceRefreshFriendsXP()));
}

} // namespace
