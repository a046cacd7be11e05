#include "engine/data/json.h"
#include "server/postgres/retries.h"
#include "server/settings.h"
#include "services/backend/api.h"
#include "services/backend/attack_functions.h"
#include "services/backend/cloud_store.h"
#include "services/backend/leaderboard_store.h"
#include "services/backend/limits.h"
#include "services/backend/social_store.h"
#include "services/cloud/chat.h"
#include "support/services_fixture.h"

#include <functional>
#include <latch>
#include <mutex>
#include <thread>

using namespace Services;
using Engine::Json;
using Limits::Action;

namespace {

constexpr int64_t Now = 1'800'000'040; // 40 s into a minute.
constexpr const char* Global = SocialStore::GlobalChannel;
constexpr const char* Xp = "PlayerXP_Global";

class BackEndLimits : public ServicesFixture, public testing::WithParamInterface<StoreKind> {
protected:
    BackEndLimits() : ServicesFixture(GetParam()) { AddAttackFunctions(); }
    ~BackEndLimits() override { Limits::Load(); }

    CloudStore::Caller Guest(const std::string& device, int64_t now = Now) {
        return {store.SignInAsGuest(device, now).accessToken, now};
    }
    std::string IdOf(const std::string& device) { return store.SignInAsGuest(device, Now).playerId; }
    /// The refusal's message; empty for none.
    static std::string RefusalOf(const std::function<void()>& call) {
        try {
            call();
        } catch (const RequestFailedError& error) {
            return error.what();
        }
        return "";
    }

    /// One of many connections at once, with stores of its own as on the servers' pools.
    class Connection {
    public:
        Connection(StoreConnector connect, std::function<void(std::string)> fail)
            : store(std::move(connect)), fail(std::move(fail)) {}

        /// Runs the call as the server runs it, again after each conflict within the server's retries; a failure is
        /// kept, not thrown.
        void Try(const std::function<void()>& call) const {
            try {
                Server::RunWithRetries(call, Server::Settings{}.retries + 1);
            } catch (const std::exception& error) {
                fail(error.what());
            }
        }

        CloudStore store;
        SocialStore social;

    private:
        std::function<void(std::string)> fail;
    };

    /// Runs `calls(index, connection)` on `count` threads, each on a connection of its own, all begun together once
    /// every connection is made. Gives what failed in them.
    std::vector<std::string> AtOnce(int count, const std::function<void(int, Connection&)>& calls) {
        std::mutex mutex;
        std::vector<std::string> failures;
        std::latch start(count);
        std::vector<std::thread> threads;
        for (int index = 0; index < count; ++index)
            threads.emplace_back([&, index] {
                Connection connection(StoreOf("world"), [&](std::string failure) {
                    const std::lock_guard lock(mutex);
                    failures.push_back(std::move(failure));
                });
                start.arrive_and_wait();
                calls(index, connection);
            });
        for (auto& thread : threads)
            thread.join();
        return failures;
    }

    CloudStore store{StoreOf("world")};
    SocialStore social;
    LeaderboardStore boards{{{Xp}}};
};
INSTANTIATE_TEST_SUITE_P(Stores, BackEndLimits, testing::Values(StoreKind::Sqlite, StoreKind::Postgres), NameOfStore);

} // namespace

