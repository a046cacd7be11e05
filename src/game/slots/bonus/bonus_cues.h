#pragma once

#include "game/core/prelude.h"
#include "services/device/haptics.h"

/// The small flourishes and pauses that every bonus round uses.
namespace Velvorn::Game::Common::BonusCues {

/// Confetti and rising sparkles.
void Celebrate(int bursts, float burstSeconds);
/// However many copies of it are sounding already.
void PlayBeyondLimit(const std::string& soundId);
void Vibrate(Services::HapticPreset preset);
/// Real time, shortened by the game speed.
Wait Pause(float secondsAtNormalSpeed);

} // namespace Velvorn::Game::Common::BonusCues
