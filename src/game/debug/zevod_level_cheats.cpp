// The end of "Zevod" and the folders after it: competing popups, the level mode, menus, social attacks and logs.

#include "game/debug/game_cheats_commands.h"

#if BRISQUAY_DEBUG

#include "game/account/persistent_data.h"
#include "game/config/zevod_game_config.h"
#include "game/core/global_events.h"
#include "game/debug/debug_alert.h"
#include "game/debug/fixtures_debug.h"
#include "game/events/event_kinds.h"
#include "game/events/event_manager.h"
#include "game/events/event_schedule.h"
#include "game/hub/game_manager.h"
#include "game/hub/popups/out_of_moves_popup_sequence.h"
#include "game/levels/adaptor_button_gameboard_level_source.h"
#include "game/levels/adaptor_gameboard_levels_goals.h"
#include "game/levels/gameboard_levels_moves_counter.h"
#include "game/menus/prefab_state_machine.h"
#include "game/minigames/attacks/revenge_attack_tracking_service.h"
#include "game/minigames/attacks/social_attack_inbox_service.h"
#include "game/minigames/attacks/social_attack_service.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/social/friends_service.h"

namespace Velvorn::Game::Common {

using namespace Tarv;
using namespace Tarv::BQY;

namespace {

/// Resets an event's progress and adds some, as the event's own service does; nothing without a running event.
template <class Schedule>
void SetUpProgress(const Schedule& schedule, bool consume, int amount) {
    // The schedule is any pointer-like type that can be tested and dereferenced, which lets one
    // template serve the three kinds of event used below.
    if (!schedule)
        return;
    const auto save = schedule->GetSaveData();
    if (!save)
        return;
    // The reset has to come before the new amount is added. That way running a command twice with
    // 100 gives the same progress as running it once, not 200.
    save->ResetProgress();
    // Decides what happens to the consumed part: it is either brought up to the progress just
    // reset or reset itself. Both happen before the new amount arrives, so that amount is not
    // consumed here.
    if (consume)
        save->ConsumeCurrentProgress();
    else
        save->ResetConsumedProgress();
    save->AddProgress(*schedule, amount);
}

void QueueBonusReel(std::string_view command) {
    if (const Ref<VavuzScoreKeeper> scoreKeeper = Zevod3DebugCommands::ScoreKeeperFor(command))
        scoreKeeper->QueueBonusReelMinigame();
}

// Both contexts are "Cheat" unless the caller says otherwise, so most menu tests need to name only
// their event.
void SendMenuEvent(std::string menuEvent, std::string menuContext = "Cheat", std::string sourceContext = "Cheat") {
    PrefabStateMachineManager::Instance().SendMenuEvent(std::move(menuEvent), std::move(menuContext),
                                                        std::move(sourceContext), /*metricsEvent=*/true);
}

void UseUpMoves(int amount) {
    const Ref<AdaptorGameboardLevelsMovesCounter> counter =
        Engine::Scenes::FindComponent<AdaptorGameboardLevelsMovesCounter>();
    // Returning the warning's result works because it is void; it logs and leaves in one
    // statement.
    if (!counter)
        return Log::Warning("AdaptorGameboardLevelsMovesCounter not found");
    // The amount is how many moves to take away, so "-5 Moves" passes 5, not -5.
    counter->CheatDecrementRemainingMoves(amount);
    Log::Info("Decremented moves by {0}", amount);
}

// Works like UseUpMoves, but on the level's goals: the component is searched for at each use, and
// a level without it gets a warning and no change.
void AddMarshmallows(int amount) {
    const Ref<AdaptorGameboardLevelsGoals> goals = Engine::Scenes::FindComponent<AdaptorGameboardLevelsGoals>();
    if (!goals)
        return Log::Warning("AdaptorGameboardLevelsGoals not found");
    goals->CheatIncrementGoalProgress("marshmallow", amount);
    Log::Info("Incremented marshmallow goal progress by {0}", amount);
}

void ShowTestAwards(int groupCount) {
    // Stored before the menu event is sent, because the event carries only names and none of the
    // results.
    PersistentData::Instance().Set(GroupedAwardResult::LastAwardResultsKey,
                                   DebugAwardResultsHelper::CreateTestAwardResults(groupCount));
    SendMenuEvent("PopupAwardResults", "EventRewards", "");
}

// Takes any list whose records have a PlayerName. "Ann" and "Bob" give "Ann, Bob", and an empty
// list gives an empty text.
std::string JoinNames(const auto& records) {
    std::string names;
    for (const auto& record : records)
        names += (names.empty() ? "" : ", ") + record.PlayerName;
    return names;
}

// The texts are taken by value because the coroutine suspends: its own copies live on in its
// frame, while references to the caller's temporaries would dangle after the first wait.
Task<> AttackFirstTarget(AttackTargetType type, int32_t coinsStolen, std::string label, std::string availableFormat) {
    std::optional<std::string> error;
    try {
        AttackTargetSelectionService& targets = AttackTargetSelectionService::Instance();
        const int32_t count = targets.GetAvailableTargetCount(type);
        // Shown before the attack, so a count of 0 is still reported even though nothing follows
        // it.
        DebugAlert::ShowAlert(Format(availableFormat, count));
        if (count >= 1) {
            const auto available = targets.GetAvailableTargets(type);
            // The list comes from a second call after the count, so it is tested for itself before
            // front() is used.
            if (!available.empty()) {
                // As after a heist, which the back end hands a ticket for.
                co_await SocialAttackService::Instance().OpenTicketAsync("VaultHeist", 1);
                // Runs only once the ticket has been opened. If opening it throws, no attack is
                // made and the error is shown at the end. Both calls name "VaultHeist", and the
                // two should be changed together.
                const AttackResult result = co_await targets.ExecuteAttackAsync(
                    type, available.front().PlayerId, coinsStolen, "VaultHeist", /*shieldUsed=*/false);
                DebugAlert::ShowAlert(label + " Attack Result: " + (result.WasSuccessful ? "Success" : "Failed"));
            }
        }
    } catch (const std::exception& exception) {
        // The text is copied because the exception object is gone once the handler ends.
        error = exception.what();
    }
    // An optional tells a failure with an empty message apart from no failure at all, so even that
    // one is shown.
    if (error)
        DebugAlert::ShowAlert(label + " Attack Error: " + *error);
}

// Follows the same order as AttackFirstTarget, ticket first and then attack, but reads no count or
// list beforehand, because the Random type is passed on without a chosen player.
Task<> AttackRandomTarget() {
    std::optional<std::string> error;
    try {
        co_await SocialAttackService::Instance().OpenTicketAsync("VaultHeist", 1);
        const AttackResult result = co_await AttackTargetSelectionService::Instance().ExecuteAttackAsync(
            AttackTargetType::Random, "", 2000, "VaultHeist", /*shieldUsed=*/false);
        DebugAlert::ShowAlert(std::string("Random Attack Result: ") + (result.WasSuccessful ? "Success" : "Failed"));
    } catch (const std::exception& exception) {
        error = exception.what();
    }
    if (error)
        DebugAlert::ShowAlert("Random Attack Error: " + *error);
}

Task<> RefreshInbox() {
    std::optional<std::string> error;
    try {
        // Must finish before the revenge targets are counted below, so that the number shown is
        // the one after the refresh.
        co_await SocialAttackInboxService::Instance().FetchSocialAttackMessagesAsync(/*forceRefresh=*/true);
        DebugAlert::ShowAlert(Format("Refreshed inbox. Revenge targets: {0}",
                                     Count(RevengeAttackTrackingService::Instance().GetRevengeTargets())));
    } catch (const std::exception& exception) {
        error = exception.what();
    }
    if (error)
        DebugAlert::ShowAlert("Refresh Error: " + *error);
}

} // namespace

// Expects "Zevod" to be the innermost open folder. The first two entries still go into it, then it
// is closed, and each folder opened after that is closed again before the method ends.
void Zevod3DebugCommands::AddLevelAndMenuCheats(DebugCommandCatalog& catalog) {
    // A function instead of a stored value, so the configuration is looked up when a command runs,
    // not when the menu is built.
    const auto config = [] { return ZevodGameConfig::Instance(); };
    catalog.AddSimpleCommand("PopupSystemsManagerCheat", [config] {
        // Here the progress is set up before the reel is queued; the second cheat below does it
        // the other way round, with three events.
        SetUpProgress(config()->SlotsCollectEvent.Current(), /*consume=*/false, 100);
        QueueBonusReel("PopupSystemsManagerCheat");
    });
    catalog.AddSimpleCommand("PopupSystemsManagerCheat2", [config] {
        QueueBonusReel("PopupSystemsManagerCheat2");
        SetUpProgress(config()->ShieldRushEvent.Current(), /*consume=*/true, 120);
        SetUpProgress(config()->CompetitiveEvent.Current(), /*consume=*/true, 120);
        SetUpProgress(config()->SlotsCollectEvent.Current(), /*consume=*/false, 360);
    });
    catalog.EndFolder(); // "Zevod"

    catalog.StartFolder("GameboardLevels");
    catalog.AddSimpleCommand("Open Menu", [] {
        if (const Ref<GameManagerVavuzZevod3> manager = SceneManagerFor("Open Menu"))
            manager->SetRegisteredObjectActive("CanvasGameboardLevelsMainMenu", true);
    });
    catalog.AddSimpleCommand("Clear Board", ClearBoardCommand());
    // Holds the catalog by reference, which is fine for a helper used only during this call. The
    // commands it adds run later, so each keeps its own copy of the group name.
    const auto addLevels = [&](const char* folder, std::vector<std::string> groups) {
        catalog.StartFolder(folder);
        for (const std::string& group : groups)
            catalog.AddSimpleCommand(group, [group] {
                // Without a level source in the scene the command does nothing and logs nothing
                // here.
                if (const auto source = Engine::Scenes::FindComponent<UI::AdaptorButtonGameboardLevelSource>())
                    source->LoadLevelByVariantsGroupName(group);
            });
        catalog.EndFolder();
    };
    const auto numbered = [](const char* prefix) {
        std::vector<std::string> names;
        // Counts from 1, so "RadaDudoLevel" gives "RadaDudoLevel1" up to "RadaDudoLevel5". The
        // names must match the variant groups that the level source knows.
        for (int level = 1; level <= 5; ++level)
            names.push_back(Format("{0}{1}", prefix, level));
        return names;
    };
    addLevels("Load Dragon Palace", numbered("DuvuvoZezeviLevel"));
    addLevels("Load Gold Rush", numbered("RadaDudoLevel"));
    addLevels("Load Big Apple", numbered("ZozEvozaLevel"));
    addLevels("Load Persistent Levels", {"Persistent-Gameboard-9997"});
    catalog.StartFolder("Moves");
    catalog.AddSimpleCommand("-1 Move", [] { UseUpMoves(1); });
    catalog.AddSimpleCommand("-5 Moves", [] { UseUpMoves(5); });
    catalog.EndFolder();
    catalog.StartFolder("Marshmallows");
    catalog.AddSimpleCommand("+1 Marshmallow", [] { AddMarshmallows(1); });
    catalog.AddSimpleCommand("+5 Marshmallows", [] { AddMarshmallows(5); });
    catalog.EndFolder();
    catalog.EndFolder(); // "GameboardLevels"

    catalog.StartFolder("Menu Tests");
    catalog.AddShowLogCommand("PopupSystemsManager", "PopupSystemsManager");
    // No menu answers "PopupFriends" yet: the event is only logged by the popup systems.
    catalog.AddSimpleCommand("OldFriends", [] { SendMenuEvent("PopupFriends"); });

    catalog.StartFolder("Social Attacks");
    catalog.AddSimpleCommand("Test Friend Attack", [] {
        // The placeholder in the last text is filled with the number of available targets by
        // AttackFirstTarget.
        AttackFirstTarget(AttackTargetType::Friend, 1000, "Friend", "Available Friends: {0}");
    });
    catalog.AddSimpleCommand("Test Revenge Attack", [] {
        AttackFirstTarget(AttackTargetType::Revenge, 1500, "Revenge", "Available Revenge Targets: {0}");
    });
    catalog.AddSimpleCommand("Show Revenge Targets", [] {
        // One list gives both the number and the names, so the two agree in the alert.
        const auto targets = RevengeAttackTrackingService::Instance().GetRevengeTargets();
        DebugAlert::ShowAlert(Format("Revenge Targets ({0}): {1}", Count(targets), JoinNames(targets)));
    });
    catalog.AddSimpleCommand("Show Friend Targets", [] {
        // The number comes from the target selection and the names from the friends data, so a
        // friend can be listed without being counted as a target.
        const int32_t count =
            AttackTargetSelectionService::Instance().GetAvailableTargetCount(AttackTargetType::Friend);
        DebugAlert::ShowAlert(
            Format("Friend Targets ({0}): {1}", count, JoinNames(FriendsRequestsService::GetFriendsData())));
    });
    catalog.AddSimpleCommand("Force Refresh Inbox", [] { RefreshInbox(); });
    catalog.AddSimpleCommand("Test Random Attack", [] { AttackRandomTarget(); });
    catalog.EndFolder();

    catalog.AddSimpleCommand("QuickStore", [] { SendMenuEvent("QuickStore"); });
    catalog.AddSimpleCommand("PlayerLevelUpFull", [] {
        if (const Ref<GameManagerVavuzZevod3> manager = SceneManagerFor("PlayerLevelUpFull"))
            manager->ShowPlayerLevelsPanel();
    });
    catalog.AddSimpleCommand("OutOfMovesSequence", [] { OutOfMovesPopupSequence::StartSequence(); });
    catalog.AddSimpleCommand("OutOfMovesSequence Forced", [] {
        // The flag is static and outlasts a sequence, so it is cleared before the restart. The
        // plain entry above leaves it as it is.
        OutOfMovesPopupSequence::HasShownFullSequence = false;
        OutOfMovesPopupSequence::ResetAndStartSequence();
    });
    catalog.AddSimpleCommand("OutOfMovesStore", [] { SendMenuEvent("OutOfMovesStore"); });
    catalog.AddSimpleCommand("PlayerProfile", [] { SendMenuEvent("PlayerProfileView"); });
    catalog.AddSimpleCommand("Test Awards (3 Groups)", [] { ShowTestAwards(3); });
    catalog.AddSimpleCommand("Test Awards (2 Groups)", [] { ShowTestAwards(2); });
    catalog.AddSimpleCommand("Test Awards (1 Group)", [] { ShowTestAwards(1); });
    catalog.EndFolder(); // "Menu Tests"

    catalog.StartFolder("Game Logs");
    catalog.AddShowLogCommand("Objectives", "Objectives");
    catalog.AddShowLogCommand("TutorialEvent", "TutorialEvent");
    // The second text is the log's own tag, which need not match the label shown in the menu.
    catalog.AddShowLogCommand("FTUEEvent", "METRICS_FTUE");
    catalog.AddSimpleCommand("Test FTUE Event", [] {
        // Carries fixed sample texts; whoever listens to the event is called just as for a real
        // step.
        const GlobalEvents::FTUEEvent event("step_name", "additional_data", MetricsFieldsPassthrough());
        GlobalEvents::Instance().onFTUEEvent.Invoke(event);
    });
    catalog.EndFolder();
}

} // namespace Velvorn::Game::Common

#endif
