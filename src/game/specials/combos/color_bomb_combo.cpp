/*
 * Drives a combo from its start to its payout. `Resolve` stores the board and its helper and
 * starts `Run` on that helper; `Run` marks the tiles and awaits the `Play` of the subclass, with
 * two guards to tidy up after it. Explosions report through callbacks that add machines to one
 * shared list and lower a shared counter. `ProcessSlotMachines` empties the list into a payout
 * round, and machines that arrive later are gathered for another.
 */
#include "game/specials/combos/color_bomb_combo.h"

#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/core/debug_logs.h"
#include "game/hub/game_manager.h"
#include "game/slots/slot_machine.h"
#include "game/specials/color_eliminator_gameboard_helper.h"

namespace Velvorn::Game::Common {

void ColorBombCombo::Resolve(GameBoard& gameBoard, ZevodSource zevodSource, bool zevodDetected) {
    board = &gameBoard;
    explosions = gameBoard._explodeTilesGameboardHelper;
    ZevodDetected = zevodDetected;
    // Has to be read before the next line moves the source away.
    OriginalZevodSource = zevodSource.Type();
    comboSource = std::move(zevodSource);
    explosions->StartRoutine(Run());
}

Routine ColorBombCombo::Run() {
    // Guards run in reverse order, so leftover machines are handed off before the queue place is
    // given back. `Abandon` does nothing if `Play` has already ended the turn or passed the place
    // on.
    const Finally leaveQueue([this] { Abandon(); });
    // Whatever goes wrong, no machine is left spinning.
    const Finally payWhatIsLeft([this] {
        if (!hasHandedOff && explosions && explosions->IsActiveAndEnabled())
            ProcessSlotMachines();
    });
    if (!tileA || !tileB) {
        Log::Warning("Combo: Invalid tiles");
        co_return;
    }
    comboSource = BoardScene::Manager().EnrichZevodSourceWithGameState(comboSource);
    if (SetsItsTilesOff()) {
        MarkAsSetOff(*tileA);
        MarkAsSetOff(*tileB);
    }
    co_await Play();
}

void ColorBombCombo::Introduce(const std::string& boostType, const std::string& displayName) {
    comboSource = comboSource.WithContext("Boost Type", boostType).WithContext("Display Name", displayName);
    DebugLogs::Add("ZEVOD_LOG", "ComboDetector: Script name: {0}", boostType);
}

void ColorBombCombo::CheckColorEliminatorNormalBoostActive() {
    if (ColorEliminatorGameboardHelper::ColorEliminatorNormalBoostActive)
        zevodContext = {PayoutNames::ColorEliminatorBoostPayoutActive};
}

Ref<Tile> ColorBombCombo::FindTile(BombType kind) const {
    return tileA->BoostType() == kind ? tileA : tileB->BoostType() == kind ? tileB : nullptr;
}

// The machine is returned directly and not by callback, so the pending count stays as it is.
void ColorBombCombo::ExplodeOwnTile(Ref<Tile> tile) {
    if (const auto machine = explosions->ExplodeTileViaBooster(tile, true))
        AddSlotMachines({machine});
}

void ColorBombCombo::ExplodeOwnTiles() {
    ExplodeOwnTile(tileA);
    if (tileB != tileA)
        ExplodeOwnTile(tileB);
}

void ColorBombCombo::ExplodeArea(GridPosition center) {
    // Raised before the call, so that the count cannot drop below zero even if the callback comes
    // at once. The callback brings the whole list, hence one count for the area.
    ++pendingCallbackCount;
    explosions->ExplodeTilesRadiusAndSpawnSlotReels(center, ExplodeTilesGameboardHelper::BombRadius,
                                                    [self = Shared()](const SlotMachineList& machines) {
                                                        self->AddSlotMachines(machines);
                                                        --self->pendingCallbackCount;
                                                    });
}

// The pending count is not raised here, although each machine reported lowers it by one. The combo
// adds its own estimate; without one, `WaitForCallbacks` would not wait for the line.
void ColorBombCombo::ExplodeLine(GridPosition origin, Direction direction) {
    explosions->ExplodeFullLine(origin, direction, SlotCreatedCallback());
}

void ColorBombCombo::FireRocket(GridPosition origin, Direction direction) {
    ProjectileMovement::Launch(board->CellPosition(origin.x, origin.y), direction);
    ExplodeLine(origin, direction);
}

ExplodeTilesGameboardHelper::SlotCallback ColorBombCombo::SlotCreatedCallback() {
    // The shared pointer keeps the combo alive until the helper lets go of the callback.
    return [self = Shared()](Ref<VavuzSlotMachineSpriteRenderer> machine) {
        self->AddSlotMachines({machine});
        --self->pendingCallbackCount;
    };
}

void ColorBombCombo::AddSlotMachines(const SlotMachineList& machines) {
    allSlotMachines.insert(allSlotMachines.end(), machines.begin(), machines.end());
    // Machines that come 0.1 and 0.4 seconds after the hand-off share one round, at about 0.9
    // seconds.
    if (hasHandedOff && !machines.empty()) {
        lateHandOff.Stop();
        lateHandOff = explosions->StartRoutine(ProcessLateSlotMachines());
    }
}

Routine ColorBombCombo::ProcessLateSlotMachines() {
    // Each new machine starts this pause again, so that the rest of a line makes one round.
    co_await Seconds(HandOffPauseSeconds);
    ProcessSlotMachines();
}

Routine ColorBombCombo::WaitForCallbacks(float timeout) {
    for (float elapsed = 0; pendingCallbackCount > 0 && elapsed < timeout; elapsed += Time::Delta())
        co_await NextFrame();
    if (pendingCallbackCount > 0)
        DebugLogs::Add("ZEVOD_LOG", "Timeout reached with {0} callbacks still pending. Forcing completion.",
                       pendingCallbackCount);
}

bool ColorBombCombo::ProcessSlotMachines() {
    // Set even when the list is empty, so that a machine that arrives afterwards starts a late
    // round instead of staying in the list.
    hasHandedOff = true;
    // Emptying the list in the same step keeps a machine from being paid in two rounds.
    const SlotMachineList machines = std::exchange(allSlotMachines, {});
    if (machines.empty()) {
        DebugLogs::Add("ZEVOD_LOG", "No slot machines to process!");
        return false;
    }
    DebugLogs::Add("ZEVOD_LOG", "Processing {0} slot machines!", machines.size());
    explosions->BoostSlots_ProcessSlotMachines(machines, zevodContext, comboSource);
    return true;
}

Routine ColorBombCombo::WaitForCallbacksAndProcessSlots(float timeout) {
    co_await WaitForCallbacks(timeout);
    co_await Seconds(HandOffPauseSeconds);
    ProcessSlotMachines();
}

} // namespace Velvorn::Game::Common
