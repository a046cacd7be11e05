/*
 * Draws the outcome of a payout and the symbols of reels that pay nothing. The calculator reads
 * the situation on the board, collects the outcomes it rules out, and keeps the remaining odds
 * rows in static storage for one board tick. ReelHelper picks a column from the tile count, draws
 * from those rows, and then narrows the result while the player is new. When the draw is None, a
 * random visible symbol takes its place. The cache and the symbol history are shared by all
 * callers and take no lock, so calls have to stay on one thread.
 */
#include "game/slots/reel_helper.h"

#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/config/zevod_game_config.h"
#include "game/events/event_schedule.h"
#include "game/hub/game_board_tick_manager.h"
#include "game/hub/game_manager.h"
#include "game/slots/debug_trail.h"
#include "game/specials/color_eliminator_gameboard_helper.h"
#include "game/tutorials/unlockables_database.h"

namespace Velvorn::Game::Common {

namespace {

bool IsOneMinigameQueued() {
    const Ref<GameBoard> board = BoardScene::Board();
    return board && board->minigameQueueCount == 1;
}

} // namespace

bool ReelHelperOddsCalculator::IsSlotsCollectEventRunning() {
    if (!ZevodGameConfig::Exists())
        return false;
    const auto schedule = ZevodGameConfig::Instance()->SlotsCollectEvent.Current();
    return schedule && schedule->GetCurrentScheduleStatus() == Tarv::ScheduleStatus::Valid;
}

// The first match wins: a double boost outranks a single one, and either outranks free spins. With
// a null board a boost is still reported, and anything else reads as Normal. Tutorial is never
// returned here, so a caller that wants it has to pass it in itself.
PayoutGameState ReelHelperOddsCalculator::GetCurrentGameState(Ref<GameBoard> gameBoard) {
    if (ColorEliminatorGameboardHelper::DoubleColorEliminatorBoostActive)
        return PayoutGameState::DoubleColorEliminatorBoostActive;
    if (ColorEliminatorGameboardHelper::ColorEliminatorNormalBoostActive)
        return PayoutGameState::ColorEliminatorBoost;
    if (gameBoard && gameBoard->IsInputLockedForState(InputLockState::InFreeSequence))
        return PayoutGameState::FreeSpin;
    return PayoutGameState::Normal;
}

// The state rules form one chain, so at most one of them applies; a queued minigame counts only
// when no earlier branch matched, as in Normal. The bonus, event and unlock rules are checked
// apart from the chain and add to whatever it gave.
std::vector<PayoutNames> ReelHelperOddsCalculator::GetDisabledPayoutsForState(PayoutGameState state, int bonusRounds,
                                                                              std::string* debugLog) {
    using enum PayoutNames;
    std::vector<PayoutNames> disabled;
    std::string reasons, names;
    const auto disable = [&](std::string_view reason, const std::vector<PayoutNames>& outcomes) {
        reasons += Format("{0}; ", reason);
        for (const PayoutNames outcome : outcomes) {
            // Rules overlap: in free spins without a running event, EventSlotsCollect is asked for
            // twice. It is listed once, while both reasons reach the log.
            if (std::ranges::find(disabled, outcome) != disabled.end())
                continue;
            // The separator depends on whether the list is still empty, so the name has to be
            // added before the push.
            names += (disabled.empty() ? "" : ", ") + EnumName(outcome);
            disabled.push_back(outcome);
        }
    };

    if (bonusRounds > 0)
        disable("bonus stage", {EventSlotsCollect});
    if (state == PayoutGameState::DoubleColorEliminatorBoostActive) {
        disable("double colour eliminator", {CardMatchingMinigame, BonusReel});
    } else if (state == PayoutGameState::FreeSpin) {
        disable("free spins", {CardMatchingMinigame, AttackMinigame, RaidMinigame, EventSlotsCollect, BonusReel});
    } else if (state == PayoutGameState::Tutorial) {
        // Starts from every outcome and removes the two that stay allowed, so an outcome added to
        // the enum is barred from tutorials by default.
        std::vector<PayoutNames> prizes = EnumValues<PayoutNames>();
        std::erase_if(prizes, [](PayoutNames outcome) { return outcome == None || outcome == Coins; });
        disable("tutorial", prizes);
    } else if (IsOneMinigameQueued()) {
        disable("minigame queued", {CardMatchingMinigame, AttackMinigame, RaidMinigame, BonusReel});
    }
    if (!IsSlotsCollectEventRunning())
        disable("no slots event", {EventSlotsCollect});
    if (!Tarv::UnlockablesDatabase::IsUnlocked("triple-flip"))
        disable("triple flip locked", {CardMatchingMinigame});

    Explain(debugLog, "Restrictions: {0}[{1}]", reasons, names);
    return disabled;
}

// Fills the shared cache and stamps it with the tick. The returned reference points at that cache,
// so its rows change with the next refill; copy them to keep them longer.
const std::vector<OddsEntry>&
ReelHelperOddsCalculator::CalculateFilteredOddsForState(PayoutGameState state, int bonusRounds, std::string* debugLog) {
    const std::vector<PayoutNames> disabled = GetDisabledPayoutsForState(state, bonusRounds, debugLog);
    _filteredOddsCache = Tarv::BQY::CurrentOdds().GetFilteredOddsForGameState(state, disabled, debugLog);
    _lastBoardTick = GameBoardTickManager::Instance().CurrentTick();
    return _filteredOddsCache;
}

const std::vector<OddsEntry>& ReelHelperOddsCalculator::GetFilteredOdds(Ref<GameBoard> gameBoard, int bonusRounds,
                                                                        std::string* debugLog) {
    TraceDecision("ReelHelperOddsCalculator.GetFilteredOdds - BonusRounds: {0}", bonusRounds);
    // An empty optional equals no tick, so the first call always computes. On a hit the arguments
    // are not looked at and debugLog receives nothing.
    if (_lastBoardTick == GameBoardTickManager::Instance().CurrentTick())
        return _filteredOddsCache;

    _lastGameStateCache = GetCurrentGameState(gameBoard);
    TraceDecision("ReelHelperOddsCalculator.GetFilteredOdds - GameState: {0}", _lastGameStateCache);
    const std::vector<OddsEntry>& rows = CalculateFilteredOddsForState(_lastGameStateCache, bonusRounds, debugLog);
    TraceDecision("ReelHelperOddsCalculator.GetFilteredOdds - Result: {0} available payouts after filtering",
                  rows.size());
    return rows;
}

int ReelHelper::TileState::GetPayoutIndex() const {
    // A four-square gets the column of 6 tiles and a T or L that of 5, whatever the count. The
    // square wins when both flags are set.
    if (IsFourSquareZevod)
        return 3;
    return IsTorLShape ? 2 : ReelHelperOddsCalculator::GetOddsIndexFromTileCount(TileCount);
}

void ReelHelper::SymbolTracker::TrackSymbol(PayoutNames symbol) {
    // Compares with the old symbol, so the count must be set before _lastSymbol. Coins, Coins,
    // Pigs counts 1, 2, 1.
    _lastSymbolCount = symbol == _lastSymbol ? _lastSymbolCount + 1 : 1;
    _lastSymbol = symbol;
}

PayoutDraw ReelHelper::CalculateStandardPayout(Ref<GameBoard> gameBoard, TileState tileState, int bonusRounds,
                                               std::string* debugLog) {
    const std::vector<OddsEntry>& rows = ReelHelperOddsCalculator::GetFilteredOdds(gameBoard, bonusRounds, debugLog);
    // Counts are held to the five columns: 3 tiles read column 0, 5 read column 2, and 9 read
    // column 4.
    const int column = ReelHelperOddsCalculator::GetOddsIndexFromTileCount(tileState.TileCount);
    TraceDecision("ReelHelper.CalculateStandardPayout - OddsIndex: {0} (from {1} tiles), FilteredOdds: {2} available",
                  column, tileState.TileCount, rows.size());

    const PayoutDraw draw = OddsTableSlotReels::DeterminePayout(rows, column, debugLog);
    TraceDecision("ReelHelper.CalculateStandardPayout - OddsResult: {0} ({1:F1}% chance)", draw.first, draw.second);
    Explain(debugLog, "[PAYOUT_DEBUG] Final Determined Payout: {0}",
            PayoutNamesExtensions::ToDisplayString(draw.first));
    return draw;
}

PayoutDraw ReelHelper::CalcPayout(Ref<GameBoard> gameBoard, TileState tileState, int bonusRounds,
                                  std::string* debugLog) {
    TraceDecision("ReelHelper.CalcPayout - Input: {0} tiles, T/L: {1}, 4Square: {2}", tileState.TileCount,
                  tileState.IsTorLShape, tileState.IsFourSquareZevod);
    auto [outcome, chance] = CalculateStandardPayout(gameBoard, tileState, bonusRounds, debugLog);
    TraceDecision("ReelHelper.CalcPayout - Initial Result: {0} ({1:F1}% chance)", outcome, chance);

    // Applies to match counts 0 to 15. The chance is left as it was drawn, so after an override it
    // belongs to the original outcome and not to the one returned.
    if (Tarv::PlayerAccountData::Instance().GetPlayerInputMatchesCount() < MatchesBeforeFullOdds) {
        const bool forcesCoins = GameManagerVavuzZevod3::Exists() && BoardScene::Manager().forcePayoutToCoins;
        if (ColorEliminatorGameboardHelper::DoubleColorEliminatorBoostActive)
            outcome = PayoutNames::Coins;
        else if (tileState.TileCount == 3 && !forcesCoins)
            outcome = PayoutNames::None;
    }
    TraceDecision("ReelHelper.CalcPayout - Final Result: {0} ({1:F1}% chance) after FTUE restrictions", outcome,
                  chance);
    return {outcome, chance};
}

PayoutNames ReelHelper::PickSlotReelSymbol(Ref<GameBoard> gameBoard, TileState tileState, int bonusRounds) {
    // One history serves all calls. Only random fill-in symbols enter it, so a drawn payout
    // neither breaks nor extends a run.
    static SymbolTracker tracker;

    const PayoutNames drawn = CalcPayout(gameBoard, tileState, bonusRounds).first;
    const std::vector<PayoutNames>& visible = Tarv::BQY::CurrentOdds().visibleSymbols;
    if (drawn != PayoutNames::None || visible.empty())
        return drawn;

    std::vector<PayoutNames> candidates = visible;
    // After three Pigs in a row the count is 3 and Pigs drop out of this pick. If they are the
    // only visible symbol, nothing remains and the full list is used again, so there is always
    // something to choose from.
    std::erase_if(candidates, [](PayoutNames symbol) { return tracker.IsForbiddenSequence(symbol); });
    if (candidates.empty())
        candidates = visible;
    const PayoutNames symbol = candidates[Random::Range(0, Count(candidates))];
    tracker.TrackSymbol(symbol);
    return symbol;
}

} // namespace Velvorn::Game::Common
