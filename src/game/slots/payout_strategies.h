#pragma once

#include "game/board/zevod_source.h"
#include "game/core/game_events.h"
#include "game/slots/reel_helper.h"

namespace Tarv::BQY {

using Velvorn::Game::Common::PayoutEvents;

/// The facts of one payout round.
struct PayoutCalculationContext {
    bool IsPlayerZevod() const { return ZevodSource.Type() == Velvorn::Game::Common::ZevodSourceType::Player; }
    bool IsPlayerActionZevod() const { return ZevodSource.IsPlayerOrAuto(); }

    int SpinCount = 0; ///< Over the account's life, this round included.
    Ref<Velvorn::Game::Common::GameBoard> GameBoard;
    Velvorn::Game::Common::ReelHelper::TileState TileState;
    int CurrentBonusRounds = 0;
    int BetMultiplier = 1; ///< The bet that paid for the match.
    bool InitialDelayedSpins = false;
    bool InitialRandomSymbols = false;
    Velvorn::Game::Common::ZevodSource ZevodSource;
    std::vector<PayoutNames> ZevodContext;
};

/// What a round pays, and how that was decided.
struct PayoutResult {
    PayoutNames PayoutType = PayoutNames::None;
    int Coins = 0;
    int Moves = 0;
    bool UseDelayedSpins = false;
    bool UseRandomSymbols = false; ///< The reels show a jumble in place of the outcome.
    int BonusRoundsAcquired = 0;
    PayoutEvents PayoutEvent = PayoutEvents::None;
    bool IsAutoMoveActive = false;
    float Probability = 0; ///< In percent; 0 unless the outcome was drawn.
    std::string PayoutTableUsed;
    std::string StrategyUsed;
    int SpinCount = 0;
    int TileCount = 0;
    int ZevodCount = 0; ///< The matches that the player has ever made by hand.
    Velvorn::Game::Common::ZevodSourceType ZevodSource{};
    int BetMultiplier = 0;
    std::string ForcedPayoutType;
    Velvorn::Game::Common::PayoutGameState GameState{};
};

class IPayoutStrategy {
public:
    virtual ~IPayoutStrategy() = default;
    virtual PayoutResult CalculatePayout(const PayoutCalculationContext& context, std::string* debugLog = nullptr) = 0;
};

/// Draws from the odds table, unless the debug console has forced an outcome.
class StandardPayoutStrategy : public IPayoutStrategy {
public:
    PayoutResult CalculatePayout(const PayoutCalculationContext& context, std::string* debugLog = nullptr) override;
    static int CalculateCoins(int tileCount, PayoutNames payoutType, int betMultiplier, bool useRandomSymbols,
                              std::string* debugLog = nullptr);
};

/// Picks any row of the spin-count table.
class DeterministicPayoutStrategy : public IPayoutStrategy {
public:
    PayoutResult CalculatePayout(const PayoutCalculationContext& context, std::string* debugLog = nullptr) override;
};

/// Pays the n-th match made by hand the n-th row of a table, whatever the bet.
class PlayerInputMatchesDeterministicPayoutStrategy : public IPayoutStrategy {
public:
    explicit PlayerInputMatchesDeterministicPayoutStrategy(FirstMatchesTable table) : table(table) {}

    PayoutResult CalculatePayout(const PayoutCalculationContext& context, std::string* debugLog = nullptr) override;
    bool IsUsingSecondaryPayouts() const { return table == FirstMatchesTable::Secondary; }
    static PayoutEvents DeterminePayoutEvent(PayoutNames payoutType);

    const FirstMatchesTable table;
};

struct ScriptedTripleFlipData;

/// Always pays the triple flip.
class ScriptedTripleFlipPayoutStrategy : public IPayoutStrategy {
public:
    /// With the data of the common settings.
    ScriptedTripleFlipPayoutStrategy();
    explicit ScriptedTripleFlipPayoutStrategy(const ScriptedTripleFlipData& data);

    PayoutResult CalculatePayout(const PayoutCalculationContext& context, std::string* debugLog = nullptr) override;

private:
    std::shared_ptr<const ScriptedTripleFlipData> _scriptedTripleFlipData;
};

/// Holds the strategy in force, and moves a new player from the scripted tables on to the odds.
class PayoutStrategyController : public Object {
public:
    /// Chooses the strategy that fits the account.
    void Initialize();
    /// Starts and stops looking at the choice again after every spin.
    void Register();
    void Deregister();

    PayoutResult CalculatePayout(PayoutCalculationContext context);
    void OnSlotSpinResult(const GameEvents::SlotSpinResultEvent& spin) {
        CheckAndSetStrategyForNextSpin(spin.SpinCount);
    }
    void CheckAndSetStrategyForNextSpin(int currentSpinCount);
    bool ShouldRevertToStandardStrategy(int playerInputMatchesCount) const;
    static bool ShouldChangeZevodSourceToBoostExploded(const Velvorn::Game::Common::ZevodSource& zevodSource);

    void SetDeterministicStrategy() { CurrentStrategy = std::make_shared<DeterministicPayoutStrategy>(); }
    void SetStandardStrategy() { CurrentStrategy = std::make_shared<StandardPayoutStrategy>(); }
    /// Refuses null.
    void ForceSetStrategy(std::shared_ptr<IPayoutStrategy> strategy);

    bool IsUsingDeterministicStrategy() const { return Current<DeterministicPayoutStrategy>(); }
    bool IsUsingPlayerInputMatchesStrategy() const { return Current<PlayerInputMatchesDeterministicPayoutStrategy>(); }
    bool IsUsingStandardStrategy() const { return Current<StandardPayoutStrategy>(); }
    bool IsUsingScriptedTripleFlipStrategy() const { return Current<ScriptedTripleFlipPayoutStrategy>(); }
    bool IsUsingSecondaryPayouts() const;
    /// Whether either kind of table is in force. The answer holds for one tick of the board.
    bool IsUsingDeterministicPayouts();
    bool IsUsingDeterministicPayouts(int currentTick);
    std::string CurrentStrategyName() const;

    static void LogRemoteConfigStatus();
    static void LogPayoutCalculation(const PayoutCalculationContext& context, const PayoutResult& result);

    /// Never null.
    std::shared_ptr<IPayoutStrategy> CurrentStrategy = std::make_shared<StandardPayoutStrategy>();

private:
    template <class Strategy>
    const Strategy* Current() const {
        return dynamic_cast<const Strategy*>(CurrentStrategy.get());
    }
    void SetFirstMatchesStrategy();

    int _maxDeterminisiticSpinCount = 0;
    std::optional<int> _lastDeterministicCheckTick;
    bool _lastDeterministicCheckResult = false;
};

} // namespace Tarv::BQY
