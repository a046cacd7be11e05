#include "services/backend/cloud_store.h"
#include "services/backend/leaderboard_cache.h"
#include "services/backend/session_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <unistd.h>

using Services::SessionCache;
using namespace std::chrono_literals;

namespace {

/// The stores' steady clock, moved on by the test alone.
std::atomic<SessionCache::Clock::rep> ticks = 0;
SessionCache::Clock::time_point Now() {
    return SessionCache::Clock::time_point(SessionCache::Clock::duration(ticks.load()));
}
void MoveOn(SessionCache::Clock::duration time) {
    ticks += time.count();
}

class SessionCacheTest : public testing::Test {
protected:
    SessionCacheTest() {
        ticks = (1h).count();
        Services::CloudStore::SetSteadyClock(&Now);
        cache.HearNotices([this] { return hearing.load(); });
    }
    ~SessionCacheTest() override { Services::CloudStore::SetSteadyClock(nullptr); }

    std::atomic<bool> hearing = true;
    SessionCache cache;
};

} // namespace

// A binding serves from when its check was sent: half a minute while the notices are heard, a second while they are
// not; only for the player the check found, and never for a device of that player that it did not check.
TEST_F(SessionCacheTest, ABindingServesFromItsChecksSendingForAsLongAsTheNoticesAreHeard) {
    const auto sent = Now();
    cache.Keep("phone", "ann", sent);
    cache.Keep("", "bob", sent); // A token that names no device.
    MoveOn(1ms);
    struct Case {
        bool hearing;
        SessionCache::Clock::duration age;
        bool holds;
    };
    const Case cases[] = {
        {true, 999ms, true}, {true, 29'999ms, true}, {true, 30s, false},
        {false, 0ms, true},  {false, 999ms, true},   {false, 1s, false},
    };
    for (const Case& check : cases) {
        SCOPED_TRACE(testing::Message() << (check.hearing ? "heard, " : "unheard, ") << check.age.count() << " ns");
        hearing = check.hearing;
        EXPECT_EQ(cache.Holds("phone", "ann", sent + check.age), check.holds);
        EXPECT_EQ(cache.Holds("", "bob", sent + check.age), check.holds);
        EXPECT_FALSE(cache.Holds("phone", "bob", sent + check.age));
        EXPECT_FALSE(cache.Holds("tablet", "ann", sent + check.age));
        EXPECT_FALSE(cache.Holds("", "ann", sent + check.age));
    }
    // A newer check that found the device bound to another player tells where it is bound now.
    MoveOn(1ms);
    cache.Keep("phone", "cid", Now());
    EXPECT_FALSE(cache.Holds("phone", "ann", Now()));
    EXPECT_TRUE(cache.Holds("phone", "cid", Now()));
    cache.Keep("phone", "ann", sent);
    EXPECT_TRUE(cache.Holds("phone", "cid", Now()));
}

// A device bound anew drops its binding; a player removed drops its devices' and its own; a loss of notices, or a
// notice of the kind that names nothing this can read, drops all; a leaderboard's notice none. A check sent before a
// drop, whose answer comes after it, keeps nothing, as it may have read what the change replaced.
TEST_F(SessionCacheTest, NoticesDropWhatTheyNameAndNoCheckSentBeforeADropPutsItBack) {
    const auto keepAll = [&] {
        MoveOn(1ms);
        cache.Keep("phone", "ann", Now());
        cache.Keep("tablet", "ann", Now());
        cache.Keep("", "ann", Now());
        cache.Keep("laptop", "bob", Now());
    };
    const auto held = [&] {
        std::string which;
        for (const auto& [device, player] :
             {std::pair{"phone", "ann"}, {"tablet", "ann"}, {"", "ann"}, {"laptop", "bob"}})
            which += cache.Holds(device, player, Now()) ? "1" : "0";
        return which;
    };
    struct Case {
        const char* what;
        std::function<void()> drop;
        const char* left;
    };
    const Case cases[] = {
        {"a device bound anew", [&] { cache.DropDevice("phone"); }, "0111"},
        {"its notice", [&] { cache.Hear(SessionCache::NoticeOfDevice("phone")); }, "0111"},
        {"a player removed", [&] { cache.DropPlayer("ann"); }, "0001"},
        {"its notice", [&] { cache.Hear(SessionCache::NoticeOfPlayer("ann")); }, "0001"},
        {"notices lost", [&] { cache.DropAll(); }, "0000"},
        {"a notice of the kind naming neither", [&] { cache.Hear(R"({"changed":"sessions","players":[]})"); }, "0000"},
        {"a leaderboard's notice",
         [&] { cache.Hear(Services::LeaderboardCache::NoticeOf("board", Services::LeaderboardCache::Part::Top)); },
         "1111"},
    };
    for (const Case& change : cases) {
        SCOPED_TRACE(change.what);
        keepAll();
        const auto sentBefore = Now();
        MoveOn(1ms);
        change.drop();
        EXPECT_EQ(held(), change.left);
        // Answered after the drop: kept only if sent after it.
        cache.Keep("phone", "ann", sentBefore);
        EXPECT_EQ(cache.Holds("phone", "ann", Now()), change.left[0] == '1');
        MoveOn(1ms);
        cache.Keep("phone", "ann", Now());
        EXPECT_TRUE(cache.Holds("phone", "ann", Now()));
    }
}

// A call let in on a kept binding reads no row of its player. Where the account was removed by a process whose drop
// did not reach this one's copies (here one that keeps none, as a notice that has not come yet), a call that needs the
// player's row is refused as a session that no longer holds, not failed as a fault, and the next check reads again.
TEST_F(SessionCacheTest, ACallOnAKeptBindingOfARemovedAccountIsRefusedAsNoLongerSignedIn) {
    const auto folder = std::filesystem::temp_directory_path() / ("session_cache_test_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        Services::CloudStore keeping(folder / "cloud.sqlite");
        Services::CloudStore other(folder / "cloud.sqlite");
        keeping.KeepSessionsIn(std::make_shared<SessionCache>());
        const Services::CloudStore::Caller caller{keeping.SignInAsGuest("device", 0).accessToken};
        keeping.Load(caller, Services::Visibility::Private); // Its check keeps the binding.
        other.DeleteAccount(caller);
        for (const auto& call :
             std::vector<std::function<void()>>{[&] { keeping.Rename(caller, "Ann"); },
                                                [&] { keeping.PlayerName(caller, Services::IfUnnamed::Generate); },
                                                [&] { keeping.Load(caller, Services::Visibility::Private); }}) {
            try {
                call();
                ADD_FAILURE() << "let in";
            } catch (const Services::AuthenticationError& refusal) {
                EXPECT_EQ(refusal.code, Services::ErrorCode::Unauthorized);
            }
        }
    }
    std::filesystem::remove_all(folder);
}
