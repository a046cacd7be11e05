/*
 * Carries one group of slot machines from gathering to the end of the turn. The payout strategy
 * fixes the result before the reels move, and the spin then only shows it. Afterwards rewards and
 * coins go out, and either the bonus stages take over or the machines explode at once. Bet, speed
 * and pending payout live in the keeper, while the round's own machine list grows during bonus
 * stages. The removal of the machines runs as a separate routine on the keeper and reads this
 * round's members, so the round must outlive it.
 */
#include "game/slots/rounds/payout_round.h"

#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/flyins/doober_manager_ui_space.h"
#include "game/hub/game_manager.h"
#include "game/matching/cascades/cascade_manager.h"
#include "game/slots/pooled_objects.h"
#include "game/slots/slot_reel_helper.h"
#include "game/sound/game_haptics.h"

namespace Velvorn::Game::Common {

namespace {

using Tarv::BQY::GameEvents;

/// Rounds with more machines than this spin faster.
constexpr size_t LargestUnhurriedRound = 5;
constexpr float PrizeShowMs = 3000;
constexpr float MaxSecondsToVanish = 3;
constexpr float TurnEndDelay = 0.2f;

} // namespace

// The parameter has been moved from by the time machines is set, so the copy is taken from the
// member. That needs request to be declared ahead of machines.
PayoutRound::PayoutRound(VavuzScoreKeeper& keeper, PayoutRequest request, ReelHelper::TileState tileState, int roundId)
    : keeper(keeper), board(keeper._gameBoard), request(std::move(request)), tileState(tileState), roundId(roundId),
      machines(this->request.machines) {}

Routine PayoutRound::InitialSlotReels_CalcPayout_SpinReel() {
    request.zevodSource.WithContext("slotMachineCount", Count(machines))
        .WithContext("coroutineId", roundId)
        .LogSummary("VavuzScoreKeeper.InitialSlotReels_CalcPayout_SpinReel");
    GatherMachines();
    CalculatePayout();

    if (machines.empty()) {
        // A round without machines has still counted a spin and handled its payout events; here
        // only the centre object has to be given back.
        ReleaseCenter();
    } else {
        ReelScheduling::SetSlotReelGameObjectsParentForScaling(center, InitialSpin());
        co_await ReelScheduling::SpinSlotMachinesAndWait(InitialSpin());
        // Without a board nothing more can be shown, but the result is already fixed, so its coins
        // go to the keeper with no delay.
        if (!board) {
            keeper.StartAddScoreCoinsOnDelay(result.Coins, 0);
            co_return;
        }
        ProcessSlotMachineResultsAfterSpin();
        AnnounceResult();

        // The bonus stages explode the machines and end the turn themselves, hence the return.
        if (result.PayoutType == PayoutNames::Bonus) {
            co_await ProcessBonusRoundSlotReels();
            co_return;
        }
        keeper.SubtractPendingPayout(result.Coins);
        ExplodeAllBonusSlotMachinesOnEnd(result.PayoutType);
    }

    // After a spin this is the second ending that the round starts. Listeners of a prize's turn hear of both.
    SlotReelHelper::RemoveOccupiedPositions(board, request.occupiedPositions);
    EndTurn();
}

// Averages the cells and rounds to a single one. An L at (0,0), (0,1), (0,2), (1,0) and (2,0) has
// the mean (0.6, 0.6), which gives (1,1), a cell without a machine. With no machines or no board
// the result is a default vector.
Vector3 PayoutRound::DrawCenterPointGizmo(Ref<GameBoard> board, const SlotMachineList& machines) {
    if (machines.empty() || !board || board->tilePositions.empty())
        return {};
    Vector2 sum;
    for (const auto& machine : machines)
        sum += Vector2(machine->Cell());
    const Vector2 mean = sum / static_cast<float>(machines.size());
    return board->CellPosition(Clamp(RoundToInt(mean.x), 0, board->Width() - 1),
                               Clamp(RoundToInt(mean.y), 0, board->Height() - 1));
}

void PayoutRound::GatherMachines() {
    for (const auto& machine : machines) {
        machine->transform->SetParent(nullptr);
        machine->ResetScale();
    }
    center = SpawnPooled("SlotReelCenter", DrawCenterPointGizmo(board, machines));
    // The multiplier shrinks slowly: 6 machines give 1 / ln 7, about 0.51, and 9 give 1 / ln 10,
    // about 0.43. Smaller rounds leave the current value alone.
    if (machines.size() > LargestUnhurriedRound)
        keeper.slotMachineProcessingSpeedMultiplier = 1 / std::log(static_cast<float>(machines.size() + 1));
}

void PayoutRound::CalculatePayout() {
    Tarv::PlayerAccountData& account = Tarv::PlayerAccountData::Instance();
    // The strategy sees the count with this spin already in it, so a stored count of 0 makes this
    // spin number 1.
    spinCount = account.GetSpinCount() + 1;
    account.SetSpinCount(spinCount);

    result = keeper.payoutStrategyController->CalculatePayout({.SpinCount = spinCount,
                                                               .GameBoard = board,
                                                               .TileState = tileState,
                                                               .BetMultiplier = keeper.lastUsedBetMultiplier,
                                                               .ZevodSource = request.zevodSource});
    keeper.lastUsedBetMultiplier = keeper.betMultiplier;
    keeper.HandlePayoutEvents(result);
}

// Built afresh on each call from the current list and result, which lets the bonus stages use it
// as a base. A symbol colour that names no outcome becomes None.
ReelScheduling::Spin PayoutRound::InitialSpin() const {
    return {.machines = machines,
            .outcome = result.PayoutType,
            .gemColor = ParseEnumIgnoringCase<PayoutNames>(request.symbolColor).value_or(PayoutNames::None),
            .useRandomSymbols = result.UseRandomSymbols,
            .useDelayedSpins = result.UseDelayedSpins,
            .tileState = {.TileCount = tileState.TileCount},
            .bonusRounds = result.BonusRoundsAcquired};
}

void PayoutRound::ProcessSlotMachineResultsAfterSpin() {
    if (!isNormalPayoutType(result.PayoutType)) {
        const float punchSeconds = ReelScheduling::PunchMachines(machines);
        Tarv::GameHaptics::BonusReel(punchSeconds, punchSeconds);
    }
    LaunchRewards(result.PayoutType, machines, request.coinTextReference);
    // Kept for EndTurn, which passes it on. A round without machines never gets here and ends its
    // turn with the initial value.
    pendingBoost = keeper.GetFirstActiveBoost();
}

void PayoutRound::AnnounceResult() {
    const bool isBonus = result.PayoutType == PayoutNames::Bonus;
    GameEvents::Instance().onSlotSpinResultEvent.Invoke({.PayoutType = result.PayoutType,
                                                         .CoinsAwarded = result.Coins,
                                                         .SlotMachineCount = tileState.TileCount,
                                                         .BetMultiplier = keeper.betMultiplier,
                                                         .IsBonusRound = isBonus,
                                                         .SpinCount = spinCount});
    keeper.SpawnPayoutDooberAndApply(result.Coins, request.coinTextReference);
    if (isBonus && !result.UseRandomSymbols) {
        const Ref<SceneObject> place = keeper.bonusReelSpawnReferencePoint;
        AnnounceBonusReel(place ? place->transform->Position() : BoardCenter());
    }
}

void PayoutRound::AnnounceBonusReel(Vector3 position) const {
    SpawnPooled("BonusReelLogo", position);
    VavuzScoreKeeper::BonusReelTriggered.Invoke();
}

// Vanished origins are dropped, but the count passed on is that of all the round's machines. A
// bonus stage can thus launch from its newest machines and still report the whole group.
void PayoutRound::LaunchRewards(PayoutNames outcome, const SlotMachineList& origins,
                                Ref<SceneObject> textReference) const {
    std::vector<Vector3> positions;
    for (const auto& machine : origins) {
        if (machine)
            positions.push_back(machine->transform->Position());
    }
    if (const Ref<DooberManagerUISpace> flyIns = BoardScene::Manager().dooberManagerUISpace)
        flyIns->RewardPayoutsAndDoobers(outcome, positions, Count(machines), keeper.betMultiplier, textReference, "");
}

// Prizes stay in view for 3 seconds, except during free spins, where the machines go at once as
// they do for normal outcomes.
void PayoutRound::ExplodeAllBonusSlotMachinesOnEnd(PayoutNames endType) {
    const bool showsPrize =
        !isNormalPayoutType(endType) && !board->IsInputLockedForState(InputLockState::InFreeSequence);
    // The loop below and the routine after it both dereference each machine, so the vanished ones
    // must go first.
    std::erase_if(machines, [](const auto& machine) { return !machine; });
    for (const auto& machine : machines)
        machine->ExplodeSlotMachine(showsPrize ? PrizeShowMs : 0, endType);
    // This is not awaited, so the end of the turn is started without waiting for the machines to
    // vanish.
    keeper.StartRoutine(WaitForBonusReelsAndTrackTiles());

    EndTurn();
    GameEvents::Instance().onLevelActionEvent.Invoke({"BonusReels", "End"});
}

Routine PayoutRound::WaitForBonusReelsAndTrackTiles() {
    struct Leaving {
        Ref<Tile> machine;
        TileUse use;
        GridPosition cell;
    };
    std::vector<Leaving> leaving;
    for (const auto& machine : machines)
        leaving.push_back({machine, TileUse(machine), machine->Cell()});

    for (const Leaving& entry : leaving) {
        // The limit counts anew for each machine, one after another: two that never vanish hold
        // the routine for about 6 seconds. One that went during an earlier wait costs no time.
        for (float waited = 0; entry.use.Get() && waited < MaxSecondsToVanish; waited += Time::Delta())
            co_await NextFrame();
    }
    // Comes before the board test, so that the centre is given back even when the board has gone.
    ReleaseCenter();
    if (!board || !board->_cascadeManager)
        co_return;
    for (const Leaving& entry : leaving) {
        // The pool may have handed the machine out again, for another cell.
        if (entry.machine && entry.machine->Cell() == entry.cell)
            board->_cascadeManager->OnTileDestroyed(entry.machine);
        else
            board->_cascadeManager->HandleCascade(entry.cell.x);
    }
}

void PayoutRound::ReleaseCenter() {
    if (!center)
        return;
    // The machines are detached first, so that none is left under the centre when it goes
    // inactive.
    for (const Ref<Transform>& machine : center->transform->Children())
        machine->SetParent(nullptr);
    center->SetActive(false);
}

void PayoutRound::EndTurn() {
    keeper.StartCheckAllQueuesCompletedFinalEnding({.initialDelay = TurnEndDelay, .pendingBoost = pendingBoost});
}

// Needs a live board. Its own position stands in when no centre has been set.
Vector3 PayoutRound::BoardCenter() const {
    return board->boardCenter ? board->boardCenter->Position() : board->transform->Position();
}

} // namespace Velvorn::Game::Common
