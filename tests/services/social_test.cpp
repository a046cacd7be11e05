#include "services/backend/stand_ins.h"
#include "services/cloud/authentication.h"
#include "services/cloud/chat.h"
#include "services/cloud/cloud_save.h"
#include "services/cloud/friends.h"
#include "services/cloud/leaderboards.h"
#include "services/local/cloud/cloud_link.h"
#include "services/local/social/local_social.h"
#include "services/local/staging.h"
#include "support/services_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

using namespace Engine;
using namespace Services;

namespace {

constexpr const char* Global = "GlobalChat";

// Keeps the order and any duplicates, so comparing the result with a one-element vector also
// checks that nobody else is in the list.
std::vector<std::string> IdsOf(const std::vector<Relationship>& relationships) {
    std::vector<std::string> ids;
    for (const Relationship& relationship : relationships)
        ids.push_back(relationship.member->id);
    return ids;
}

// A test body starts with a player signed in and `me` set, but with neither friends nor chat
// started. A test that needs them calls `friends.Initialize()` or `SignInToChat()` itself, and one
// test relies on friends not being ready yet.
class SocialTest : public ServicesFixture, public testing::WithParamInterface<StoreKind> {
protected:
    SocialTest() : ServicesFixture(GetParam()) {
        Await(SignIn().SignInAnonymously());
        me = SignIn().PlayerId();
        // Messages are only gathered here, while frames run. A test therefore has to run frames
        // before it looks at `received`, and enough of them before it can say that nothing came.
        chat.channelMessageReceived.Add(Owner::Forever(),
                                        [this](const ChatServiceMessage& message) { received.push_back(message); });
    }

    // Asks for `Chat()` anew instead of using the member `chat`, since a child process calls this
    // too: there the member was bound before the fork, and `InstallLocal` has run since.
    void SignInToChat(const std::string& name) {
        Await(Chat().Initialize()); // Another process's own.
        Await(Chat().SignIn(name));
        Await(Chat().JoinGroupChannel(Global));
    }

