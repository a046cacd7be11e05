/*
 * Starts the reels of a spin one after another, giving them a symbol, a duration and a delay flag,
 * then polls until they are still or the time is up. The first spin of a round starts its reels in
 * one go, while a bonus reroll spreads them over frames; both end in the same wait. A suspense
 * state passes from reel to reel, so the reels have to be started in list order. Nothing is kept
 * here between spins: the speed factors are read from the board scene whenever they are needed.
 */
#include "game/slots/rounds/reel_scheduling.h"

#include "game/board/board_scene.h"
#include "game/config/zevod_game_config.h"
#include "game/core/debug_logs.h"
#include "game/effects/punches/scale_lerp_with_punch.h"
#include "game/hub/game_manager.h"
#include "game/hub/scale_effects.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/sound/game_haptics.h"
#include "game/specials/boost_formation_manager.h"

namespace Velvorn::Game::Common::ReelScheduling {

namespace {

// Seconds at game speed 1.
constexpr float StepSeconds = 0.2f;
// Takes the place of `StepSeconds` for the last reel of a `Bonus` spin, both in `StartInitialReel`
// and in the estimate, so the two stay in step.
constexpr float BonusLastStepSeconds = 1;
constexpr float LastReelSuspenseSeconds = 1;
constexpr float BonusStaggerSeconds = 0.35f;
constexpr float LaterReelStretch = 1.5f;

// Added to the estimate after the speed scaling, so neither the processing speed nor the game
// speed shortens it.
constexpr float LandingSeconds = 0.6f;
// The log messages also spell the seven out in their text, so they have to change together with
// this number.
constexpr int TimeoutSeconds = 7;
constexpr int PunchCount = 3;
constexpr float DefaultPunchSeconds = 0.4f;

/// How a wait for the reels polls, and what it calls itself in the log.
struct Watch {
    const char* name;
    const char* machines;
    const char* stuckMachine;
    // Sets the pause between two checks and with it their number: 10 gives 70 checks 0.1 s apart,
    // 5 gives 35 checks 0.2 s apart.
    int checksPerSecond;
};
constexpr Watch InitialSpin{"SpinSlotMachinesAndWait", "slot machines", "SLOT MACHINE", 10};
constexpr Watch BonusSpin{"RerollAllBonusSlotMachines", "bonus slot machines", "BONUS SLOT MACHINE", 5};

/// Reels that show random symbols keep up the suspense only while every symbol so far has been a prize.
struct Suspense {
    // The first symbol that fails the test switches both flags off for the rest of the spin:
    // prize, blank, prize gives delayed, not delayed, not delayed. Until the first call
    // `isDelayed` keeps the value the spin set, and with fixed symbols, where nothing calls this,
    // it keeps it to the end.
    void Show(PayoutNames symbol) {
        if (isUnbroken)
            isDelayed = isUnbroken = ShouldUseDelayedSpins(symbol);
    }

