#pragma once

#include "game/core/prelude.h"

namespace Tarv::BQY {

/// The black wipe that levels are loaded behind. Several components may open it for a load (the retry, the moves
/// counter's retry, the main menu's level source); only the one that opened it loads at black, once, and announces
/// the new level.
namespace LevelWipe {

inline constexpr const char* WipeKey = "PopupBlackScreenTransitionCircleEffect";

/// Opens the wipe for a load by `owner`. False, and nothing opened, while another load holds a running wipe.
bool Open(const Ref<Component>& owner);
/// Whether `owner` opened the wipe that is running.
bool IsHeldBy(const Ref<Component>& owner);
/// At black: true once for the owner, who then loads; the wipe is then free for the next load.
bool TakeLoad(const Ref<Component>& owner);
/// Waits `seconds` of real time on the scene manager, then announces the new level so that the wipe opens.
void AnnounceNewLevelAfter(float seconds);

} // namespace LevelWipe

} // namespace Tarv::BQY
