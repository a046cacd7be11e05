/*
 * Carries one keeper from scene to scene and ties it to game events, payout strategies and the
 * lifetime counters. The first keeper's Awake builds the shared parts and subscribes to the
 * events; a later scene's copy hands the new scene to that first keeper and goes. LinkToScene
 * connects the scene's manager and clears the state of the last turn, and BeginScene then prepares
 * the strategy, the bet and the speed. Matches made by hand decide when the opening payouts end
 * and when tutorials start. The static counters go through the device's preferences and need no
 * keeper.
 */
#include "game/slots/vavuz_score_keeper.h"

#include "engine/scene/register.h"
#include "game/account/device_saving.h"
#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/core/debug_logs.h"
#include "game/hub/game_manager.h"
#include "game/hub/services/game_speed_manager.h"
#include "game/slots/displays/clamped_slider_values.h"
#include "game/slots/payout_strategies.h"
#include "services/device/storage.h"

using namespace Tarv;
using namespace Tarv::BQY;
using Services::Prefs;

REGISTER_COMPONENT(VavuzScoreKeeper);

namespace {

// Stored totals are found by these names, so a renamed key loses the count gathered so far.
constexpr const char* MovesKey = "TotalLifetimeMovesCount";
constexpr const char* AutoMovesKey = "TotalLifetimeAutoMovesCount";
constexpr const char* ObjectivesCompletedKey = "TotalLifetimeObjectivesCompletedCount";
constexpr const char* ObjectivesCreatedKey = "TotalLifetimeObjectivesCreatedCount";
constexpr const char* BoostActivationsKey = "TotalLifetimeBoostActivationsCount";

constexpr int MatchBeforeEliminatorTutorial = 3;

/// The counters change with every move. Their save waits as long as the coin history's entries wait for theirs (the
/// ledger that reads them), so that one write of the preferences takes both.
constexpr double CounterSaveSeconds = 5;
constexpr const char* CounterSave = "SaveLifetimeCounters";

// The new value can be read back at once; only the write to the device waits. A total at the
// largest int stays there instead of wrapping to a negative number.
void Increment(const char* key) {
    Prefs().SetInt(key, SaturatingAdd(Prefs().GetInt(key), 1));
    // One save serves a whole burst. Moves at 0, 2 and 4 seconds share the save at 5, and a move
    // at 6 starts the wait for one at 11. The owner outlives the scenes, so a scene change does
    // not cancel the save.
    if (!DelayedCalls::IsPending(Owner::Forever(), CounterSave))
        DelayedCalls::Add(Owner::Forever(), CounterSaveSeconds, [] { Tarv::DeviceSaving::SavePreferences(); },
                          {.name = CounterSave, .timing = Timing::Unscaled});
}

// With no manager there is no level mode, so the counters that ask this still count.
bool IsLevelMode() {
    return GameManagerVavuzZevod3::Exists() && GameManagerVavuzZevod3::Instance()->IsTraditionalGameMode();
}

} // namespace

// The methods below use the controller without a null check, so it must exist even in a copy whose
// Awake returns early.
VavuzScoreKeeper::VavuzScoreKeeper() : payoutStrategyController(std::make_shared<PayoutStrategyController>()) {}

void VavuzScoreKeeper::Awake() {
    // Every game scene brings a keeper. The first stays, and serves the later scenes.
    if (Exists()) {
        // The new manager gets its keeper at once, while the rest of the scene's setup is
        // deferred. The call captures the first keeper, as this one is about to be destroyed.
        const Ref<VavuzScoreKeeper> first = Instance();
        first->LinkToScene();
        first->CallAfter(0, [first] { first->BeginScene(); });
        SetEnabled(false);
        Destroy(sceneObject);
        return;
    }

    SingletonComponent::Awake();
    GameSpeedManager = std::make_shared<BQY::GameSpeedManager>();
    // Detached first, so that a parent which goes with its scene cannot take the keeper along.
    transform->SetParent(nullptr);
    Scenes::KeepAcrossScenes(sceneObject);
    payoutStrategyController->Initialize();
    LinkToScene();

    // A later copy returns above, so these listeners are added once and a boost is counted once.
    GameEvents::Instance().onScoreDooberPrimeDisabledEvent.Add(this, [this] { OnScoreDooberPrimeDisabled(); });
    GameEvents::Instance().onObjectiveBoostActivated.Add(this, [this](GameEvents::ObjectiveBoostType boost, int bet) {
        // The manager may be gone between scenes; the boost then still counts, but is not passed
        // on.
        if (_gameManagerVavuzZevod3)
            _gameManagerVavuzZevod3->onBoostActivated.Invoke(boost, bet);
        IncrementTotalLifetimeBoostActivationsCount();
    });
    GlobalEvents::Instance().onSessionRestart.Add(this, [this] {
        DebugLogs::Add("Session", "Saving bet multiplier {0} before session restart", betMultiplier);
        SaveBetMultiplier();
    });
    GlobalEvents::Instance().onSessionRestartComplete.Add(this, [this] {
        DebugLogs::Add("Session", "Session restart complete - loading saved bet multiplier");
        LoadBetMultiplier();
    });
}

void VavuzScoreKeeper::Start() {
    BeginScene();
}

void VavuzScoreKeeper::OnEnable() {
    payoutStrategyController->Register();
}

void VavuzScoreKeeper::OnDisable() {
    payoutStrategyController->Deregister();
}

