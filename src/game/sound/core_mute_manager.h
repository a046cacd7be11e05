#pragma once

#include "engine/base/event.h"
#include "game/core/singleton.h"

namespace Tarv {

/// The player's sound settings, kept in the device's preferences.
class CoreMuteManager : public Singleton<CoreMuteManager> {
public:
    // Other screens read and write the first two directly: 1 is on, 0 is muted.
    static constexpr const char* MuteSoundPrefKey = "sound_enabled";
    static constexpr const char* MuteMusicPrefKey = "music_enabled";
    static constexpr const char* SoundVolumePrefKey = "sound_volume";
    static constexpr const char* MusicVolumePrefKey = "music_volume";

    void Init();
    /// Raises no event.
    void LoadMuteStates();
    void LoadVolumeLevels();

    /// From 0 to 1.
    void SetSoundVolume(float volume);
    void SetMusicVolume(float volume);
    void MuteSound() { SetSoundMuted(true); }
    void UnmuteSound() { SetSoundMuted(false); }
    void ToggleSoundMute() { SetSoundMuted(!IsSoundMuted); }
    void MuteMusic() { SetMusicMuted(true); }
    void UnmuteMusic() { SetMusicMuted(false); }
    void ToggleMusicMute() { SetMusicMuted(!IsMusicMuted); }

    bool IsSoundMuted = false;
    bool IsMusicMuted = false;
    float SoundVolume = 0.9f;
    float MusicVolume = 0.65f;
    Event<bool> OnSoundMuteChange;
    Event<bool> OnMusicMuteChange;
    Event<float> OnSoundVolumeChange;
    Event<float> OnMusicVolumeChange;

private:
    void SetSoundMuted(bool muted);
    void SetMusicMuted(bool muted);
};

} // namespace Tarv
