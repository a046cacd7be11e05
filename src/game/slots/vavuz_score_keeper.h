#pragma once

#include "game/board/cell_grid.h"
#include "game/board/zevod_source.h"
#include "game/core/singleton.h"
#include "game/slots/payout_names.h"

namespace Tarv::BQY {
class GameSpeedManager;
class IPayoutStrategy;
class PayoutStrategyController;
struct PayoutResult;
} // namespace Tarv::BQY

namespace Velvorn::Game::Common {

/// A group of machines that is to spin and pay as one.
struct PayoutRequest {
    /// In the order in which they stop.
    SlotMachineList machines;
    /// The name of the tile that exploded last; where it names an outcome, losing reels show that.
    std::string symbolColor;
    /// Cells to free when the round ends.
    std::vector<GridPosition> occupiedPositions;
    /// Where a bonus stage's first lasers start.
    Ref<VavuzSlotMachineSpriteRenderer> middleMachine;
    /// The size of the match as the tables see it.
    int explodedTilesCount = 0;
    /// The amount floats above it, and fly-ins start from it. May be empty.
    Ref<SceneObject> coinTextReference;
    ZevodSource zevodSource;
    std::vector<PayoutNames> zevodContext;
};

class PayoutRound;

} // namespace Velvorn::Game::Common

/// Runs the payout rounds, ends the turn once they are over, and keeps the bet. It outlives the game scene.
class VavuzScoreKeeper : public Tarv::SingletonComponent<VavuzScoreKeeper> {
public:
    using GameBoard = Velvorn::Game::Common::GameBoard;
    using PayoutNames = Velvorn::Game::Common::PayoutNames;
    using ZevodSourceType = Velvorn::Game::Common::ZevodSourceType;

    /// How a turn is to end. The waits are in seconds at game speed 1.
    struct TurnEnding {
        /// Half of it passes before each look at the machines.
        float pauseFactor = 0;
        /// Merges `BoostMergeScores` into the central coin text.
        bool triggerCoinsAfterDelay = false;
        float initialDelay = 0;
        /// A boost to set off first.
        Ref<SceneObject> pendingBoost;
        ZevodSourceType zevodSource = ZevodSourceType::Player;
    };

    static constexpr int ExecutionOrder = -200;
    static constexpr const char* BET_MULTIPLIER_SAVE_KEY = "LastActiveBetMultiplier";

    static inline Event<> BonusReelTriggered;
    static inline Event<> tutorialCompletedCheck;
    static inline Event<bool> hideGoalUIElementToggle;
    static inline Event<> firstTutorialCompleted;
    static inline Event<> hideGoalElementHand;
    static inline Event<> showGoalElementHand;
    static inline Event<> closeSpecialAwardsPopUp;
    /// The coins that a bonus stage pays, as it starts them towards the counter. Spins announce theirs in
    /// `GameEvents::onSlotSpinResultEvent`; together they are every coin a round pays.
    static inline Event<int> onBonusStageCoins;

    VavuzScoreKeeper();

    float gameSpeedMultiplier() const;

    // Payout rounds and their follow-ups (rounds/score_keeper_rounds.cpp)

    /// Starts a round and returns at once. Several may run side by side.
    void ProcessInitialSlotMachines(Velvorn::Game::Common::PayoutRequest request);
    /// Takes it out of `boostActivationQueue`.
    Ref<SceneObject> GetFirstActiveBoost();
    void HandlePayoutEvents(const Tarv::BQY::PayoutResult& result);
    // One minigame waits at a time; others are dropped.
    void QueueCardMatchingMinigame();
    void QueueAttackMinigame();
    void QueueRaidMinigame();
    void QueueBonusReelMinigame();

    // The end of a turn (rounds/score_keeper_turns.cpp)

    /// Releases the board and raises the scene's end-of-turn events once the machines have gone.
    void StartCheckAllQueuesCompletedFinalEnding(TurnEnding ending);
    void StopAllCheckAllQueuesCompletedRoutines();
    Routine RemoveActiveQueueCount(float delay);
    bool IsGameActionBlocked() const;
    void SetBonusGameInProgress(bool inProgress);
    bool bonusGameInProgress() const { return _bonusGameInProgress; }

    // Coins (rounds/score_keeper_coins.cpp)

    /// Adds to `Score` at once, and to the wallet after `delay` seconds. During free spins the wallet gets nothing.
    void StartAddScoreCoinsOnDelay(int amount, float delay);
    /// Floats the amount above `reference`, then hands it to the central coin text, which credits it.
    void SpawnPayoutDooberAndApply(int coins, Ref<SceneObject> reference);
    /// The same from the middle of the board, for a caller that waits.
    Routine SpawnAndWaitForCoinDoober(int coins);
    void CheckBoostMergeScore(float delay);
    void SubtractPendingPayout(int amount);

