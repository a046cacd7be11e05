#include "engine/data/json.h"
#include "server/postgres/retries.h"
#include "services/backend/attack_functions.h"
#include "services/backend/cloud_store.h"
#include "services/backend/limits.h"
#include "services/backend/stand_ins.h"
#include "support/services_fixture.h"

#include <atomic>
#include <latch>
#include <map>
#include <numeric>
#include <set>
#include <thread>

using namespace Services;
using Engine::Json;
using enum Visibility;

namespace {

constexpr int64_t Now = 1'800'000'000;

class AttackBackEnd : public ServicesFixture, public testing::WithParamInterface<StoreKind> {
protected:
    AttackBackEnd() : ServicesFixture(GetParam()) { AddAttackFunctions(); }

    CloudStore::Caller Guest(const std::string& device, CloudStore& on) {
        return {on.SignInAsGuest(device, Now).accessToken, Now};
    }
    CloudStore::Caller Guest(const std::string& device) { return Guest(device, store); }
    std::string IdOf(const std::string& device) { return store.SignInAsGuest(device, Now).playerId; }
    Json Call(const CloudStore::Caller& caller, const std::string& name, const Json& parameters) {
        return Json::Parse(store.CallFunction(caller, name, parameters));
    }
    int CodeOf(const std::function<void()>& call) {
        try {
            call();
        } catch (const RequestFailedError& error) {
            return error.code;
        }
        return 0;
    }
    /// A player who saved their public record `savedAgo` seconds ago and was last seen `seenAgo` seconds ago, with
    /// Moves enough for the highest bet. The account is named by `name` up to its "#".
    std::string Player(const std::string& device, const std::string& name, int shields, int64_t savedAgo = 0,
                       int64_t seenAgo = 3600) {
        const auto caller = Guest(device);
        store.Rename(caller, name.substr(0, name.find('#')));
        const Json wallet =
            Json::Object{{"Deposits", Json::Array{Json::Object{{"Type", "Shields"}, {"Amount", shields}},
                                                  Json::Object{{"Type", "Coins"}, {"Amount", 5}},
                                                  Json::Object{{"Type", "Moves"}, {"Amount", 1000}}}}};
        store.Save(caller, Public,
                   {{"playerName", Json(name).Dump()},
                    {"playerXP", "120"},
                    {"latestCasino", "\"Vegas\""},
                    {"status", "\"Silver\""},
                    {"profileImageUrl", "\"\""},
                    {"avatarFilename", "\"fox\""},
                    {"CloudWallet", Json(wallet.Dump()).Dump()},
                    {"LastSaveTimestamp", Json(std::to_string(Now - savedAgo)).Dump()},
                    {"ftue-first-casino-completed", "true"}});
        store.Save(caller, Private, {{"secret", "\"private\""}});
        const std::string id = IdOf(device);
        store.AsBackEnd(Database::Access::Write, [&](Database& database) {
            database.Execute("UPDATE players SET last_seen = ? WHERE id = ?", {Now - seenAgo, id});
        });
        return id;
    }
    /// The ticket that the game asks for as it opens a raid or a heist.
    Json Ticket(const CloudStore::Caller& caller, const std::string& feature, int64_t bet = 1) {
        return Call(caller, "SocialAttackTicket", Json::Object{{"featureType", feature}, {"betMultiplier", bet}});
    }
    /// An attack at the end of a round opened at the highest bet.
    Json Attack(const CloudStore::Caller& caller, const std::string& target, int64_t coins,
                const std::string& feature = "VaultHeist", bool shield = false) {
        Ticket(caller, feature, 100);
        return Unticketed(caller, target, coins, feature, shield);
    }
    Json Unticketed(const CloudStore::Caller& caller, const std::string& target, int64_t coins,
                    const std::string& feature = "VaultHeist", bool shield = false) {
        return Call(
            caller, "SocialAttackPlayer",
            Json::Object{
                {"targetId", target}, {"featureType", feature}, {"shieldUsed", shield}, {"coinsStolen", coins}});
    }
    /// The records of the key as its owner reads them, and the value read.
    static std::pair<Json::Array, std::optional<Json>> InboxOf(CloudStore& on, const CloudStore::Caller& owner) {
        for (const auto& [key, text] : on.Load(owner, Private))
            if (key == AttackFunctions::InboxKey) {
                const Json value = Json::Parse(text);
                return {Json::Parse(value.AsString()).AsArray(), value};
            }
        return {{}, std::nullopt};
    }

    CloudStore store{StoreOf("world")};
};
INSTANTIATE_TEST_SUITE_P(Stores, AttackBackEnd, testing::Values(StoreKind::Sqlite, StoreKind::Postgres), NameOfStore);

} // namespace

TEST_P(AttackBackEnd, AnAttackAppendsOneRecordFromTheAttackersPublicRecord) {
    const std::string ann = Player("ann", "Ann#12", 0);
    const std::string bob = Player("bob", "Bob#3", 2);
    const std::string annName = store.PlayerName(Guest("ann"), IfUnnamed::LeaveEmpty);

    EXPECT_EQ(Attack(Guest("ann"), bob, 300000, "RaidMinigame"),
              Json::Parse(R"({"ok":true,"newCount":1,"coinsStolen":300000})"));
    // A shield broken steals nothing, whatever was asked.
    EXPECT_EQ(Attack(Guest("ann"), bob, 5000, "VaultHeist", true)["coinsStolen"].AsInt(), 0);

    const auto [records, value] = InboxOf(store, Guest("bob"));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0],
              Json::Parse(R"({"attackerId":")" + ann + R"(","attackerName":")" + annName + R"(","timestamp":)" +
                          std::to_string(Now) + R"(,"coinsStolen":300000,"featureType":"CasinoCashOut",)" +
                          R"("shieldUsed":false,"attackerSnapshot":{"playerName":")" + annName + R"(",)" +
                          R"("profileImageUrl":"","avatarFilename":"fox","playerXP":120,)" +
                          R"("latestCasino":"Vegas","status":"Silver"}})"));
    EXPECT_EQ(records[1]["shieldUsed"], Json(true));
    EXPECT_EQ(records[1]["featureType"], Json("VaultHeist"));
    EXPECT_TRUE(InboxOf(store, Guest("ann")).first.empty());
}

