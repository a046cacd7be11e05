#pragma once

#include "game/specials/combo.h"
#include "game/specials/explode_tiles_gameboard_helper.h"

namespace Velvorn::Game::Common {

/// The frame of every combo: destroy cells, collect the slot machines they turn into, wait for the stragglers, hand
/// all to one payout round, and end the turn. A combo writes those steps in `Play`.
///
/// Its two tiles go back to their pools early on and may be in use elsewhere after any wait: read them before that.
class ColorBombCombo : public Combo {
public:
    void Resolve(GameBoard& gameBoard, ZevodSource zevodSource, bool zevodDetected) final;

protected:
    using Direction = ProjectileMovement::Direction;
    using Reach = ExplodeTilesGameboardHelper::Reach;

    static constexpr float MaxCallbackSeconds = 5;
    /// Game time between the last machine and the payout round.
    static constexpr float HandOffPauseSeconds = 0.5f;

    virtual Routine Play() = 0;
    /// Whether its boosts go off now, rather than later.
    virtual bool SetsItsTilesOff() const { return true; }

    /// Names the activation for the payout tables and the coin history.
    void Introduce(const std::string& boostType, const std::string& displayName);
    /// Makes it pay as part of the colour eliminator's event, if one is running.
    void CheckColorEliminatorNormalBoostActive();
    /// `tileA` if it is a boost of that kind, else `tileB` if it is, else empty.
    Ref<Tile> FindTile(BombType kind) const;

    /// Destroys a tile and keeps its machine.
    void ExplodeOwnTile(Ref<Tile> tile);
    /// `tileA`, then `tileB` if it is another.
    void ExplodeOwnTiles();
    /// 5 by 5 cells. It counts as one callback.
    void ExplodeArea(GridPosition center);
    /// Each of its machines counts as one callback.
    void ExplodeLine(GridPosition origin, Direction direction);
    /// The same, with a rocket to show it.
    void FireRocket(GridPosition origin, Direction direction);
    /// Keeps the machine that it is given, and counts one callback.
    ExplodeTilesGameboardHelper::SlotCallback SlotCreatedCallback();
    void AddSlotMachines(const SlotMachineList& machines);

    /// Until `pendingCallbackCount` is 0, for that much game time at most.
    Routine WaitForCallbacks(float timeout = MaxCallbackSeconds);
    /// Starts a payout round for the machines so far; whether there were any. Later ones get a round of their own.
    bool ProcessSlotMachines();
    /// Waits, pauses, and starts the round.
    Routine WaitForCallbacksAndProcessSlots(float timeout = MaxCallbackSeconds);

    Ref<GameBoard> board;
    Ref<ExplodeTilesGameboardHelper> explosions;
    bool ZevodDetected = false;
    // What the payout round is told.
    ZevodSource comboSource;
    std::vector<PayoutNames> zevodContext;
    /// Not handed to a round yet.
    SlotMachineList allSlotMachines;
    /// Often a generous estimate, so that it is the timeout that ends the wait.
    int pendingCallbackCount = 0;

private:
    Routine Run();
    Routine ProcessLateSlotMachines();
    std::shared_ptr<ColorBombCombo> Shared() { return std::static_pointer_cast<ColorBombCombo>(shared_from_this()); }

    bool hasHandedOff = false;
    RoutineHandle lateHandOff;
};

} // namespace Velvorn::Game::Common
