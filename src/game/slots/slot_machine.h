#pragma once

#include "game/board/tiles/tile_kinds.h"
#include "game/slots/payout_names.h"
#include "game/slots/slot_reel.h"

class SpriteFader;

namespace Velvorn::Game::Common {

/// The slot machine that takes the place of an exploded tile. It is never in the board's `tiles`: it marks its cell
/// as occupied, and frees it when it goes back to its pool.
class VavuzSlotMachineSpriteRenderer : public SpecialBlock {
public:
    /// Takes a machine from the pool and stands it on a cell, which it marks as occupied. Empty if the pool has none.
    static Ref<VavuzSlotMachineSpriteRenderer> Spawn(GameBoard& board, GridPosition cell, Vector3 position);

    /// Sets the reel going until a payout round tells it where to stop.
    void SpinUntilPayout();
    /// Draws it above the tiles.
    void BringToFront();
    void ResetScale();
    /// Leaves the board after `delayMs` at game speed 1.
    void ExplodeSlotMachine(float delayMs, PayoutNames payoutType);

    void ShowExplosionFx(FxPool&) override {}
    void UpdateGameState(GameState&) override {}

    DERIVED_FIELDS(SpecialBlock, _gameObjectFrameGlow, _slotReel, _spriteSymbol, _spriteFader)

    Ref<SceneObject> _gameObjectFrameGlow;
    Ref<SlotReel> _slotReel;
    Ref<SpriteRenderer> _spriteSymbol;
    Ref<SpriteFader> _spriteFader;

private:
    void OnEnable() override;
    void OnDisable() override;
    Routine ExplodeSlotMachineAsync(float delayMs, PayoutNames payoutType);

    float gamespeedMod = 1;
};

} // namespace Velvorn::Game::Common