    bool isDelayed = false;
    bool isUnbroken = true;
};

float ProcessingSpeed() {
    return BoardScene::ScoreKeeper().slotMachineProcessingSpeedMultiplier;
}

/// How much longer one of the last two reels of a promising spin turns.
float Anticipation(PayoutNames outcome, int reelsFromEnd) {
    // `reelsFromEnd` counts from 1 at the last reel. With three reels the indices 0, 1 and 2 give
    // 3, 2 and 1: no extra time, then the second-to-last modifier, then the final one.
    if (!isBonusOrNearMissPayoutType(outcome) || reelsFromEnd > 2)
        return 0;
    const Ref<ZevodGameConfig> config = ZevodGameConfig::Instance();
    return reelsFromEnd == 1 ? config->FinalSlotReelSpinDurationModifier()
                             : config->SecondToLastSlotReelSpinDurationModifier();
}

/// The last reel of a near miss is the one that misses.
PayoutNames SpoilNearMiss(PayoutNames symbol) {
    return isNearMissPayoutType(symbol) ? PayoutNames::None : symbol;
}

PayoutNames DrawSymbol(const Spin& spin) {
    return ReelHelper::PickSlotReelSymbol(BoardScene::Board(), spin.tileState, spin.bonusRounds);
}

/// While a special tile forms during the scripted first matches, the reels show the scripted outcome.
bool ShowsScriptedOutcome(const Spin& spin) {
    return BoostFormationManager::IsActiveWithExperiment() && spin.outcome != PayoutNames::None &&
           BoardScene::Manager().IsPlayerInputMatchesWithinPayoutRange();
}

/// In a round of three or more, the first reel stops well ahead of the others.
void AdjustSpinDurationForSlotCount(int count, SlotReel& slotReelController, int index) {
    if (count >= 3 && index > 0)
        slotReelController.spinDuration *= LaterReelStretch;
}

// Needs a list without empty references, which `ProcessInitialSlotMachines` sees to for the
// request's machines.
void StartInitialReel(const Spin& spin, int index, Suspense& suspense) {
    SlotReel& reel = *spin.machines[index]->_slotReel;
    const int reelsFromEnd = Count(spin.machines) - index;
    const bool isLast = reelsFromEnd == 1;

    const float step = (isLast && spin.outcome == PayoutNames::Bonus ? BonusLastStepSeconds : StepSeconds) +
                       Anticipation(spin.outcome, reelsFromEnd);
    // Has to come first, because the lines below change `spinDuration` in place and would
    // otherwise build up from spin to spin. The stretch comes before the step, so the step is not
    // stretched: a duration of 1 on the second of three reels becomes 1 × 1.5 + 0.2 = 1.7 when
    // there is no anticipation.
    reel.RestoreSpinDuration();
    AdjustSpinDurationForSlotCount(Count(spin.machines), reel, index);
    reel.spinDuration += step;

    PayoutNames fallback = spin.gemColor;
    PayoutNames symbol = spin.outcome;
    // A drawn symbol replaces the fallback too, so `gemColor` plays no part in a random spin.
    // `Show` runs before the reel starts, so the reel's own symbol already counts towards its
    // delay flag.
    if (spin.useRandomSymbols) {
        fallback = symbol = ShowsScriptedOutcome(spin) ? spin.outcome : DrawSymbol(spin);
        suspense.Show(symbol);
    }
    const auto pitchStep = static_cast<float>(index);
    // Decided by the outcome of the whole spin, not by the symbols drawn, so the last reel of a
    // promising spin is delayed even if an earlier reel has broken the suspense.
    if (isLast && isBonusOrNearMissPayoutType(spin.outcome))
        reel.SpinSlotMachine(fallback, SpoilNearMiss(symbol), true, pitchStep, step + LastReelSuspenseSeconds);
    else
        reel.SpinSlotMachine(fallback, symbol, suspense.isDelayed, pitchStep, 0);
}

void StartBonusReel(const Spin& spin, int index, Suspense& suspense) {
    SlotReel& reel = *spin.machines[index]->_slotReel;
    const int reelsFromEnd = Count(spin.machines) - index;
    const bool isLast = reelsFromEnd == 1;

    float delay = 0;
    // This reel's own symbol is drawn further down, so the test rests on the earlier reels, and
    // for the first one on `useDelayedSpins`.
    if (suspense.isDelayed) {
        // The stagger grows as the multiplier falls: at 1 it is 0, at 0.5 and game speed 1 it is
        // 0.5 × 0.35 = 0.175 s. Unlike in the first spin, the stretch below applies from the
        // second reel on, however few machines there are.
        delay = (1 - ProcessingSpeed()) * BonusStaggerSeconds / BoardScene::GameSpeed() +
                Anticipation(spin.outcome, reelsFromEnd);
        reel.spinDuration = reel.spinDuration * (index == 0 ? 1 : LaterReelStretch) + delay;
    }

    if (spin.useRandomSymbols) {
        const PayoutNames symbol = DrawSymbol(spin);
        suspense.Show(symbol);
        if (isLast && isBonusOrNearMissPayoutType(spin.outcome))
            reel.SpinSlotMachine(SpoilNearMiss(symbol), SpoilNearMiss(symbol), true, 0,
                                 delay + LastReelSuspenseSeconds);
        else
            reel.SpinSlotMachine(symbol, symbol, suspense.isDelayed, 0, 0);
    } else if (isLast && isBonusOrNearMissPayoutType(spin.gemColor)) {
        reel.SpinSlotMachine(SpoilNearMiss(spin.gemColor), spin.outcome, true, 0, 0);
    } else {
        // Without this a near miss would fill every reel with a prize that is not paid.
        reel.SpinSlotMachine(spin.gemColor, isLast ? SpoilNearMiss(spin.outcome) : spin.outcome, suspense.isDelayed, 0,
                             0);
    }
}

bool IsStillSpinning(Ref<VavuzSlotMachineSpriteRenderer> machine) {
    // A machine that is gone or inactive counts as still, so one that disappears in mid-spin does
    // not hold up the round until the timeout.
    return machine && machine->sceneObject->IsActive() && !machine->_slotReel->spinComplete;
}

bool AreStill(const SlotMachineList& machines) {
    return std::ranges::none_of(machines, IsStillSpinning);
}

void LogStart(const Watch& watch, const SlotMachineList& machines) {
    DebugLogs::Add("VavuzScoreKeeper", "[{0}] Starting to wait for {1} {2} to complete (7s timeout)", watch.name,
                   machines.size(), watch.machines);
}

void LogEnd(const Watch& watch, const SlotMachineList& machines, float elapsed) {
    constexpr const char* Category = "VavuzScoreKeeper";
    // Looks at the reels again instead of the number of checks, so reels that stop during the very
    // last interval are logged as a normal end.
    if (AreStill(machines)) {
        DebugLogs::Add(Category, "[{0}] All {1} {2} completed normally in {3:F2}s", watch.name, machines.size(),
                       watch.machines, elapsed);
        return;
    }
    DebugLogs::Add(Category, "[{0}] 7-SECOND TIMEOUT TRIGGERED! Elapsed: {1:F2}s - {2} {3} processed", watch.name,
                   elapsed, machines.size(), watch.machines);
    for (const auto& machine : machines) {
        if (IsStillSpinning(machine))
            DebugLogs::Add(Category, "[{0}] STUCK {1}: {2} - still spinning after timeout", watch.name,
                           watch.stuckMachine, machine->Name());
    }
    DebugLogs::Add(Category, "[{0}] TIMEOUT SUMMARY: {1} {2} failed to complete within {3} seconds", watch.name,
                   std::ranges::count_if(machines, IsStillSpinning), watch.machines, TimeoutSeconds);
}

// Takes its arguments by value because they have to live in the coroutine's frame across the
// waits. An empty list is still from the start, so the wait ends without a check. The sound plays
// after a timeout as well.
Routine WaitForReels(Watch watch, SlotMachineList machines) {
    const float interval = 1 / static_cast<float>(watch.checksPerSecond);
    int checks = 0;
    for (; !AreStill(machines) && checks < TimeoutSeconds * watch.checksPerSecond; ++checks)
        co_await Seconds(interval);
    // The elapsed time is the number of checks times the interval, not a clock reading.
    LogEnd(watch, machines, static_cast<float>(checks) * interval);
    BoardScene::PlaySound("Chiptune_GameStart");
}

} // namespace

float EstimateSlotMachineSpinDuration(int slotMachineCount, PayoutNames outcome) {
    float seconds = slotMachineCount < 3 ? 0.3f : 0.45f;
    seconds += outcome == PayoutNames::Bonus ? BonusLastStepSeconds : StepSeconds;
    seconds += Anticipation(outcome, 1);
    if (isBonusOrNearMissPayoutType(outcome) && slotMachineCount > 1)
        seconds += 1.5f;
    return ProcessingSpeed() * seconds / BoardScene::GameSpeed() + LandingSeconds;
}

void SetSlotReelGameObjectsParentForScaling(Ref<SceneObject> center, const Spin& spin) {
    if (!center || !isBonusOrNearMissPayoutType(spin.outcome))
        return;
    // Reset before the machines are attached, so that the scale an earlier zoom left on the center
    // does not carry over to them.
    center->transform->SetLocalScale(1);
    for (const auto& machine : spin.machines) {
        machine->_slotReel->StartMicroVibration();
        machine->transform->SetParent(center->transform);
        machine->ResetScale();
    }
    if (const auto zoom = center->GetComponent<ScaleGameObject>())
        zoom->ScaleToTarget(EstimateSlotMachineSpinDuration(Count(spin.machines), spin.outcome));
}

Routine SpinSlotMachinesAndWait(Spin spin) {
    LogStart(InitialSpin, spin.machines);
    Suspense suspense{.isDelayed = spin.useDelayedSpins || isBonusOrNearMissPayoutType(spin.outcome)};
    for (int index = 0; index < Count(spin.machines); ++index)
        StartInitialReel(spin, index, suspense);

    co_await WaitForReels(InitialSpin, spin.machines);
    // After a timeout some reels are still turning, and the haptic for a finished spin is left
    // out.
    if (AreStill(spin.machines))
        Tarv::GameHaptics::SlotReelPayout();
}

Routine RerollAllBonusSlotMachines(Spin spin) {
    LogStart(BonusSpin, spin.machines);
    Suspense suspense{.isDelayed = spin.useDelayedSpins};
    for (int index = 0; index < Count(spin.machines); ++index) {
        // Frames pass between the starts, so a machine may have gone since the list was made. A
        // skipped one draws no symbol and leaves the suspense as it was.
        if (spin.machines[index] && spin.machines[index]->sceneObject->IsActive())
            StartBonusReel(spin, index, suspense);
        co_await NextFrame();
    }

    co_await WaitForReels(BonusSpin, spin.machines);
    if (!isNormalPayoutType(spin.outcome))
        PunchMachines(spin.machines);
}

// The length comes from the first animator that has a punch effect; later ones are punched too but
// do not change it. With an empty list, or no such effect, it is 0.4 s.
float PunchMachines(const SlotMachineList& machines) {
    std::optional<float> seconds;
    for (const auto& machine : machines) {
        const Ref<CandyColorAnimator> animator = machine ? machine->CandyColorAnimatorComponent : nullptr;
        if (!animator)
            continue;
        animator->PlayRigidPunch(PunchCount);
        if (!seconds && animator->_scaleLerpWithPunch)
            seconds = animator->_scaleLerpWithPunch->duration;
    }
    return seconds.value_or(DefaultPunchSeconds);
}

} // namespace Velvorn::Game::Common::ReelScheduling