TEST_P(BackEndLimits, EachPlayerIsHeldToEachRateByTheDatabaseUntilTheNextWindow) {
    Limits::Settings limits = Limits::Current();
    for (Limits::Rate* rate :
         {&limits.chatLine, &limits.directMessage, &limits.friendRequest, &limits.attack, &limits.scoreSubmission})
        *rate = {.most = 6, .seconds = 60, .atOnce = 3};
    Limits::Set(limits);
    std::vector<std::string> others;
    for (int other = 0; other < 8; ++other)
        others.push_back(IdOf("other " + std::to_string(other)));
    for (const std::string device : {"ann", "bob"})
        social.JoinChannel(store, Guest(device), Global);

    // Three at once are taken and the fourth is refused, through another connection to the file too, as another
    // server's would be; Bob's own count is untouched; the bucket holds one more call once the pace of the other three
    // in the minute (20 s each) has passed.
    const struct {
        std::string what;
        std::function<void(CloudStore&, const CloudStore::Caller&, int call)> call;
    } actions[] = {{"chat lines",
                    [&](CloudStore& on, const auto& caller, int) { social.SendToChannel(on, caller, Global, "Hi"); }},
                   {"messages and gifts",
                    [&](CloudStore& on, const auto& caller, int) { social.SendDirect(on, caller, others[0], "Gift"); }},
                   {"friend requests", [&](CloudStore& on, const auto& caller,
                                           int call) { social.AddFriend(on, caller, others.at(call)); }},
                   {"attacks",
                    [&](CloudStore& on, const auto& caller, int) {
                        on.CallFunction(caller, "SocialAttackTicket", Json::Object{{"featureType", "VaultHeist"}});
                        on.CallFunction(caller, "SocialAttackPlayer",
                                        Json::Object{{"targetId", others[0]}, {"featureType", "VaultHeist"}});
                    }},
                   {"scores", [&](CloudStore& on, const auto& caller, int call) {
                        boards.AddScore(on, caller, Xp, call, std::nullopt, "");
                    }}};
    CloudStore otherServer(StoreOf("world"));
    int round = 0;
    for (const auto& [what, call] : actions) {
        const int64_t now = Now + 3600 * round++; // Each in an hour of its own, for the friend requests' sake.
        for (int made = 0; made < 3; ++made)
            call(store, Guest("ann", now), made);
        const std::string refusal = RefusalOf([&] { call(otherServer, Guest("ann", now + 19), 3); });
        EXPECT_NE(refusal.find("Too many " + what + ": at most 6 in 60 s"), std::string::npos) << refusal;
        // Each says so with the same code, and when one more may come, as the server answers it.
        try {
            call(otherServer, Guest("ann", now + 19), 3);
        } catch (const RequestFailedError& error) {
            const Json encoded = Api::EncodeError(error);
            EXPECT_EQ(encoded["kind"].AsString(), "RateLimited") << what;
            EXPECT_EQ(encoded["code"].AsInt(), ErrorCode::TooManyRequests) << what;
            ASSERT_TRUE(encoded.Contains("retryAfter")) << what;
            EXPECT_EQ(encoded["retryAfter"].AsInt(), 1) << what; // One more at 20 s.
            if (const auto* board = dynamic_cast<const LeaderboardError*>(&error))
                EXPECT_EQ(board->reason, LeaderboardReason::TooManyRequests);
            else
                EXPECT_NE(dynamic_cast<const RateLimitedError*>(&error), nullptr) << what;
        }
        EXPECT_EQ(RefusalOf([&] { call(store, Guest("bob", now), 4); }), "") << what;
        EXPECT_EQ(RefusalOf([&] { call(otherServer, Guest("ann", now + 20), 5); }), "") << what;
    }
}

TEST_P(BackEndLimits, ARecordANameOrAChatLineBeyondItsSizeIsRefusedByName) {
    Limits::Settings limits = Limits::Current();
    limits.recordKeyBytes = 8;
    limits.recordValueBytes = 16;
    limits.nameBytes = 5;
    Limits::Set(limits);
    const auto ann = Guest("ann");
    social.JoinChannel(store, ann, Global);
    const std::string sixteen = Json(std::string(14, 'x')).Dump();

    const struct {
        std::function<void()> call;
        std::string refusal;
    } cases[] = {
        {[&] { store.Save(ann, Visibility::Public, {{"12345678", sixteen}}); }, ""},
        {[&] { store.Save(ann, Visibility::Private, {{"key", sixteen + " "}}); }, "value: at most 16 bytes"},
        {[&] { store.Save(ann, Visibility::Public, {{"123456789", "1"}}); }, "key: at most 8 bytes"},
        {[&] { store.SaveIfUnchanged(ann, "key", std::nullopt, sixteen + " "); }, "value: at most 16 bytes"},
        {[&] { store.Rename(ann, "Annie"); }, ""},
        {[&] { store.Rename(ann, "Annika"); },
         "name: must be at most 5 bytes of text, and free of white space, control characters and '#'"},
        {[&] { social.SendToChannel(store, ann, Global, std::string(TextChat::MaxTextLength, 'x')); }, ""},
        {[&] { social.SendToChannel(store, ann, Global, std::string(TextChat::MaxTextLength + 1, 'x')); },
         "Message text too long: at most 200 characters"},
        {[&] { social.SendDirect(store, ann, IdOf("bob"), std::string(TextChat::MaxTextLength + 1, 'x')); },
         "Message text too long: at most 200 characters"},
    };
    for (const auto& [call, refusal] : cases)
        EXPECT_EQ(RefusalOf(call), refusal);
    // Nothing refused was kept.
    EXPECT_EQ(store.Load(ann, Visibility::Private), CloudStore::Items{});
    EXPECT_EQ(store.Load(ann, Visibility::Public), (CloudStore::Items{{"12345678", sixteen}}));
}

