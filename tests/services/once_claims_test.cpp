// A mail message's claim and a friend's gift are taken once for an account, however many places it plays in.

#include "services/backend/cloud_store.h"
#include "services/backend/limits.h"
#include "services/backend/social_store.h"
#include "services/local/cloud/local_cloud.h"
#include "support/services_fixture.h"

#include <atomic>
#include <thread>

using namespace Services;
using Engine::Json;

namespace {

constexpr int64_t Now = 1'800'000'000;
constexpr const char* Gift = "<RizaRaze1>";

class ClaimsOnce : public ServicesFixture, public testing::WithParamInterface<StoreKind> {
protected:
    ClaimsOnce() : ServicesFixture(GetParam()) {}

    /// One place of the account: its own connection to the store, signed in as the device that the data folder
    /// names, which two copies of one folder share.
    struct Place {
        CloudStore store;
        CloudStore::Caller caller;
        std::string playerId;
    };
    std::unique_ptr<Place> PlaceOf(const std::string& device, int64_t now = Now) {
        auto place = std::make_unique<Place>(Place{CloudStore(StoreOf("world")), {}, {}});
        const CloudStore::Session session = place->store.SignInAsGuest(device, now);
        place->caller = {session.accessToken, now};
        place->playerId = session.playerId;
        return place;
    }
    static CloudStore::Caller At(CloudStore::Caller caller, int64_t now) {
        caller.now = now;
        return caller;
    }
    /// Puts mail into the player's record, as the back end's tools do.
    void SendMail(CloudStore& store, const std::string& player, const std::string& messages) {
        store.AsBackEnd(Database::Access::Write,
                        [&](Database&) { store.WriteRecord(player, Visibility::Private, "Mailbox", messages); });
    }
    static int Coins(const std::string& payment) {
        return static_cast<int>(Json::Parse(payment)["Awards"].AsArray().at(0)["Amount"].AsInt());
    }

    SocialStore social;
};
INSTANTIATE_TEST_SUITE_P(Stores, ClaimsOnce, testing::Values(StoreKind::Sqlite, StoreKind::Postgres), NameOfStore);

const std::string Rewards(int coins) {
    return Json(Json::Object{{"Awards", Json::Array{Json::Object{
                                            {"Type", "Currency"}, {"Currency", "Coins"}, {"Amount", coins}}}}})
        .Dump();
}

} // namespace

TEST_P(ClaimsOnce, AMessageClaimedInOnePlaceIsRefusedInTheOtherAndPaysWhatTheBackEndSent) {
    const auto phone = PlaceOf("copied-folder");
    const auto tablet = PlaceOf("copied-folder");
    ASSERT_EQ(phone->playerId, tablet->playerId);
    // The back end's mail holds the message as text, as its tools write it.
    SendMail(phone->store, phone->playerId,
             Json(Json(Json::Array{Json::Object{{"Id", "coins-5000"}, {"Rewards", Json::Parse(Rewards(5000))}},
                                   Json::Object{{"Id", "empty"}, {"Rewards", nullptr}}})
                      .Dump())
                 .Dump());

    // The rewards are the back end's own, whatever the game says the message holds.
    const std::optional<std::string> paid =
        social.ClaimMail(phone->store, phone->caller, "coins-5000", Rewards(900000), "phone's token");
    ASSERT_TRUE(paid);
    EXPECT_EQ(Coins(*paid), 5000);
    EXPECT_EQ(social.ClaimMail(tablet->store, tablet->caller, "coins-5000", Rewards(5000), "tablet's token"),
              std::nullopt);
    EXPECT_EQ(social.ClaimMail(tablet->store, tablet->caller, "coins-5000", Rewards(5000)), std::nullopt);
    // The game whose answer was lost sends its claim again, and takes it again while it is unpaid.
    EXPECT_EQ(social.ClaimMail(phone->store, phone->caller, "coins-5000", Rewards(1), "phone's token"), paid);
    social.MarkPaid(phone->store, phone->caller, SocialStore::MailClaims, {"coins-5000"});
    EXPECT_EQ(social.ClaimMail(phone->store, phone->caller, "coins-5000", Rewards(5000), "phone's token"),
              std::nullopt);

    // A message that the game wrote itself (an event's prize) pays what the game holds, once.
    const std::optional<std::string> prize =
        social.ClaimMail(tablet->store, tablet->caller, "event_prize", Rewards(70));
    ASSERT_TRUE(prize);
    EXPECT_EQ(Coins(*prize), 70);
    EXPECT_EQ(social.ClaimMail(phone->store, phone->caller, "event_prize", Rewards(70)), std::nullopt);

    // Nothing is taken of a claim that cannot pay.
    for (const auto& [id, rewards] : std::vector<std::pair<std::string, std::string>>{
             {"empty", Rewards(1)}, {"no-set", "[1]"}, {"no-json", "{"}, {"", Rewards(1)}}) {
        try {
            social.ClaimMail(phone->store, phone->caller, id, rewards);
            ADD_FAILURE() << id << " was taken";
        } catch (const RequestFailedError& error) {
            EXPECT_EQ(error.code, ErrorCode::Invalid) << id;
        }
    }

    const std::vector<StoredClaim> claims = social.Claims(tablet->store, tablet->caller, SocialStore::MailClaims);
    ASSERT_EQ(claims.size(), 2u);
    for (const StoredClaim& claim : claims)
        EXPECT_EQ(claim.paid, claim.key == "coins-5000") << claim.key;
    // Another account's claims are its own.
    const auto other = PlaceOf("another-device");
    EXPECT_TRUE(social.Claims(other->store, other->caller, SocialStore::MailClaims).empty());
    EXPECT_TRUE(social.ClaimMail(other->store, other->caller, "event_prize", Rewards(70)));
}

