/*
 * Checks attacks between players from end to end: reading back end replies and stored records,
 * choosing a target, reporting the attack under a ticket, and taking the losses when the victim
 * acknowledges the inbox. The plain tests work on parsers and rules alone, while the fixture tests
 * play a staged account against an embedded back end and look at the records it holds. Order
 * matters there: active players are fetched before a target is drawn, and the wallet is saved
 * before a ticket that depends on it is opened. The services are singletons that share the
 * player's account, so a step in one is visible to the others.
 */
#include "engine/render/canvas.h"
#include "engine/scene/template.h"
#include "engine/text/label.h"
#include "game/account/player_account_data.h"
#include "game/account/save_monitor.h"
#include "game/config/common_settings.h"
#include "game/core/debug_logs.h"
#include "game/game_test.h"
#include "game/minigames/attacks/active_players_service.h"
#include "game/minigames/attacks/adaptor_social_attack_panel.h"
#include "game/minigames/attacks/revenge_attack_tracking_service.h"
#include "game/minigames/attacks/social_attack_announcements.h"
#include "game/minigames/attacks/social_attack_executor.h"
#include "game/minigames/attacks/social_attack_inbox_service.h"
#include "game/minigames/attacks/social_attack_service.h"
#include "game/minigames/attacks/social_attack_target_service.h"
#include "game/minigames/kept_minigame.h"
#include "game/online/server_time.h"
#include "game/social/social_databases.h"
#include "game/startup/lifetime_scopes.h"
#include "services/backend/attack_functions.h"
#include "services/local/staging.h"
#include "support/debug_build.h"
#include "support/frames.h"

using namespace Tarv;
namespace Staging = Services::Staging;

namespace {

// Runs the engine frame by frame until the task is done, then hands back its result. It has no
// time limit of its own.
template <class T>
T Await(Task<T> task) {
    while (!task.IsDone())
        Engine::RunFrames();
    return task.Result();
}

void Await(Task<> task) {
    while (!task.IsDone())
        Engine::RunFrames();
    task.Result();
}

// Writes one numbered member of a player entry. The value goes in as raw JSON, so a string has to
// bring its own quotes: Member(2, "shieldCount", "2") gives "2": {"key": "shieldCount", "value":
// 2}.
std::string Member(int index, const std::string& key, const std::string& value) {
    return "\"" + std::to_string(index) + R"(": {"key": ")" + key + R"(", "value": )" + value + "}";
}

} // namespace

TEST(ActivePlayers, RepliesAreReadMemberByMember) {
    // The entry mixes numbers, numeric strings, a text where a number belongs and a member "x"
    // whose name is not a number. That last one must be passed over, or the player's name would
    // read as "No".
    const auto players = ActivePlayersService::ParseReply(
        R"({"players": [{"playerId": "p1", )" + Member(0, "playerName", R"("Ann#12")") + ", " +
        Member(1, "playerXP", R"("lots")") + ", " + Member(2, "shieldCount", "2") + ", " +
        Member(3, "shieldsUsedInSocialAttacks", R"("5")") + ", " + Member(4, "ftue-first-casino-completed", "true") +
        ", " + Member(5, "LastSaveTimestamp", R"("1700000000")") + R"(, "x": {"key": "playerName", "value": "No"}},
        {"playerId": 7}]})");
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0].PlayerName, "Ann#12");
    // A text that is not a number falls back to 0 without losing the rest of the entry.
    EXPECT_EQ(players[0].PlayerXP, 0);
    // Two shields with five used would be -3; the number available stops at 0.
    EXPECT_EQ(players[0].AvailableShields(), 0);
    EXPECT_FALSE(players[0].HasShields());
    EXPECT_TRUE(players[0].HasCompletedFTUE);
    EXPECT_EQ(players[0].LastActiveTimestamp, 1700000000);
    // A numeric id is read as text, and fields that are absent keep their defaults.
    EXPECT_EQ(players[1].PlayerId, "7");
    EXPECT_EQ(players[1].PlayerName, "Unknown");
    EXPECT_FALSE(players[1].HasCompletedFTUE);

    // One malformed entry empties the whole reply instead of being skipped, and none of these
    // inputs may throw.
    for (const char* malformed : {R"({"players": [[1]]})", R"({"players": [{"0": 5}]})", "not json", "[]"})
        EXPECT_TRUE(ActivePlayersService::ParseReply(malformed).empty()) << malformed;
    EXPECT_TRUE(ActivePlayersService::ParseReply(R"({"players": {}})").empty());
}