TEST_P(BackEndLimits, TheShippedLimitsAreTheContentsAndOutOfRangeOnesAreRefused) {
    Limits::Load();
    const Limits::Settings shipped = Limits::Current();
    EXPECT_EQ(shipped.chatLine.most, 60);
    EXPECT_EQ(shipped.scoreSubmission.seconds, 60);
    EXPECT_EQ(shipped.recordValueBytes, 1 << 20);
    EXPECT_EQ(Limits::PublicValueBytes(shipped, "profileImageUrl"), 1024);
    EXPECT_EQ(Limits::PublicValueBytes(shipped, "a key of nobody's"), 1024);
    EXPECT_EQ(shipped.accountBytes, 4 << 20);
    EXPECT_EQ(AttackFunctions::CurrentTicketRules().inboxMost, 50);
    EXPECT_EQ(shipped.requestsListed, 500);
    Limits::Settings wrong = shipped;
    wrong.attack.seconds = 0;
    EXPECT_THROW(Limits::Set(wrong), std::invalid_argument);
    wrong = shipped;
    wrong.publicValueBytes["status"] = 0;
    EXPECT_THROW(Limits::Set(wrong), std::invalid_argument);
    EXPECT_EQ(Limits::Current().attack.seconds, shipped.attack.seconds);
}

// A rate of none (a feature that the settings turn off), or one whose bucket never fills again, refuses with a wait
// that a client can read: a whole number of seconds ahead, never one that wrapped round to the past.
TEST_P(BackEndLimits, ARateThatNeverFillsAgainAsksForAWaitAhead) {
    Limits::Settings limits = Limits::Current();
    limits.chatLine = {.most = 0, .seconds = 60, .atOnce = 0};
    limits.friendRequest = {.most = 1, .seconds = 60, .atOnce = 1};
    Limits::Set(limits);
    const auto ann = Guest("ann");
    social.JoinChannel(store, ann, Global);
    const std::string bob = IdOf("bob"), cid = IdOf("cid");
    social.AddFriend(store, ann, bob);
    for (const auto& call : std::vector<std::function<void()>>{[&] { social.SendToChannel(store, ann, Global, "Hi"); },
                                                               [&] { social.AddFriend(store, ann, cid); }}) {
        try {
            call();
            ADD_FAILURE() << "taken";
        } catch (const RateLimitedError& error) {
            EXPECT_GT(error.RetryAfter, 0);
            EXPECT_GT(Api::EncodeError(error)["retryAfter"].AsInt(), 0);
        }
    }
}

// A server whose clock is behind the one that counted last takes from the bucket without filling it, and leaves the
// row's second where it was: the bucket fills again from the later second.
TEST_P(BackEndLimits, AClockBehindTakesWithoutFillingOrMovingTheBucketsSecondBack) {
    Limits::Settings limits = Limits::Current();
    limits.chatLine = {.most = 6, .seconds = 60, .atOnce = 3}; // One more every 20 s.
    Limits::Set(limits);
    social.JoinChannel(store, Guest("ann"), Global);
    const auto send = [&](int64_t at) {
        return RefusalOf([&] { social.SendToChannel(store, Guest("ann", at), Global, "Hi"); });
    };
    EXPECT_EQ(send(Now), "");
    EXPECT_EQ(send(Now), "");
    EXPECT_EQ(send(Now - 100), "");
    EXPECT_NE(send(Now - 100), "");
    EXPECT_NE(send(Now + 19), "");
    EXPECT_EQ(send(Now + 20), "");
    EXPECT_NE(send(Now + 20), "");
}