    /// Runs `steps` as another device's player on the same back end, in a process of its own. Gives its exit code:
    /// 0 when `steps` gave true.
    int AsOtherPlayer(const std::function<bool()>& steps) {
        // The child starts as a copy of this process, so `steps` can read the test's locals, such
        // as `b`. Whatever it changes in them stays in the child and is lost when it exits.
        const pid_t child = fork();
        if (child == 0) {
            // Stays 2 when setting up or `steps` throws, which tells an error from a plain false,
            // 1.
            int code = 2;
            try {
                // A data folder of its own makes the child another device, while the cloud file or
                // Postgres store is the parent's. The folder is the same at each call, so within
                // one test the later calls come back as the same player, with the friends made in
                // an earlier one.
                InstallLocal({.dataFolder = folder / "other",
                              .cloudFile = folder / "cloud.sqlite",
                              .cloudStore = storeKind == StoreKind::Postgres ? StoreOf("cloud") : nullptr,
                              .countedIds = true});
                Await(SignIn().SignInAnonymously());
                code = steps() ? 0 : 1;
            } catch (const std::exception& error) {
                std::fprintf(stderr, "%s\n", error.what());
            }
            // Leaves at once, without the destructors and exit handlers copied from the parent,
            // and keeps the child from running on into the rest of the test.
            _exit(code);
        }
        int status = 0;
        // Blocks, so the parent runs no frames while the child is at work. What the child did can
        // show here only in the frames run afterwards.
        waitpid(child, &status, 0);
        // A child ended by a signal has no exit code; -1 differs from the 0, 1 and 2 that it can
        // give itself.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    /// Seconds of frames until `holds`, or nothing within `seconds`.
    std::optional<double> SecondsUntil(const std::function<bool()>& holds, double seconds) {
        // The condition is tested before the first frame, so one that already holds gives about 0.
        // A caller that compares the time adds `value_or(99)`: running out of time then counts as
        // 99 seconds and fails the comparison instead of passing unseen.
        const double start = Time::Real();
        while (Time::Real() - start <= seconds) {
            if (holds())
                return Time::Real() - start;
            RunFrames();
        }
        return std::nullopt;
    }

    /// The write transactions that this process has begun on the back end.
    uint64_t WritesBegun() {
        uint64_t writes = 0;
        Get<CloudLink>().CallNow([&](BackEndStores& stores, int64_t) { writes = stores.cloud.WritesBegun(); });
        return writes;
    }

    // Nothing means success. Only a `FriendsServiceError` is turned into a status; another
    // exception goes on to the caller and fails the test, or ends a child with code 2.
    std::optional<int> StatusOf(Task<> task) {
        try {
            Await(std::move(task));
            return std::nullopt;
        } catch (const FriendsServiceError& error) {
            return error.httpStatus;
        }
    }

    // Bound after the base fixture's constructor and before the body of this class's own, which
    // already uses `chat`. They must stay initialised here, not be assigned later.
    FriendsService& friends = CloudFriends();
    TextChat& chat = Chat();
    std::string me;
    std::vector<ChatServiceMessage> received;
};
INSTANTIATE_TEST_SUITE_P(Stores, SocialTest, testing::Values(StoreKind::Sqlite, StoreKind::Postgres), NameOfStore);

TEST_P(SocialTest, TwoProcessesBefriendTalkAndBlock) {
    Await(friends.Initialize());
    SignInToChat("Bea");
    const std::string b = me;

    // The first `AddFriend` stands outside the condition, so a failure there throws and gives 2.
    // The rest is one chain: asking twice is 409, asking oneself 400, asking an unknown id 404. A
    // result of 1 says that one link failed, not which.
    EXPECT_EQ(AsOtherPlayer([&] {
                  Await(CloudFriends().Initialize());
                  const std::string self = SignIn().PlayerId();
                  Await(CloudFriends().AddFriend(b));
                  return IdsOf(CloudFriends().OutgoingRequests()) == std::vector{b} &&
                         StatusOf(CloudFriends().AddFriend(b)) == 409 &&
                         StatusOf(CloudFriends().AddFriend(self)) == 400 &&
                         StatusOf(CloudFriends().AddFriend("nobody")) == 404;
              }),
              0);
    // The other process's request shows here by itself.
    EXPECT_LE(SecondsUntil([&] { return friends.IncomingRequests().size() == 1; }, 2).value_or(99), 2);
    // Copied out of the list, because accepting the request below empties it while `a` is needed
    // to the end of the test.
    const Relationship request = friends.IncomingRequests().at(0);
    const std::string a = request.member->id;
    EXPECT_EQ(request.member->presence->availability, Availability::Online);
    ASSERT_TRUE(request.member->profile);
    EXPECT_FALSE(request.member->profile->name); // A guest that never took a name.

    Await(friends.AddFriend(a)); // Accepts.
    // The asker was already waiting, so the same call that asks elsewhere made a friendship here:
    // the request is gone from one list and the player is in the other. Adding a player who is a
    // friend already is a conflict, 409.
    EXPECT_EQ(IdsOf(friends.Friends()), std::vector{a});
    EXPECT_TRUE(friends.IncomingRequests().empty());
    EXPECT_EQ(StatusOf(friends.AddFriend(a)), 409);

    // Markup, a quote that would end an SQL literal, a control byte and a line break. The text has
    // to arrive byte for byte as it was sent, neither escaped nor trimmed.
    const std::string tricky = "hi <b>'; DROP TABLE chat_messages;--\x01\n";
    EXPECT_EQ(AsOtherPlayer([&] {
                  Await(CloudFriends().Initialize());
                  if (IdsOf(CloudFriends().Friends()) != std::vector{b})
                      return false;
                  SignInToChat("Ada");
                  Await(Chat().SendChannelTextMessage(Global, tricky));
                  try {
                      // One character over the limit of 200. Reaching the `return false` means
                      // that it was accepted; otherwise the error has to name the length as its
                      // reason.
                      Await(Chat().SendChannelTextMessage(Global, std::string(201, 'x')));
                      return false;
                  } catch (const std::exception& error) {
                      return std::string(error.what()).find(TextChat::TooLong) != std::string::npos;
                  }
              }),
              0);
    ASSERT_TRUE(SecondsUntil([&] { return !received.empty(); }, 2));
    // The wait above ends at the first message. Two more seconds give a second delivery of it, or
    // the refused line, the time to show up, and the count must still be 1.
    RunSeconds(2);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].senderPlayerId, a);
    EXPECT_EQ(received[0].senderDisplayName, "") << "a guest that never took a name, whatever its chat signed in as";
    EXPECT_EQ(received[0].text, tricky);
    EXPECT_EQ(received[0].channelName, Global);

