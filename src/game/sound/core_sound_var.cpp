/*
 * Plays a configured sound through the shared sound player, at once or after its delay, and
 * quietly does nothing without an id or a player.
 */
#include "game/sound/core_sound_var.h"

#include "game/sound/core_sound_player.h"

namespace Tarv {

void CoreSoundVar::Play(bool ignoreMax) const {
    const Ref<CoreSoundPlayer> player = soundEffectID.empty() ? nullptr : CoreSoundPlayer::Instance();
    if (!player)
        return;
    if (soundDelay > 0)
        player->DelayedPlaySound(soundEffectID, soundDelay);
    else
        player->PlaySound(soundEffectID, CoreSoundPlayer::SoundTarget::Main, ignoreMax || NoMax);
}

} // namespace Tarv