void VavuzScoreKeeper::LinkToScene() {
    // Awake and BeginScene both come here. Stopping when the manager is already linked keeps
    // GameboardStart from being added twice and a running turn from being reset.
    if (!GameManagerVavuzZevod3::Exists() || _gameManagerVavuzZevod3 == GameManagerVavuzZevod3::Instance())
        return;
    _gameManagerVavuzZevod3 = GameManagerVavuzZevod3::Instance();
    _gameManagerVavuzZevod3->vavuzScoreKeeper = this;
    _gameManagerVavuzZevod3->gameboardStartEvent.Add(this, &VavuzScoreKeeper::GameboardStart);

    // The last scene may have gone in the middle of a turn.
    StopAllCheckAllQueuesCompletedRoutines();
    areSlotMachinesInProgress = freeSpinsRunning = _bonusGameInProgress = false;
    slotMachineProcessingSpeedMultiplier = 1;
}

// Start calls this for the first keeper, and the deferred call in Awake for later scenes. It needs
// the GameSpeedManager that Awake made.
void VavuzScoreKeeper::BeginScene() {
    LinkToScene();
    payoutStrategyController->Initialize();
    LoadBetMultiplier();
    GameSpeedManager->OnUpdateGameSpeedValuesFromExperiment(ClampedSliderValues::SavedGameSpeed());
}

// Normal speed stands in until Awake has made the speed manager.
float VavuzScoreKeeper::gameSpeedMultiplier() const {
    return GameSpeedManager ? GameSpeedManager->GameSpeed() : BQY::GameSpeedManager::NormalSpeed;
}

bool VavuzScoreKeeper::IsUsingDeterministicPayouts() const {
    return payoutStrategyController->IsUsingDeterministicPayouts();
}

void VavuzScoreKeeper::ForceSetPayoutStrategy(std::shared_ptr<IPayoutStrategy> strategy) {
    payoutStrategyController->ForceSetStrategy(std::move(strategy));
    DebugLogs::Add("PayoutStrategy", "[PAYOUT_DEBUG] Forced payout strategy to {0}", GetCurrentStrategyName());
}

std::string VavuzScoreKeeper::GetCurrentStrategyName() const {
    return payoutStrategyController->CurrentStrategyName();
}

std::shared_ptr<IPayoutStrategy> VavuzScoreKeeper::GetCurrentStrategy() const {
    return payoutStrategyController->CurrentStrategy;
}

// Needs a linked manager outside level mode. The count is raised before it is read, so the first
// match sees at least 1.
void VavuzScoreKeeper::IncrementPlayerInputMatchesCount() {
    if (IsLevelMode())
        return;
    PlayerAccountData& account = PlayerAccountData::Instance();
    account.IncrementPlayerInputMatchesCount();
    const int count = account.GetPlayerInputMatchesCount();

    GameManagerVavuzZevod3& manager = *_gameManagerVavuzZevod3;
    const bool usesSecondary = manager.isUsingFtue16Payouts();
    const auto& table =
        CurrentFirstMatchesPayouts(usesSecondary ? FirstMatchesTable::Secondary : FirstMatchesTable::Primary);
    // A table without rows has no last count to compare with, so it neither ends the strategy nor
    // starts the later tutorial.
    const bool hasRows = !table.payoutMappings.empty();

    if (payoutStrategyController->IsUsingPlayerInputMatchesStrategy()) {
        GlobalEvents::Instance().onFTUEEvent.Invoke(
            GlobalEvents::FTUEEvent(Format("manual_zevod_{0}", count), "GameScene"));
        // With a table that ends at 5, count 5 keeps the opening strategy and count 6 switches to
        // the standard one. After that the event above is no longer raised.
        if (hasRows && count > table.MaxZevodCount())
            payoutStrategyController->SetStandardStrategy();
    }

    const bool knowsAutomatch = account.GetBool("automatch") || account.GetBool("ftue-first-casino-completed2");
    // The primary table's tutorial starts at exactly the third match. The secondary one is asked
    // for again with each match from the table's last count on, until the account holds one of the
    // two flags.
    if (!usesSecondary && count == MatchBeforeEliminatorTutorial)
        manager.StartGameplayTutorialHelperMethod("Control", "2-color-eliminator");
    else if (usesSecondary && !knowsAutomatch && hasRows && count >= table.MaxZevodCount())
        manager.StartGameplayTutorialHelperMethod("Control", "after-raid-minigame");
}

int VavuzScoreKeeper::GetTotalLifetimeMovesCount() {
    return Prefs().GetInt(MovesKey);
}

int VavuzScoreKeeper::GetTotalLifetimeAutoMovesCount() {
    return Prefs().GetInt(AutoMovesKey);
}

int VavuzScoreKeeper::GetTotalLifetimeObjectivesCompletedCount() {
    return Prefs().GetInt(ObjectivesCompletedKey);
}

int VavuzScoreKeeper::GetTotalLifetimeObjectivesCreatedCount() {
    return Prefs().GetInt(ObjectivesCreatedKey);
}

int VavuzScoreKeeper::GetTotalLifetimeBoostActivationsCount() {
    return Prefs().GetInt(BoostActivationsKey);
}

void VavuzScoreKeeper::IncrementTotalLifetimeMovesCount() {
    if (!IsLevelMode())
        Increment(MovesKey);
}

// Unlike moves and boosts, automatic moves and objectives count in level mode too.
void VavuzScoreKeeper::IncrementTotalLifetimeAutoMovesCount() {
    Increment(AutoMovesKey);
}

void VavuzScoreKeeper::IncrementTotalLifetimeObjectivesCompletedCount() {
    Increment(ObjectivesCompletedKey);
}

void VavuzScoreKeeper::IncrementTotalLifetimeObjectivesCreatedCount() {
    Increment(ObjectivesCreatedKey);
}

void VavuzScoreKeeper::IncrementTotalLifetimeBoostActivationsCount() {
    if (!IsLevelMode())
        Increment(BoostActivationsKey);
}