    // The blocked player's sends below must still succeed, as a throw would make the exit code 2.
    // The block shows on this side only: nothing new is received, and both histories come back
    // empty, even of the line delivered before the block.
    Await(chat.BlockPlayer(a));
    EXPECT_EQ(AsOtherPlayer([&] {
                  SignInToChat("Ada");
                  Await(Chat().SendChannelTextMessage(Global, "after the block"));
                  Await(Chat().SendDirectTextMessage(b, "psst"));
                  return true;
              }),
              0);
    RunSeconds(3);
    EXPECT_EQ(received.size(), 1u);
    EXPECT_TRUE(Await(chat.FetchChannelHistory(Global, 25)).empty());
    EXPECT_TRUE(Await(chat.FetchDirectMessageHistory(a, 10)).empty());
    Await(chat.UnblockPlayer(a));
    // Blocking hid the lines and did not delete them. The channel now gives two, the tricky one
    // and "after the block"; "psst" went to the player directly and is found in that history
    // alone.
    EXPECT_EQ(Await(chat.FetchChannelHistory(Global, 25)).size(), 2u);
    EXPECT_EQ(Await(chat.FetchDirectMessageHistory(a, 10)).at(0).text, "psst");

    // Ending the friendship ends it on both sides.
    Await(friends.DeleteFriend(a));
    EXPECT_TRUE(friends.Friends().empty());
    EXPECT_EQ(AsOtherPlayer([&] {
                  Await(CloudFriends().Initialize());
                  return CloudFriends().Friends().empty();
              }),
              0);
}

TEST_P(SocialTest, DeletesTouchOnlyTheCallersOwnAndFailWith404) {
    // Has to stay ahead of `Initialize()`: reading the lists before it is an error, not an empty
    // list.
    EXPECT_THROW(friends.Friends(), ServiceError);
    Await(friends.Initialize());
    const std::string asker = Staging::SetRivalAccount("Asker", 10, 0, false, 0);
    const std::string askedByMe = Staging::SetRivalAccount("Asked", 10, 0, false, 0);
    // Leaves two requests pending in opposite directions, one from `asker` to me and one from me
    // to `askedByMe`. The rival acts on the back end behind this client's back, so
    // `ForceRefresh()` fetches the result without waiting for frames.
    Staging::ActAs(asker, "request", me);
    Await(friends.AddFriend(askedByMe));
    Await(friends.ForceRefresh());
    EXPECT_EQ(IdsOf(friends.IncomingRequests()), std::vector{asker});
    // With a start position of 0, `rfind` can match only at the very beginning, so 0 means "starts
    // with". A missing name becomes an empty text, which does not match and fails the check.
    EXPECT_EQ(friends.IncomingRequests()[0].member->profile->name.value_or("").rfind("Asker#", 0), 0u);
    EXPECT_EQ(friends.IncomingRequests()[0].member->presence->availability, Availability::Online);
    Staging::ActAs(asker, "offline", "");
    Await(friends.ForceRefresh());
    EXPECT_EQ(friends.IncomingRequests()[0].member->presence->availability, Availability::Offline);

    EXPECT_EQ(StatusOf(friends.DeleteFriend(asker)), 404);
    EXPECT_EQ(StatusOf(friends.DeleteOutgoingFriendRequest(asker)), 404); // It is theirs, not mine.
    EXPECT_EQ(StatusOf(friends.DeleteIncomingFriendRequest(askedByMe)), 404);
    // The three refused calls must have left both requests standing: if one were gone, its delete
    // here would fail and throw out of `Await`.
    Await(friends.DeleteIncomingFriendRequest(asker));
    Await(friends.DeleteOutgoingFriendRequest(askedByMe));
    EXPECT_TRUE(friends.IncomingRequests().empty());
    EXPECT_TRUE(friends.OutgoingRequests().empty());

    Staging::SetFault("friends", "error");
    EXPECT_EQ(FailureOf(friends.AddFriend(asker)), ErrorKind::HttpRequest);
    Staging::SetFault("friends", "off");
}

