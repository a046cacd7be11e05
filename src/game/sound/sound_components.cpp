/*
 * Connects scene objects to the sound player and the volume settings. The components play sounds
 * on enabling, disabling and pressing, start music, and keep the volume sliders and
 * CoreMuteManager in step in both directions.
 */
#include "game/sound/sound_components.h"

#include "engine/base/log.h"
#include "engine/scene/register.h"
#include "engine/ui/slider.h"
#include "game/sound/core_mute_manager.h"
#include "game/sound/core_sound_player.h"

namespace Tarv {

REGISTER_COMPONENT(SoundAutoPlay);
REGISTER_COMPONENT(ControlPressFeedback);
REGISTER_COMPONENT(CoreMusicPlayOnStart);
REGISTER_COMPONENT(VolumeSliderManager);

void SoundAutoPlay::OnEnable() {
    // Until the first sound has played, enabling waits for enableDelay; afterwards it plays at
    // once.
    if (hasPlayedInitialSound)
        enableSound.Play();
    else
        enableSoundCoroutine = StartRoutine(PlayInitialSound());
}

Routine SoundAutoPlay::PlayInitialSound() {
    co_await RealSeconds(enableDelay);
    enableSound.Play();
    // Set only after the wait, so an object disabled earlier stays silent on disabling and waits
    // in full the next time.
    hasPlayedInitialSound = true;
}

void SoundAutoPlay::OnDisable() {
    enableSoundCoroutine.Stop();
    if (hasPlayedInitialSound && sceneObject->IsActive())
        disableSound.Play();
}

void ControlPressFeedback::OnEnable() {
    // The event belongs to Selectable itself, so this component need not sit on the control that
    // is pressed.
    Selectable::onAnyPressed.Add(this, &ControlPressFeedback::OnPressed);
}

void ControlPressFeedback::OnDisable() {
    Selectable::onAnyPressed.RemoveAll(this);
}

void ControlPressFeedback::OnPressed() {
    // The limit of copies is counted in game time, and buttons are also pressed while that stands still.
    CoreSoundPlayer::Instance()->PlaySound(sound, CoreSoundPlayer::SoundTarget::UI, /*ignoreMax=*/true);
}

void CoreMusicPlayOnStart::Start() {
    if (musicTrackReference.musicTrackID.empty())
        Log::Warning("No music track ID provided.");
    else
        CoreSoundPlayer::Instance()->PlayMusic(musicTrackReference.musicTrackID);
}

void VolumeSliderManager::Start() {
    CoreMuteManager& muteManager = CoreMuteManager::Instance();
    if (soundVolumeSlider) {
        // The value is set before OnSoundVolumeChanged is attached, so filling in the slider does
        // not write the volume back to the manager.
        soundVolumeSlider->SetValue(muteManager.SoundVolume);
        soundVolumeSlider->onValueChanged.Add(this, &VolumeSliderManager::OnSoundVolumeChanged);
        muteManager.OnSoundVolumeChange.Add(this, &VolumeSliderManager::UpdateSoundSlider);
    }
    if (musicVolumeSlider) {
        musicVolumeSlider->SetValue(muteManager.MusicVolume);
        musicVolumeSlider->onValueChanged.Add(this, &VolumeSliderManager::OnMusicVolumeChanged);
        muteManager.OnMusicVolumeChange.Add(this, &VolumeSliderManager::UpdateMusicSlider);
    }
}

void VolumeSliderManager::OnSoundVolumeChanged(float volume) {
    CoreMuteManager::Instance().SetSoundVolume(volume);
}

void VolumeSliderManager::OnMusicVolumeChanged(float volume) {
    CoreMuteManager::Instance().SetMusicVolume(volume);
}

void VolumeSliderManager::UpdateSoundSlider(float volume) {
    if (soundVolumeSlider)
        soundVolumeSlider->SetValue(volume, Notify::No);
}

void VolumeSliderManager::UpdateMusicSlider(float volume) {
    if (musicVolumeSlider)
        musicVolumeSlider->SetValue(volume, Notify::No);
}

} // namespace Tarv
