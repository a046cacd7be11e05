/*
 * Carries out tutorial steps that act on the running game: the board, the hints, the player's XP,
 * the casino screen and the game speed. Manager() and Board() find the live objects, and the steps
 * that use them test for null, so a step run in the wrong scene gives up instead of crashing. The
 * work sits in ExecuteImmediate. Two steps that override Execute call it and then return an empty
 * wait state, while the rest leave Execute to their base class. Several steps only raise an event
 * on the manager or on GameEvents, and the listeners do the rest.
 */
#include "game/tutorials/state_actions.h"

#include "engine/data/serialise.h"
#include "game/account/player_account_data.h"
#include "game/board/game_board.h"
#include "game/casino/casino_manager.h"
#include "game/core/game_events.h"
#include "game/hub/game_manager.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/tutorials/gameplay_tutorials_database.h"
#include "services/cloud/analytics.h"

namespace Tarv {

REGISTER_KIND(ITutorialAction, TriggerFreeCoinsMinigameAction, "Tarv.TriggerFreeCoinsMinigameAction");
REGISTER_KIND(ITutorialAction, SetTapBoostsDisabledAction, "Tarv.SetTapBoostsDisabledAction");
REGISTER_KIND(ITutorialAction, CheckPlayerLevelUpAction, "Tarv.CheckPlayerLevelUpAction");
REGISTER_KIND(ITutorialAction, ShowNextCasinoAction, "Tarv.ShowNextCasinoAction");
REGISTER_KIND(ITutorialAction, SendTrackwellFTUECompletedEvent, "Tarv.SendTrackwellFTUECompletedEvent");
REGISTER_KIND(ITutorialAction, ClearAllProcessingTutorials, "Tarv.ClearAllProcessingTutorials");
REGISTER_KIND(ITutorialAction, InvokeCheckTutorialStepCount8, "Tarv.InvokeCheckTutorialStepCount8");
REGISTER_KIND(ITutorialAction, StartSuggestHighlightAction, "Tarv.StartSuggestHighlightAction");
REGISTER_KIND(ITutorialAction, StopSuggestedZevod, "Tarv.StopSuggestedZevod");
REGISTER_KIND(ITutorialAction, SetPlayerXPToZeroAction, "Tarv.SetPlayerXPToZeroAction");
REGISTER_KIND(ITutorialAction, SetTimeScaleAction, "Tarv.SetTimeScaleAction");
REGISTER_KIND(ITutorialAction, InvokeMarshmallowTutorial, "Tarv.InvokeMarshmallowTutorial");

namespace {

// Asks Exists before Instance, so a caller gets null when there is no manager and has one plain
// result to test.
Ref<GameManagerVavuzZevod3> Manager() {
    return GameManagerVavuzZevod3::Exists() ? GameManagerVavuzZevod3::Instance() : nullptr;
}

// Walks from the manager through its score keeper to the board. Null can mean that any of the
// three is absent, so one test by the caller covers all the cases.
Ref<Velvorn::Game::Common::GameBoard> Board() {
    const Ref<GameManagerVavuzZevod3> manager = Manager();
    return manager && manager->vavuzScoreKeeper ? manager->vavuzScoreKeeper->_gameBoard : nullptr;
}

} // namespace

// Does the work at once and returns a wait state that asks for nothing. The result is the same
// when ExecuteImmediate gave up for lack of a board, so the sequence is not held up.
std::optional<TutorialStepWaitingFor> TriggerFreeCoinsMinigameAction::Execute() {
    ExecuteImmediate();
    return TutorialStepWaitingFor{};
}

void TriggerFreeCoinsMinigameAction::ExecuteImmediate() {
    Log::Info("[GameManagerVavuzZevod3]: Executing TriggerFreeCoinsMinigameAction");
    const Ref<Velvorn::Game::Common::GameBoard> board = Board();
    // Leaving here skips both the count and the event, so listeners are not told of a minigame
    // that was never queued.
    if (!board)
        return Log::Error(
            "[GameManagerVavuzZevod3]: VavuzScoreKeeper.Instance or _gameBoard is null, cannot increment minigame "
            "queue count");
    // The count goes up before the event is raised, so a listener that reads it already sees this
    // minigame: with none queued, it reads 1.
    ++board->minigameQueueCount;
    BQY::GameEvents::Instance().onSpecialMinigameEvent.Invoke(BQY::GameEvents::PlayMinigameSpecialEvent::FreeCoins);
    Log::Info("[GameManagerVavuzZevod3]: Free Coins minigame event triggered");
}

void SetTapBoostsDisabledAction::ExecuteImmediate() {
    Log::Info("[GameManagerVavuzZevod3]: Executing SetTapBoostsDisabledAction");
    const Ref<Velvorn::Game::Common::GameBoard> board = Board();
    if (!board)
        return Log::Warning("[GameManagerVavuzZevod3]: Could not set tapBoostsDisabled - gameBoard is null");
    // The field is copied as it is, so the same step works both ways: true turns the tap boosts
    // off, false turns them back on.
    board->tapBoostsDisabled = DisableTapBoosts;
    Log::Info(std::string("[GameManagerVavuzZevod3]: Tap boosts are now ") +
              (DisableTapBoosts ? "disabled" : "enabled"));
}

void CheckPlayerLevelUpAction::ExecuteImmediate() {
    Log::Info("[GameManagerVavuzZevod3]: Executing CheckPlayerLevelUpAction");
    // Without a manager the step ends quietly, with only the line above in the log.
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        manager->CheckPlayerLevelUpCheat();
}

void ShowNextCasinoAction::ExecuteImmediate() {
    if (BQY::CasinoManager::Exists())
        BQY::CasinoManager::Instance()->ShowNextCasino();
}

void SendTrackwellFTUECompletedEvent::ExecuteImmediate() {
    Log::Info("[GameManagerVavuzZevod3]: Executing SendTrackwellFTUECompletedEvent action");
    // Sent with no parameters. Nothing here records that the event has gone out, so each run of
    // the step sends it again.
    Services::Attribution().SendEvent("af_finish_ftue", {});
    Log::Info("[GameManagerVavuzZevod3]: Trackwell event af_finish_ftue sent");
}

void ClearAllProcessingTutorials::ExecuteImmediate() {
    if (logDebugInfo)
        Log::Info("[GameplayTutorial]: Clearing all processing tutorials");
    const Ref<GameManagerVavuzZevod3> manager = Manager();
    const Ref<Game::Tutorials::GameplayTutorialsDatabase> database =
        manager ? manager->gameplayTutorialsDatabase : nullptr;
    // Covers both a missing manager and a manager with no database assigned. No flag has been
    // touched at this point.
    if (!database)
        return Log::Error("[GameplayTutorial]: GameplayTutorialsDatabase not found");
    database->IsProcessingQueue = false;
    // The events play from the runtime copy: its flags are the ones that hold the queue.
    for (Game::Tutorials::GameplayTutorialsDatabase* holder : {database.Get(), database->GetDatabase()}) {
        // The second entry comes from GetDatabase and may be null. If both entries were the same
        // object, the second pass would only write the same false values again.
        if (!holder)
            continue;
        holder->IsProcessingQueue = false;
        // Categories and events are taken by reference, because the flags must change in the
        // database itself and not in a copy. Both flags are dropped for each event, whether it was
        // waiting or playing.
        for (Game::Tutorials::TutorialCategory& category : holder->tutorialCategories)
            for (Game::Tutorials::TutorialEvent& tutorialEvent : category.events)
                tutorialEvent.waitForAction = tutorialEvent.isExecuting = false;
    }
    if (logDebugInfo)
        Log::Info("[GameplayTutorial]: All tutorials cleared successfully");
}

void InvokeCheckTutorialStepCount8::ExecuteImmediate() {
    if (logDebugInfo)
        Log::Info("[GameplayTutorial]: Executing InvokeCheckTutorialStepCount8 action");
    const Ref<GameManagerVavuzZevod3> manager = Manager();
    if (!manager)
        return Log::Error("[GameplayTutorial]: GameManagerVavuzZevod3.Instance is null");
    // A delay of zero or less raises the event before this call returns. A delay of 0.5 goes to
    // RaiseLater instead, and the call returns with the event still to come.
    if (delay <= 0) {
        manager->checkTutorialStepCount8.Invoke();
        if (logDebugInfo)
            Log::Info("[GameplayTutorial]: checkTutorialStepCount8 event invoked");
        return;
    }
    if (logDebugInfo)
        Log::Info("[GameplayTutorial]: Will invoke checkTutorialStepCount8 event after {0} seconds", delay);
    StartOnManager(RaiseLater());
}

// Runs on after ExecuteImmediate has returned and reads this step's own fields, logDebugInfo even
// after the wait, so the step object must outlive the delay.
Routine InvokeCheckTutorialStepCount8::RaiseLater() {
    co_await Seconds(delay);
    // The manager is looked up afresh, because the one found before the wait may be gone by now.
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        manager->checkTutorialStepCount8.Invoke();
    if (logDebugInfo)
        Log::Info("[GameplayTutorial]: checkTutorialStepCount8 event invoked after delay");
}

void StartSuggestHighlightAction::ExecuteImmediate() {
    Log::Info("🔍 [StartSuggestHighlight]: Executing with preference={0}, delay={1}s", zevodPreference, highlightDelay);
    const Ref<GameManagerVavuzZevod3> manager = Manager();
    if (!manager)
        return Log::Error("❌ [StartSuggestHighlight]: Failed - GameManagerVavuzZevod3.Instance is null");
    if (verboseLogging) {
        Log::Info("🔍 [StartSuggestHighlight]: Starting deep analysis of board state");
        Log::Info("{0}", std::string(54, '='));
    }
    // The same call that StopSuggestedZevod makes when its suggestions are enabled, so both steps
    // start the hints in the same way.
    manager->StartSuggestHighlight(true);
}

void StopSuggestedZevod::ExecuteImmediate() {
    Log::Info("[GameManagerVavuzZevod3]: Executing StopSuggestedZevod action - Setting suggestions to {0}",
              enableSuggestions);
    const Ref<GameManagerVavuzZevod3> manager = Manager();
    if (!manager)
        return;
    if (enableSuggestions)
        manager->StartSuggestHighlight(true);
    else
        manager->StopSuggestHighlight();
}

void SetPlayerXPToZeroAction::ExecuteImmediate() {
    if (logDebugInfo)
        Log::Info("[GameplayTutorial]: Executing SetPlayerXPToZeroAction - Setting PlayerCommulativeXP to {0}",
                  xpValue);
    // The old balance is read first, because CheatSet overwrites it and the announcement needs it.
    // With 250 XP and xpValue 0, the wallet is set to 0 and the change is announced with 250 as
    // the earlier balance.
    PlayerAccountData& account = PlayerAccountData::Instance();
    const int64_t before = account.GetPlayerCommulativeXP();
    account.wallet.CheatSet(BQY::GameCurrencies::PlayerCommulativeXP, xpValue);
    account.AnnounceWrittenBalance(BQY::GameCurrencies::PlayerCommulativeXP, before, "FTUE_TUTORIAL_XP", "Set");
    // Raised last, so listeners that look up the XP find the new value.
    BQY::GameEvents::Instance().onLevelChanged.Invoke(0, 0, 0);
    if (logDebugInfo)
        Log::Info("[GameplayTutorial]: PlayerCommulativeXP set to {0} and level changed event triggered", xpValue);
}

// Returns no wait state at all, unlike the other Execute overrides here, which return an empty
// one.
std::optional<TutorialStepWaitingFor> SetTimeScaleAction::Execute() {
    Time::SetScale(targetTimeScale);
    return std::nullopt;
}

void SetTimeScaleAction::ExecuteImmediate() {
    // The scale stays in force after the step. A sequence that slows or stops the game needs a
    // later step to set it back to 1.
    Time::SetScale(targetTimeScale);
}

std::optional<TutorialStepWaitingFor> InvokeMarshmallowTutorial::Execute() {
    ExecuteImmediate();
    return TutorialStepWaitingFor{};
}

void InvokeMarshmallowTutorial::ExecuteImmediate() {
    if (logDebugInfo)
        Log::Info("[GameplayTutorial]: Executing InvokeMarshmallowTutorial action");
    const Ref<GameManagerVavuzZevod3> manager = Manager();
    if (!manager)
        return Log::Error(
            "[GameplayTutorial]: Failed to invoke marshmallow tutorial - GameManagerVavuzZevod3.Instance is null");
    // The manager only carries the event. Whoever listens to it starts the tutorial itself.
    manager->onStartMarshmallowTutorial.Invoke();
    if (logDebugInfo)
        Log::Info("[GameplayTutorial]: Marshmallow tutorial event invoked successfully");
}

} // namespace Tarv
