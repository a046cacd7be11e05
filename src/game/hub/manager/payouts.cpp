/*
 * Keeps the counts that hold the game back for minigames and boosts, and selects and reports the
 * payout tables for a player's first matches. A minigame marks the board as busy until a delayed
 * decrement frees it and asks for the next popup, while boosts are counted up and down in the
 * object helper. The payout methods force a table onto the score keeper or compare a table with
 * the player's match count.
 */
#include "game/hub/game_manager.h"

#include "game/account/player_account_data.h"
#include "game/board/game_board.h"
#include "game/core/debug_logs.h"
#include "game/hub/game_board_tick_manager.h"
#include "game/hub/popups/popup_systems_manager.h"
#include "game/matching/cascades/cascade_manager.h"
#include "game/slots/payout_strategies.h"
#include "game/slots/payout_tables.h"
#include "game/slots/vavuz_score_keeper.h"

using namespace Tarv;
using namespace Tarv::BQY;
using namespace Velvorn::Game::Common;

namespace {

void ForceScriptedPayouts(Ref<VavuzScoreKeeper> scoreKeeper, FirstMatchesTable table) {
    if (!scoreKeeper)
        return;
    scoreKeeper->ForceSetPayoutStrategy(std::make_shared<PlayerInputMatchesDeterministicPayoutStrategy>(table));
    DebugLogs::Add("PayoutStrategy", "[PAYOUT_STRATEGY] Set to {0} Player Input Matches payouts", table);
}

} // namespace

void GameManagerVavuzZevod3::IncreaseMinigameQueueCount() {
    GameBoardTickManager::Instance().IncrementTick();
    // Set to 1, not added to: two calls in a row still leave 1, which a single decrement clears.
    if (const Ref<GameBoard> board = Board())
        board->minigameQueueCount = 1;
}

void GameManagerVavuzZevod3::CallDecrementMinigame(float delay) {
    StartRoutine(DecrementMinigameQueueCountCoroutine(delay));
}

Routine GameManagerVavuzZevod3::DecrementMinigameQueueCountCoroutine(float delay) {
    co_await RealSeconds(delay);
    // Sent before the count goes down, so listeners still see the old value on the board.
    onMinigameQueueCountDecremented.Invoke();
    if (const Ref<GameBoard> board = Board())
        board->minigameQueueCount = std::max(board->minigameQueueCount - 1, 0);
    // The popups are released even when there is no board. Both flags are reset before
    // ShowNextPopup is called, so it starts with neither of them set.
    if (const Ref<PopupSystemsManager> popups = PopupSystemsManager::Instance()) {
        popups->popupInProgress = false;
        popups->cardPackReceived = false;
        popups->ShowNextPopup();
    }
}

void GameManagerVavuzZevod3::UpdateVavuzQueueCount(int newCount) {
    if (!vavuzScoreKeeper)
        return;
    vavuzScoreKeeper->activeQueueCount = newCount;
    onVavuzQueueCountChecked.Invoke(newCount);
}

void GameManagerVavuzZevod3::ForceFunBonusMinigameCards(bool force) {
    PlayerAccountData::Instance().SetBool("ForceMinigameLevel7", force);
}

// Without the helper no boost counts as active, so waits on this do not hang for lack of it.
bool GameManagerVavuzZevod3::BoostsAreActive() const {
    return gameObjectManagerHelper && gameObjectManagerHelper->activeBoostsQueue > 0;
}

void GameManagerVavuzZevod3::RegisterActiveBoost() {
    ++gameObjectManagerHelper->activeBoostsQueue;
}

// With a delay of 1.5 the count stays up for 1.5 real seconds, even if the game clock stands
// still; the method then calls itself with its default delay to lower it. Each registered boost
// needs exactly one call, as the count is not clamped at 0.
void GameManagerVavuzZevod3::UnregisterActiveBoost(float realSecondsDelay) {
    if (realSecondsDelay > 0)
        CallAfter(realSecondsDelay, [this] { UnregisterActiveBoost(); }, {.timing = Timing::Unscaled});
    else if (gameObjectManagerHelper)
        --gameObjectManagerHelper->activeBoostsQueue;
}

void GameManagerVavuzZevod3::SetPlayerInputMatchesPrimaryStrategy() {
    ForceScriptedPayouts(vavuzScoreKeeper, FirstMatchesTable::Primary);
}

void GameManagerVavuzZevod3::SetPlayerInputMatchesSecondaryStrategy() {
    ForceScriptedPayouts(vavuzScoreKeeper, FirstMatchesTable::Secondary);
}

bool GameManagerVavuzZevod3::IsUsingSecondaryZevodPayouts() const {
    return vavuzScoreKeeper && vavuzScoreKeeper->payoutStrategyController &&
           vavuzScoreKeeper->payoutStrategyController->IsUsingSecondaryPayouts();
}

// Players who are not on these payouts count as completed. An empty table does not.
bool GameManagerVavuzZevod3::IsSecondaryPayoutsCompleted() const {
    if (!isUsingFtue16Payouts())
        return true;
    const auto& table = CurrentFirstMatchesPayouts(FirstMatchesTable::Secondary);
    // The last count in the table must be passed, not just reached: with a maximum of 10, ten
    // matches give false and eleven give true.
    return !table.payoutMappings.empty() &&
           table.MaxZevodCount() < PlayerAccountData::Instance().GetPlayerInputMatchesCount();
}

bool GameManagerVavuzZevod3::IsPlayerInputMatchesWithinPayoutRange() const {
    const auto& table =
        CurrentFirstMatchesPayouts(isUsingFtue16Payouts() ? FirstMatchesTable::Secondary : FirstMatchesTable::Primary);
    // Compares with the number of mappings, not their highest count: ten mappings cover up to ten
    // matches, and the eleventh is out of range.
    return Count(table.payoutMappings) >= PlayerAccountData::Instance().GetPlayerInputMatchesCount();
}

ZevodSource GameManagerVavuzZevod3::EnrichZevodSourceWithGameState(const ZevodSource& source) const {
    // Looked up once for both "FTUE Payouts" and "Payout Strategy", so the two entries carry the
    // same value.
    const std::string table = IsUsingSecondaryZevodPayouts() ? "Secondary" : "Primary";
    return source.WithContext({
        {"FTUE Payouts", table},
        {"FTUE Deterministic Payouts Completed", std::string(IsSecondaryPayoutsCompleted() ? "Yes" : "No")},
        {"Auto Boost Active", std::string(IsBoostAutoTriggerExperimentActive() ? "On" : "Off")},
        {"Payout Strategy", table},
    });
}

bool GameManagerVavuzZevod3::isCascadeManagerInProgress() const {
    const Ref<GameBoard> board = Board();
    const CascadeManager* cascades = board ? board->_cascadeManager.get() : nullptr;
    // A cascade that has been counted is enough, even if the lock is not set; without a board or
    // cascade manager the answer is false.
    return cascades && (cascades->CurrentCascadeCount() >= 1 || cascades->IsCascadeLocked());
}