// A refusal asks for the wait until the bucket, as its row stood, holds one call again: on the count's own clock, and
// with nothing of the refused calls kept.
TEST_P(BackEndLimits, ARefusalAsksForTheWaitUntilTheBucketAsItStoodHoldsACall) {
    Limits::Settings limits = Limits::Current();
    limits.chatLine = {.most = 6, .seconds = 60, .atOnce = 3}; // One more every 20 s.
    Limits::Set(limits);
    social.JoinChannel(store, Guest("ann"), Global);
    const auto waitAt = [&](int64_t at) -> int {
        try {
            social.SendToChannel(store, Guest("ann", at), Global, "Hi");
        } catch (const RateLimitedError& error) {
            return error.RetryAfter;
        }
        return 0;
    };
    const struct {
        int64_t at;
        int wait; ///< 0 for taken.
    } sends[] = {{Now, 0},      {Now, 0},      {Now, 0},       {Now + 5, 15}, {Now - 100, 20},
                 {Now + 19, 1}, {Now + 20, 0}, {Now + 30, 10}, {Now + 39, 1}, {Now + 40, 0}};
    for (const auto& [at, wait] : sends)
        EXPECT_EQ(waitAt(at), wait) << at - Now;
}

// One player floods the chat from many connections at once, each call run again after a conflict as the server runs
// it: every call is either taken or refused as the rate's (429), never failed as the store's, and the window holds
// exactly its most.
TEST_P(BackEndLimits, AFloodOfOnePlayersCallsAtOnceEndsTakenOrRateLimited) {
    Limits::Settings limits = Limits::Current();
    limits.chatLine = {.most = 200, .seconds = 60, .atOnce = 200};
    Limits::Set(limits);
    constexpr int connections = 8, callsEach = 50;
    const auto ann = Guest("ann");
    social.JoinChannel(store, ann, Global);

    std::mutex mutex;
    int taken = 0, limited = 0;
    std::vector<std::string> failures;
    std::vector<std::thread> threads;
    for (int connection = 0; connection < connections; ++connection) {
        threads.emplace_back([&] {
            CloudStore own(StoreOf("world"));
            SocialStore ownSocial;
            for (int call = 0; call < callsEach; ++call) {
                try {
                    Server::RunWithRetries([&] { return ownSocial.SendToChannel(own, ann, Global, "Hi"); }, 6);
                    const std::lock_guard lock(mutex);
                    ++taken;
                } catch (const RateLimitedError&) {
                    const std::lock_guard lock(mutex);
                    ++limited;
                } catch (const std::exception& error) {
                    const std::lock_guard lock(mutex);
                    failures.push_back(error.what());
                }
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_TRUE(failures.empty()) << failures.size() << " failed, first: " << (failures.empty() ? "" : failures[0]);
    EXPECT_EQ(taken, 200);
    EXPECT_EQ(taken + limited, connections * callsEach);
}

// Players at play at once, each on a connection of its own as on the servers' pools, each raiding a target of its own,
// chatting and asking a friend of its own: their calls share no row, so with the server's retries none fails as the
// store's, whatever the counters of their rates and the tables of their attacks hold.
TEST_P(BackEndLimits, DifferentPlayersCallsAtOnceNeverFailAsTheStores) {
    Limits::Settings limits = Limits::Current();
    for (Limits::Rate* rate : {&limits.chatLine, &limits.friendRequest, &limits.attack})
        *rate = {.most = 1000, .seconds = 60, .atOnce = 1000};
    Limits::Set(limits);
    constexpr int players = 8, rounds = 12;
    std::vector<CloudStore::Caller> callers;
    std::vector<std::string> targets, friends;
    for (int player = 0; player < players; ++player) {
        callers.push_back(Guest("player " + std::to_string(player)));
        social.JoinChannel(store, callers.back(), Global);
        targets.push_back(IdOf("target " + std::to_string(player)));
        for (int round = 0; round < rounds; ++round)
            friends.push_back(IdOf("friend " + std::to_string(player) + " " + std::to_string(round)));
    }
    // The first attack makes the tables of attacks, which takes a lock that runs calls one at a time.
    store.CallFunction(callers[0], "SocialAttackTicket", Json::Object{{"featureType", "RaidMinigame"}});
    store.CallFunction(callers[0], "SocialAttackPlayer",
                       Json::Object{{"targetId", targets[0]}, {"featureType", "RaidMinigame"}, {"coinsStolen", 10}});

    const std::vector<std::string> failures = AtOnce(players, [&](int player, Connection& own) {
        const auto& caller = callers[player];
        const std::function<void()> calls[] = {
            [&] { own.social.SendToChannel(own.store, caller, Global, "Hi"); },
            [&] {
                own.store.CallFunction(caller, "SocialAttackTicket", Json::Object{{"featureType", "RaidMinigame"}});
            },
            [&] {
                own.store.CallFunction(caller, "SocialAttackPlayer",
                                       Json::Object{{"targetId", targets[player]},
                                                    {"featureType", "RaidMinigame"},
                                                    {"coinsStolen", 1000}});
            },
        };
        for (int round = 0; round < rounds; ++round) {
            const auto befriend = [&] { own.social.AddFriend(own.store, caller, friends[player * rounds + round]); };
            for (const auto& call : {calls[0], calls[1], calls[2], std::function<void()>(befriend)})
                own.Try(call);
        }
    });
    EXPECT_TRUE(failures.empty()) << failures.size() << " failed, first: " << (failures.empty() ? "" : failures[0]);
}

// Forty players ask each other to be friends all at once: each pair's two requests meet at their link, and every
// player's change mark is counted up by all the others, yet with the server's retries every request is taken, and
// every pair ends as friends.
TEST_P(BackEndLimits, ABurstOfFriendRequestsBetweenPlayersIsTakenWhole) {
    Limits::Settings limits = Limits::Current();
    limits.friendRequest = {.most = 1000, .seconds = 60, .atOnce = 1000};
    Limits::Set(limits);
    constexpr int players = 40;
    std::vector<CloudStore::Caller> callers;
    std::vector<std::string> ids;
    for (int player = 0; player < players; ++player) {
        callers.push_back(Guest("player " + std::to_string(player)));
        ids.push_back(IdOf("player " + std::to_string(player)));
    }
    social.Lists(store, callers[0]);

    const std::vector<std::string> failures = AtOnce(players, [&](int player, Connection& own) {
        for (int step = 1; step < players; ++step)
            own.Try([&] { own.social.AddFriend(own.store, callers[player], ids[(player + step) % players]); });
    });
    EXPECT_TRUE(failures.empty()) << failures.size() << " failed, first: " << (failures.empty() ? "" : failures[0]);
    for (const auto& caller : callers)
        EXPECT_EQ(social.Lists(store, caller).friends.size(), size_t{players - 1});
}

// However many other players send a player friend requests, the player's friends list holds the newest of them,
// beside every friend and every request of the player's own; an older request is still there to accept.
TEST_P(BackEndLimits, AFriendsListHoldsTheNewestRequestsHoweverManyOthersSend) {
    Limits::Settings limits = Limits::Current();
    limits.requestsListed = 3;
    Limits::Set(limits);
    const auto victim = Guest("victim");
    const std::string victimId = IdOf("victim");
    std::vector<std::string> senders;
    for (int sender = 0; sender < 6; ++sender) {
        const std::string device = "sender " + std::to_string(sender);
        CloudStore::Caller caller = Guest(device, Now + sender);
        social.AddFriend(store, caller, victimId);
        senders.push_back(IdOf(device));
    }
    social.AddFriend(store, Guest("friend"), victimId);
    social.AddFriend(store, victim, IdOf("friend"));
    social.AddFriend(store, victim, IdOf("asked"));

    const auto idsOf = [](const std::vector<Relationship>& relationships) {
        std::vector<std::string> ids;
        for (const Relationship& relationship : relationships)
            ids.push_back(relationship.member->id);
        return ids;
    };
    FriendLists lists = social.Lists(store, victim);
    EXPECT_EQ(idsOf(lists.incoming), (std::vector<std::string>{senders[3], senders[4], senders[5]}));
    EXPECT_EQ(idsOf(lists.friends), std::vector<std::string>{IdOf("friend")});
    EXPECT_EQ(idsOf(lists.outgoing), std::vector<std::string>{IdOf("asked")});

    social.AddFriend(store, victim, senders[0]);
    lists = social.Lists(store, victim);
    std::vector<std::string> friends = idsOf(lists.friends), expected{IdOf("friend"), senders[0]};
    std::ranges::sort(friends);
    std::ranges::sort(expected);
    EXPECT_EQ(friends, expected);
    EXPECT_EQ(idsOf(lists.incoming), (std::vector<std::string>{senders[3], senders[4], senders[5]}));
}

// One account submits every 10 s for an hour of the back end's clock on each bounded board, each time the most its
// board might still take (all its bucket could hold, what the bucket's pace fills in 10 s, one submission's most),
// beginning with its bucket full: in no hour does it gain more than the board's most of one submission and of an hour,
// and over two hours it gains that and half an hour's more.
TEST_P(BackEndLimits, OneAccountSubmittingEveryTenSecondsGainsNoMoreThanItsBoardsHour) {
    LeaderboardStore all(LoadLeaderboardDefinitions());
    constexpr int64_t Start = 1'773'230'400; // 2026-03-11 12:00 UTC, halfway through an event's week.
    for (const LeaderboardDefinition& board : LoadLeaderboardDefinitions()) {
        if (!board.Bounded() || board.mostPerHour <= 0)
            continue;
        const std::string device = "submitter " + board.id;
        store.SignInAsGuest(device, Start - 7200); // Made two hours before: its first bucket is full.
        const double bound = board.mostPerSubmission + board.mostPerHour;
        const double steps[] = {board.Gains().capacity, board.Gains().perSecond * 10, board.mostPerSubmission};
        std::vector<std::pair<int64_t, double>> taken; // When each gain was taken, and the score before it.
        double score = 0;
        CloudStore::Caller caller;
        int64_t signedIn = 0;
        for (int64_t now = Start; now <= Start + 2 * 3600; now += 10) {
            if (now - signedIn >= 1800) // A session lasts an hour.
                caller = Guest(device, signedIn = now);
            caller.now = now;
            for (const double step : steps) {
                try {
                    all.AddScore(store, caller, board.id, score + step, std::nullopt, "");
                } catch (const ValidationError&) {
                    continue;
                }
                taken.emplace_back(now, score);
                score += step;
                break;
            }
        }
        // The gains of every hour: from the score before a submission to the last score within the hour after it.
        double most = 0;
        for (size_t first = 0, last = 0; first < taken.size(); ++first) {
            while (last + 1 < taken.size() && taken[last + 1].first < taken[first].first + 3600)
                ++last;
            const double after = last + 1 < taken.size() ? taken[last + 1].second : score;
            most = std::max(most, after - taken[first].second);
        }
        EXPECT_LE(most, bound) << board.id;
        EXPECT_GE(score, bound + board.mostPerHour / 2) << board.id;
        EXPECT_EQ(all.PlayerScore(store, caller, board.id).score, score) << board.id;
    }
}

// A run of chat lines, three a second for three minutes of the back end's clock from 20 s before a minute's turn:
// no 60 s anywhere in it passes more than the 60 lines a minute, and the pace after the first burst is taken.
TEST_P(BackEndLimits, AChatRunAcrossAMinutesTurnPassesNoMoreThanTheRate) {
    Limits::Load();
    const Limits::Rate rate = Limits::Current().chatLine;
    CloudStore::Caller ann = Guest("ann", Now);
    social.JoinChannel(store, ann, Global);
    std::vector<int64_t> taken;
    for (int64_t now = Now; now < Now + 180; ++now) {
        ann.now = now;
        for (int line = 0; line < 3; ++line)
            if (RefusalOf([&] {
                    social.SendToChannel(store, ann, Global, "Line " + std::to_string(now + line));
                }).empty())
                taken.push_back(now);
    }
    int64_t most = 0;
    for (size_t first = 0; first < taken.size(); ++first)
        most = std::max<int64_t>(most, std::ranges::lower_bound(taken, taken[first] + rate.seconds) -
                                           (taken.begin() + static_cast<std::ptrdiff_t>(first)));
    EXPECT_LE(most, rate.most);
    EXPECT_GE(most, rate.most - 1);
    EXPECT_GE(std::ssize(taken), rate.atOnce + (rate.most - rate.atOnce) * 179 / rate.seconds);
}

// What other players are handed of a public record keeps to a size fit for each key; one account's records together
// keep to bounds far above what the game writes. Each refusal names what it bounds, and keeps nothing of its save.
TEST_P(BackEndLimits, APublicValueKeepsToItsKeysSizeAndAnAccountsRecordsToTheirBounds) {
    const auto ann = Guest("ann");
    const auto text = [](size_t bytes) { return Json(std::string(bytes - 2, 'x')).Dump(); };
    for (const auto& [key, most] : std::vector<std::pair<std::string, size_t>>{{"playerName", 256},
                                                                               {"profileImageUrl", 1024},
                                                                               {"avatarFilename", 256},
                                                                               {"latestCasino", 256},
                                                                               {"status", 64},
                                                                               {"anythingElse", 1024}}) {
        EXPECT_EQ(RefusalOf([&] { store.Save(ann, Visibility::Public, {{key, text(most)}}); }), "") << key;
        EXPECT_EQ(RefusalOf([&] { store.Save(ann, Visibility::Public, {{key, text(most + 1)}}); }),
                  key + ": at most " + std::to_string(most) + " bytes");
        EXPECT_EQ(RefusalOf([&] { store.Save(ann, Visibility::Private, {{key, text(most + 1)}}); }), "") << key;
    }

    Limits::Settings limits = Limits::Current();
    limits.accountKeys = 4;
    limits.accountBytes = 300;
    limits.publicBytes = 120;
    Limits::Set(limits);
    const auto bob = Guest("bob");
    const struct {
        Visibility visibility;
        CloudStore::Items items;
        std::string refusal;
    } saves[] = {
        {Visibility::Private, {{"a", text(100)}}, ""},
        {Visibility::Public, {{"p", text(100)}}, ""},
        {Visibility::Public, {{"q", text(30)}}, "items: a public record keeps at most 120 bytes"},
        {Visibility::Private, {{"b", "1"}, {"c", "2"}}, ""},
        {Visibility::Private, {{"d", "3"}}, "items: an account keeps at most 4 keys"},
        {Visibility::Private, {{"a", text(50)}, {"b", "4"}}, ""},
        {Visibility::Private, {{"c", text(200)}}, "items: an account keeps at most 300 bytes of records"},
    };
    for (const auto& [visibility, items, refusal] : saves)
        EXPECT_EQ(RefusalOf([&] { store.Save(bob, visibility, items); }), refusal) << items.front().first;
    EXPECT_EQ(RefusalOf([&] { store.SaveIfUnchanged(bob, "e", std::nullopt, "5"); }),
              "items: an account keeps at most 4 keys");
    EXPECT_EQ(store.Load(bob, Visibility::Private), (CloudStore::Items{{"a", text(50)}, {"b", "4"}, {"c", "2"}}));
    EXPECT_EQ(store.Load(bob, Visibility::Public), (CloudStore::Items{{"p", text(100)}}));

    // An account already past a bound, as one from before it, may still save what grows nothing.
    limits.accountBytes = 100;
    Limits::Set(limits);
    EXPECT_EQ(RefusalOf([&] { store.Save(bob, Visibility::Private, {{"a", "1"}}); }), "");
    EXPECT_EQ(RefusalOf([&] { store.Save(bob, Visibility::Private, {{"a", "12"}}); }),
              "items: an account keeps at most 100 bytes of records");
}

// A save is held to the bounds to the byte: a key of the same name on the other side is another key, a key already
// there counts only by what it grows, and the back end's inbox counts not at all. A key's own fault is refused after
// the account's bounds.
TEST_P(BackEndLimits, ASaveIsHeldToTheAccountsBoundsToTheByte) {
    Limits::Settings limits = Limits::Current();
    limits.accountKeys = 3;
    limits.publicBytes = 100;
    const auto text = [](size_t bytes) { return Json(std::string(bytes - 2, 'x')).Dump(); };
    const auto carl = Guest("carl");
    const std::string carlId = IdOf("carl");
    const std::string inbox = text(500);
    store.AsBackEnd(Database::Access::Write,
                    [&](Database&) { store.WriteRecord(carlId, Visibility::Private, "incomingAttacks", inbox); });
    const struct {
        int64_t accountBytes;
        Visibility visibility;
        std::string key, value, refusal;
    } saves[] = {
        {200, Visibility::Private, "a", text(99), ""},
        {200, Visibility::Public, "a", text(59), ""},
        {200, Visibility::Public, "a", text(99), ""}, // 100 public bytes of 200: both bounds reached.
        {200, Visibility::Public, "a", text(100), "items: an account keeps at most 200 bytes of records"},
        {300, Visibility::Public, "a", text(100), "items: a public record keeps at most 100 bytes"},
        {200, Visibility::Private, "b", "1", "items: an account keeps at most 200 bytes of records"},
        {202, Visibility::Private, "b", "1", ""},
        {1000, Visibility::Private, "c", "1", "items: an account keeps at most 3 keys"},
        {1000, Visibility::Private, "", "1", "items: an account keeps at most 3 keys"},
        {1000, Visibility::Private, "Mailbox", "1", "Only the back end writes the key Mailbox"},
        {1000, Visibility::Private, "b", text(10), ""},
        {100, Visibility::Private, "b", text(9), ""}, // Past the bound already, it may shrink.
        {100, Visibility::Private, "b", text(10), "items: an account keeps at most 100 bytes of records"},
        {100, Visibility::Private, "b", text(9), ""},
    };
    for (const auto& [accountBytes, visibility, key, value, refusal] : saves) {
        limits.accountBytes = accountBytes;
        Limits::Set(limits);
        EXPECT_EQ(RefusalOf([&] { store.Save(carl, visibility, {{key, value}}); }), refusal)
            << key << " of " << value.size() << " bytes within " << accountBytes;
    }
    EXPECT_EQ(store.Load(carl, Visibility::Private),
              (CloudStore::Items{{"a", text(99)}, {"b", text(9)}, {"incomingAttacks", inbox}}));
    EXPECT_EQ(store.Load(carl, Visibility::Public), (CloudStore::Items{{"a", text(99)}}));
}

// A save's refusals come in one order, on both stores, however its checks travel: the account's bounds, then the first
// condition that no longer holds, then a fault of a key's own. A condition is of the save's side, it looks at what was
// held before the save, also of a key that the save writes, and nothing of a refused save is written.
TEST_P(BackEndLimits, ASavesBoundsGoBeforeItsConditionsAndTheyBeforeItsKeysFaults) {
    Limits::Settings limits = Limits::Current();
    limits.accountKeys = 2;
    Limits::Set(limits);
    const auto dan = Guest("dan");
    store.Save(dan, Visibility::Private, {{"w", "1"}});
    using Unchanged = CloudStore::Unchanged;
    const std::string keys = "items: an account keeps at most 2 keys";
    const std::string changed = "The key w changed since it was read";
    const std::string empty = "key: must not be empty";
    const struct {
        Visibility visibility;
        CloudStore::Items items;
        std::vector<Unchanged> unchanged;
        std::string refusal;
    } saves[] = {
        {Visibility::Private, {{"x", "1"}, {"y", "1"}}, {{"w", "2"}}, keys},
        {Visibility::Private, {{"", "1"}}, {{"w", "2"}}, changed},
        {Visibility::Private, {{"", "1"}}, {{"w", "1"}}, empty},
        {Visibility::Private, {}, {{"w", "2"}, {""}}, changed},
        {Visibility::Private, {}, {{"w", "1"}, {""}}, empty},
        {Visibility::Private, {{"x", "1"}}, {{"w", "1"}, {"x", "1"}}, "The key x changed since it was read"},
        {Visibility::Public, {{"x", "1"}}, {{"w", "1"}}, changed},
        {Visibility::Private, {{"w", "3"}}, {{"w", "1"}}, ""},
        {Visibility::Private, {{"w", "4"}}, {{"w", "1"}}, changed},
        {Visibility::Public, {{"w", "5"}}, {{"w"}}, ""},
        {Visibility::Private, {}, {{"w", "3"}}, ""},
    };
    for (const auto& [visibility, items, unchanged, refusal] : saves)
        EXPECT_EQ(RefusalOf([&] { store.Save(dan, visibility, items, unchanged); }), refusal)
            << std::size(unchanged) << " conditions, " << std::size(items) << " items";
    EXPECT_EQ(store.Load(dan, Visibility::Private), (CloudStore::Items{{"w", "3"}}));
    EXPECT_EQ(store.Load(dan, Visibility::Public), (CloudStore::Items{{"w", "5"}}));
}
