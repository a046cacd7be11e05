#pragma once

#include "game/board/zevod_source.h"
#include "game/specials/boost_support.h"

namespace Velvorn::Game::Common {

/// What a combo hands to the colour eliminator's event. Times are seconds at game speed 1.
struct ColorEliminatorRequest {
    /// The same tile for a tap. If the eliminator's partner is another boost, each target turns into one of its kind.
    Ref<Tile> tileA, tileB;
    ZevodSource zevodSource;
    /// Two eliminators aim at every tile instead.
    TileList tileProjectileTargets;
    /// Between beams that only clear.
    float delayForEachLaserProjectile = 0.1f;
    float projectileTravelTime = 0.7f;
    float delayBeforeCheckAllQueuesCompleted = 0;
    /// The pool of an effect for the places where beams end; may be empty.
    std::string effectTag;
    /// To be paid together with those that the event places.
    SlotMachineList slotMachines;
    /// One of `Flavours`, or empty.
    std::string slotMachineSpawnBehavior;
};

/// Plays the colour eliminator's event: a beam to each target, then whatever the targets have turned into.
namespace ColorEliminatorGameboardHelper {

namespace Flavours {
inline constexpr const char* OnTap = "color-eliminator-on-tap";
inline constexpr const char* Dice = "color-eliminator-dice-combo";
inline constexpr const char* Bomb = "Bomb";
inline constexpr const char* Fireworks = "Fireworks";
} // namespace Flavours

// The payout tables go by these. Events that overlap share them, and the first to end clears them.
inline bool ColorEliminatorNormalBoostActive = false;
inline bool DoubleColorEliminatorBoostActive = false;

/// Takes over the calling combo's place in the score keeper's queue, and releases the manual cascade lock.
void StartColorEliminatorEvent(GameBoard& gameBoard, const ColorEliminatorRequest& request);
/// Sets the flag for a known flavour and clears it for any other; an empty one changes nothing. Whether it is known.
bool SetColorEliminatorNormalBoostActivePayout(std::string_view boostType);
void ResetColorEliminatorNormalBoostActive();

} // namespace ColorEliminatorGameboardHelper

} // namespace Velvorn::Game::Common
