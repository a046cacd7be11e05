/*
 * Feeds an event leaderboard handler bad, odd and repeated input inside a started game. The
 * fixture initializes one handler on the "TestBoard" key, and the tests go through it to the
 * stored end date, the database of rows and the mailbox. Account and mailbox are singletons, so a
 * test can write or read behind the handler's back to check what it really stored.
 */
#include "game/account/player_account_data.h"
#include "game/events/leaderboards/event_leaderboard_handler.h"
#include "game/game_test.h"
#include "game/social/mailbox.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Tarv;

namespace {

class LeaderboardHandler : public GameTest {
protected:
    void SetUp() override {
        Run("start");
        handler.Initialize("CompetitiveEvent", 15, "Test", "TestBoard", {}, false);
    }

    EventLeaderboardHandler<AvatarMetadata> handler;
};

LeaderboardEntry Entry(std::string id, double score, std::optional<std::string> metadata) {
    LeaderboardEntry entry;
    entry.playerId = std::move(id);
    entry.score = score;
    entry.metadata = std::move(metadata);
    return entry;
}

} // namespace

TEST_F(LeaderboardHandler, AStoredEndThatIsNotANumberReadsAsTheMinimumDate) {
    Run(R"(allow "GetCurrentEndDateTime - Error retrieving/parsing end date")");
    EXPECT_EQ(handler.GetCurrentEndDateTime(), DateTime::MinValue);
    // An end only a little above the minimum comes back as stored, which tells a real early date
    // from the fallback.
    const DateTime end = DateTime::FromTicks(DateTime::MinValue.Ticks() + 1000000000, DateTimeKind::Utc);
    handler.SetCurrentEndDateTime(end);
    EXPECT_EQ(handler.GetCurrentEndDateTime(), end);
    for (const char* text : {"soon", "12x", "-5"}) {
        // Written past the handler, straight into the property it reads. "12x" must not pass as
        // 12, and a negative number is refused as well.
        PlayerAccountData::Instance().SetString("TestBoard_leaderboard_end_date", text);
        EXPECT_EQ(handler.GetCurrentEndDateTime(), DateTime::MinValue) << text;
    }
}

TEST_F(LeaderboardHandler, RowsWithUnreadableMetadataAreSkippedAndScoresThatAreNoNumberRankLast) {
    Run(R"(allow "Error processing individual entry")");
    auto page = std::make_shared<LeaderboardScoresPage>();
    // Two of the four rows survive. "b" holds a JSON array where an object is needed, and "d" has
    // 2002 characters of metadata, nearly all blanks; "c" stays, since having no metadata is
    // allowed.
    page->entries = {Entry("a", 500, R"({"AvatarIcon": "cat"})"), Entry("b", 300, "[1, 2]"),
                     Entry("c", std::numeric_limits<double>::quiet_NaN(), std::nullopt),
                     Entry("d", 200, std::string(2000, ' ') + "{}")};
    handler.ConvertAndStoreEntries(page);
    const auto database = handler.GetLeaderboardDatabase(false);
    ASSERT_TRUE(database);
    ASSERT_EQ(database->Elements.size(), 2u);
    EXPECT_EQ(database->Elements[0]->PlayerId, "a");
    EXPECT_EQ(database->Elements[0]->AvatarMetadata.AvatarIcon, "cat");
    // NaN cannot be ordered against other numbers, so it is stored as -1, behind the 500.
    EXPECT_EQ(database->Elements[1]->Score, -1);
}

TEST_F(LeaderboardHandler, APlacementIsPostedOnceAndNothingForAnEmptyPrize) {
    SerializableLocalizedString subject, content;
    AwardSet prize;
    prize.Awards.push_back(Award::OfCurrency("Coins", 100));
    // Only the prize differs from the calls below. Going first, it also shows that an empty prize
    // does not use up the message id.
    handler.HandleRolloverAwards(2, AwardSet(), "CompetitiveEventDefinition", "2026-03-01", "", subject, content, 40);
    EXPECT_FALSE(
        MailboxLocalData::Instance().GetMessageById("CompetitiveEventDefinition_2026-03-01_leaderboard_rollover"));
    handler.HandleRolloverAwards(2, prize, "CompetitiveEventDefinition", "2026-03-01", "", subject, content, 40);
    handler.HandleRolloverAwards(2, prize, "CompetitiveEventDefinition", "2026-03-01", "", subject, content, 40);
    const auto& messages = MailboxLocalData::Instance().messages;
    // Counted over all messages, because a lookup by id could not reveal a duplicate.
    EXPECT_EQ(std::ranges::count_if(messages,
                                    [](const auto& message) {
                                        return message->Id ==
                                               "CompetitiveEventDefinition_2026-03-01_leaderboard_rollover";
                                    }),
              1);
}
