/*
 * Keeps the mute switches and volume levels in memory, mirrors them to the device preferences and
 * tells listeners when they change. Init reads the stored values; after that each setter updates
 * its field, saves it and then raises its event, so a listener that reads the field sees the new
 * value.
 */
#include "game/sound/core_mute_manager.h"

#include "engine/base/maths.h"
#include "game/account/device_saving.h"
#include "game/sound/audio_log.h"
#include "services/device/storage.h"

namespace Tarv {

using Services::Prefs;

namespace {

constexpr float DefaultSoundVolume = 1;
constexpr float DefaultMusicVolume = 0.6f;

// The stored switch means "enabled", the opposite of the flag: muted true is written as 0, false
// as 1.
void StoreSwitch(const char* key, bool muted) {
    Prefs().SetInt(key, muted ? 0 : 1);
    Tarv::DeviceSaving::SavePreferences();
}

void StoreVolume(const char* key, float volume) {
    Prefs().SetFloat(key, volume);
    Tarv::DeviceSaving::SavePreferences();
}

} // namespace

void CoreMuteManager::Init() {
    LoadMuteStates();
    LoadVolumeLevels();
}

void CoreMuteManager::LoadMuteStates() {
    // A missing key reads as 1, so a first launch starts unmuted.
    IsSoundMuted = Prefs().GetInt(MuteSoundPrefKey, 1) == 0;
    IsMusicMuted = Prefs().GetInt(MuteMusicPrefKey, 1) == 0;
    LogAudio("MuteManager load music {0} sound {1}", IsMusicMuted, IsSoundMuted);
}

void CoreMuteManager::LoadVolumeLevels() {
    SoundVolume = Prefs().GetFloat(SoundVolumePrefKey, DefaultSoundVolume);
    MusicVolume = Prefs().GetFloat(MusicVolumePrefKey, DefaultMusicVolume);
    // CoreSoundPlayer subscribes to the volume events after its Init, so it applies the loaded
    // music volume itself.
    OnSoundVolumeChange.Invoke(SoundVolume);
    OnMusicVolumeChange.Invoke(MusicVolume);
}

void CoreMuteManager::SetSoundVolume(float volume) {
    // The clamped value is what gets stored and sent: 1.4 becomes 1.
    SoundVolume = Clamp01(volume);
    StoreVolume(SoundVolumePrefKey, SoundVolume);
    OnSoundVolumeChange.Invoke(SoundVolume);
}

void CoreMuteManager::SetMusicVolume(float volume) {
    MusicVolume = Clamp01(volume);
    StoreVolume(MusicVolumePrefKey, MusicVolume);
    OnMusicVolumeChange.Invoke(MusicVolume);
}

void CoreMuteManager::SetSoundMuted(bool muted) {
    IsSoundMuted = muted;
    StoreSwitch(MuteSoundPrefKey, muted);
    OnSoundMuteChange.Invoke(muted);
}

void CoreMuteManager::SetMusicMuted(bool muted) {
    IsMusicMuted = muted;
    StoreSwitch(MuteMusicPrefKey, muted);
    OnMusicMuteChange.Invoke(muted);
}

} // namespace Tarv