TEST_P(SocialTest, ChatHistoryLengthLimitAndNotices) {
    SignInToChat("Me");
    std::vector<std::string> notices;
    // Both handlers write into one list, so that the order of leaving and signing out is checked
    // along with the notices themselves.
    chat.channelLeft.Add(Owner::Forever(), [&](const std::string& channel) { notices.push_back("left " + channel); });
    chat.signedOut.Add(Owner::Forever(), [&] { notices.push_back("signed out"); });

    for (int n = 0; n < 30; ++n)
        Await(chat.SendChannelTextMessage(Global, std::to_string(n)));
    RunFrames(2);
    EXPECT_EQ(received.size(), 30u); // Each comes back to its sender once.
    const auto history = Await(chat.FetchChannelHistory(Global, 25));
    ASSERT_EQ(history.size(), 25u);
    EXPECT_EQ(history.front().text, "5");
    EXPECT_EQ(history.back().text, "29");

    // The limit counts UTF-16 units: a character beyond the first plane takes two.
    const std::string emoji = "\xF0\x9F\x8E\xB0";
    // Tells three ways of counting apart. Two hundred of the two-byte letter are 400 bytes but 200
    // units, and fit. A hundred emoji are also 400 bytes and 200 units, and fit. With an "x" added
    // they are 201 units and must be refused, though they are only 101 characters.
    for (const auto& [text, fits] : std::vector<std::pair<std::string, bool>>{{std::string(200, 'x'), true},
                                                                              {std::string(201, 'x'), false},
                                                                              {[&] {
                                                                                   std::string s;
                                                                                   for (int n = 0; n < 200; ++n)
                                                                                       s += "\xC3\xA9";
                                                                                   return s;
                                                                               }(),
                                                                               true},
                                                                              {[&] {
                                                                                   std::string s;
                                                                                   for (int n = 0; n < 100; ++n)
                                                                                       s += emoji;
                                                                                   return s;
                                                                               }(),
                                                                               true},
                                                                              {[&] {
                                                                                   std::string s;
                                                                                   for (int n = 0; n < 100; ++n)
                                                                                       s += emoji;
                                                                                   return s + "x";
                                                                               }(),
                                                                               false}}) {
        EXPECT_EQ(FailureOf(chat.SendChannelTextMessage(Global, text)) == std::nullopt, fits) << text.size();
    }

    Await(chat.JoinGroupChannel("Other"));
    Await(chat.LeaveChannel("Other"));
    EXPECT_EQ(notices, std::vector<std::string>{"left Other"});
    // Signing out first leaves the channels still joined, here only the global one, as "Other" was
    // left before. Its notice comes ahead of the one for signing out.
    Await(chat.SignOut());
    EXPECT_EQ(notices, (std::vector<std::string>{"left Other", "left GlobalChat", "signed out"}));
    EXPECT_FALSE(chat.IsSignedIn());
}