TEST_P(AttackBackEnd, AnAttackerIsNamedByTheirCheckedAccountNameWhateverTheirPublicRecordSays) {
    const std::string bob = Player("bob", "Bob", 0);
    Player("ann", "Ann", 0);
    const auto ann = Guest("ann");
    const std::string checked = store.PlayerName(ann, IfUnnamed::LeaveEmpty);
    ASSERT_TRUE(checked.starts_with("Ann#"));
    for (const std::string& claimed : {std::string(250, 'W'), std::string("Other#1001"), std::string("A\nB\x01")}) {
        store.Save(ann, Public, {{"playerName", Json(claimed).Dump()}});
        Attack(ann, bob, 10, "RaidMinigame");
    }
    // One who chose no name is named by nobody.
    const auto nameless = Guest("nameless");
    Attack(nameless, bob, 10, "RaidMinigame");
    const auto [records, value] = InboxOf(store, Guest("bob"));
    ASSERT_EQ(records.size(), 4u);
    for (size_t index = 0; index < records.size(); ++index) {
        const std::string expected = index < 3 ? checked : "";
        EXPECT_EQ(records[index]["attackerName"], Json(expected)) << index;
        EXPECT_EQ(records[index]["attackerSnapshot"]["playerName"], Json(expected)) << index;
    }
}

TEST_P(AttackBackEnd, RefusesWhatIsNoAttack) {
    AttackFunctions::SetMaxCoinsStolen(20'000'000);
    EXPECT_EQ(AttackFunctions::MaxCoinsStolen(), 20'000'000);
    AddAttackFunctions(); // The back end's content sets the cap.
    EXPECT_EQ(AttackFunctions::MaxCoinsStolen(), 15'000'000);
    AttackFunctions::SetMaxCoinsStolen(1); // Never below the least cap.
    const std::string bob = Player("bob", "Bob", 1);
    Player("ann", "Ann", 0);
    const auto ann = Guest("ann");
    const int64_t cap = AttackFunctions::MaxCoinsStolen();
    EXPECT_EQ(cap, 15'000'000);
    const struct {
        Json parameters;
        int code;
    } cases[] = {
        {Json::Object{{"targetId", "nobody"}, {"featureType", "VaultHeist"}}, ErrorCode::NotFound},
        {Json::Object{{"targetId", IdOf("ann")}, {"featureType", "VaultHeist"}}, ErrorCode::Invalid},
        {Json::Object{{"featureType", "VaultHeist"}}, ErrorCode::Invalid},
        {Json::Object{{"targetId", bob}, {"featureType", "Plinko"}}, ErrorCode::Invalid},
        {Json::Object{{"targetId", bob}, {"featureType", "VaultHeist"}, {"coinsStolen", -1}}, ErrorCode::Invalid},
        {Json::Object{{"targetId", bob}, {"featureType", "VaultHeist"}, {"coinsStolen", cap + 1}}, ErrorCode::Invalid},
        {Json::Object{{"targetId", "' OR 1=1 --"}, {"featureType", "VaultHeist"}}, ErrorCode::NotFound},
    };
    for (const auto& [parameters, code] : cases)
        EXPECT_EQ(CodeOf([&] { Call(ann, "SocialAttackPlayer", parameters); }), code) << parameters.Dump();
    EXPECT_TRUE(InboxOf(store, Guest("bob")).first.empty());

    // Bob has one shield: the first attack may break it, the second finds none left until he acknowledges.
    EXPECT_EQ(Attack(ann, bob, cap, "VaultHeist", true)["newCount"].AsInt(), 1);
    EXPECT_EQ(CodeOf([&] { Attack(ann, bob, 10, "VaultHeist", true); }), ErrorCode::Invalid);
}

