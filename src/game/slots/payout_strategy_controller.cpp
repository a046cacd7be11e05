/*
 * Decides which strategy pays the coming rounds, runs each round through it and records the
 * result. Initialize makes the first choice from the config tables and the account's counts, and
 * once Register has subscribed, each spin result has that choice checked again. A spin-count table
 * with rows takes precedence over the first-matches table, and the odds take over when the table
 * in use runs out. CurrentStrategy is dereferenced without a check and must never become null.
 * Initialize has to run before the spin checks, since it sets the spin limit they compare with.
 */
#include "game/account/coin_history/coin_history_tracker.h"
#include "game/account/player_account_data.h"
#include "game/core/debug_logs.h"
#include "game/hub/game_board_tick_manager.h"
#include "game/hub/game_manager.h"
#include "game/slots/debug_trail.h"
#include "game/slots/payout_strategies.h"

namespace Tarv::BQY {

using namespace Velvorn::Game::Common;

namespace {

using FirstMatchesStrategy = PlayerInputMatchesDeterministicPayoutStrategy;

/// A framed report for the debug console.
void Report(std::string_view title, const std::vector<std::string>& lines) {
    // Callers have already formatted their lines by this point, so leaving early only saves
    // joining and storing them.
    if (!DebugLogs::KeepsLines)
        return;
    std::string text = Format("╔══ {0}\n", title);
    for (const std::string& line : lines)
        text += Format("║ {0}\n", line);
    // The report goes in as an argument and not as the format string, so braces inside it are not
    // read as placeholders.
    DebugLogs::Add("PayoutStrategy", "{0}╚══", text);
}

int MatchesMade() {
    return PlayerAccountData::Instance().GetPlayerInputMatchesCount();
}

const PlayerInputMatchesDeterministicPayoutsData& PrimaryTable() {
    return CurrentFirstMatchesPayouts(FirstMatchesTable::Primary);
}

// The first matches count as scripted only while the spin-count table is empty. If both tables are
// empty this is false, and Initialize ends up on the odds.
bool AreFirstMatchesScripted() {
    return CurrentSpinCountPayouts().payoutMappings.empty() && !PrimaryTable().payoutMappings.empty();
}

} // namespace

void PayoutStrategyController::Initialize() {
    // The strategy is chosen for the spin to come, hence the + 1. With a limit of 30, an account
    // with 29 spins still gets the table (30 <= 30) and one with 30 goes to the odds. An empty
    // table has limit 0, which no next spin of a real account meets.
    const int nextSpin = PlayerAccountData::Instance().GetSpinCount() + 1;
    _maxDeterminisiticSpinCount = CurrentSpinCountPayouts().MaxSpinCount();

    if (AreFirstMatchesScripted()) {
        TraceDecision("PayoutStrategyController.Initialize - Strategy Decision: DeterministicPayouts empty, "
                      "PlayerInputPayouts has data");
        // The limit itself is still inside the script: with a highest count of 20, a player with
        // 20 matches stays on the table and one with 21 gets the odds.
        if (MatchesMade() <= PrimaryTable().MaxZevodCount()) {
            SetFirstMatchesStrategy();
        } else {
            SetStandardStrategy();
            TraceDecision("PayoutStrategyController.Initialize - SELECTED: StandardPayoutStrategy "
                          "(PlayerInputMatchesCount {0} > max {1})",
                          MatchesMade(), PrimaryTable().MaxZevodCount());
        }
    } else {
        if (nextSpin <= _maxDeterminisiticSpinCount)
            SetDeterministicStrategy();
        else
            SetStandardStrategy();
        TraceDecision("PayoutStrategyController.Initialize - SELECTED: {0} (SpinCount {1} vs Max {2})",
                      CurrentStrategyName(), nextSpin, _maxDeterminisiticSpinCount);
    }

    Report("PAYOUT STRATEGY INITIALIZATION", {Format("Matches made: {0}, next spin: {1}", MatchesMade(), nextSpin),
                                              Format("Strategy: {0}", CurrentStrategyName())});
    LogRemoteConfigStatus();
}

void PayoutStrategyController::SetFirstMatchesStrategy() {
    // Outside a game scene there is no manager to ask, so both flags stay false and the primary
    // table is used. Either flag alone is enough to select the secondary one.
    const bool hasScene = GameManagerVavuzZevod3::Exists();
    const bool ftue16 = hasScene && GameManagerVavuzZevod3::Instance()->isUsingFtue16Payouts();
    const bool traditional = hasScene && GameManagerVavuzZevod3::Instance()->IsTraditionalZevod3ExperimentTest();
    const FirstMatchesTable table = ftue16 || traditional ? FirstMatchesTable::Secondary : FirstMatchesTable::Primary;
    CurrentStrategy = std::make_shared<FirstMatchesStrategy>(table);
    TraceDecision("PayoutStrategyController.Initialize - SELECTED: PlayerInputMatchesDeterministicPayoutStrategy ({0}) "
                  "- Ftue16: {1}, Traditional: {2}",
                  table, ftue16, traditional);
}

void PayoutStrategyController::Register() {
    // The handler ends in CheckAndSetStrategyForNextSpin. Before Initialize the spin limit is
    // still 0, and a spin-count strategy would be dropped at the first result.
    GameEvents::Instance().onSlotSpinResultEvent.Add(this, &PayoutStrategyController::OnSlotSpinResult);
}

void PayoutStrategyController::Deregister() {
    GameEvents::Instance().onSlotSpinResultEvent.RemoveAll(this);
}

void PayoutStrategyController::CheckAndSetStrategyForNextSpin(int currentSpinCount) {
    // The order of the branches matters. A first-matches strategy is only tested for its end, so
    // it is not rebuilt after each spin and keeps the table it started with.
    if (IsUsingPlayerInputMatchesStrategy()) {
        if (ShouldRevertToStandardStrategy(MatchesMade()))
            SetStandardStrategy();
    } else if (AreFirstMatchesScripted() && MatchesMade() <= PrimaryTable().MaxZevodCount()) {
        // Any other strategy gives way here while the script still has matches left, including one
        // put in place by ForceSetStrategy. Without a running script, a forced triple flip stays
        // until something else replaces it.
        SetFirstMatchesStrategy();
    } else if (IsUsingDeterministicStrategy() && currentSpinCount >= _maxDeterminisiticSpinCount) {
        SetStandardStrategy();
    }
}

bool PayoutStrategyController::ShouldRevertToStandardStrategy(int playerInputMatchesCount) const {
    // The table is fetched again at each check, so a config that has lost its rows sends the
    // player back to the odds. Unless a secondary first-matches strategy is in force, the primary
    // table is consulted.
    const auto& table = CurrentFirstMatchesPayouts(IsUsingSecondaryPayouts() ? FirstMatchesTable::Secondary
                                                                             : FirstMatchesTable::Primary);
    const int highest = table.MaxZevodCount();
    const bool isEmpty = table.payoutMappings.empty();
    // With a highest count of 20, a player at 20 keeps the script and one at 21 leaves it.
    const bool isUsedUp = highest < playerInputMatchesCount;
    const char* verdict = isEmpty    ? "REVERT: PlayerInputMatchesDeterministicPayouts is null or empty"
                          : isUsedUp ? "REVERT: PlayerInputMatchesCount: {0} exceeds maximum defined: {1}"
                                     : "KEEP: PlayerInputMatchesCount: {0} is within maximum defined: {1}";
    Report("SHOULD REVERT TO STANDARD CHECK", {Format(verdict, playerInputMatchesCount, highest)});
    return isEmpty || isUsedUp;
}

bool PayoutStrategyController::ShouldChangeZevodSourceToBoostExploded(const ZevodSource& zevodSource) {
    const auto entry = [&](std::string_view key) { return zevodSource.GetContext<std::string>(key); };
    // All three entries must fit: a named boost, automatic boosts off, and the first payouts not
    // completed. The texts are compared exactly, capitals included.
    if (entry("Boost Type").empty() || entry("Auto Boost Active") != "Off" ||
        entry("FTUE Deterministic Payouts Completed") != "No")
        return false;
    TraceDecision("Step 2b Conditions Met: BoostType={0}, AutoBoost=Off, FTUE=NotCompleted → Changing to "
                  "BoostExplodedByBoost",
                  entry("Boost Type"));
    return true;
}

// The context is taken by value, so changing its source below does not reach the caller.
PayoutResult PayoutStrategyController::CalculatePayout(PayoutCalculationContext context) {
    const ReelHelper::TileState& tiles = context.TileState;
    TraceDecision("Step 1: Strategy = {0}", CurrentStrategyName());
    TraceDecision("Step 2: Input Context = {0} tiles, T/L: {1}, 4Square: {2}, PlayerZevod: {3}", tiles.TileCount,
                  tiles.IsTorLShape, tiles.IsFourSquareZevod, context.IsPlayerZevod());
    if (context.ZevodSource.HasContext())
        TraceDecision("Step 2a: Full ZevodSource Context = {0}", context.ZevodSource.ToString());

    // A special tile set off during the first matches must not collect the scripted row of the match that made it.
    if (ShouldChangeZevodSourceToBoostExploded(context.ZevodSource)) {
        // From here IsPlayerZevod() is false, and within the script the first-matches strategy
        // pays its flat cascade amount instead of the row for the current match.
        context.ZevodSource = ZevodSourceType::BoostExplodedByBoost;
        context.ZevodContext.clear();
        TraceDecision("Step 2b: ZevodSource Type Changed = Player → BoostExplodedByBoost (Combo-triggered during "
                      "Control FTUE)");
    }
    TraceDecision("Step 3: ZevodSource = {0} (HasContext: {1})", context.ZevodSource.Type(),
                  context.ZevodSource.HasContext());

    // Must run once per round: the standard strategy uses up a forced outcome or makes a random
    // draw, so a second call could give another result.
    const PayoutResult result = CurrentStrategy->CalculatePayout(context);
    TraceDecision("Step 4: Final Result = {0} ({1:F1}% chance), Coins: {2}, Strategy: {3}", result.PayoutType,
                  result.Probability, result.Coins, result.StrategyUsed);
    TraceDecision("Step 5: Additional Flags = UseDelayedSpins: {0}, UseRandomSymbols: {1}, BonusRounds: {2}",
                  result.UseDelayedSpins, result.UseRandomSymbols, result.BonusRoundsAcquired);

    // Bookkeeping must not cost the player the payout, so a standard exception is logged and the
    // result is still returned. The history receives the context after any change of source.
    try {
        PlayerCoinHistoryTracker::Instance().RecordPayoutResult(result, context);
    } catch (const std::exception& error) {
        Log::Warning("[PayoutStrategy] Failed to record payout result: {0}", error.what());
    }
    return result;
}

void PayoutStrategyController::ForceSetStrategy(std::shared_ptr<IPayoutStrategy> strategy) {
    // A null leaves the old strategy in force, because CalculatePayout and CurrentStrategyName
    // dereference the pointer unchecked.
    if (strategy)
        CurrentStrategy = std::move(strategy);
    else
        Log::Error("Attempted to set null strategy");
}

bool PayoutStrategyController::IsUsingSecondaryPayouts() const {
    // The cast gives null for any other kind of strategy, and the answer is then false.
    const FirstMatchesStrategy* strategy = Current<FirstMatchesStrategy>();
    return strategy && strategy->IsUsingSecondaryPayouts();
}

bool PayoutStrategyController::IsUsingDeterministicPayouts() {
    return IsUsingDeterministicPayouts(GameBoardTickManager::Instance().CurrentTick());
}

bool PayoutStrategyController::IsUsingDeterministicPayouts(int currentTick) {
    // An empty optional differs from every tick, so the first call always computes. A strategy
    // changed later in the same tick shows up here only when the tick moves on; the
    // IsUsing...Strategy() methods see it at once.
    if (_lastDeterministicCheckTick != currentTick) {
        _lastDeterministicCheckTick = currentTick;
        _lastDeterministicCheckResult = IsUsingDeterministicStrategy() || IsUsingPlayerInputMatchesStrategy();
    }
    return _lastDeterministicCheckResult;
}

std::string PayoutStrategyController::CurrentStrategyName() const {
    // typeid needs the object, not the pointer, to give the class actually in force; on the
    // pointer it would name the interface.
    const IPayoutStrategy& strategy = *CurrentStrategy;
    return SimpleTypeName(typeid(strategy));
}

// A table absent from the config shows as 0 rows with a maximum of 0, just like an empty one.
void PayoutStrategyController::LogRemoteConfigStatus() {
    const DeterministicZevodPayoutsData& spins = CurrentSpinCountPayouts();
    Report("REMOTE CONFIG STATUS",
           {Format("Spin-count table: {0} rows, MaxSpinCount {1}", spins.payoutMappings.size(), spins.MaxSpinCount()),
            Format("First-matches table: {0} rows, MaxZevodCount {1}", PrimaryTable().payoutMappings.size(),
                   PrimaryTable().MaxZevodCount())});
}

// Reads only its two arguments. CalculatePayout changes its own copy of the context, so a caller's
// context still shows the source as it was passed in.
void PayoutStrategyController::LogPayoutCalculation(const PayoutCalculationContext& context,
                                                    const PayoutResult& result) {
    Report(
        "PAYOUT CALCULATION",
        {Format("Spin {0} at bet {1}, after {2} bonus rounds", context.SpinCount, context.BetMultiplier,
                context.CurrentBonusRounds),
         Format("Delayed spins: {0}, random symbols: {1}", context.InitialDelayedSpins, context.InitialRandomSymbols),
         Format("Result: {0}, {1} coins, follow-up {2}", result.PayoutType, result.Coins, result.PayoutEvent)});
}

} // namespace Tarv::BQY