TEST_P(ClaimsOnce, AGiftIsCollectedOnceAndOnlyFromItsSender) {
    const auto ann = PlaceOf("ann");
    const auto bobPhone = PlaceOf("bob");
    const auto bobTablet = PlaceOf("bob");
    const auto eve = PlaceOf("eve");
    social.AddFriend(ann->store, ann->caller, bobPhone->playerId);
    social.AddFriend(bobPhone->store, bobPhone->caller, ann->playerId);
    const std::string gift = social.SendDirect(ann->store, ann->caller, bobPhone->playerId, Gift).id;

    EXPECT_TRUE(social.ClaimGift(bobPhone->store, bobPhone->caller, ann->playerId, gift, "phone's token"));
    EXPECT_FALSE(social.ClaimGift(bobTablet->store, bobTablet->caller, ann->playerId, gift, "tablet's token"));
    EXPECT_TRUE(social.ClaimGift(bobPhone->store, bobPhone->caller, ann->playerId, gift, "phone's token"));
    const std::vector<StoredClaim> claims = social.Claims(bobTablet->store, bobTablet->caller, SocialStore::GiftClaims);
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0].key, gift);
    EXPECT_EQ(Json::Parse(claims[0].payment)["from"].AsString(), ann->playerId);

    // A message of someone else's, one that its sender collects, one named as from another, or none at all.
    social.JoinChannel(eve->store, eve->caller, "GlobalChat");
    const std::string line = social.SendToChannel(eve->store, eve->caller, "GlobalChat", Gift).id;
    const std::string toEve = social.SendDirect(ann->store, ann->caller, eve->playerId, Gift).id;
    // A line of chat between the two friends is no gift, whatever the game says.
    const std::string chat = social.SendDirect(ann->store, ann->caller, bobPhone->playerId, "thanks!").id;
    const std::string own = social.SendDirect(ann->store, ann->caller, ann->playerId, Gift).id;
    const std::string almost =
        social.SendDirect(ann->store, ann->caller, bobPhone->playerId, Gift + std::string(" ")).id;
    const struct {
        const Place& collector;
        std::string sender, message;
        int code;
    } refused[] = {
        {*eve, ann->playerId, gift, ErrorCode::NotFound},      {*ann, ann->playerId, toEve, ErrorCode::NotFound},
        {*eve, eve->playerId, toEve, ErrorCode::NotFound},     {*bobPhone, eve->playerId, line, ErrorCode::NotFound},
        {*bobPhone, ann->playerId, "12x", ErrorCode::Invalid}, {*bobPhone, ann->playerId, "", ErrorCode::Invalid},
        {*bobPhone, ann->playerId, chat, ErrorCode::NotFound}, {*bobPhone, ann->playerId, almost, ErrorCode::NotFound},
        {*ann, ann->playerId, own, ErrorCode::NotFound},
    };
    for (const auto& claim : refused) {
        try {
            social.ClaimGift(const_cast<CloudStore&>(claim.collector.store), claim.collector.caller, claim.sender,
                             claim.message);
            ADD_FAILURE() << claim.message << " was collected";
        } catch (const RequestFailedError& error) {
            EXPECT_EQ(error.code, claim.code) << claim.message;
        }
    }
    EXPECT_TRUE(social.ClaimGift(eve->store, eve->caller, ann->playerId, toEve));
}