TEST_P(AttackBackEnd, AnAttackSpendsTheTicketOfItsRoundAndTakesAtMostWhatThatRoundCould) {
    // Each round's most, here, and not the hour's most that one player may lose, which its own test shows.
    AttackFunctions::TicketRules rules = AttackFunctions::CurrentTicketRules();
    rules.lossPerHour = 1LL << 40;
    AttackFunctions::SetTicketRules(rules);
    const std::string rich = Player("rich", "Rich", 0);
    Player("mallory", "Mallory", 0);
    const auto mallory = Guest("mallory");
    const auto taken = [&] {
        int64_t coins = 0;
        for (const Json& record : InboxOf(store, Guest("rich")).first)
            coins += record["coinsStolen"].AsInt();
        return coins;
    };

    // The drain: a claim of 40,000,000 is past any round's; three calls claiming 40,000,000 between them, with no
    // round behind them, take nothing.
    Ticket(mallory, "RaidMinigame", 100);
    EXPECT_EQ(CodeOf([&] { Unticketed(mallory, rich, 40'000'000, "RaidMinigame"); }), ErrorCode::Invalid);
    Unticketed(mallory, rich, 0, "RaidMinigame");
    for (const int64_t claim : {15'000'000, 15'000'000, 10'000'000})
        EXPECT_EQ(CodeOf([&] { Unticketed(mallory, rich, claim, "RaidMinigame"); }), ErrorCode::Forbidden);
    EXPECT_EQ(taken(), 0);
    // Behind three raids at the highest bet, each takes at most a tenth of the bankroll times the bet.
    for (const int64_t claim : {15'000'000, 15'000'000, 10'000'000}) {
        EXPECT_EQ(Ticket(mallory, "RaidMinigame", 100)["coinsMost"].AsInt(), 1'500'000);
        EXPECT_EQ(Unticketed(mallory, rich, claim, "RaidMinigame")["coinsStolen"].AsInt(), 1'500'000);
        // A ticket pays one attack.
        EXPECT_EQ(CodeOf([&] { Unticketed(mallory, rich, claim, "RaidMinigame"); }), ErrorCode::Forbidden);
    }
    EXPECT_EQ(taken(), 4'500'000);

    // What honest rounds take goes through whole: a raid at bet 3 on the start's bankroll of 100,000 takes 30,000, a
    // first heist's tutorial bag of 100,000 takes 10,000, a heist that breaks a shield takes nothing. A bet above the
    // highest counts as the highest; a heist's ticket does not pay a raid, nor a raid's a heist.
    const struct {
        std::string ticket;
        int64_t bet;
        std::string attack;
        int64_t claim;
        int64_t stolen; ///< -1: refused.
    } rounds[] = {
        {"RaidMinigame", 3, "RaidMinigame", 30'000, 30'000},
        {"RaidMinigame", 3, "RaidMinigame", 100'000, 45'000},
        {"RaidMinigame", 1000, "CasinoCashOut", 1 << 30, -1},
        {"RaidMinigame", 1000, "RaidMinigame", 2'000'000, 1'500'000},
        {"VaultHeist", 1, "VaultHeist", 10'000, 10'000},
        {"VaultHeist", 100, "VaultHeist", 1'000'000, 15'000},
        {"VaultHeist", 1, "RaidMinigame", 10'000, -1},
        {"RaidMinigame", 1, "VaultHeist", 10'000, -1},
        {"RaidMinigame", 100, "CasinoCashOut", 2'000'000, 1'500'000},
    };
    for (const auto& [ticket, bet, attack, claim, stolen] : rounds) {
        Ticket(mallory, ticket, bet);
        const int64_t before = taken();
        if (stolen < 0) {
            EXPECT_NE(CodeOf([&] { Unticketed(mallory, rich, claim, attack); }), 0) << ticket << " " << attack;
            // The unspent ticket goes with the next round of its own minigame.
            Unticketed(mallory, rich, 0, ticket);
        } else
            EXPECT_EQ(Unticketed(mallory, rich, claim, attack)["coinsStolen"].AsInt(), stolen) << ticket << claim;
        EXPECT_EQ(taken() - before, std::max<int64_t>(0, stolen));
    }
    // A heist on a target with a shield left breaks it and takes nothing, also when the attacker claims it broke
    // none: the record says it broke one. A raid passes shields by. Once the shields are spent, a heist takes its
    // coins.
    const std::string shielded = Player("shielded", "Shielded", 2);
    const auto inboxOf = [&](const std::string& device) {
        int64_t coins = 0, shields = 0;
        for (const Json& record : InboxOf(store, Guest(device)).first) {
            coins += record["coinsStolen"].AsInt();
            shields += record["shieldUsed"].AsBool() ? 1 : 0;
        }
        return std::pair{coins, shields};
    };
    Ticket(mallory, "VaultHeist");
    EXPECT_EQ(Unticketed(mallory, shielded, 15'000, "VaultHeist")["coinsStolen"].AsInt(), 0);
    EXPECT_EQ(inboxOf("shielded"), (std::pair<int64_t, int64_t>(0, 1)));
    EXPECT_EQ(Attack(mallory, shielded, 100'000, "RaidMinigame")["coinsStolen"].AsInt(), 100'000);
    Ticket(mallory, "VaultHeist");
    EXPECT_EQ(Unticketed(mallory, shielded, 15'000, "VaultHeist", true)["coinsStolen"].AsInt(), 0);
    EXPECT_EQ(CodeOf([&] { Attack(mallory, shielded, 15'000, "VaultHeist", true); }), ErrorCode::Invalid);
    EXPECT_EQ(Attack(mallory, shielded, 15'000, "VaultHeist")["coinsStolen"].AsInt(), 15'000);
    EXPECT_EQ(inboxOf("shielded"), (std::pair<int64_t, int64_t>(115'000, 2)));
}

// A game killed after its report and before the save that forgets its round reports the round again at its next start:
// the report names its ticket, which is spent once, whatever other tickets wait unspent.
TEST_P(AttackBackEnd, AReportOfItsOwnTicketIsSpentOnceAndARepeatTakesNothingAgain) {
    const std::string rich = Player("rich", "Rich", 0);
    Player("mallory", "Mallory", 0);
    const auto mallory = Guest("mallory");
    const auto at = [&](int64_t seconds) {
        return CloudStore::Caller{store.SignInAsGuest("mallory", Now + seconds).accessToken, Now + seconds};
    };
    const auto report = [&](const CloudStore::Caller& caller, const Json& ticket, const std::string& feature) {
        return Call(
            caller, "SocialAttackPlayer",
            Json::Object{{"targetId", rich}, {"featureType", feature}, {"coinsStolen", 100'000}, {"ticket", ticket}});
    };
    const auto attacks = [&] { return InboxOf(store, Guest("rich")).first.size(); };

    // A round against a made-up opponent leaves its ticket unspent; the next is played against Rich.
    const int64_t unspent = Ticket(mallory, "RaidMinigame", 100)["ticket"].AsInt();
    const int64_t round = Ticket(mallory, "RaidMinigame", 100)["ticket"].AsInt();
    EXPECT_GT(round, unspent);
    EXPECT_EQ(report(mallory, round, "RaidMinigame")["coinsStolen"].AsInt(), 100'000);
    for (int again = 0; again < 2; ++again) {
        const Json repeated = report(mallory, round, "RaidMinigame");
        EXPECT_TRUE(repeated["ok"].AsBool());
        EXPECT_TRUE(repeated["alreadyReported"].AsBool());
        EXPECT_EQ(repeated["coinsStolen"].AsInt(), 0);
    }
    EXPECT_EQ(attacks(), 1u);
    // A game from before the serials spends the newest unspent ticket, as ever: the one left.
    EXPECT_EQ(Unticketed(mallory, rich, 100'000, "RaidMinigame")["coinsStolen"].AsInt(), 100'000);
    EXPECT_EQ(CodeOf([&] { Unticketed(mallory, rich, 100'000, "RaidMinigame"); }), ErrorCode::Forbidden);
    EXPECT_EQ(attacks(), 2u);

    // No ticket of that number, another minigame's, one past its time, or a serial that is none: refused.
    const int64_t heist = Ticket(mallory, "VaultHeist")["ticket"].AsInt();
    EXPECT_EQ(CodeOf([&] { report(mallory, heist, "RaidMinigame"); }), ErrorCode::Forbidden);
    EXPECT_EQ(CodeOf([&] { report(mallory, heist + 100, "VaultHeist"); }), ErrorCode::Forbidden);
    EXPECT_EQ(CodeOf([&] { report(at(3600), heist, "VaultHeist"); }), ErrorCode::Forbidden);
    for (const Json& none : {Json("first"), Json(0), Json(-3), Json(true)})
        EXPECT_EQ(CodeOf([&] { report(mallory, none, "VaultHeist"); }), ErrorCode::Invalid) << none.Dump();
    EXPECT_EQ(attacks(), 2u);

    // Hours later every old ticket is gone, but a serial is never handed out again: the old round's report still
    // takes nothing.
    const int64_t next = Ticket(at(3 * 3600), "RaidMinigame", 100)["ticket"].AsInt();
    EXPECT_GT(next, heist);
    EXPECT_NE(CodeOf([&] { report(at(3 * 3600), round, "RaidMinigame"); }), 0);
    EXPECT_EQ(report(at(3 * 3600), next, "RaidMinigame")["coinsStolen"].AsInt(), 100'000);
    EXPECT_EQ(attacks(), 3u);
}

// An attack's checks, reads and ticket go to the store together: its refusals still come in the rules' order, and a
// refused attack leaves its ticket unspent and the caller's count of attacks as it was.
TEST_P(AttackBackEnd, ARefusedAttackSpendsNothingAndItsRefusalsKeepTheirOrder) {
    Limits::Settings limits = Limits::Current();
    limits.attack = {.most = 2, .seconds = 3600, .atOnce = 2};
    Limits::Set(limits);
    const struct Restore {
        ~Restore() { Limits::Load(); }
    } restore;
    const std::string bob = Player("bob", "Bob", 0);
    Player("ann", "Ann", 0);
    const auto ann = Guest("ann");
    const auto report = [&](const std::string& target, int64_t serial, bool shield = false) {
        return Call(ann, "SocialAttackPlayer",
                    Json::Object{{"targetId", target},
                                 {"featureType", "RaidMinigame"},
                                 {"shieldUsed", shield},
                                 {"coinsStolen", 1000},
                                 {"ticket", serial}});
    };
    const auto inbox = [&](const std::optional<std::string>& stored) {
        store.AsBackEnd(Database::Access::Write, [&](Database& database) {
            database.Execute("DELETE FROM records WHERE player = ? AND is_public = 0 AND key = 'incomingAttacks'",
                             {bob});
            if (stored)
                database.Execute("INSERT INTO records VALUES (?, 0, 'incomingAttacks', ?)", {bob, *stored});
        });
    };

    // Bob has no shield to use, then an inbox that holds no list: each refusal leaves the round's ticket to pay.
    const int64_t first = Ticket(ann, "RaidMinigame", 100)["ticket"].AsInt();
    EXPECT_EQ(CodeOf([&] { report(bob, first, true); }), ErrorCode::Invalid);
    inbox(Json(std::string("{}")).Dump());
    EXPECT_THROW(report(bob, first), ServiceError);
    inbox(std::nullopt);
    EXPECT_EQ(report(bob, first)["coinsStolen"].AsInt(), 1000);
    EXPECT_EQ(report(bob, Ticket(ann, "RaidMinigame", 100)["ticket"].AsInt())["coinsStolen"].AsInt(), 1000);

    // Those two were the hour's attacks: a target that is no player is refused as such before the count, and Bob's
    // inbox holds the two.
    const int64_t third = Ticket(ann, "RaidMinigame", 100)["ticket"].AsInt();
    EXPECT_EQ(CodeOf([&] { report("nobody", third); }), ErrorCode::NotFound);
    EXPECT_EQ(CodeOf([&] { report(bob, third); }), ErrorCode::TooManyRequests);
    EXPECT_EQ(InboxOf(store, Guest("bob")).first.size(), 2u);
}

// A report sent again, after an answer the game lost or a kill, takes nothing at all: not even one of the attacks that
// the attacker may make in a minute, so that the rounds after it are let through as ever. An attack refused as one too
// many leaves its ticket unspent.
TEST_P(AttackBackEnd, ARepeatedReportTakesNoneOfTheAttackersAttacks) {
    Limits::Settings limits = Limits::Current();
    limits.attack = {.most = 3, .seconds = 60, .atOnce = 2}; // Two at once, and one more a minute.
    Limits::Set(limits);
    const struct Restore {
        ~Restore() { Limits::Load(); }
    } restore;
    const std::string rich = Player("rich", "Rich", 0);
    Player("mallory", "Mallory", 0);
    const auto mallory = Guest("mallory");
    const auto report = [&](int64_t ticket) {
        return Call(
            mallory, "SocialAttackPlayer",
            Json::Object{
                {"targetId", rich}, {"featureType", "RaidMinigame"}, {"coinsStolen", 100'000}, {"ticket", ticket}});
    };

    const int64_t first = Ticket(mallory, "RaidMinigame", 100)["ticket"].AsInt();
    EXPECT_EQ(report(first)["coinsStolen"].AsInt(), 100'000);
    for (int again = 0; again < 3; ++again)
        EXPECT_TRUE(report(first)["alreadyReported"].AsBool());
    const int64_t second = Ticket(mallory, "RaidMinigame", 100)["ticket"].AsInt();
    EXPECT_EQ(report(second)["coinsStolen"].AsInt(), 100'000);

    // The two attacks took the two at once: a third is refused, and its ticket waits for its report a minute later. An
    // empty allowance refuses a report sent again too, which takes nothing either.
    const int64_t third = Ticket(mallory, "RaidMinigame", 100)["ticket"].AsInt();
    EXPECT_EQ(CodeOf([&] { report(third); }), ErrorCode::TooManyRequests);
    EXPECT_EQ(CodeOf([&] { report(second); }), ErrorCode::TooManyRequests);
    const auto later = CloudStore::Caller{store.SignInAsGuest("mallory", Now + 60).accessToken, Now + 60};
    EXPECT_EQ(Call(later, "SocialAttackPlayer",
                   Json::Object{{"targetId", rich},
                                {"featureType", "RaidMinigame"},
                                {"coinsStolen", 100'000},
                                {"ticket", third}})["coinsStolen"]
                  .AsInt(),
              100'000);
    EXPECT_EQ(InboxOf(store, Guest("rich")).first.size(), 3u);
}

TEST_P(AttackBackEnd, ATicketsBetIsWhatTheAttackersOwnSavedMovesAllow) {
    Player("rich", "Rich", 0);
    const auto guest = Guest("guest");
    // A wallet as the game saves it: the JSON text of its deposits.
    const auto save = [&](Visibility visibility, int64_t moves) {
        const Json wallet = Json::Object{{"Deposits", Json::Array{Json::Object{{"Type", "Coins"}, {"Amount", 1000}},
                                                                  Json::Object{{"Type", "Moves"}, {"Amount", moves}}}}};
        store.Save(guest, visibility, {{"CloudWallet", Json(wallet.Dump()).Dump()}});
    };
    const auto raidMost = [&](int64_t asked) { return Ticket(guest, "RaidMinigame", asked)["coinsMost"].AsInt(); };

    // No saved wallet allows the least bet: a tenth of 150,000.
    EXPECT_EQ(raidMost(100), 15'000);
    // Whatever is asked, the bet is at most what the Moves allowed before the round's own spin: 60 Moves allow 5 (a
    // level-1 guest's 60 Moves and 1,000 coins once had the highest bet's 1,500,000).
    const struct {
        int64_t moves;
        int64_t asked;
        int64_t bet;
    } cases[] = {{0, 100, 1},    {19, 100, 2},    {17, 2, 1},       {60, 100, 5},   {55, 100, 5}, {60, 3, 3},
                 {899, 100, 50}, {900, 100, 100}, {1000, 100, 100}, {1000, 20, 20}, {-5, 100, 1}, {1 << 30, 100, 100}};
    for (const auto& [moves, asked, bet] : cases) {
        save(Private, moves);
        EXPECT_EQ(raidMost(asked), 15'000 * bet) << moves << " Moves, bet " << asked;
    }
    // The private wallet is the player's own; the public one counts only where there is none.
    save(Public, 5000);
    save(Private, 60);
    EXPECT_EQ(raidMost(100), 75'000);
    store.Delete(guest, Private, "CloudWallet");
    EXPECT_EQ(raidMost(100), 1'500'000);
    // A heist's most does not hang on the bet.
    EXPECT_EQ(Ticket(guest, "VaultHeist", 100)["coinsMost"].AsInt(), 15'000);
}

TEST_P(AttackBackEnd, NoPlayerLosesMoreInAnHourThanItsMostHoweverManyAccountsAttack) {
    const std::string rich = Player("rich", "Rich", 0);
    const std::string other = Player("other", "Other", 0);
    const auto taken = [&](const std::string& device) {
        int64_t coins = 0;
        for (const Json& record : InboxOf(store, Guest(device)).first)
            coins += record["coinsStolen"].AsInt();
        return std::pair{coins, InboxOf(store, Guest(device)).first.size()};
    };
    // Twenty new accounts, each with a wallet of the highest bet's Moves, a ticket at that bet and a claim of
    // 15,000,000: the first two take the round's most, 1,500,000 each; the rest are recorded and take nothing.
    int64_t replied = 0;
    for (int account = 0; account < 20; ++account) {
        const std::string device = "new-" + std::to_string(account);
        Player(device, "New", 0);
        EXPECT_EQ(Ticket(Guest(device), "RaidMinigame", 100)["coinsMost"].AsInt(), 1'500'000);
        replied += Unticketed(Guest(device), rich, 15'000'000, "RaidMinigame")["coinsStolen"].AsInt();
    }
    EXPECT_EQ(replied, 3'000'000);
    EXPECT_EQ(taken("rich"), (std::pair<int64_t, size_t>(3'000'000, 20)));

    // An honest raid at its real bet on another player pays as before: 60 Moves, bet 5, a claim within its round.
    const auto honest = Guest("honest");
    const Json wallet = Json::Object{{"Deposits", Json::Array{Json::Object{{"Type", "Moves"}, {"Amount", 60}}}}};
    store.Save(honest, Private, {{"CloudWallet", Json(wallet.Dump()).Dump()}});
    Ticket(honest, "RaidMinigame", 5);
    EXPECT_EQ(Unticketed(honest, other, 42'000, "RaidMinigame")["coinsStolen"].AsInt(), 42'000);

    // The hour counts from each loss: an hour after the first two, the most is there again.
    const auto later = [&](const std::string& device, int64_t seconds) {
        return CloudStore::Caller{store.SignInAsGuest(device, Now + seconds).accessToken, Now + seconds};
    };
    Ticket(later("new-0", 3599), "RaidMinigame", 100);
    EXPECT_EQ(Unticketed(later("new-0", 3599), rich, 100'000, "RaidMinigame")["coinsStolen"].AsInt(), 0);
    Ticket(later("new-1", 3600), "RaidMinigame", 100);
    EXPECT_EQ(Unticketed(later("new-1", 3600), rich, 100'000, "RaidMinigame")["coinsStolen"].AsInt(), 100'000);
}

TEST_P(AttackBackEnd, AttacksAtOnceTakeNoMoreThanTheHourAndSpendEachTicketOnce) {
    const std::string rich = Player("rich", "Rich", 0);
    const std::string other = Player("other", "Other", 0);
    // Each attacker on a connection of its own, as on the servers' pools; all start together, and each call that
    // meets another's writes runs again, as the servers run it.
    const auto atOnce = [&](const std::vector<std::string>& devices, const std::string& target) {
        std::vector<int64_t> stolen(devices.size(), -1);
        std::vector<std::string> errors(devices.size());
        std::latch start(std::ssize(devices));
        std::vector<std::thread> attackers;
        for (size_t index = 0; index < devices.size(); ++index)
            attackers.emplace_back([&, index] {
                try {
                    CloudStore process(StoreOf("world"));
                    std::optional<CloudStore::Caller> caller;
                    while (!Retried([&] { caller = Guest(devices[index], process); }))
                        ;
                    start.arrive_and_wait();
                    const Json attack{Json::Object{
                        {"targetId", target}, {"featureType", "RaidMinigame"}, {"coinsStolen", 15'000'000}}};
                    while (!Retried([&] {
                        stolen[index] =
                            Json::Parse(process.CallFunction(*caller, "SocialAttackPlayer", attack))["coinsStolen"]
                                .AsInt();
                    }))
                        ;
                } catch (const RequestFailedError& error) {
                    errors[index] = std::to_string(error.code);
                } catch (const std::exception& error) {
                    errors[index] = error.what();
                }
            });
        for (std::thread& attacker : attackers)
            attacker.join();
        return std::pair{stolen, errors};
    };

    // The first attack makes the back end's tables of attacks, which takes a lock of its own: here one before the
    // race, as in a world that runs.
    Player("first", "First", 0);
    Attack(Guest("first"), Player("third", "Third", 0), 10, "RaidMinigame");

    // Twenty accounts, each behind a raid at the highest bet, claim 15,000,000 of one player at once: two rounds'
    // most goes through between them, and every attack is recorded.
    std::vector<std::string> devices;
    for (int account = 0; account < 20; ++account) {
        devices.push_back("new-" + std::to_string(account));
        Player(devices.back(), "New", 0);
        Ticket(Guest(devices.back()), "RaidMinigame", 100);
    }
    const auto [stolen, errors] = atOnce(devices, rich);
    EXPECT_EQ(errors, std::vector<std::string>(devices.size()));
    EXPECT_EQ(std::accumulate(stolen.begin(), stolen.end(), int64_t{0}), 3'000'000);
    const auto [records, read] = InboxOf(store, Guest("rich"));
    EXPECT_EQ(records.size(), devices.size());
    int64_t recorded = 0;
    for (const Json& record : records)
        recorded += record["coinsStolen"].AsInt();
    EXPECT_EQ(recorded, 3'000'000);

    // One ticket sent eight times at once pays one attack; the others find it spent.
    Ticket(Guest("new-0"), "RaidMinigame", 100);
    const auto [once, refused] = atOnce(std::vector<std::string>(8, "new-0"), other);
    EXPECT_EQ(std::ranges::count(once, 1'500'000), 1);
    EXPECT_EQ(std::ranges::count(refused, std::to_string(ErrorCode::Forbidden)), 7);
    EXPECT_EQ(InboxOf(store, Guest("other")).first.size(), 1u);
}

TEST_P(AttackBackEnd, TicketsComeAtMostAsFastAsPlayAndKeepForTheirTime) {
    Player("ann", "Ann", 0);
    const std::string bob = Player("bob", "Bob", 0);
    AttackFunctions::TicketRules rules = AttackFunctions::CurrentTicketRules();
    rules.ticketsPerHour = 3;
    rules.ticketSeconds = 600;
    AttackFunctions::SetTicketRules(rules);
    const auto at = [&](int64_t seconds) {
        return CloudStore::Caller{store.SignInAsGuest("ann", Now + seconds).accessToken, Now + seconds};
    };

    for (const int64_t second : {0, 100, 200})
        Ticket(at(second), "VaultHeist");
    try {
        Ticket(at(300), "RaidMinigame");
        ADD_FAILURE() << "a fourth ticket within the hour";
    } catch (const RateLimitedError& error) {
        EXPECT_EQ(error.RetryAfter, 3600 - 300);
        EXPECT_NE(std::string(error.what()).find("at most 3 an hour"), std::string::npos);
    }
    // Refused tickets do not count: the first one's hour over, one more comes.
    Ticket(at(3600), "RaidMinigame");
    EXPECT_EQ(CodeOf([&] { Ticket(at(3601), "RaidMinigame"); }), ErrorCode::TooManyRequests);

    // The heist tickets of seconds 100 and 200 are past their 600 s; the raid's of 3,600 is good until 4,200.
    EXPECT_EQ(CodeOf([&] { Unticketed(at(3601), bob, 10, "VaultHeist"); }), ErrorCode::Forbidden);
    EXPECT_EQ(CodeOf([&] { Unticketed(at(4200), bob, 10, "RaidMinigame"); }), ErrorCode::Forbidden);
    EXPECT_EQ(Unticketed(at(4199), bob, 10, "RaidMinigame")["coinsStolen"].AsInt(), 10);
    EXPECT_EQ(CodeOf([&] { Ticket(at(0), "Plinko"); }), ErrorCode::Invalid);

    // No tickets at all in an hour refuses the next, whatever the hour holds.
    rules.ticketsPerHour = 0;
    AttackFunctions::SetTicketRules(rules);
    EXPECT_EQ(CodeOf([&] { Ticket(at(4199), "RaidMinigame"); }), ErrorCode::TooManyRequests);
}

TEST_P(AttackBackEnd, OnlyTheBackEndAppendsAndTheOwnerRewritesOnlyWhatItRead) {
    const std::string bob = Player("bob", "Bob", 0);
    Player("ann", "Ann", 0);
    const auto ann = Guest("ann");
    const auto owner = Guest("bob");
    const Json forged = Json(R"([{"attackerId":"x","coinsStolen":1}])");

    // Nobody saves or deletes the inbox, its owner included; a write under another's name fails to sign in.
    EXPECT_EQ(CodeOf([&] { store.Save(owner, Private, {{"incomingAttacks", forged.Dump()}}); }),
              ErrorCode::Unauthorized);
    EXPECT_EQ(CodeOf([&] { store.Save(ann, Private, {{"incomingAttacks", forged.Dump()}}); }), ErrorCode::Unauthorized);
    EXPECT_EQ(CodeOf([&] { store.Delete(owner, Private, "incomingAttacks"); }), ErrorCode::Unauthorized);
    EXPECT_EQ(CodeOf([&] { store.SaveIfUnchanged(owner, "Mailbox", std::nullopt, "\"[]\""); }),
              ErrorCode::Unauthorized);
    // Ann's own conditional write touches only Ann's record.
    store.SaveIfUnchanged(ann, "incomingAttacks", std::nullopt, forged.Dump());
    EXPECT_TRUE(InboxOf(store, owner).first.empty());

    Attack(ann, bob, 100);
    const auto [records, read] = InboxOf(store, owner);
    ASSERT_EQ(records.size(), 1u);
    // Read as absent, or as the value before the attack: both stale.
    EXPECT_EQ(CodeOf([&] { store.SaveIfUnchanged(owner, "incomingAttacks", std::nullopt, "\"[]\""); }),
              ErrorCode::Conflict);
    Attack(ann, bob, 200);
    EXPECT_EQ(CodeOf([&] { store.SaveIfUnchanged(owner, "incomingAttacks", read->Dump(), "\"[]\""); }),
              ErrorCode::Conflict);
    const auto [both, current] = InboxOf(store, owner);
    ASSERT_EQ(both.size(), 2u);
    store.SaveIfUnchanged(owner, "incomingAttacks", current->Dump(), "\"[]\"");
    EXPECT_TRUE(InboxOf(store, owner).first.empty());
}

TEST_P(AttackBackEnd, AnInboxLosesNoAttackThatArrivesWhileItsOwnerAcknowledges) {
    constexpr int Races = 1000;
    AttackFunctions::TicketRules rules = AttackFunctions::CurrentTicketRules();
    rules.ticketsPerHour = 1'000'000; // Retries of a locked file take tickets too.
    rules.inboxMost = Races;          // However far the owner falls behind, every attack stays to be acknowledged.
    AttackFunctions::SetTicketRules(rules);
    // All in one second of the back end's clock, far faster than any player attacks.
    Limits::Settings limits = Limits::Current();
    limits.attack.most = limits.attack.atOnce = 100 * Races;
    Limits::Set(limits);
    const std::string bob = Player("bob", "Bob", 0);
    Player("ann", "Ann", 0);

    // Two connections to one file, as two processes have.
    std::string attackerError;
    std::atomic<bool> attackerFailed = false;
    std::thread attacker([&] {
        try {
            CloudStore process(StoreOf("world"));
            const auto ann = Guest("ann", process);
            for (int race = 1; race <= Races; ++race)
                while (!Retried([&] {
                    process.CallFunction(ann, "SocialAttackTicket", Json::Object{{"featureType", "VaultHeist"}});
                    process.CallFunction(
                        ann, "SocialAttackPlayer",
                        Json::Object{{"targetId", bob}, {"featureType", "VaultHeist"}, {"coinsStolen", race}});
                }))
                    ;
        } catch (const std::exception& error) {
            attackerError = error.what();
            attackerFailed = true;
        }
    });
    std::multiset<int64_t> acknowledged;
    int conflicts = 0;
    std::string ownerError;
    try {
        CloudStore process(StoreOf("world"));
        std::optional<CloudStore::Caller> owner;
        while (!Retried([&] { owner = Guest("bob", process); }))
            ;
        while (!attackerFailed && acknowledged.size() < size_t{Races}) {
            std::pair<Json::Array, std::optional<Json>> inbox;
            if (!Retried([&] { inbox = InboxOf(process, *owner); }) || inbox.first.empty())
                continue;
            const auto& [records, read] = inbox;
            // Acknowledge the older half, keep the rest, as a player who saw only some of them.
            const size_t shown = (records.size() + 1) / 2;
            const Json kept = Json::Array(records.begin() + static_cast<ptrdiff_t>(shown), records.end());
            try {
                if (!Retried([&] {
                        process.SaveIfUnchanged(*owner, "incomingAttacks", read->Dump(), Json(kept.Dump()).Dump());
                    }))
                    continue;
            } catch (const RequestFailedError& error) {
                if (error.code != ErrorCode::Conflict)
                    throw;
                ++conflicts;
                continue;
            }
            for (size_t i = 0; i < shown; ++i)
                acknowledged.insert(records[i]["coinsStolen"].AsInt());
        }
    } catch (const std::exception& error) {
        ownerError = error.what();
    }
    attacker.join();
    EXPECT_EQ(ownerError, "");
    EXPECT_EQ(attackerError, "");
    EXPECT_TRUE(InboxOf(store, Guest("bob")).first.empty());
    ASSERT_EQ(acknowledged.size(), size_t{Races});
    int64_t expected = 1;
    for (const int64_t coins : acknowledged)
        EXPECT_EQ(coins, expected++);
    RecordProperty("conflicts", conflicts);
}

TEST_P(AttackBackEnd, ActivePlayersAreOthersRecentlySavedAndAwayWithTheirPublicRecord) {
    const std::string early = Player("early", "Early", 1, 2 * 86400);
    const std::string late = Player("late", "Late", 3, 60);
    store.Save(Guest("late"), Public, {{"aNoteOfItsOwn", Json(std::string(1000, 'n')).Dump()}});
    Player("old", "Old", 0, 4 * 86400);
    Player("online", "Online", 0, 0, 10);
    Player("me", "Me", 0);
    const auto me = Guest("me");

    const Json reply = Call(me, "GetActivePlayers", Json::Object{{"playerLimit", 10}, {"lookbackDays", 3}});
    const Json::Array& players = reply["players"].AsArray();
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0]["playerId"], Json(late));
    EXPECT_EQ(players[1]["playerId"], Json(early));
    std::map<std::string, Json> lateRecord;
    for (const auto& [name, member] : players[0].AsObject())
        if (name != "playerId")
            lateRecord[member["key"].AsString()] = member["value"];
    EXPECT_EQ(lateRecord.at("shieldCount"), Json(3));
    EXPECT_EQ(lateRecord.at("playerName"), Json("Late"));
    EXPECT_FALSE(lateRecord.contains("secret"));
    // Only what the game reads of a target goes out: its wallet only as its shields, and no other key of its record.
    std::set<std::string> keys;
    for (const auto& [key, value] : lateRecord)
        keys.insert(key);
    EXPECT_EQ(keys, (std::set<std::string>{"LastSaveTimestamp", "avatarFilename", "ftue-first-casino-completed",
                                           "latestCasino", "playerName", "playerXP", "profileImageUrl", "shieldCount",
                                           "status"}));

    // Clamped: a limit of 0 is 1, a look-back of 100 days is 30, a threshold of -5 minutes is 0.
    const Json clamped = Call(me, "GetActivePlayers",
                              Json::Object{{"playerLimit", 0}, {"lookbackDays", 100}, {"offlineThresholdMinutes", -5}});
    ASSERT_EQ(clamped["players"].AsArray().size(), 1u);
    EXPECT_EQ(clamped["players"].AsArray()[0]["playerId"], Json(IdOf("online")));
    const Json wide = Call(me, "GetActivePlayers",
                           Json::Object{{"playerLimit", 99}, {"lookbackDays", 100}, {"offlineThresholdMinutes", 0}});
    EXPECT_EQ(wide["players"].AsArray().size(), 4u);
}

// A save second is a whole number, bare or in a text; any other value a client saved leaves its player out, and never
// fails the call for the others.
TEST_P(AttackBackEnd, ActivePlayersReadOnlyWholeSaveSeconds) {
    const auto me = Guest("me");
    std::set<std::string> counted;
    int saver = 0;
    for (const auto& [saved, counts] :
         std::vector<std::pair<std::string, bool>>{{std::to_string(Now - 60), true},
                                                   {Json(std::to_string(Now - 120)).Dump(), true},
                                                   {"\"soon\"", false},
                                                   {Json(std::to_string(Now - 60) + "a").Dump(), false},
                                                   {"\"\"", false},
                                                   {"\"\\\"\"", false},
                                                   {"-5", false},
                                                   {"{}", false},
                                                   {Json(std::string(30, '9')).Dump(), false},
                                                   // A clock a little ahead counts; a far future second, which
                                                   // would stand first in every list for good, does not.
                                                   {std::to_string(Now + 1800), true},
                                                   {std::to_string(Now + 86400 * 365), false},
                                                   {Json(std::string(18, '9')).Dump(), false}}) {
        const std::string device = "saver" + std::to_string(saver++);
        const std::string id = Player(device, "Saver", 0);
        store.Save(Guest(device), Public, {{"LastSaveTimestamp", saved}});
        if (counts)
            counted.insert(id);
    }
    const Json reply = Call(me, "GetActivePlayers", Json::Object{{"playerLimit", 50}});
    std::set<std::string> found;
    for (const Json& player : reply["players"].AsArray())
        found.insert(player["playerId"].AsString());
    EXPECT_EQ(found, counted);
}

TEST_P(AttackBackEnd, StandInsNowAndThenRaidAPlayerWhoIsAboutAndOnlyWhileTheyAreOn) {
    const std::string bob = Player("bob", "Bob", 0, 0, 0);
    const std::string raider = Player("raider", "Raider#7", 0);
    store.AsBackEnd(Database::Access::Write, [&](Database& database) {
        database.ExecuteScript("CREATE TABLE stand_ins (player TEXT PRIMARY KEY, number INTEGER, seed INTEGER)");
        database.Execute("INSERT INTO stand_ins VALUES (?, 0, 42)", {raider});
    });
    const auto raidsAfter = [&](int periods) {
        for (int period = 0; period < periods; ++period) {
            const int64_t now = Now + period * AttackFunctions::RaidPeriodSeconds;
            store.AsBackEnd(Database::Access::Write, [&](Database& database) {
                database.Execute("UPDATE players SET last_seen = ? WHERE id = ?", {now, bob});
            });
            // Asked every frame, a period raids at most once.
            AttackFunctions::RaidAsStandIns(store, now);
            AttackFunctions::RaidAsStandIns(store, now + 1);
        }
        return store.AsBackEnd(Database::Access::Read, [&](Database&) { return AttackFunctions::Inbox(store, bob); });
    };

    StandIns::SetWanted(false);
    EXPECT_TRUE(raidsAfter(30).empty());
    StandIns::SetWanted(true);
    const Json::Array raids = raidsAfter(30);
    StandIns::SetWanted(false);
    EXPECT_GE(raids.size(), 3u);
    EXPECT_LE(raids.size(), 20u);
    for (const Json& raid : raids) {
        EXPECT_EQ(raid["attackerId"], Json(raider));
        EXPECT_EQ(raid["featureType"], Json("CasinoCashOut"));
        EXPECT_GT(raid["coinsStolen"].AsInt(), 0);
    }
}

// An attacker's public record travels with each attack into the victim's own record, which the victim's game loads at
// every launch: what an attacker saves, or held before the sizes did, never makes it more than the game reads.
TEST_P(AttackBackEnd, NoAttackersPublicRecordMakesTheVictimsOwnRecordTooLargeToLoad) {
    const std::string victim = Player("victim", "Victim", 0);
    const std::string annId = Player("ann", "Ann", 0);
    const auto ann = Guest("ann");
    const std::string mebibyte = Json(std::string((1 << 20) - 2, 'x')).Dump();
    constexpr const char* Shown[] = {"profileImageUrl", "avatarFilename", "latestCasino", "status"};
    for (const char* key : Shown)
        EXPECT_EQ(CodeOf([&] { store.Save(ann, Public, {{key, mebibyte}}); }), ErrorCode::Invalid) << key;

    // As a database from before the sizes holds them: a mebibyte, and ten kilobytes, past each key's size but short of
    // the largest public value (the wallet's).
    for (const std::string& past : {mebibyte, Json(std::string(10'000, 'x')).Dump()}) {
        store.AsBackEnd(Database::Access::Write, [&](Database& database) {
            for (const char* key : Shown)
                database.Execute("UPDATE records SET value = ? WHERE player = ? AND is_public = 1 AND key = ?",
                                 {past, annId, std::string(key)});
        });
        Attack(ann, victim, 1000, "RaidMinigame");
    }

    const auto launchedAt = std::chrono::steady_clock::now();
    size_t bytes = 0;
    for (const auto& [key, text] : store.Load(Guest("victim"), Private))
        bytes += key.size() + text.size();
    EXPECT_LT(std::chrono::steady_clock::now() - launchedAt, std::chrono::seconds(1));
    EXPECT_LT(bytes, size_t{4096});
    const auto [records, read] = InboxOf(store, Guest("victim"));
    ASSERT_EQ(records.size(), 2u);
    for (const Json& record : records) {
        const Json& snapshot = record["attackerSnapshot"];
        for (const char* key : Shown)
            EXPECT_EQ(snapshot.Find(key), nullptr) << key;
        EXPECT_EQ(snapshot["playerXP"], Json(120));
    }

    // Nor do they fill every player's list of targets.
    Player("bob", "Bob", 0);
    const std::string reply = store.CallFunction(Guest("bob"), "GetActivePlayers", Json::Object{{"playerLimit", 50}});
    EXPECT_LT(reply.size(), size_t{4096});
    EXPECT_EQ(reply.find("xxxx"), std::string::npos);
}

// However many attacks a victim suffers before looking, the inbox keeps the newest of them, and an attack costs what
// the first did.
TEST_P(AttackBackEnd, AThousandAttacksOnOneVictimKeepTheNewestAndCostWhatTheFirstDid) {
    constexpr int Attacks = 1000, Sample = 100;
    AttackFunctions::TicketRules rules = AttackFunctions::CurrentTicketRules();
    rules.ticketsPerHour = 2 * Attacks;
    AttackFunctions::SetTicketRules(rules);
    Limits::Settings limits = Limits::Current();
    limits.attack.most = 2 * Attacks;
    Limits::Set(limits);
    const std::string victim = Player("victim", "Victim", 0);
    Player("ann", "Ann", 0);
    // The largest snapshot that the sizes allow.
    const auto ann = Guest("ann");
    store.Save(ann, Public,
               {{"profileImageUrl", Json(std::string(1000, 'u')).Dump()},
                {"avatarFilename", Json(std::string(250, 'a')).Dump()},
                {"latestCasino", Json(std::string(250, 'c')).Dump()},
                {"status", Json(std::string(60, 's')).Dump()}});

    // So many serializable transactions beside the other tests' on one cluster meet a conflict now and then, which
    // the server answers by running the call again: so do these.
    const auto attackOn = [&](const std::string& target, int64_t at) {
        return Server::RunWithRetries([&] { return Attack({ann.accessToken, at}, target, 10, "RaidMinigame"); });
    };
    for (int attack = 0; attack < Attacks; ++attack) {
        const Json answer = attackOn(victim, Now + attack);
        EXPECT_EQ(answer["newCount"], Json(std::min(attack + 1, int(rules.inboxMost))));
    }
    const auto [records, read] = InboxOf(store, Guest("victim"));
    ASSERT_EQ(std::ssize(records), rules.inboxMost);
    for (size_t index = 0; index < records.size(); ++index)
        EXPECT_EQ(records[index]["timestamp"], Json(Now + Attacks - rules.inboxMost + int64_t(index)));
    EXPECT_LT(read->Dump().size(), size_t{256 << 10});

    // Then the attacker's attacks on this victim take turns with its first attacks on another, so that both meet the
    // same load of a shared machine and the same attacker's side, and the medians leave the machine's pauses out: an
    // inbox that grew with every attack costs ten times as much by now.
    const std::string fresh = Player("fresh", "Fresh", 0);
    std::vector<std::chrono::steady_clock::duration> firstTimes, lastTimes;
    const auto timed = [](const std::function<void()>& attack) {
        const auto began = std::chrono::steady_clock::now();
        attack();
        return std::chrono::steady_clock::now() - began;
    };
    for (int attack = 0; attack < Sample; ++attack) {
        const int64_t at = Now + Attacks + attack;
        lastTimes.push_back(timed([&] { attackOn(victim, at); }));
        firstTimes.push_back(timed([&] { attackOn(fresh, at); }));
    }
    const auto median = [](std::vector<std::chrono::steady_clock::duration> times) {
        std::ranges::nth_element(times, times.begin() + std::ssize(times) / 2);
        return times[times.size() / 2];
    };
    const auto first = median(firstTimes), last = median(lastTimes);
    EXPECT_LT(last, 3 * first) << "first " << first.count() << " last " << last.count();
    RecordProperty("firstAttacksNs", std::to_string(first.count()));
    RecordProperty("lastAttacksNs", std::to_string(last.count()));
}

// A world from before the sizes held: a victim already locked out by an inbox of attacks too large to load gets in at
// the next start of the back end, and a public value past every size goes; what the game wrote stays.
TEST_P(AttackBackEnd, AStoreFromBeforeTheSizesDropsOnceWhatNoGameCouldLoad) {
    const std::string victim = Player("victim", "Victim", 0);
    const std::string huge = Json(Json(std::string(2 << 20, 'x')).Dump()).Dump();
    store.AsBackEnd(Database::Access::Write, [&](Database& database) {
        database.Execute("INSERT INTO records VALUES (?, 0, 'incomingAttacks', ?)", {victim, huge});
        database.Execute("UPDATE records SET value = ? WHERE player = ? AND is_public = 1 AND key = 'status'",
                         {huge, victim});
        database.Execute("DELETE FROM schema_parts WHERE name = 'record_sizes'");
    });
    CloudStore restarted(StoreOf("world"));
    const auto owner = Guest("victim", restarted);
    EXPECT_EQ(restarted.Load(owner, Private), (CloudStore::Items{{"secret", "\"private\""}}));
    std::set<std::string> kept;
    for (const auto& [key, text] : restarted.Load(owner, Public))
        kept.insert(key);
    EXPECT_FALSE(kept.contains("status"));
    EXPECT_TRUE(kept.contains("CloudWallet"));
    EXPECT_EQ(kept.size(), 8u);
}