TEST(SocialAttacks, TheShareAndTheReplyAreReadAsTheBackEndMeansThem) {
    const SocialAttackConfig config;
    // The share is a tenth, with halves rounded to the even number: 2.5 gives 2, 3.5 gives 4,
    // 1234.5 gives 1234 and 0.5 gives 0. Rounding halves up or cutting them off would fail at
    // least one of these rows.
    for (const auto& [reward, stolen] : {std::pair{25, 2}, {35, 4}, {12345, 1234}, {5, 0}, {3'000'000, 300'000}})
        EXPECT_EQ(config.CalculateStolenAmountFromPlayerReward(reward), stolen) << reward;

    // Success depends on "ok" alone; a missing count reads as 0.
    const AttackResult counted = SocialAttackService::ParseReply(R"({"ok": true})");
    EXPECT_TRUE(counted.WasSuccessful);
    EXPECT_EQ(counted.AttackCount, 0);
    // Without "ok" the reply is a refusal, so the coins it names are dropped and a general message
    // stands in for the absent error.
    const AttackResult refused = SocialAttackService::ParseReply(R"({"coinsStolen": 9, "newCount": 2})");
    EXPECT_FALSE(refused.WasSuccessful);
    EXPECT_EQ(refused.CoinsStolen, 0);
    EXPECT_EQ(refused.ErrorMessage, "Unknown error from cloud code");
}

TEST(SocialAttacks, TheBackEndAllowsTheBetsThatTheGamesBetRangesAllow) {
    Services::AddAttackFunctions();
    const auto rules = Services::AttackFunctions::CurrentTicketRules();
    const Tarv::BQY::ZevodGameConfigCommon game; // The content leaves the ranges as the game has them.
    // The same ranges exist on both sides, so they are compared move by move. Starting at -1
    // covers counts for which a side may have no range, which has to be nullopt on both.
    for (int64_t moves = -1; moves <= 2100; ++moves) {
        const auto range = game.GetValidBetMultiplierRange(moves);
        EXPECT_EQ(Services::AttackFunctions::BetRangeOf(rules, moves),
                  range ? std::optional<int64_t>(range->multiplier) : std::nullopt)
            << moves;
    }
    // The highest range has no upper end: even the largest signed 32-bit count still gets 100.
    EXPECT_EQ(Services::AttackFunctions::BetRangeOf(rules, 2147483647), 100);
}

TEST(SocialAttacks, RecordsReadAndWriteBackAsStored) {
    // A shielded attack costs nothing, so the stored 5000 reads as 0 and is written back as 0. The
    // snapshot is kept whole, including members that are not otherwise checked here, such as
    // "extra".
    const auto shielded = SocialAttackMessage::FromRecord(Json::Parse(
        R"({"attackerId": "a", "coinsStolen": 5000, "shieldUsed": true, "featureType": "CasinoCashOut",
            "attackerSnapshot": {"playerName": "Ann#3", "extra": [1]}})"));
    ASSERT_TRUE(shielded);
    EXPECT_EQ(shielded->CoinsStolen, 0);
    // The key joins the attacker's id and the timestamp, which is 0 when the record has none.
    EXPECT_EQ(shielded->Key(), "a_0");
    EXPECT_EQ(shielded->GetFeatureDisplayName(), "Casino Cash-Out");
    EXPECT_EQ(shielded->ToRecord(),
              Json::Parse(R"({"attackerId": "a", "attackerName": "Anonymous", "timestamp": 0, "coinsStolen": 0,
                              "featureType": "CasinoCashOut", "shieldUsed": true,
                              "attackerSnapshot": {"playerName": "Ann#3", "extra": [1]}})"));
    const auto raid = SocialAttackMessage::FromRecord(Json::Parse(R"({"featureType": "RaidMinigame"})"));
    EXPECT_EQ(raid->GetFeatureDisplayName(), "Vault");
    EXPECT_EQ(raid->GetFeatureIconName(), "vaultheist_icon_big");
    // A field of the wrong type makes the whole record unreadable, so no message comes back.
    EXPECT_FALSE(SocialAttackMessage::FromRecord(Json::Parse(R"({"timestamp": "soon"})")));

    // An attacker who chose no name reads as "Anonymous Player"; a name keeps its tag, which tells one Ann from
    // another, and a record without a snapshot name shows its attacker name.
    const auto unnamed = SocialAttackMessage::FromRecord(
        Json::Parse(R"({"attackerId": "b", "attackerName": "", "attackerSnapshot": {"playerName": ""}})"));
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(AdaptorSocialAttackMessage::AttackerDisplayName(*unnamed), "Anonymous Player");
    EXPECT_EQ(AdaptorSocialAttackMessage::AttackerDisplayName(*shielded), "Ann#3");
    const auto bare = SocialAttackMessage::FromRecord(Json::Parse(R"({"attackerId": "c", "attackerName": "Bo#1009"})"));
    EXPECT_EQ(AdaptorSocialAttackMessage::AttackerDisplayName(*bare), "Bo#1009");
}

namespace {

/// A veteran among rivals of the real embedded back end.
class Attacks : public GameTest {
protected:
    // The id is read last, once the game has started and the veteran is staged, so that it belongs
    // to the account the tests play.
    void SetUp() override {
        Run("start");
        Run("stage veteran");
        me = PlayerAccountData::Instance().PlayerId();
    }
    // Returns the new account's player id, which the tests compare with targets and use to look up
    // that rival's inbox.
    std::string Rival(const std::string& name, int shields = 0) {
        return Staging::SetRivalAccount(name, 100, shields, true, 600);
    }
    std::string me;
};

} // namespace

TEST_F(Attacks, ARaidOnARealOpponentReachesTheirInboxAndTheyAreNotDrawnAgain) {
    SKIP_UNLESS_DEBUG_BUILD();
    const std::string ann = Rival("Ann");
    // Targets are drawn from the fetched players, so this has to come first. Ann is the only
    // rival, which makes the random draw predictable.
    ASSERT_TRUE(Await(ActivePlayersService::Instance().FetchActivePlayersAsync(true)));
    SocialAttackTargetService& targets = SocialAttackTargetService::Instance();
    const auto target = Await(targets.SelectTargetForMinigameAsync());
    ASSERT_TRUE(target->IsRealPlayer);
    EXPECT_EQ(target->PlayerId, ann);
    EXPECT_EQ(target->PlayerName, "Ann");
    EXPECT_EQ(target->GetDisplayText(MinigameType::RaidMinigame), "Attacking Ann's Casino");

    // The raid opened at the highest bet, which the Moves of the saved wallet allow, and the back end gives the
    // attack's ticket for.
    Run("set wallet Moves 1000");
    ASSERT_TRUE(Await(GLifetimeScope::Resolve<SaveMonitor>().AwaitableSave()));
    Await(SocialAttackService::Instance().OpenTicketAsync("RaidMinigame", 100));
    Await(SocialAttackExecutor::ExecuteAttackIfApplicableAsync("RaidMinigame", 3'000'000, false));
    const Json inbox = Staging::AttacksOn(ann);
    ASSERT_EQ(inbox.AsArray().size(), 1u);
    // A tenth of the 3,000,000 won.
    EXPECT_EQ(inbox.AsArray()[0]["coinsStolen"], Json(300000));
    // The attack is sent as "RaidMinigame" but stored under the feature name that the inbox
    // displays.
    EXPECT_EQ(inbox.AsArray()[0]["featureType"], Json("CasinoCashOut"));
    EXPECT_EQ(inbox.AsArray()[0]["attackerId"], Json(me));

    // Ann was used up for this run: a bot, which the executor never attacks.
    const auto next = Await(targets.SelectTargetForMinigameAsync());
    EXPECT_FALSE(next->IsRealPlayer);
    EXPECT_TRUE(next->PlayerId.starts_with("bot_"));
    EXPECT_TRUE(AttackTargetSelectionService::Instance().GetAvailableTargets(AttackTargetType::Random).empty());
    // The selected target is now a bot, so this call must end without a report: Ann's inbox stays
    // at one attack and the log says why.
    Await(SocialAttackExecutor::ExecuteAttackIfApplicableAsync("VaultHeist", 1000, false));
    EXPECT_EQ(Staging::AttacksOn(ann).AsArray().size(), 1u);
    EXPECT_NE(DebugLogs::Instance().Get("VaultHeist").find("No real player target selected"), std::string::npos);
}

// A raid that a start settles reports its attack, and a kill before the save that forgets the round leaves the round
// kept: the next start reports it again. Its report names its own ticket, so the back end takes Ann's coins once,
// although an earlier round against a made-up opponent left a ticket unspent.
TEST_F(Attacks, ARoundReportedAgainAfterAKillTakesItsOpponentsCoinsOnce) {
    SKIP_UNLESS_DEBUG_BUILD();
    using Velvorn::Game::Common::KeptMinigame;
    const std::string ann = Rival("Ann");
    ASSERT_TRUE(Await(ActivePlayersService::Instance().FetchActivePlayersAsync(true)));
    ASSERT_EQ(Await(SocialAttackTargetService::Instance().SelectTargetForMinigameAsync())->PlayerId, ann);
    Run("set wallet Moves 1000");
    ASSERT_TRUE(Await(GLifetimeScope::Resolve<SaveMonitor>().AwaitableSave()));
    // This ticket belongs to the earlier round and stays unspent. It is there so that a report
    // which took just any open ticket would be found out.
    ASSERT_TRUE(Await(SocialAttackService::Instance().OpenTicketAsync("RaidMinigame", 100)));

    KeptMinigame::Keep(KeptMinigame::Raid, 100);
    // The kept round gets a second ticket of its own, stored with it.
    Await(KeptMinigame::OpenTicket(KeptMinigame::Raid, 100));
    KeptMinigame kept = *KeptMinigame::Find();
    ASSERT_TRUE(kept.ticket);
    // No picks left and a payout set make this a finished round, which the start settles instead
    // of offering it for play.
    kept.picksLeft = 0;
    kept.payout = 100'000;
    // The opponent is stored with the round, so that a later start reports against Ann and does
    // not draw someone else.
    kept.target = KeptMinigame::OpponentNow(false);
    kept.Store();
    PlayerAccountData& account = PlayerAccountData::Instance();
    // Taken before the first settlement, this is the state that a kill would leave on disk.
    const std::string beforeTheKill = account.GetString(KeptMinigame::Key);

    EXPECT_FALSE(KeptMinigame::SettleAtStart());
    // The report goes on after SettleAtStart has returned, so the test waits for its log line
    // before it puts the old state back.
    Run("until logged \"Successfully attacked player Ann\" within 5");
    account.SetString(KeptMinigame::Key, beforeTheKill); // The save that forgot the round never landed.
    EXPECT_FALSE(KeptMinigame::SettleAtStart());
    Run("until logged \"The attack on player Ann was reported already\" within 5");
    const Json inbox = Staging::AttacksOn(ann);
    ASSERT_EQ(inbox.AsArray().size(), 1u);
    // A tenth of the payout of 100,000, taken once although two reports were sent.
    EXPECT_EQ(inbox.AsArray()[0]["coinsStolen"], Json(10000));
    EXPECT_FALSE(KeptMinigame::Find());
}

// A round's ticket is saved with it as soon as the back end hands it out, so a kill at any moment after finds the round
// with its number. Reported at its end and killed before the save that forgets it, the round opens again from what
// was saved, on that same ticket, however often: the back end takes Ann's coins once. A kept ticket close to its end
// gives way to a new one.
TEST_F(Attacks, ARoundOpenedAgainAfterAKillPlaysOnTheTicketItWasSavedWith) {
    SKIP_UNLESS_DEBUG_BUILD();
    using Velvorn::Game::Common::KeptMinigame;
    const std::string ann = Rival("Ann");
    ASSERT_TRUE(Await(ActivePlayersService::Instance().FetchActivePlayersAsync(true)));
    const auto target = Await(SocialAttackTargetService::Instance().SelectTargetForMinigameAsync());
    ASSERT_EQ(target->PlayerId, ann);
    Run("set wallet Moves 1000");
    SaveMonitor& saves = GLifetimeScope::Resolve<SaveMonitor>();
    ASSERT_TRUE(Await(saves.AwaitableSave()));

    KeptMinigame::Keep(KeptMinigame::Raid, 100);
    // Counted just before the ticket is opened, so that the increase below can only come from a
    // save made on its way.
    const int64_t savesBefore = saves.SavesTaken();
    Await(KeptMinigame::OpenTicket(KeptMinigame::Raid, 100));
    const std::optional<KeptMinigame> opened = KeptMinigame::Find();
    ASSERT_TRUE(opened && opened->ticket && opened->ticketExpiresAt);
    EXPECT_GT(saves.SavesTaken(), savesBefore);
    PlayerAccountData& account = PlayerAccountData::Instance();
    // The round as it stands with its ticket, which the loop puts back to play the part of a
    // killed game.
    const std::string asSaved = account.GetString(KeptMinigame::Key);

    // The first pass is the normal report; the other two repeat it after a kill. So one attack
    // reaches Ann, and the log holds the "reported already" line twice.
    for (int play = 0; play < 3; ++play) {
        if (play > 0) { // Killed after the report: the start opens the round again as the save holds it.
            account.SetString(KeptMinigame::Key, asSaved);
            Await(KeptMinigame::OpenTicket(KeptMinigame::Raid, 100));
        }
        // The ticket has to be read before Forget, which removes the round that holds it.
        const std::optional<int64_t> ticket = Await(KeptMinigame::TicketOf(KeptMinigame::Raid));
        EXPECT_EQ(ticket, opened->ticket) << play;
        KeptMinigame::Forget();
        // Target and ticket are passed in explicitly, so the report does not depend on what is
        // selected or open at that moment.
        Await(SocialAttackExecutor::ExecuteAttackOnAsync(target, "RaidMinigame", 100'000, false, ticket));
    }
    EXPECT_EQ(Staging::AttacksOn(ann).AsArray().size(), 1u);
    EXPECT_TRUE(Holds("logged \"The attack on player Ann was reported already\" == 2"));

    KeptMinigame ending = *opened;
    // A ticket with only a minute left counts as close to its end, so opening the round again must
    // bring a newer one, with a higher number.
    ending.ticketExpiresAt = ServerTime::Instance().GetServerTimeUTC().ToUnixSeconds() + 60;
    ending.Store();
    Await(KeptMinigame::OpenTicket(KeptMinigame::Raid, 100));
    EXPECT_GT(KeptMinigame::Find()->ticket.value_or(0), *opened->ticket);
}

TEST_F(Attacks, AFailedAttackKeepsItsTargetAndRevengeTargetsLeaveOnlyOnSuccess) {
    const std::string bo = Rival("Bo");
    Run("stage attack Bo 100 vault");
    // Reading the inbox is what turns Bo's staged attack into a revenge target.
    Await(SocialAttackInboxService::Instance().FetchSocialAttackMessagesAsync(true));
    ASSERT_EQ(RevengeAttackTrackingService::Instance().GetRevengeTargets().size(), 1u);

    // A heist opened: its ticket pays the one attack that reaches the back end.
    Await(SocialAttackService::Instance().OpenTicketAsync("VaultHeist", 1));
    // The failure below is deliberate, so its two error lines are let through.
    Run("allow \"Attack failed\"");
    Run("allow \"Attack execution failed\"");
    Run("fail functions error");
    const AttackResult failed = Await(AttackTargetSelectionService::Instance().ExecuteAttackAsync(
        AttackTargetType::Revenge, bo, 10, "VaultHeist", false));
    EXPECT_FALSE(failed.WasSuccessful);
    // Bo stays on the list because nothing was taken from him; removing him on failure would cost
    // the player the revenge.
    EXPECT_EQ(RevengeAttackTrackingService::Instance().GetRevengeTargets().size(), 1u);
    Run("fail functions off");

    // This is refused before it can use up the ticket, since the revenge that follows still
    // succeeds on the one opened above.
    const AttackResult self = Await(AttackTargetSelectionService::Instance().ExecuteAttackAsync(
        AttackTargetType::Friend, me, 10, "VaultHeist", false));
    EXPECT_EQ(self.ErrorMessage, "Cannot attack yourself");
    const AttackResult revenge = Await(AttackTargetSelectionService::Instance().ExecuteAttackAsync(
        AttackTargetType::Revenge, bo, 10, "VaultHeist", false));
    EXPECT_TRUE(revenge.WasSuccessful);
    EXPECT_TRUE(RevengeAttackTrackingService::Instance().GetRevengeTargets().empty());
    // Only the successful call left a record.
    EXPECT_EQ(Staging::AttacksOn(bo).AsArray().size(), 1u);
}

TEST_F(Attacks, TheRevengeListKeepsEachAttackerOnceNewestFirstAndAtMostTen) {
    for (int i = 0; i < 12; ++i) {
        Rival("R" + std::to_string(i));
        // The last number is the attack's age in seconds: R0 struck 1000 seconds ago and R11 890,
        // so a higher number means a newer attack.
        Run(Format("stage attack R{0} 10 vault {1}", i, 1000 - i * 10));
    }
    // R0 strikes again 5 seconds ago. He must move to the front and not appear twice.
    Run("stage attack R0 20 vault 5");
    Await(SocialAttackInboxService::Instance().FetchSocialAttackMessagesAsync(true));
    const auto targets = RevengeAttackTrackingService::Instance().GetRevengeTargets();
    ASSERT_EQ(targets.size(), 10u);
    // The prefix includes the "#" that starts the tag, so that R1 and R11 cannot be confused.
    EXPECT_EQ(targets[0].PlayerName.substr(0, 3), "R0#");
    EXPECT_GT(targets[0].LastAttackTime, targets[1].LastAttackTime);
    EXPECT_EQ(targets[1].PlayerName.substr(0, 4), "R11#");
    // After R0 come R11 down to R3, which makes ten; R2 and R1, now the oldest, drop out.
    EXPECT_EQ(targets[9].PlayerName.substr(0, 3), "R3#");

    // A copy: clearing it changes nothing.
    auto copy = RevengeAttackTrackingService::Instance().GetRevengeTargets();
    copy.clear();
    EXPECT_EQ(RevengeAttackTrackingService::Instance().GetRevengeTargets().size(), 10u);
    // The list stored in the account is cut to ten as well, not just the one in memory.
    EXPECT_EQ(Json::Parse(PlayerAccountData::Instance().TryGetString("revengeTargets", "")).AsArray().size(), 10u);
}

TEST_F(Attacks, AcknowledgingTakesOnlyWhatWasShownAndAFailedWriteTakesNothing) {
    Rival("Ann");
    Run("set wallet Coins 10000");
    Run("stage attack Ann 1000 raid 60");
    Run("stage attack Ann 500 vault 30");
    auto database = std::make_shared<SocialAttackMessagesDatabase>();
    // Loading fixes what counts as shown: these two attacks, worth 1000 and 500.
    Await(database->LoadMessagesAsync());
    ASSERT_EQ(database->GetUnreadMessages().size(), 2u);

    // One that arrives once the list is on show is not acknowledged with it.
    Run("stage attack Ann 7 vault");
    // The losses are saved before the inbox is touched, so a failed save must leave the coins and
    // all three attacks as they were.
    Run("fail save error");
    EXPECT_FALSE(Await(database->AcknowledgeAllMessagesAsync()));
    EXPECT_EQ(PlayerAccountData::Instance().wallet.Get("Coins"), 10000);
    EXPECT_EQ(Staging::AttacksOn(me).AsArray().size(), 3u);
    Run("fail save off");

    // The losses due are saved, and then the inbox cannot be written: it no longer reads. A later read that finds it
    // as it was takes nothing either.
    const std::string inbox = Json(Json(Staging::AttacksOn(me)).Dump()).Dump();
    Staging::SetBackEndRecord(me, SocialAttackInboxService::InboxKey, Json("not a list").Dump());
    EXPECT_FALSE(Await(database->AcknowledgeAllMessagesAsync()));
    const std::string due = "record " + me + " " + SocialAttackInboxService::AcknowledgingKey;
    // The losses due stay recorded although the call reported failure, so that a later read can
    // settle them.
    EXPECT_TRUE(Holds(due + " contains \"coinsStolen\""));
    Staging::SetBackEndRecord(me, SocialAttackInboxService::InboxKey, inbox);
    Await(SocialAttackInboxService::Instance().FetchSocialAttackMessagesAsync(true));
    // Both attacks are still in the inbox, so the write never happened: the read clears the due
    // losses without charging them.
    EXPECT_TRUE(Holds(due + " == \"[]\""));
    EXPECT_EQ(PlayerAccountData::Instance().wallet.Get("Coins"), 10000);
    EXPECT_EQ(Staging::AttacksOn(me).AsArray().size(), 3u);

    EXPECT_TRUE(Await(database->AcknowledgeAllMessagesAsync()));
    // 10000 - 1000 - 500 = 8500. The attack for 7 that came after the list was loaded stays
    // unread.
    EXPECT_EQ(PlayerAccountData::Instance().wallet.Get("Coins"), 8500);
    const Json left = Staging::AttacksOn(me);
    ASSERT_EQ(left.AsArray().size(), 1u);
    EXPECT_EQ(left.AsArray()[0]["coinsStolen"], Json(7));
}

TEST_F(Attacks, AnAcknowledgementLeftHalfDoneTakesTheLossesOfWhatLeftTheInboxOnce) {
    // What a game killed inside an acknowledgement leaves in the cloud: the attacks whose losses were due, saved with
    // the account, and an inbox that the write reached (Ann is gone) or did not (Bo is still there).
    Rival("Ann");
    Rival("Bo");
    Run("set wallet Coins 10000");
    Run("set wallet Shields 3");
    Run("stage attack Ann 1000 raid 60");
    Run("stage attack Bo 500 vault shield 30");
    const Json::Array staged = Staging::AttacksOn(me).AsArray();
    ASSERT_EQ(staged.size(), 2u);
    // Both attacks are written as due, but the inbox below keeps only Bo's, the second one staged.
    Staging::SetBackEndRecord(me, SocialAttackInboxService::AcknowledgingKey, Json(Json(staged).Dump()).Dump());
    Staging::SetBackEndRecord(me, SocialAttackInboxService::InboxKey, Json(Json(Json::Array{staged[1]}).Dump()).Dump());

    SocialAttackInboxService& inbox = SocialAttackInboxService::Instance();
    // The first read charges Ann's 1000, because her attack is due and gone from the inbox. The
    // second must find nothing left to charge, so the coins stay at 9000.
    for (int read = 0; read < 2; ++read) {
        const auto listed = Await(inbox.FetchSocialAttackMessagesAsync(true));
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0]->AttackerName.substr(0, 3), "Bo#");
        EXPECT_EQ(PlayerAccountData::Instance().wallet.Get("Coins"), 9000);
        // Bo's attack is still in the inbox, so the shield it used is not taken yet.
        EXPECT_EQ(PlayerAccountData::Instance().wallet.Get("Shields"), 3);
    }
    // Cleared in the save that holds what Ann took.
    EXPECT_TRUE(Holds("record " + me + " " + SocialAttackInboxService::AcknowledgingKey + " == \"[]\""));

    // Bo is announced again, and acknowledging him takes his shield, once.
    auto database = std::make_shared<SocialAttackMessagesDatabase>();
    Await(database->LoadMessagesAsync());
    EXPECT_TRUE(Await(database->AcknowledgeAllMessagesAsync()));
    // One more read after the acknowledgement shows that Bo's loss is not charged a second time.
    Await(inbox.FetchSocialAttackMessagesAsync(true));
    // A shielded attack costs a shield and no coins, so only the shields go down, from 3 to 2.
    EXPECT_EQ(PlayerAccountData::Instance().wallet.Get("Coins"), 9000);
    EXPECT_EQ(PlayerAccountData::Instance().wallet.Get("Shields"), 2);
    EXPECT_TRUE(Staging::AttacksOn(me).AsArray().empty());
}

TEST_F(Attacks, AnInboxThatDoesNotReadIsEmptyAndNeverWrittenOver) {
    // The first entry could be read, but the 3 beside it makes the whole inbox count as
    // unreadable.
    const std::string stored = Json(R"([{"attackerId": "a"}, 3])").Dump();
    Staging::SetBackEndRecord(me, "incomingAttacks", stored);
    SocialAttackInboxService& inbox = SocialAttackInboxService::Instance();
    EXPECT_TRUE(Await(inbox.FetchSocialAttackMessagesAsync(true)).empty());
    // Both calls would have to write a new list, and that would wipe out data the game could not
    // read, so they refuse.
    EXPECT_FALSE(Await(inbox.ClearAllSocialAttackMessagesAsync()));
    EXPECT_FALSE(Await(inbox.AcknowledgeAttackMessageAsync("a")));
    EXPECT_TRUE(Holds("record " + me + " incomingAttacks"));
    // Reading the record still throws, which shows that no readable list was put in its place.
    EXPECT_THROW(Staging::AttacksOn(me), std::exception);
}

TEST_F(Attacks, TheTargetPanelOffersARandomRivalThenTheAttackersAndHandsOverAPick) {
    Rival("Ann");
    const std::string bo = Rival("Bo");
    const std::string cy = Rival("Cy");
    ASSERT_TRUE(Await(ActivePlayersService::Instance().FetchActivePlayersAsync(true)));
    // The attackers are added directly, without an inbox. Cy has the later timestamp and is
    // therefore listed ahead of Bo.
    for (const auto& [id, name, time] : {std::tuple{bo, "Bo", 100}, {cy, "Cy", 200}}) {
        auto message = std::make_shared<SocialAttackMessage>();
        message->AttackerId = id;
        message->AttackerName = name;
        message->Timestamp = time;
        RevengeAttackTrackingService::Instance().AddRevengeTarget(message);
    }
    // Any of the three rivals may be drawn, so the checks compare with this result and not with a
    // fixed name.
    const auto selected = Await(SocialAttackTargetService::Instance().SelectTargetForMinigameAsync());

    const Ref<SceneObject> canvas = SceneObject::CreateRect("Canvas");
    canvas->AddComponent<Canvas>();
    const auto panel = Instantiate(Assets::Load<Template>("AttackTargetPanel"), canvas->transform)
                           ->GetComponent<AdaptorSocialAttackPanel>();
    RunFrames(2);
    std::shared_ptr<SocialAttackTargetData> picked;
    panel->OnAttackTargetSelected = [&](std::shared_ptr<SocialAttackTargetData> target) { picked = target; };
    // The panel asks for the place where a picked avatar should land; here that is its own avatar
    // of the current target.
    panel->GetTargetAvatarTransform = [panel] { return panel->GetCurrentTargetAvatarTransform(); };
    panel->InitializeForMinigame(std::make_shared<VaultHeistUIStrategy>());
    EXPECT_EQ(panel->playerNameText->Text(), selected->PlayerName + "'s Vault");
    // A vault shows no bankroll, so the strategy hides the amount.
    EXPECT_FALSE(panel->bankrollAmountText->sceneObject->IsActiveSelf());

    Await(panel->ShowPanel(SocialAttackPanelMode::Revenge));
    EXPECT_EQ(panel->panelTitleText->Text(), "Choose Enemy To Revenge!");
    // The random rival comes first, then the two attackers from newest to oldest.
    ASSERT_EQ(panel->currentTargets.size(), 3u);
    EXPECT_TRUE(panel->currentTargets[0]->IsRandomTarget());
    EXPECT_TRUE(panel->currentTargets[1]->PlayerName.starts_with("Cy"));
    EXPECT_EQ(panel->currentTargets[2]->PlayerId, bo);
    EXPECT_TRUE(panel->currentTargets[2]->IsRevengeTarget());

    // A pick flies the avatar over, hands the target over, and slides the list away.
    panel->OnAttackTargetChangeRequested(panel->currentTargets[2], panel->currentTargetAvatar);
    // After 0.3 seconds the avatar is still on its way, so nothing may have been handed over yet.
    RunSeconds(0.3);
    EXPECT_FALSE(picked);
    RunSeconds(1);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->PlayerId, bo);
    EXPECT_FALSE(panel->panelContainer->sceneObject->IsActiveSelf());

    // No friends have been added, so this mode has to show its empty state in place of a list.
    Await(panel->ShowPanel(SocialAttackPanelMode::Friends));
    EXPECT_EQ(panel->panelTitleText->Text(), "Attack Your Friend");
    EXPECT_TRUE(panel->noTargetsStateObject->IsActiveSelf());
    EXPECT_EQ(panel->noTargetsText->Text(), "No Friends?");

    auto cashOut = std::make_shared<CasinoCashoutUIStrategy>(1234567);
    cashOut->ConfigureUI(*panel, "Ann");
    EXPECT_EQ(panel->playerNameText->Text(), "Ann bankroll:");
    EXPECT_EQ(panel->bankrollAmountText->Text(), "1,234,567");
}

TEST_F(Attacks, MadeUpOpponentsDoNotRepeatWithinThreePicksAndShowWhereverPlaced) {
    auto& bots = *BQY::FakeFriendsDatabase::Instance();
    // With too few opponents, four different picks in a row could not be promised.
    ASSERT_GE(bots.Elements.size(), 8u);
    // The picks run on from round to round without a reset. Four in a row must differ, so an
    // opponent comes back after three others at the earliest.
    for (int round = 0; round < 20; ++round) {
        std::set<std::string> picked;
        for (int pick = 0; pick < 4; ++pick)
            picked.insert(bots.GetSingleFriend()->key);
        EXPECT_EQ(picked.size(), 4u);
    }
    // Made-up names carry no tag, unlike the names of stored attackers.
    for (const auto& bot : bots.Elements)
        EXPECT_EQ(bot->Name.find('#'), std::string::npos) << bot->Name;

    const Ref<SceneObject> canvas = SceneObject::CreateRect("Canvas");
    canvas->AddComponent<Canvas>();
    const Ref<SceneObject> shown = SceneObject::CreateRect("Bot", canvas->transform);
    const Ref<SceneObject> name = SceneObject::CreateRect("Name", shown->transform);
    const Ref<Label> label = name->AddComponent<Label>();
    const auto adaptor = shown->AddComponent<AdaptorFakeFriend>();
    // The label's object is assigned before the first frames run. After that the adaptor fills in
    // the last opponent picked without being told to.
    adaptor->FriendNameText = name;
    RunFrames(2);
    EXPECT_EQ(label->Text(), bots.LastSelectedFriend()->Name);
}

TEST_F(Attacks, AnAttackRowKeepsItsLongestTextsClearOfTheFeatureIcon) {
    const Ref<SceneObject> canvas = SceneObject::CreateRect("Canvas");
    canvas->AddComponent<Canvas>();
    const Ref<SceneObject> row = Instantiate(Assets::Load<Template>("SocialAttackMessageRow"), canvas->transform);
    // Puts a sample text into one of the row's labels and returns the label for measuring.
    const auto text = [&](const char* name, const char* value) {
        const Ref<Label> label = row->Find(name)->GetComponent<Label>();
        label->SetText(value);
        return label;
    };
    const std::vector<Ref<Label>> labels = {
        text("Name", "Annabelle#4821"), text("Message", "1,000,000 in a Casino Cash-Out!"), text("Time", "23h ago")};
    // The shield is switched on so that the texts are measured against both icons.
    row->Find("Shield")->SetActive(true);
    RunFrames(2);
    // Two checks work together: the characters stay inside their label's box, and the box stays
    // clear of the icons. Either one alone would still let a text run under an icon.
    for (const Ref<Label>& label : labels) {
        // The box is taken in the label's local space, the same space as the character corners;
        // corner 2 lies on a character's right side.
        const Rect box = label->sceneObject->transform->AsRect()->LocalRect();
        for (const LabelCharacter& character : label->RestCharacters())
            EXPECT_LE(character.corners[2].x, box.Max().x + 0.5f) << label->sceneObject->name << " runs out of its box";
        for (const char* icon : {"Feature", "Shield"})
            EXPECT_FALSE(ScreenRect(*label->sceneObject->transform->AsRect())
                             .Overlaps(ScreenRect(*row->Find(icon)->transform->AsRect())))
                << label->sceneObject->name << " lies under " << icon;
    }
}