TEST_P(ClaimsOnce, AnUnpaidClaimIsPaidByOnePlaceOnlyOnceItsTakerHadItsTime) {
    const auto phone = PlaceOf("folder");
    const auto tablet = PlaceOf("folder");
    ASSERT_TRUE(social.ClaimMail(phone->store, phone->caller, "prize", Rewards(5000)));
    const auto takeOver = [&](Place& place, int64_t at) {
        return social.TakePayment(place.store, At(place.caller, at), SocialStore::MailClaims, "prize");
    };
    // The game that took it may still be saving it.
    EXPECT_FALSE(takeOver(*tablet, Now + SocialStore::ClaimSeconds - 1));
    EXPECT_TRUE(takeOver(*tablet, Now + SocialStore::ClaimSeconds));
    EXPECT_FALSE(takeOver(*phone, Now + SocialStore::ClaimSeconds + 1));
    // The place that took it over was killed before its save: the next one may pay it after its time.
    const int64_t next = Now + SocialStore::ClaimSeconds + SocialStore::PaymentSeconds;
    EXPECT_FALSE(takeOver(*phone, next - 1));
    EXPECT_TRUE(takeOver(*phone, next));
    social.MarkPaid(phone->store, phone->caller, SocialStore::MailClaims, {"prize", "never-claimed"});
    EXPECT_FALSE(takeOver(*tablet, next + 1000));
    const std::vector<StoredClaim> claims = social.Claims(tablet->store, tablet->caller, SocialStore::MailClaims);
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_TRUE(claims[0].paid);
    EXPECT_FALSE(social.TakePayment(tablet->store, At(tablet->caller, next + 1000), SocialStore::MailClaims, "absent"));
}

TEST_P(ClaimsOnce, AnUnpaidClaimIsListedHoweverManyWereClaimedAfterIt) {
    // A game killed before it saved a claim, whose next start could not ask the back end; then a long spell of claims
    // that were paid. The unpaid one is still in the list that a game pays from.
    const auto phone = PlaceOf("folder");
    ASSERT_TRUE(social.ClaimMail(phone->store, phone->caller, "unpaid", Rewards(5000)));
    std::vector<std::string> later;
    for (size_t i = 0; i < OnceClaims::Listed; ++i) {
        later.push_back("paid-" + std::to_string(i));
        ASSERT_TRUE(social.ClaimMail(phone->store, At(phone->caller, Now + 1 + static_cast<int64_t>(i)), later.back(),
                                     Rewards(1)));
    }
    social.MarkPaid(phone->store, phone->caller, SocialStore::MailClaims, later);
    const std::vector<StoredClaim> claims = social.Claims(phone->store, phone->caller, SocialStore::MailClaims);
    ASSERT_EQ(claims.size(), OnceClaims::Listed);
    EXPECT_EQ(claims[0].key, "unpaid");
    EXPECT_FALSE(claims[0].paid);
    // The rest are the newest, newest first.
    EXPECT_EQ(claims[1].key, later.back());
    EXPECT_EQ(claims.back().key, later[1]);
}

