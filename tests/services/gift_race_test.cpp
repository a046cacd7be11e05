/*
 * Races two players who send each other gifts through separate connections to one store, then
 * checks the stored history against what each collected. One player runs on a second thread and
 * the other on the test's own, and a shared counter tells each when the other has stopped sending.
 * Sends that do not succeed are repeated, so the history must end with an exact number of gifts
 * from each side. The whole race runs once for each kind of store.
 */
#include "services/backend/cloud_store.h"
#include "services/backend/limits.h"
#include "services/backend/social_store.h"
#include "support/services_fixture.h"

#include <atomic>
#include <set>
#include <thread>

using namespace Services;

namespace {

constexpr int64_t Now = 1'800'000'000;
constexpr const char* Gift = "<RizaRaze1>";

class GiftRace : public ServicesFixture, public testing::WithParamInterface<StoreKind> {
protected:
    GiftRace() : ServicesFixture(GetParam()) {}

    // Members are initialised after the base class, so StoreOf is called on a fixture that already
    // has its store kind.
    CloudStore store{StoreOf("world")};
};
INSTANTIATE_TEST_SUITE_P(Stores, GiftRace, testing::Values(StoreKind::Sqlite, StoreKind::Postgres), NameOfStore);

/// One friend, in a process of its own: sends `count` gifts to the other while it collects the other's newest gift,
/// as the friends row does (a gift is paid when its id differs from the last one collected). Gives the ids collected.
struct Friend {
    // The two differ in kind: the first is the device name to sign in with, the second the player
    // id of the friend.
    std::string device, other;
    int count = 0;
    // Kept as a list, since a set would hide a gift collected twice.
    std::vector<std::string> collected;
    std::string error;

    // Runs one player to the end. An exception is kept as text, because one that escaped a
    // std::thread would end the whole process.
    void Play(const StoreConnector& open, std::atomic<int>& finished) {
        try {
            CloudStore process(open);
            SocialStore social;
            CloudStore::Caller me;
            while (!Retried([&] { me = {process.SignInAsGuest(device, Now).accessToken, Now}; }))
                ;
            std::string lastCollected;
            int sent = 0;
            const auto collect = [&] {
                std::vector<ChatServiceMessage> newest;
                if (!Retried([&] { newest = social.DirectHistory(process, me, other, 2); }))
                    return;
                // Walks from the back, taken as the newest, to the friend's latest message and
                // stops there. With the friend's gift followed by one's own, the own one is
                // skipped and the friend's is collected; if both are one's own, nothing is. Older
                // gifts can therefore be passed over when the friend sends quickly.
                for (auto message = newest.rbegin(); message != newest.rend(); ++message)
                    if (message->senderPlayerId == other) {
                        if (message->text == Gift && message->id != lastCollected) {
                            lastCollected = message->id;
                            collected.push_back(message->id);
                        }
                        break;
                    }
            };
            // Only a successful send counts, so a failed one is tried again and the loop ends
            // after exactly `count` successes.
            while (sent < count) {
                if (Retried([&] { social.SendDirect(process, me, other, Gift); }))
                    ++sent;
                collect();
            }
            // Raised only after the last send. Once the counter reads 2 the friend has sent
            // everything, so the final collect below sees a gift that arrived after the previous
            // look.
            ++finished;
            while (finished < 2)
                collect();
            collect();
        } catch (const std::exception& exception) {
            error = exception.what();
            // A player that fails is counted too, or the friend would wait for it for ever.
            ++finished;
        }
    }
};

} // namespace

TEST_P(GiftRace, TwoFriendsGiftingEachOtherLoseNoGiftAndCollectNoneTwice) {
    constexpr int Races = 1000;
    // All in one second of the back end's clock, far faster than any player gifts.
    Limits::Settings limits = Limits::Current();
    // Gives 100,000 for both settings against 1000 gifts from each player, so the limit does not
    // stop the race. It has to be set before the first send.
    limits.directMessage.most = limits.directMessage.atOnce = 100 * Races;
    Limits::Set(limits);
    SocialStore social;
    const CloudStore::Caller ann{store.SignInAsGuest("ann", Now).accessToken, Now};
    const CloudStore::Caller bob{store.SignInAsGuest("bob", Now).accessToken, Now};
    const std::string annId = store.SignInAsGuest("ann", Now).playerId;
    const std::string bobId = store.SignInAsGuest("bob", Now).playerId;
    social.AddFriend(store, ann, bobId);
    social.AddFriend(store, bob, annId);

    // Two connections to one file, as two processes have.
    Friend annPlays{.device = "ann", .other = bobId, .count = Races};
    Friend bobPlays{.device = "bob", .other = annId, .count = Races};
    std::atomic<int> finished = 0;
    std::thread annThread([&] { annPlays.Play(StoreOf("world"), finished); });
    bobPlays.Play(StoreOf("world"), finished);
    // Ann's results are plain fields written by her thread, so they may be read only after this
    // join.
    annThread.join();
    EXPECT_EQ(annPlays.error, "");
    EXPECT_EQ(bobPlays.error, "");

    // Every gift is stored once, and none was collected twice.
    const auto history = social.DirectHistory(store, ann, bobId, 4 * Races);
    std::set<std::string> ids;
    int fromAnn = 0, fromBob = 0;
    for (const ChatServiceMessage& message : history) {
        EXPECT_TRUE(ids.insert(message.id).second) << message.id;
        EXPECT_EQ(message.text, Gift);
        (message.senderPlayerId == annId ? fromAnn : fromBob) += 1;
    }
    // The history was asked for up to 4000 messages where 2000 are expected, so a gift stored
    // twice would push a count above 1000 instead of being cut off.
    EXPECT_EQ(fromAnn, Races);
    EXPECT_EQ(fromBob, Races);
    for (const Friend* player : {&annPlays, &bobPlays}) {
        const std::set<std::string> unique(player->collected.begin(), player->collected.end());
        EXPECT_EQ(unique.size(), player->collected.size());
        // One is the most that can be demanded, since how many gifts are passed over depends on
        // timing; the counts recorded below are for the report only.
        EXPECT_GE(player->collected.size(), 1u);
        for (const std::string& id : player->collected)
            EXPECT_TRUE(ids.contains(id)) << id;
    }
    RecordProperty("annCollected", static_cast<int>(annPlays.collected.size()));
    RecordProperty("bobCollected", static_cast<int>(bobPlays.collected.size()));
}