    // The bet (score_keeper_bet.cpp)

    /// Saves it too.
    void SetBetMultiplier(int multiplier);
    void SaveBetMultiplier();
    void LoadBetMultiplier();
    void ValidateRestoredBetMultiplier();
    void ClearSavedBetMultiplier();

    // Strategies and counters (vavuz_score_keeper.cpp)

    bool IsUsingDeterministicPayouts() const;
    void ForceSetPayoutStrategy(std::shared_ptr<Tarv::BQY::IPayoutStrategy> strategy);
    std::string GetCurrentStrategyName() const;
    std::shared_ptr<Tarv::BQY::IPayoutStrategy> GetCurrentStrategy() const;
    /// For every match made by hand.
    void IncrementPlayerInputMatchesCount();

    // The device remembers these.
    static int GetTotalLifetimeMovesCount();
    static int GetTotalLifetimeAutoMovesCount();
    static int GetTotalLifetimeObjectivesCompletedCount();
    static int GetTotalLifetimeObjectivesCreatedCount();
    static int GetTotalLifetimeBoostActivationsCount();
    static void IncrementTotalLifetimeMovesCount();
    static void IncrementTotalLifetimeAutoMovesCount();
    static void IncrementTotalLifetimeObjectivesCompletedCount();
    static void IncrementTotalLifetimeObjectivesCreatedCount();
    static void IncrementTotalLifetimeBoostActivationsCount();

    FIELDS(BoostMergeScores, DooberTargetPoint, CoinDooberTargetPoint, ShieldDooberTargetPoint,
           BombardaDooberTargetPoint, bonusReelSpawnReferencePoint)

    Ref<GameBoard> _gameBoard;
    Ref<GameManagerVavuzZevod3> _gameManagerVavuzZevod3;
    std::shared_ptr<Tarv::BQY::GameSpeedManager> GameSpeedManager;
    std::shared_ptr<Tarv::BQY::PayoutStrategyController> payoutStrategyController;

    /// The Moves that a match costs, and the factor on what it pays. Change it with `SetBetMultiplier`.
    int betMultiplier = 1;
    int maxBetMultiplierUsed = 1;
    /// The bet that paid for the last match, which may have left too few Moves to keep it.
    int lastUsedBetMultiplier = 1;

    // The turn under way
    int activeQueueCount = 0;
    bool areSlotMachinesInProgress = false;
    /// Scales every reel's spin: large rounds go faster.
    float slotMachineProcessingSpeedMultiplier = 1;
    /// Boosts that wait for the end of a round.
    std::vector<Ref<SceneObject>> boostActivationQueue;
    // The match detectors raise these, and each round uses one of each.
    int isLorTShapeBonusChanceUnlocked = 0;
    int fourSquareMatchesCount = 0;
    bool usingZevodOtherPriority = false;
    /// The free-spins mode sets it from its first round to its final popup, which pays all that was scored between.
    bool freeSpinsRunning = false;

    // Coins
    int64_t Score = 0;
    int64_t coinsGainedDuringLevel = 0;
    int pendingPayout = 0;
    /// Payouts whose floating amounts have yet to reach the central coin text, which credits them.
    int payoutsOnTheirWay = 0;
    /// Coins that the score already holds and the wallet gets a frame or more later: the central coin text's credits.
    int creditsOnTheirWay = 0;
    int BoostMergeScores = 0;

    // Kept here for other features
    float skipSpeedMultiplier = 1;
    int64_t nextLevel = 0;
    std::string GoalColorString1;
    bool goalDestroyAllChocolates = false;
    Ref<SceneObject> DooberTargetPoint, CoinDooberTargetPoint, ShieldDooberTargetPoint, BombardaDooberTargetPoint;
    Ref<SceneObject> _coinTextDooberDisplayPosition, _skipButton, bonusReelSpawnReferencePoint;

    void Awake() override;

private:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LinkToScene();
    void BeginScene();
    void GameboardStart();
    void OnScoreDooberPrimeDisabled();

    /// False when another minigame is waiting.
    bool CanQueueMinigame() const;
    void QueueMinigame(const std::string& popupType);

    Routine CheckAllQueuesCompletedRoutine(TurnEnding ending);
    void LowerActiveQueueCount();
    void ReleaseBoard();

    Routine AddScoreCoinsOnDelayCoroutine(int amount, float delay);
    Routine WaitForPayoutDooberAndApply(int coins, Ref<SceneObject> reference);
    Routine HandToCentralCoinText(int coins, Ref<SceneObject> floatingAmount);
    Routine UpdateCentralCoinDooberValue(float delay);

    std::vector<RoutineHandle> activeCoroutines;
    int coroutineIdCounter = 0;
    bool _bonusGameInProgress = false;
};