// However far back a caller asks, it gets the newest lines that a channel's history holds, of its own channels only.
TEST_P(SocialTest, LinesAfterAreTheNewestOfTheCallersChannelsOnly) {
    SignInToChat("Me");
    const std::string token = SignIn().AccessToken();
    std::map<std::string, int64_t> idOf;
    // Asks the store directly, with the signed-in player's token, and names a channel that the
    // player never joined. The store has to drop that one itself, since no client stands in
    // between to do so.
    const auto after = [&](int64_t afterId) {
        std::vector<ChatServiceMessage> lines;
        Get<CloudLink>().CallNow([&](BackEndStores& stores, int64_t now) {
            lines = stores.social.ChannelMessagesAfter(stores.cloud, {token, now}, afterId, {Global, "Elsewhere"});
        });
        return lines;
    };
    // A long history of another player's, in the caller's channel and in one it never joined, line by line in turn.
    Get<CloudLink>().CallNow([&](BackEndStores& stores, int64_t now) {
        stores.cloud.AsBackEnd(Database::Access::Write, [&](Database& database) {
            // Even numbers go to the joined channel and odd ones to the other, which gives each of
            // them 15 lines more than a history holds. Ids are handed out across both, so `idOf`
            // keeps each row's id under its text.
            for (int n = 0; n < 2 * (TextChat::ChannelHistoryLength + 15); ++n)
                idOf[std::to_string(n)] =
                    database
                        .QueryInteger("INSERT INTO chat_messages (channel, sender, sender_name, recipient, text, "
                                      "sent_at) VALUES (?, 'someone', 'Someone', '', ?, ?) RETURNING id",
                                      {n % 2 ? "Elsewhere" : Global, std::to_string(n), now})
                        .value();
        });
    });

    const std::vector<ChatServiceMessage> all = after(0);
    std::vector<std::string> texts;
    for (const ChatServiceMessage& line : all) {
        EXPECT_EQ(line.channelName, Global);
        texts.push_back(line.text);
    }
    std::vector<std::string> newest;
    // The joined channel holds 0, 2, 4 and so on. Its 15 oldest, 0 to 28, fall outside the
    // history, so the expected lines begin at 30. Had the limit been applied before the channels
    // were sorted out, lines of the other channel would have used up about half of it.
    for (int n = 2 * 15; n < 2 * (TextChat::ChannelHistoryLength + 15); n += 2)
        newest.push_back(std::to_string(n));
    EXPECT_EQ(texts, newest);
    // Later lines than those asked after stay as they were.
    const std::vector<ChatServiceMessage> later = after(idOf.at("74"));
    // These numbers hold for a `ChannelHistoryLength` of 25: the loop then ends at 79, and the
    // last even numbers after 74 are 76 and 78. Another length needs other numbers here.
    ASSERT_EQ(later.size(), 2u);
    EXPECT_EQ(later[0].text, "76");
    EXPECT_EQ(later[1].text, "78");
}

TEST_P(SocialTest, StandInsFillAnswerAndPostOnlyWhenOn) {
    Await(friends.Initialize());
    SignInToChat("Me");
    RunSeconds(70);
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(friends.IncomingRequests().empty());

    Staging::SetStandIns(true);
    Await(CloudLeaderboards().AddPlayerScore("PlayerXP_Global", 0, {}));
    const LeaderboardPage players = Await(CloudLeaderboards().GetScores("PlayerXP_Global", 0, 50, false));
    EXPECT_EQ(players.total, 20);
    // A new player hears from one or two of them.
    ASSERT_TRUE(SecondsUntil([&] { return !friends.IncomingRequests().empty(); }, 2));
    EXPECT_LE(friends.IncomingRequests().size(), 2u);

    std::vector<std::string> asked;
    for (const LeaderboardEntry& entry : players.entries) {
        if (entry.playerId != me && std::ranges::count(IdsOf(friends.IncomingRequests()), entry.playerId) == 0 &&
            asked.size() < 5) {
            Await(friends.AddFriend(entry.playerId));
            asked.push_back(entry.playerId);
        }
    }
    RunSeconds(10);
    int accepted = 0;
    for (const std::string& id : asked)
        accepted += static_cast<int>(std::ranges::count(IdsOf(friends.Friends()), id));
    EXPECT_GE(accepted, 3) << "most requests are accepted within 10 s";
    // Friends get a gift.
    EXPECT_FALSE(Staging::InboxOf(me).AsArray().empty());

    ASSERT_TRUE(SecondsUntil([&] { return !received.empty(); }, 65));
    EXPECT_NE(received[0].senderPlayerId, me);
    EXPECT_NE(received[0].senderDisplayName.find('#'), std::string::npos);
}

