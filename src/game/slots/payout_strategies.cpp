/*
 * Turns the facts of one round into what it pays, through one CalculatePayout per strategy. The
 * standard strategy first spends an outcome forced from the debug console, then pays nothing while
 * the player has made too few matches, and otherwise draws from the odds. The two table strategies
 * read rows of the config instead, and the triple flip gives the same outcome for each round. The
 * drawing and table strategies start from BeginResult, so a branch that sets no outcome still
 * reports its round and pays None with 0 coins. The match count comes from the player's account,
 * not from the context.
 */
#include "game/slots/payout_strategies.h"

#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/spawning/spawn_tiles_game_board_helper.h"
#include "game/config/common_settings.h"
#include "game/hub/popups/popup_systems_manager.h"
#include "game/slots/debug_trail.h"
#include "game/slots/reel_helper.h"
#include "game/specials/color_eliminator_gameboard_helper.h"

namespace Tarv::BQY {

using namespace Velvorn::Game::Common;

namespace {

/// What a cascade pays while the first matches are scripted, and what each cell pays when two eliminators clear them.
constexpr int ScriptedCascadeCoins = 1000;
constexpr int ScriptedCoinsPerCell = 1000;
// Written as text into ForcedPayoutType when DeterministicPayoutStrategy ends up with nothing to
// pay.
constexpr const char* NoPayoutMarker = "PayoutNames.None";

/// A result that pays nothing yet, with the facts of its round.
PayoutResult BeginResult(const PayoutCalculationContext& context, std::string strategy) {
    // Designated initializers must follow the order in which PayoutResult declares its fields.
    // Those left out keep their defaults, so the outcome is None and the coins are 0 until a
    // strategy sets them.
    return {.BonusRoundsAcquired = context.CurrentBonusRounds,
            .StrategyUsed = std::move(strategy),
            .SpinCount = context.SpinCount,
            .TileCount = context.TileState.TileCount,
            .ZevodCount = PlayerAccountData::Instance().GetPlayerInputMatchesCount(),
            .ZevodSource = context.ZevodSource.Type(),
            .BetMultiplier = context.BetMultiplier};
}

/// The minigame that a forced outcome queues.
std::string_view ForcedMinigameOf(PayoutNames outcome) {
    using enum PayoutNames;
    // Shields and MovesCurrency have follow-ups too, but these queue no popup, so just the four
    // minigames go through the lookup. The views point at string literals and stay valid after the
    // return.
    const bool queues =
        outcome == CardMatchingMinigame || outcome == AttackMinigame || outcome == BonusReel || outcome == RaidMinigame;
    return queues ? MinigameQueuedBy(FollowUpOf(outcome)) : std::string_view();
}

/// Why the player cannot have a payout of that kind now, as a player who has none of its feature; empty if they can.
std::string_view WhyNotPlayable(PayoutNames outcome) {
    if (outcome == PayoutNames::EventSlotsCollect && !ReelHelperOddsCalculator::IsSlotsCollectEventRunning())
        return "no slots-collect event runs";
    const std::string_view minigame = ForcedMinigameOf(outcome);
    // Away from a game scene there is no queue for the minigame to wait in.
    const Ref<PopupSystemsManager> popups = PopupSystemsManager::Instance();
    if (!minigame.empty() && popups && !popups->CanShowMinigame(minigame))
        return "no screen of the game shows its minigame";
    return {};
}

/// The outcome that the debug console has asked for. It serves one payout; one that the player cannot have is refused,
/// and the payout is decided as if none had been asked for.
std::optional<PayoutNames> TakeForcedOutcome() {
    PlayerAccountData& account = PlayerAccountData::Instance();
    const std::string name = account.GetForcedPayoutType();
    if (name.empty())
        return {};
    // Cleared before the name is parsed or checked, so a misspelt or refused request is dropped
    // instead of coming back at the next payout. The name was copied above and survives the
    // clearing.
    account.ClearForcedPayoutType();
    const std::optional<PayoutNames> outcome = ParseEnum<PayoutNames>(name);
    if (!outcome) {
        Log::Warning("StandardPayoutStrategy: there is no payout named '{0}' to force", name);
        return {};
    }
    if (const std::string_view reason = WhyNotPlayable(*outcome); !reason.empty()) {
        Log::Warning("StandardPayoutStrategy: {0} cannot be forced, as it is unavailable: {1}", name, reason);
        return {};
    }
    return outcome;
}

// Builds the result without touching the odds: Probability and PayoutTableUsed keep their
// defaults, and ForcedPayoutType carries the name of the outcome.
PayoutResult ForcedResult(const PayoutCalculationContext& context, PayoutNames outcome) {
    using enum PayoutNames;
    PayoutResult result = BeginResult(context, "Standard");
    result.PayoutType = outcome;
    result.ForcedPayoutType = EnumName(outcome);
    result.UseDelayedSpins = context.InitialDelayedSpins;
    // The same four outcomes as in ForcedMinigameOf; a new minigame has to be added in both
    // places. They turn the delayed spins on even if the round did not ask for them.
    if (outcome == CardMatchingMinigame || outcome == AttackMinigame || outcome == BonusReel ||
        outcome == RaidMinigame) {
        Log::Info("🔔🔔🔔🔔🔔 StandardPayoutStrategy: Forcing {0}", outcome);
        result.PayoutEvent = FollowUpOf(outcome);
        result.UseDelayedSpins = true;
    }
    return result;
}

PayoutResult DrawnResult(const PayoutCalculationContext& context, std::string* debugLog) {
    using enum PayoutNames;
    const auto [outcome, chance] =
        ReelHelper::CalcPayout(context.GameBoard, context.TileState, context.CurrentBonusRounds, debugLog);

    PayoutResult result = BeginResult(context, "Standard");
    result.PayoutType = outcome;
    result.Probability = chance;
    result.PayoutTableUsed = EnumName(ReelHelperOddsCalculator::GetLastUsedGameState());
    result.PayoutEvent = FollowUpOf(outcome);
    // Raids are named here because ShouldUseDelayedSpins covers only attacks, card matching and
    // Bonus.
    result.UseDelayedSpins = context.InitialDelayedSpins || ShouldUseDelayedSpins(outcome) || outcome == RaidMinigame;
    // A drawn None shows a jumble. A round that asked for a jumble gets one too, except on Bonus,
    // whose symbols must stay visible.
    result.UseRandomSymbols = outcome == None || (context.InitialRandomSymbols && outcome != Bonus);
    result.BonusRoundsAcquired += outcome == Bonus ? 1 : 0;
    result.Moves = outcome == MovesCurrency ? 1 : 0;
    result.IsAutoMoveActive = context.ZevodSource.Type() == ZevodSourceType::Auto;
    // Has to come after UseRandomSymbols is settled, because that flag decides which row of the
    // coin table pays.
    result.Coins = StandardPayoutStrategy::CalculateCoins(result.TileCount, outcome, context.BetMultiplier,
                                                          result.UseRandomSymbols, debugLog);
    return result;
}

/// False when the table has no row for the player's match count.
bool FillFromFirstMatches(PayoutResult& result, const PlayerInputMatchesDeterministicPayoutsData& table,
                          std::string* debugLog) {
    // The assignment happens only once GetPayoutData has returned, so a missing row leaves the
    // outcome and coins as they were. The exception ends here and callers just see false.
    try {
        std::tie(result.PayoutType, result.Coins) = table.GetPayoutData(result.ZevodCount, debugLog);
        return true;
    } catch (const std::out_of_range& error) {
        if (debugLog)
            Log::Error("{0}", error.what());
        return false;
    }
}

// Without a board the count is 0, and so is the payout multiplied by it.
int UnlockedCellCount() {
    const Ref<GameBoard> board = BoardScene::Board();
    return board ? board->_spawnTilesGameBoardHelper->GetUnlockedCellCount() : 0;
}

} // namespace

PayoutResult StandardPayoutStrategy::CalculatePayout(const PayoutCalculationContext& context, std::string* debugLog) {
    // Asked before the match count is looked at, so a forced outcome also works for a player who
    // is still below the threshold.
    if (const std::optional<PayoutNames> forced = TakeForcedOutcome())
        return ForcedResult(context, *forced);
    if (PlayerAccountData::Instance().GetPlayerInputMatchesCount() < ReelHelper::MatchesBeforeFullOdds)
        return {.UseDelayedSpins = context.InitialDelayedSpins,
                .UseRandomSymbols = true,
                .BonusRoundsAcquired = context.CurrentBonusRounds};
    return DrawnResult(context, debugLog);
}

int StandardPayoutStrategy::CalculateCoins(int tileCount, PayoutNames payoutType, int betMultiplier,
                                           bool useRandomSymbols, std::string* debugLog) {
    // A jumble is paid from the None row whatever was drawn, and None and near misses count the
    // tiles once. With bet 2, 4 tiles and a value of 50, Coins pays 2 x 4 x 50 = 400, while a near
    // miss worth 50 pays 2 x 1 x 50 = 100.
    const PayoutNames row = useRandomSymbols ? PayoutNames::None : payoutType;
    const int payingTiles = row == PayoutNames::None || isNearMissPayoutType(row) ? 1 : tileCount;
    const int value = CurrentCoinValues().GetPayoutCoins(tileCount, row, debugLog);
    Explain(debugLog, "║ Bet {0} x {1} tiles x {2} coins", betMultiplier, payingTiles, value);
    return MultiplyCoins({betMultiplier, payingTiles, value});
}

PayoutResult DeterministicPayoutStrategy::CalculatePayout(const PayoutCalculationContext& context,
                                                          std::string* debugLog) {
    PayoutResult result = BeginResult(context, "DeterministicStrategy");
    const auto& spins = CurrentSpinCountPayouts().payoutMappings;
    const auto& firstMatches = CurrentFirstMatchesPayouts(FirstMatchesTable::Primary);

    // Comes before the spin table, so it holds even when that table has rows. With 10 first-match
    // rows, a cascade pays nothing from match 12 on, as 12 > 10 + 1.
    if (!context.IsPlayerZevod() && result.ZevodCount > Count(firstMatches.payoutMappings) + 1) {
        result.UseRandomSymbols = true;
        result.ForcedPayoutType = NoPayoutMarker;
    } else if (!spins.empty()) {
        // The row is picked at random, not by spin number, so each has the same chance: 8 rows
        // give 100 / 8 = 12.5 percent.
        const DeterministicPayoutMapping& row = spins[Random::Range(0, Count(spins))];
        result.PayoutType = row.PayoutType;
        result.Coins = row.PayoutCoins;
        result.PayoutTableUsed = "DeterministicZevodPayouts";
        result.Probability = 100 / static_cast<float>(spins.size());
    } else {
        const bool found = FillFromFirstMatches(result, firstMatches, debugLog);
        result.ForcedPayoutType = found ? "PlayerInputMatchesPayouts" : NoPayoutMarker;
    }
    return result;
}

PayoutResult PlayerInputMatchesDeterministicPayoutStrategy::CalculatePayout(const PayoutCalculationContext& context,
                                                                            std::string* debugLog) {
    PayoutResult result = BeginResult(context, "P.DeterministicStrategy");
    result.PayoutTableUsed = EnumName(table);
    const auto& script = CurrentFirstMatchesPayouts(table);
    // The script reaches one match beyond its number of rows: 20 rows cover counts up to 21.
    const bool isWithinScript = result.ZevodCount <= Count(script.payoutMappings) + 1;

    // Whatever is not of type Player, automatic moves included, gets the flat amount with outcome
    // None. No row is read, so a cascade cannot trigger a scripted minigame a second time.
    if (isWithinScript && !context.IsPlayerZevod()) {
        result.Coins = ScriptedCascadeCoins;
        result.UseRandomSymbols = true;
    } else if (isWithinScript && ColorEliminatorGameboardHelper::DoubleColorEliminatorBoostActive) {
        result.PayoutType = PayoutNames::Coins;
        // Pays by the size of the open board: 25 unlocked cells give 25 x 1000 = 25000 coins. The
        // row for this match is not read.
        result.Coins = MultiplyCoins({UnlockedCellCount(), ScriptedCoinsPerCell});
        // Reached by the player's own matches and by any round past the script; for the latter
        // GetPayoutData falls back on the highest row.
        result.UseRandomSymbols = true;
    } else if (FillFromFirstMatches(result, script, debugLog)) {
        result.PayoutEvent = DeterminePayoutEvent(result.PayoutType);
        result.UseDelayedSpins =
            result.PayoutType == PayoutNames::CardMatchingMinigame || result.PayoutType == PayoutNames::AttackMinigame;
    }
    return result;
}

PayoutEvents PlayerInputMatchesDeterministicPayoutStrategy::DeterminePayoutEvent(PayoutNames payoutType) {
    // BonusReel gets no follow-up from a scripted row, unlike a drawn one; the other outcomes
    // share the mapping of FollowUpOf.
    return payoutType == PayoutNames::BonusReel ? PayoutEvents::None : FollowUpOf(payoutType);
}

ScriptedTripleFlipPayoutStrategy::ScriptedTripleFlipPayoutStrategy()
    : ScriptedTripleFlipPayoutStrategy(ZevodGameConfig::Common()->ScriptedTripleFlipData) {}

// The strategy keeps its own copy of the data, so the caller's object need not outlive it.
ScriptedTripleFlipPayoutStrategy::ScriptedTripleFlipPayoutStrategy(const ScriptedTripleFlipData& data)
    : _scriptedTripleFlipData(std::make_shared<ScriptedTripleFlipData>(data)) {}

PayoutResult ScriptedTripleFlipPayoutStrategy::CalculatePayout(const PayoutCalculationContext&, std::string* debugLog) {
    // The reward type only goes into the trace; the outcome and its follow-up are fixed and do not
    // depend on the round.
    Explain(debugLog, "║ Forcing reward type: {0}", _scriptedTripleFlipData->RewardType);
    return {.PayoutType = PayoutNames::CardMatchingMinigame, .PayoutEvent = PayoutEvents::ShouldQueueCardMinigame};
}

} // namespace Tarv::BQY
