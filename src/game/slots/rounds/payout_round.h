#pragma once

#include "game/slots/payout_strategies.h"
#include "game/slots/rounds/reel_scheduling.h"
#include "game/slots/vavuz_score_keeper.h"

namespace Velvorn::Game::Common {

/// One group of machines, from the draw of its outcome until its cells are free again. The score keeper hosts its
/// routines, which keep it alive.
class PayoutRound : public std::enable_shared_from_this<PayoutRound> {
public:
    PayoutRound(VavuzScoreKeeper& keeper, PayoutRequest request, ReelHelper::TileState tileState, int roundId);

    Routine InitialSlotReels_CalcPayout_SpinReel();

    /// The position of the cell in the middle of the machines.
    static Vector3 DrawCenterPointGizmo(Ref<GameBoard> board, const SlotMachineList& machines);

private:
    /// One of the stages that a `Bonus` outcome chains together.
    struct BonusStage {
        int bonusRounds = 0;
        /// How many stages came before it.
        int additionalSets = 0;
        SlotMachineList previousMachines;
    };

    // payout_round.cpp
    void GatherMachines();
    void CalculatePayout();
    ReelScheduling::Spin InitialSpin() const;
    void ProcessSlotMachineResultsAfterSpin();
    void AnnounceResult();
    void AnnounceBonusReel(Vector3 position) const;
    void LaunchRewards(PayoutNames outcome, const SlotMachineList& origins, Ref<SceneObject> textReference) const;
    void ExplodeAllBonusSlotMachinesOnEnd(PayoutNames endType);
    Routine WaitForBonusReelsAndTrackTiles();
    void ReleaseCenter();
    void EndTurn();
    Vector3 BoardCenter() const;

    // bonus_stages.cpp
    Routine ProcessBonusRoundSlotReels();
    void AdjustSlotMachineProcessingSpeedForBonus(int bonusRounds);
    void FireLaserProjectilesIfNeeded(const BonusStage& stage, const SlotMachineList& targets) const;
    /// Whether the outcome is a minigame that was asked for, which makes the reels spin on.
    bool ApplyMinigameEffects(PayoutNames outcome);
    int CalculateBonusPayoutToPlayer(PayoutNames outcome) const;
    bool CanSpawnMoreBonusSlots() const;
    bool DecideIfSpawnMoreBonusSlots(int bonusRounds, PayoutNames outcome, bool& announcesBonus) const;

    VavuzScoreKeeper& keeper;
    /// Tests false once the scene has gone, which a round may outlive.
    const Ref<GameBoard> board;
    const PayoutRequest request;
    const ReelHelper::TileState tileState;
    const int roundId;

    /// The request's machines, then those of the bonus stages.
    SlotMachineList machines;
    Ref<SceneObject> center;
    Ref<SceneObject> pendingBoost;
    Tarv::BQY::PayoutResult result;
    int spinCount = 0;
};

} // namespace Velvorn::Game::Common