TEST_P(SocialTest, AnIdleWatchWritesNothingAndAChangeStillArrivesAtOnce) {
    Staging::SetStandIns(true);
    Await(friends.Initialize());
    Await(CloudLeaderboards().AddPlayerScore("PlayerXP_Global", 0, {}));
    // The stand-ins' first turn welcomes the new player.
    ASSERT_TRUE(SecondsUntil([&] { return !friends.IncomingRequests().empty(); }, 2));
    const std::vector<std::string> welcomes = IdsOf(friends.IncomingRequests());

    // Nothing is due until the player calls in again, half a minute after the first time.
    const uint64_t writes = WritesBegun();
    RunSeconds(20);
    EXPECT_EQ(WritesBegun(), writes);

    // Another process's request shows at the next look, and a stand-in answers one within seconds.
    EXPECT_EQ(AsOtherPlayer([&] {
                  Await(CloudFriends().Initialize());
                  Await(CloudFriends().AddFriend(me));
                  return true;
              }),
              0);
    EXPECT_LE(SecondsUntil([&] { return friends.IncomingRequests().size() > welcomes.size(); }, 1).value_or(99), 1);
    std::vector<std::string> asked;
    for (const LeaderboardEntry& entry :
         Await(CloudLeaderboards().GetScores("PlayerXP_Global", 0, 50, false)).entries) {
        if (entry.playerId != me && std::ranges::count(welcomes, entry.playerId) == 0 && asked.size() < 5) {
            Await(friends.AddFriend(entry.playerId));
            asked.push_back(entry.playerId);
        }
    }
    // Read before any further frame, so the friend found below can only come from an answer given
    // after the asking.
    EXPECT_TRUE(friends.Friends().empty());
    EXPECT_TRUE(SecondsUntil([&] { return !friends.Friends().empty(); }, 9));
}

TEST_P(SocialTest, BackEndKeysAndOthersRecordsStayOutOfReach) {
    const std::string a = me;
    Await(CloudSave().Save(Json::Object{{"secret", "mine"}}));
    Staging::SetBackEndRecord(a, "Mailbox", R"("[]")");
    EXPECT_EQ(AsOtherPlayer([&] {
                  const Json visible = Await(CloudSave().LoadPublic(a));
                  // True only for a `RequestFailedError`. A save that goes through gives false,
                  // and any other exception leaves `steps` and ends the child with 2. The child
                  // tries both keys on its own account, so the refusal is for the keys and not for
                  // touching another's record.
                  const auto refused = [&](Json items) {
                      try {
                          Await(CloudSave().Save(std::move(items)));
                          return false;
                      } catch (const RequestFailedError&) {
                          return true;
                      }
                  };
                  return !visible.Find("secret") && refused(Json::Object{{"Mailbox", "[]"}}) &&
                         refused(Json::Object{{"referral_count", "5"}});
              }),
              0);
}

} // namespace

TEST(StandInChat, LinesAreDealtLikeADeckAndFitWhatAPlayerMaySend) {
    const StandInContent content = StandIns::Load();
    const std::vector<std::string>& lines = content.chatLines;
    ASSERT_GE(lines.size(), 20u) << "a world of players says many things";
    // The check of the rounds below counts distinct lines, so a line that stood here twice would
    // make every round come out short.
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), 30u) << line << ": longer than the chat lets a player send";
        EXPECT_EQ(std::ranges::count(lines, line), 1) << line;
    }
    // Signed, so that `-3 * count` is a negative minute; an unsigned count would wrap around to a
    // huge one. The four rounds from there are -3, -2, -1 and 0 and so run over the zero, where a
    // remainder that keeps its sign would go wrong.
    const auto count = static_cast<int64_t>(lines.size());
    // The minutes of a young back end's clock, of today's and of one before its start.
    for (const int64_t first : {int64_t{0}, int64_t{1'767'225'600} / 60, -3 * count}) {
        for (int64_t round = 0; round < 4; ++round) {
            std::set<std::string_view> said;
            for (int64_t minute = first + round * count; minute < first + (round + 1) * count; ++minute)
                said.insert(StandInChatLine(content, minute));
            EXPECT_EQ(said.size(), lines.size()) << "each line once a round, from minute " << first + round * count;
        }
        // Goes on for ten rounds, since the seam is the hard part: the last line of one round and
        // the first of the next come from different deals and must differ too.
        for (int64_t minute = first; minute < first + 10 * count; ++minute)
            EXPECT_NE(StandInChatLine(content, minute), StandInChatLine(content, minute + 1)) << minute;
    }
    // The rounds are not all dealt in one order.
    EXPECT_NE(StandInChatLine(content, 0), StandInChatLine(content, count));
    EXPECT_TRUE(StandInChatLine(StandInContent{}, 7).empty());
}
