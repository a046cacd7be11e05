/*
 * Passes the bonus rounds' cues on to the board's events, the sound player and the haptic manager,
 * and fits their pauses to the game speed; it keeps no state.
 */
#include "game/slots/bonus/bonus_cues.h"

#include "game/board/board_scene.h"
#include "game/hub/game_manager.h"
#include "game/sound/core_sound_player.h"
#include "game/sound/haptic_manager.h"

namespace Velvorn::Game::Common {

using Tarv::CoreSoundPlayer;

void BonusCues::Celebrate(int bursts, float burstSeconds) {
    BoardScene::Manager().spawnConfetti.Invoke(bursts, burstSeconds);
    BoardScene::Manager().onSparklesUpwardsVerticalUIFX.Invoke();
}

void BonusCues::PlayBeyondLimit(const std::string& soundId) {
    CoreSoundPlayer::Instance()->PlaySound(soundId, CoreSoundPlayer::SoundTarget::Main, true);
}

void BonusCues::Vibrate(Services::HapticPreset preset) {
    if (const Ref<Tarv::HapticManager> haptics = Tarv::HapticManager::Instance())
        haptics->TriggerHapticFeedback(preset);
}

Wait BonusCues::Pause(float secondsAtNormalSpeed) {
    // At speed 2 a pause of 0.2 s lasts 0.1 s; the speed must not be 0.
    return RealSeconds(secondsAtNormalSpeed / BoardScene::GameSpeed());
}

} // namespace Velvorn::Game::Common