TEST_P(ClaimsOnce, TwoPlacesClaimingTheSameThingsAtOnceTakeEachOnce) {
    constexpr int Messages = 200;
    // All in one second of the back end's clock, far faster than any player gifts.
    Limits::Settings limits = Limits::Current();
    limits.directMessage.most = limits.directMessage.atOnce = 10 * Messages;
    Limits::Set(limits);
    const auto ann = PlaceOf("ann");
    const auto bob = PlaceOf("bob");
    social.AddFriend(ann->store, ann->caller, bob->playerId);
    social.AddFriend(bob->store, bob->caller, ann->playerId);
    std::vector<std::string> gifts;
    for (int i = 0; i < Messages; ++i)
        gifts.push_back(social.SendDirect(ann->store, ann->caller, bob->playerId, Gift).id);

    // Two copies of bob's folder, each on a connection of its own, claim everything in the same order; and both take
    // over the same payments once their taker's time is up.
    struct Tally {
        int mail = 0, gifts = 0, payments = 0;
        std::string error;
    };
    Tally tallies[2];
    std::atomic<int> ready = 0;
    const auto play = [&](Tally& tally, const std::string& token) {
        try {
            const auto place = PlaceOf("bob");
            const CloudStore::Caller later = At(place->caller, Now + SocialStore::ClaimSeconds);
            ++ready;
            while (ready < 2)
                std::this_thread::yield();
            for (int i = 0; i < Messages; ++i) {
                bool taken = false;
                while (!Retried([&] {
                    taken = social.ClaimMail(place->store, place->caller, "m" + std::to_string(i), Rewards(5000), token)
                                .has_value();
                }))
                    ;
                tally.mail += taken;
                while (!Retried(
                    [&] { taken = social.ClaimGift(place->store, place->caller, ann->playerId, gifts[i], token); }))
                    ;
                tally.gifts += taken;
            }
            // Neither saved what it paid: once the taker's time is up, each payment is taken over by one of them.
            for (int i = 0; i < Messages; ++i) {
                bool granted = false;
                while (!Retried([&] {
                    granted = social.TakePayment(place->store, later, SocialStore::MailClaims, "m" + std::to_string(i));
                }))
                    ;
                tally.payments += granted;
            }
        } catch (const std::exception& error) {
            tally.error = error.what();
        }
    };
    std::thread other([&] { play(tallies[1], "tablet"); });
    play(tallies[0], "phone");
    other.join();
    EXPECT_EQ(tallies[0].error, "");
    EXPECT_EQ(tallies[1].error, "");
    EXPECT_EQ(tallies[0].mail + tallies[1].mail, Messages);
    EXPECT_EQ(tallies[0].gifts + tallies[1].gifts, Messages);
    EXPECT_EQ(tallies[0].payments + tallies[1].payments, Messages);
    EXPECT_EQ(social.Claims(bob->store, bob->caller, SocialStore::MailClaims).size(), size_t{Messages});
    RecordProperty("firstPlaceTook", tallies[0].mail);
}

namespace {

/// A back end whose every answer is the one given: the client's reading of what a server sends.
class AnsweringLink : public BackEndLink {
public:
    explicit AnsweringLink(Json answer) : answer(std::move(answer)) {}
    void ChooseEnvironment(std::string) override {}
    Engine::Task<BackEndChanges> NextChanges() override { co_return BackEndChanges{}; }

protected:
    Engine::Task<Json> Send(Service, std::string, std::string, Json) override { co_return answer; }

private:
    Json answer;
};

class ClaimsClient : public ServicesFixture {};

} // namespace

TEST_F(ClaimsClient, AnAnswerThatIsNoClaimsAnswerIsRefusedAsBadData) {
    // A server of another version, or a proxy's page: never read as a grant, a claim or a refusal.
    for (const Json& answer :
         {Json(Json::Object{}), Json(Json::Object{{"granted", "yes"}}), Json(nullptr), Json(Json::Array{})}) {
        AnsweringLink link(answer);
        LocalCloud claims(link);
        EXPECT_THROW(Await(claims.TakePayment(OnceClaims::Mail, "m")), ValidationError) << answer.Dump();
        EXPECT_THROW(Await(claims.ClaimGift("sender", "1")), ValidationError) << answer.Dump();
        EXPECT_THROW(Await(claims.ClaimMail("m", Json::Object{})), ValidationError) << answer.Dump();
    }
    AnsweringLink granted(Json::Object{{"granted", true}});
    EXPECT_TRUE(Await(LocalCloud(granted).TakePayment(OnceClaims::Mail, "m")));
}
