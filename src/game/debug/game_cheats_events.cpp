// The timed features by hand: subscriptions, the four events, the competitive leaderboard and the social attacks.

#include "game/debug/game_cheats_commands.h"

#if BRISQUAY_DEBUG

#include "game/account/player_account_data.h"
#include "game/config/zevod_game_config.h"
#include "game/core/debug_logs.h"
#include "game/debug/debug_alert.h"
#include "game/events/adaptor_base_rewards_counter.h"
#include "game/events/event_kinds.h"
#include "game/events/event_manager.h"
#include "game/events/event_schedule.h"
#include "game/events/leaderboard_elements.h"
#include "game/events/leaderboards/leaderboard_records.h"
#include "game/events/leaderboards/leaderboard_vantel_service.h"
#include "game/events/minigame_event_definition.h"
#include "game/hub/game_manager.h"
#include "game/minigames/attacks/social_attack_service.h"
#include "game/minigames/minigames_controller.h"
#include "game/online/server_time.h"
#include "game/store/subscriptions.h"

namespace Velvorn::Game::Common {

using namespace Tarv;
using namespace Tarv::BQY;

namespace {

// Each constant is used both by the messages in this file and by the "Log" row of its folder where
// there is one, so the two cannot drift apart into different log names.
constexpr const char* EvergreenLog = "SlotsCollectEventDefinition";
constexpr const char* CompetitiveLog = "CompetitiveEventDefinition";
constexpr const char* MinigameLog = "MinigameEventDefinition";
constexpr const char* SocialLog = "Social";

// This and the three lookups after it are handed to the row builders as functions, not as results.
// The schedule is therefore fetched when a row is pressed, and it can be null, which each caller
// has to test.
auto SlotsCollect() {
    return ZevodGameConfig::Instance()->SlotsCollectEvent.Current();
}
auto Competitive() {
    return ZevodGameConfig::Instance()->CompetitiveEvent.Current();
}
auto ShieldRush() {
    return ZevodGameConfig::Instance()->ShieldRushEvent.Current();
}
auto Minigame() {
    return ZevodGameConfig::Instance()->MinigameEvent.Current();
}

/// Runs `action` on the save data of the running event, if the schedule is configured and its event runs.
template <class Schedule, class Action>
void WithSaveData(const Schedule& schedule, Action action) {
    // A missing schedule and missing save data both end quietly: no log, no alert. The action
    // receives plain references, and the save pointer is local to this function, so an action must
    // finish its work before it returns and must not keep either reference.
    if (!schedule)
        return;
    if (const auto save = schedule->GetSaveData())
        action(*schedule, *save);
}

/// The rows that every event with progress offers, in their order.
template <class ScheduleOf>
void AddProgressRows(DebugCommandCatalog& catalog, ScheduleOf scheduleOf) {
    // The rows outlive this call, so they hold the lookup function by value. The inner lambdas
    // take auto& because each event has its own schedule and save types; a new event can use these
    // rows if its save data offers the same three methods.
    catalog.AddSimpleCommand("Consume Progress", [scheduleOf] {
        WithSaveData(scheduleOf(), [](auto&, auto& save) { save.ConsumeCurrentProgress(); });
    });
    catalog.AddSimpleCommand("Reset Consumed Progress", [scheduleOf] {
        WithSaveData(scheduleOf(), [](auto&, auto& save) { save.ResetConsumedProgress(); });
    });
    catalog.AddSimpleCommand("Reset Progress", [scheduleOf] {
        WithSaveData(scheduleOf(), [](auto&, auto& save) { save.ResetProgress(); });
    });
}

// The amount is fixed when the row is built, while the schedule is looked up on each press.
template <class ScheduleOf>
void AddAddProgress(DebugCommandCatalog& catalog, std::string name, ScheduleOf scheduleOf, int amount) {
    catalog.AddSimpleCommand(std::move(name), [scheduleOf, amount] {
        // AddProgress is called on the save data but needs the schedule too, which is why
        // WithSaveData passes both to its action.
        WithSaveData(scheduleOf(), [amount](auto& schedule, auto& save) { save.AddProgress(schedule, amount); });
    });
}

// These two rows call the schedule directly and do not go through WithSaveData. Starting an event
// must be possible when none is running, and then there may be no save data to find.
template <class ScheduleOf>
void AddClearAndStart(DebugCommandCatalog& catalog, ScheduleOf scheduleOf) {
    catalog.AddSimpleCommand("Clear Event", [scheduleOf] {
        if (const auto schedule = scheduleOf())
            schedule->CheatClearEvent();
    });
    catalog.AddSimpleCommand("Start Event", [scheduleOf] {
        if (const auto schedule = scheduleOf())
            schedule->StartNextEvent();
    });
}

/// Shows the new event on the group progress bar at once.
void ResetEvergreenProgressBar() {
    // The event rows can be pressed without the game scene, so the manager's existence is tested
    // before Instance() is called. Without it there is no bar to update, and the change to the
    // event itself still stands.
    if (!GameManagerVavuzZevod3::Exists())
        return;
    // The scene can be there without a component registered under this name, hence the second
    // test.
    if (const auto counter =
            GameManagerVavuzZevod3::Instance()->GetRegisteredComponent<AdaptorEventRewardsCounter>("GroupProgressBar"))
        counter->ResetToCurrentEventState();
}

// Callers put the period override in place before calling this. The order here matters too: the
// old event is cleared, the next one is started, and only then does the bar read the current event
// state. Updating the bar earlier would show the state from before the restart.
template <class Schedule>
void RestartEvergreenEvent(Schedule& evergreenEvent) {
    evergreenEvent.CheatClearEvent();
    evergreenEvent.StartNextEvent();
    ResetEvergreenProgressBar();
}

std::string UtcText(DateTime time) {
    return time.ToString("yyyy-MM-dd HH:mm:ss");
}

void LogAttackableTargets(const std::vector<ActivePlayerData>& attackableTargets) {
    // At most five targets are listed: 3 targets give 3 lines, 40 give 5, and an empty list gives
    // none. The caller logs the full count separately, so a shortened list can be recognised.
    const int shown = std::min(Count(attackableTargets), 5);
    for (int index = 0; index < shown; ++index) {
        const ActivePlayerData& target = attackableTargets.at(index);
        DebugLogs::Add(SocialLog, "   Target {0}: {1} (ID: {2}, XP: {3})", index + 1, target.PlayerName,
                       target.PlayerId, target.PlayerXP);
    }
}

// The function that starts this task drops it, so the result reaches the user only through the log
// and the alert. That is why both branches report to both.
Task<> RefreshActivePlayers() {
    DebugLogs::Add(SocialLog, "Refreshing active players list...");
    DebugAlert::ShowAlert("Refreshing active players...");
    if (co_await ActivePlayersService::Instance().FetchActivePlayersAsync(/*forceRefresh=*/true)) {
        const int count = Count(ActivePlayersService::Instance().ActivePlayers());
        DebugLogs::Add(SocialLog, "Successfully refreshed active players list - {0} players", count);
        DebugAlert::ShowAlert(Format("Refreshed! Found {0} active players", count));
    } else {
        DebugLogs::AddError(SocialLog, "Failed to refresh active players list");
        DebugAlert::ShowAlert("Failed to refresh active players");
    }
}

Task<> AttackRandomPlayer() {
    DebugLogs::Add(SocialLog, "=== Initiating Random Attack ===");
    DebugAlert::ShowAlert("Attacking random player...");
    // The text is copied into a string because what() belongs to the exception, which is gone once
    // the handler ends. The report below the try block then works on that copy.
    std::optional<std::string> error;
    try {
        // As after a heist, which the back end hands a ticket for.
        co_await SocialAttackService::Instance().OpenTicketAsync("VaultHeist", 1);
        // This is reached only if opening the ticket did not throw; otherwise control goes
        // straight to the handler and no attack is made. Both calls pass the same "VaultHeist"
        // name, so change them together.
        const AttackResult result = co_await SocialAttackService::Instance().ExecuteRandomAttackAsync(
            /*coinsStolen=*/100, "VaultHeist", /*shieldUsed=*/false);
        // A failure can arrive in two ways: as a result with WasSuccessful false, handled in the
        // else branch, or as an exception, handled after the try block. The two use different
        // wording, so the log shows which one occurred.
        if (result.WasSuccessful) {
            const auto targets = SocialAttackService::Instance().GetAttackableTargets();
            DebugLogs::Add(SocialLog, "✅ Random attack successful!");
            DebugLogs::Add(SocialLog, "📊 New attack count: {0}", result.AttackCount);
            DebugLogs::Add(SocialLog, "🎯 Available targets: {0} players", Count(targets));
            LogAttackableTargets(targets);
            DebugAlert::ShowAlert(Format("Successfully attacked random player! Count: {0}", result.AttackCount));
        } else {
            // The message is optional, so an attack that fails without one is still reported, with
            // nothing after the colon.
            const std::string message = result.ErrorMessage.value_or("");
            DebugLogs::AddError(SocialLog, "❌ Random attack failed: " + message);
            DebugAlert::ShowAlert("Attack failed: " + message);
        }
    } catch (const std::exception& exception) {
        error = exception.what();
    }
    if (error) {
        DebugLogs::AddError(SocialLog, "💥 Random attack error: " + *error);
        DebugAlert::ShowAlert("Attack error: " + *error);
    }
    // Written after a success, a refused attack and a caught exception alike, so it marks the end
    // of an attempt and says nothing about its outcome.
    DebugLogs::Add(SocialLog, "=== Random Attack Complete ===");
}

} // namespace

void Zevod3DebugCommands::AdvanceDailySubscription(int days) {
    // The subscription must both exist and have started before any day is added. The two cases
    // share one error message, and the subscription is left unchanged.
    const auto subscription = StoreSubscriptionDatabase::GetSubscription("Daily_Awards");
    if (!subscription || !subscription->HasSubscriptionStarted()) {
        Log::Error("[Cheat] Daily subscription not found or not started");
        return;
    }
    // Days are played through one at a time, each marking the award as claimed and then adding one
    // step of progression. Seven days thus make seven claims and seven steps, where a single
    // AddProgression(7) would go with only one claim. A count of zero or less changes nothing.
    for (int day = 0; day < days; ++day) {
        subscription->SetAwardClaimed();
        subscription->AddProgression(1);
    }
    Log::Info("[Cheat] Advanced Daily_Awards by {0} days", days);
}

// Negative amounts are passed on as they are; the "-100" and "-1000" rows rely on that.
void Zevod3DebugCommands::AddSlotsCollectEventProgress(int amount) {
    WithSaveData(SlotsCollect(), [amount](auto& schedule, auto& save) { save.AddProgress(schedule, amount); });
}

void Zevod3DebugCommands::AdjustEvergreenPeriod(int delta) {
    const auto schedule = SlotsCollect();
    if (!schedule)
        return DebugLogs::Add(EvergreenLog, "Evergreen event is not available");
    // The value -1 means that no override is set. Any other value is the number that an earlier
    // press left, and the next step starts from it.
    int period = schedule->CheatPeriodNumberOverride;
    if (period == -1) {
        // The first step starts from the period that the server time gives. If that is 12, "+1
        // Theme" sets the override to 13, and a second press starts from 13 and sets 14.
        period = schedule->CheatCalcNewEventPeriod(schedule->CheatGetServerTime()).PeriodNumber;
        schedule->CheatPeriodNumberOverride = period;
    }
    // The floor does more than keep the number from going negative: stepping down from 0 would
    // give -1, which means "no override". With the floor, "-1 Theme" at 0 stays at 0.
    schedule->CheatPeriodNumberOverride = std::max(0, period + delta);
    DebugLogs::Add(EvergreenLog, "Period number set to {0}", schedule->CheatPeriodNumberOverride);
    // The restart comes after the new number is stored, so that the event is started with the
    // override already in place.
    RestartEvergreenEvent(*schedule);
}

void Zevod3DebugCommands::ResetEvergreenPeriodOverride() {
    const auto schedule = SlotsCollect();
    if (!schedule)
        return DebugLogs::Add(EvergreenLog, "Evergreen event is not available");
    // This is the same -1 that AdjustEvergreenPeriod tests for, so the next theme step starts
    // again from the server time. The restart below must follow it, or the event would be started
    // with the old override still set.
    schedule->CheatPeriodNumberOverride = -1;
    DebugLogs::Add(EvergreenLog, "Period number override reset to normal calculation");
    RestartEvergreenEvent(*schedule);
}

void Zevod3DebugCommands::PopulateCompetitiveEventLeaderboard() {
    const auto schedule = Competitive();
    if (!schedule) {
        DebugLogs::AddError(CompetitiveLog, "Failed to get leaderboard database");
        DebugAlert::ShowAlert("Failed to populate leaderboard");
        return;
    }
    const auto save = schedule->GetSaveData();
    // Without save data the progress counts as 0, so the table can be filled even when no event is
    // running. The invented scores then run from 100000 down to 1000.
    const int32_t progress = save ? save->GetProgress() : 0;

    using Row = LeaderboardElementBase<AvatarMetadata>;
    std::vector<std::shared_ptr<Row>> rows;
    // Rows are made from best to worst, with ranks counted from 0. Index 0 is "Fake Player 100"
    // with "fake_user_99" and progress + 100000; index 99 is "Fake Player 1" with "fake_user_0"
    // and progress + 1000.
    for (int32_t index = 0; index < 100; ++index) {
        auto row = std::make_shared<Row>();
        row->Name = Format("Fake Player {0}", 100 - index);
        row->PlayerId = Format("fake_user_{0}", 99 - index);
        row->Rank = index;
        row->IsLocalPlayer = false;
        // Widened before the sum: a large progress would overflow 32 bits.
        row->Score = static_cast<int64_t>(progress) + 100000 - 1000 * static_cast<int64_t>(index);
        rows.push_back(std::move(row));
    }
    auto local = std::make_shared<Row>();
    local->Name = PlayerAccountData::Instance().Name;
    local->PlayerId = LeaderboardVantelService::SignedInPlayerId();
    // The invented rows take ranks 0 to 99, so the player comes next. The score agrees with that:
    // the last invented row has progress + 1000, and the player has progress alone. Changing the
    // number of rows or the score step means checking both.
    local->Rank = 100;
    local->IsLocalPlayer = true;
    local->Score = progress;
    rows.push_back(std::move(local));

    const auto database = schedule->template GetLeaderboardDatabase<AvatarMetadata>(/*fetchFirst=*/false);
    if (!database) {
        DebugLogs::AddError(CompetitiveLog, "Failed to get leaderboard database");
        DebugAlert::ShowAlert("Failed to populate leaderboard");
        return;
    }
    // The table is emptied first, so a second press does not pile its rows onto those of the
    // first. It happens only after the database was found, so a failed lookup changes nothing.
    database->ForceClear();
    for (const auto& row : rows)
        database->Add(row);
    // The count includes the player's own row, so it reads 101 and not 100.
    DebugLogs::Add(CompetitiveLog, "Populated leaderboard with {0} users", Count(rows));
    DebugAlert::ShowAlert("Leaderboard populated with fake users");
}

void Zevod3DebugCommands::LogActivePlayersList() {
    const ActivePlayersService& service = ActivePlayersService::Instance();
    // This only prints what the service already holds and fetches nothing. With no data it stops
    // here; the "Refresh Active Players" row is the one that asks for a new list.
    if (!service.HasActivePlayers()) {
        DebugLogs::Add(SocialLog, "No active players data available");
        DebugAlert::ShowAlert("No active players data available");
        return;
    }
    const auto& players = service.ActivePlayers();
    DebugLogs::Add(SocialLog, "=== Active Players List ({0} players) ===", Count(players));
    DebugLogs::Add(SocialLog, "Last fetched: {0} UTC", UtcText(service.LastFetchTime()));
    for (int index = 0; index < Count(players); ++index) {
        const ActivePlayerData& player = players.at(index);
        DebugLogs::Add(SocialLog, "[{0}] {1} (ID: {2})", index + 1, player.PlayerName, player.PlayerId);
        DebugLogs::Add(SocialLog, "    XP: {0}, Casino: {1}, Status: {2}", player.PlayerXP, player.LatestCasino,
                       player.Status);
        // The text is joined by hand because the next argument is the crash reporter choice, not a
        // value for a placeholder.
        DebugLogs::Add(SocialLog, "    Avatar: " + player.ProfileImageUrl + ", Filename: " + player.AvatarFilename,
                       DebugLogs::ShouldLogToCrashReporter::UseDefault);
        // The timestamp is read as Unix seconds; a value in milliseconds would come out as a date
        // far in the future.
        DebugLogs::Add(SocialLog, "    Last Active: {0} UTC",
                       UtcText(DateTime::FromUnixSeconds(player.LastActiveTimestamp)));
    }
    DebugAlert::ShowAlert(Format("Logged {0} active players to debug console", Count(players)));
}

void Zevod3DebugCommands::RefreshActivePlayersList() {
    // The task is not kept, so nothing here learns how it ended. RefreshActivePlayers does its own
    // reporting.
    RefreshActivePlayers();
}

void Zevod3DebugCommands::RandomAttackPlayer() {
    // No caller waits for this task, so an exception leaving it would have nobody here to handle
    // it. AttackRandomPlayer therefore catches standard exceptions itself and shows them.
    AttackRandomPlayer();
}

void Zevod3DebugCommands::AddEventCheats(DebugCommandCatalog& catalog) {
    // Every StartFolder in this function has its own EndFolder, and the last one closes "Events".
    // When adding a folder, keep the pairs matched, or the rows that follow land at the wrong
    // depth.
    catalog.StartFolder("Events");

    catalog.StartFolder("Daily Subscription");
    // The day count is copied into each row, since the loop variable is gone when the row is
    // pressed. The rows also hold this, so the command object must live as long as they can be
    // pressed.
    for (const int days : {1, 7, 30})
        catalog.AddSimpleCommand(Format("Advance by {0} {1}", days, days == 1 ? "Day" : "Days"),
                                 [this, days] { AdvanceDailySubscription(days); });
    catalog.EndFolder();

    catalog.StartFolder("VIP");
    catalog.AddSimpleCommand("Clear VIP", [] { PlayerAccountData::Instance().ClearVIPSubscription(); });
    catalog.EndFolder();

    catalog.StartFolder("Evergreen Event");
    catalog.StartFolder("Progress");
    // Only positive amounts need a sign added, because negative numbers bring their own: 5 becomes
    // "+5" and -100 stays "-100".
    for (const int amount : {5, 100, -100, -1000})
        catalog.AddSimpleCommand(Format("{0}{1}", amount > 0 ? "+" : "", amount),
                                 [this, amount] { AddSlotsCollectEventProgress(amount); });
    AddProgressRows(catalog, SlotsCollect);
    catalog.EndFolder();
    catalog.AddSimpleCommand("+1 Theme", [] { AdjustEvergreenPeriod(1); });
    catalog.AddSimpleCommand("-1 Theme", [] { AdjustEvergreenPeriod(-1); });
    catalog.AddSimpleCommand("Reset Theme To Now", [] { ResetEvergreenPeriodOverride(); });
    catalog.AddShowLogCommand("Log", EvergreenLog);
    catalog.AddSimpleCommand("Clear Event", [] {
        if (const auto schedule = SlotsCollect())
            schedule->CheatClearEvent();
    });
    // The evergreen event writes out its clear and start rows instead of using AddClearAndStart,
    // because starting it must also refresh the group progress bar.
    catalog.AddSimpleCommand("Start Event", [] {
        if (const auto schedule = SlotsCollect()) {
            schedule->StartNextEvent();
            ResetEvergreenProgressBar();
        }
    });
    catalog.AddSimpleCommand("All Rollover Test",
                             [] { EventManager::Instance().DoRolloverTest(/*forceLeaderboardPull=*/true); });
    catalog.AddSimpleCommand("Add 1 Week + Rollover", [] {
        // The amount is in seconds: 7 days of 86400 make 604800. The clock is moved before the
        // rollover test runs; in the other order the test would still see the old time.
        ServerTime::Instance().CheatAddTime(604800);
        EventManager::Instance().DoRolloverTest(true);
    });
    catalog.AddSimpleCommand("Reset Purchase History",
                             [] { PlayerAccountData::Instance().CheatResetPurchaseHistory(); });
    catalog.AddSimpleCommand("Force Payout",
                             [] { PlayerAccountData::Instance().SetForcedPayoutType("EventSlotsCollect"); });
    catalog.EndFolder();

    catalog.StartFolder("Competitive Event");
    catalog.AddShowLogCommand("Log", CompetitiveLog);
    AddClearAndStart(catalog, Competitive);
    AddAddProgress(catalog, "Add 5 Progress", Competitive, 5);
    AddProgressRows(catalog, Competitive);
    catalog.AddSimpleCommand("Award Rollover Prize", [] {
        if (const auto schedule = Competitive())
            schedule->CheatAwardRollover();
    });
    catalog.AddSimpleCommand("Populate Leaderboard", [this] { PopulateCompetitiveEventLeaderboard(); });
    catalog.AddSimpleCommand("Clear All Data", [] {
        if (const auto schedule = Competitive())
            schedule->CheatDeleteAllData();
        DebugLogs::Add(CompetitiveLog, "Cleared all competitive event save data");
        DebugAlert::ShowAlert("Competitive Event Data Cleared");
    });
    catalog.EndFolder();

    catalog.StartFolder("Social");
    catalog.AddSimpleCommand("Log Active Players", [] { LogActivePlayersList(); });
    catalog.AddSimpleCommand("Refresh Active Players", [] { RefreshActivePlayersList(); });
    catalog.AddSimpleCommand("Random Attack", [] { RandomAttackPlayer(); });
    catalog.EndFolder();

    catalog.StartFolder("Shield Rush Event");
    catalog.AddShowLogCommand("Log", "ShieldRushEventDefinition");
    AddClearAndStart(catalog, ShieldRush);
    AddAddProgress(catalog, "Add 5 Progress", ShieldRush, 5);
    AddAddProgress(catalog, "Add 100 Progress", ShieldRush, 100);
    AddAddProgress(catalog, "Add 1,000,000 Progress", ShieldRush, 1000000);
    AddProgressRows(catalog, ShieldRush);
    catalog.AddSimpleCommand("Award Rollover Prize", [] {
        if (const auto schedule = ShieldRush())
            schedule->CheatAwardRollover();
    });
    catalog.EndFolder();

    catalog.StartFolder("Minigame Event");
    catalog.AddShowLogCommand("Log", MinigameLog);
    AddClearAndStart(catalog, Minigame);
    AddAddProgress(catalog, "Add 5 Progress", Minigame, 5);
    AddProgressRows(catalog, Minigame);
    catalog.AddSimpleCommand("Mark Minigame Played", [] {
        // Two things are needed here, the minigames controller and a running event with save data.
        // If either is absent, the press does nothing.
        if (MinigamesController::Exists())
            WithSaveData(Minigame(), [](auto& schedule, auto& save) { save.MarkAsPlayed(schedule, 1000); });
    });
    catalog.AddSimpleCommand("Award Test Rewards", [] {
        if (!MinigamesController::Exists())
            return;
        // Both rewards, 5000 coins and 10 moves, are gathered in one set and saved by a single
        // call. The currency names come from the enum, so the awards follow if an enumerator is
        // renamed.
        AwardSet rewards;
        rewards.AddAward(std::make_shared<Award>("Currency", std::string(EnumName(GameCurrencies::Coins)), 5000));
        rewards.AddAward(std::make_shared<Award>("Currency", std::string(EnumName(GameCurrencies::Moves)), 10));
        MinigamesController::Instance()->SaveMinigameRewards(rewards);
    });
    catalog.AddSimpleCommand("Check Milestones", [] {
        const auto schedule = Minigame();
        if (!MinigamesController::Exists() || !schedule)
            return;
        // The definition and the save data are fetched separately and each may be missing, so both
        // are tested. The local definition is held until CheckMilestones returns, since that call
        // gets only a raw pointer to it.
        const auto definition = schedule->GetCurrentDefinition();
        const auto save = schedule->GetSaveData();
        if (definition && save)
            save->CheckMilestones(*schedule, definition.get());
    });
    catalog.AddSimpleCommand("Clear All Data", [] {
        const auto schedule = Minigame();
        if (!schedule)
            return;
        // The log line and the alert follow the deletion, so with no schedule the press shows
        // nothing.
        schedule->CheatDeleteAllData();
        DebugLogs::Add(MinigameLog, "Cleared all minigame event save data");
        DebugAlert::ShowAlert("Minigame Event Data Cleared");
    });
    catalog.EndFolder();

    catalog.EndFolder();
}

} // namespace Velvorn::Game::Common

#endif
