/*
 * Starts sounds, or allows them, in answer to events and enabling. The first two components go
 * through the shared sound player and stay silent when there is none; the third sets up an audio
 * source on its own object.
 */
#include "game/effects/widgets/sound_triggers.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/register.h"
#include "game/sound/core_sound_player.h"
#include "services/device/storage.h"

using Tarv::CoreSoundPlayer;

REGISTER_COMPONENT(CoreSoundPlayerUI);
REGISTER_CALLABLE(CoreSoundPlayerUI, InvokePlaySoundUI);
REGISTER_COMPONENT(PlayCoreSoundOneOff);
REGISTER_COMPONENT(PlaySoundBasedOnMuteSetting);

void CoreSoundPlayerUI::InvokePlaySoundUI() {
    if (CoreSoundPlayer::Exists())
        CoreSoundPlayer::Instance()->PlaySound(_string, CoreSoundPlayer::SoundTarget::UI, /*ignoreMax=*/true);
}

void PlayCoreSoundOneOff::OnEnable() {
    if (!CoreSoundPlayer::Exists())
        return;
    CoreSoundPlayer::Instance()->PlaySound(_stringCoreSound, CoreSoundPlayer::SoundTarget::Main, /*ignoreMax=*/false,
                                           /*startTime=*/0, /*loop=*/false, /*position=*/{}, /*volume=*/0.5f);
}

void PlaySoundBasedOnMuteSetting::OnEnable() {
    const auto source = GetComponent<AudioSource>();
    if (!source) {
        Log::Warning("PlaySoundBasedOnMuteSetting: No AudioSource component found on this GameObject.");
        return;
    }
    // A preference that was never stored counts as on. The flag is set before the source is
    // enabled, so that the source finds it in place.
    source->playOnAwake = Services::Prefs().GetInt("sound_enabled", 1) != 0;
    source->SetEnabled(source->playOnAwake);
}
