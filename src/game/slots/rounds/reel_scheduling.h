#pragma once

#include "game/slots/reel_helper.h"
#include "game/slots/slot_machine.h"

/// Tells each reel of a round when and where to stop, and waits until all have.
namespace Velvorn::Game::Common::ReelScheduling {

/// One spin of a group of machines.
struct Spin {
    SlotMachineList machines;
    PayoutNames outcome = PayoutNames::None;
    /// What a reel shows where the outcome is `None`.
    PayoutNames gemColor = PayoutNames::None;
    /// Each reel draws a symbol of its own, as for a match of `tileState`.
    bool useRandomSymbols = false;
    bool useDelayedSpins = false;
    ReelHelper::TileState tileState;
    int bonusRounds = 0;
};

/// Seconds, until the last reel is still.
float EstimateSlotMachineSpinDuration(int slotMachineCount, PayoutNames outcome);
/// On a promising spin the machines shake, and grow together around `center`.
void SetSlotReelGameObjectsParentForScaling(Ref<SceneObject> center, const Spin& spin);
// These two end when the reels are still, or after seven seconds.
Routine SpinSlotMachinesAndWait(Spin spin);
Routine RerollAllBonusSlotMachines(Spin spin);
/// Makes the machines pulse for a prize. Gives the length of one pulse in seconds.
float PunchMachines(const SlotMachineList& machines);

} // namespace Velvorn::Game::Common::ReelScheduling
