#pragma once

#include "engine/base/maths.h"
#include "game/core/singleton.h"
#include "game/sound/core_music_data.h"

namespace Engine {
class AudioMixerGroup;
class AudioSource;
} // namespace Engine

namespace Tarv {

class CoreMuteManager;
class CoreSoundData;

/// A mixer group that can fall silent while the game clock is stopped.
class AudioMixerGroupWrapper {
    FIELDS(Group, MuteOnGamePause, VolumeParameter)

public:
    void HandlePauseState(bool isPaused);

    Ref<AudioMixerGroup> Group;
    bool MuteOnGamePause = false;
    std::string VolumeParameter = "SfxVolume";

private:
    float _cachedVolume = 0;
};

/// Makes all of the game's sound: effects by the ids of its sound library, music by those of its music library.
class CoreSoundPlayer : public SingletonComponent<CoreSoundPlayer> {
    FIELDS(soundLibrary, musicLibrary, audioMixerGroupSoundWrapper, audioMixerGroupMusicWrapper,
           audioMixerGroupUIWrapper, musicAudioSource, maxSimultaneousSounds, simulatedLoadTime)

public:
    NESTED_ENUM(SoundTarget, Main, UI);

    /// A `length` of 0 plays the whole clip. A loop plays until `StopSound`.
    void PlaySound(const std::string& soundId, SoundTarget target = SoundTarget::Main, bool ignoreMax = false,
                   float startTime = 0, bool loop = false, std::optional<Vector3> position = {}, float volume = 1,
                   float length = 0, std::optional<float> overridePitch = {});
    /// `delay` is real time.
    void DelayedPlaySound(const std::string& soundId, float delay);
    /// Ends the id's loop.
    void StopSound(const std::string& soundId);
    /// Ends every sound effect.
    void CleanUpSound();

    /// Does nothing if the id is already playing.
    void PlayMusic(const std::string& musicId);
    Routine FadeOutInMusic(std::string newMusicId, float fadeDuration);
    Routine FadeOutMusic(float fadeDuration);
    Routine FadeInMusic(float fadeDuration);

    void ToggleSoundMute();
    void ToggleMusicMute();
    /// For after the stored switches were changed directly.
    void MuteReload();
    static void ReportAudioError(const std::string& errorMessage = "Unknown error");

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnPause(bool paused) override;
    void OnQuit() override;

    Ref<CoreSoundData> soundLibrary;
    Ref<CoreMusicData> musicLibrary;
    AudioMixerGroupWrapper audioMixerGroupSoundWrapper;
    AudioMixerGroupWrapper audioMixerGroupMusicWrapper;
    AudioMixerGroupWrapper audioMixerGroupUIWrapper;
    Ref<AudioSource> musicAudioSource;
    int maxSimultaneousSounds = 3; ///< Of one id.
    float simulatedLoadTime = 15;  ///< Seconds, under the debug toggle "MUSIC_LONG_LOADS".

    std::string currentlyPlayingMusicId;
    std::string currentlyPlayingClipId;
    /// Also where the next clip that opens a pass will start.
    float currentlyPlayingClipTime = 0;

private:
    static constexpr float RESUME_BLOCK_DURATION = 0.2f;
    static constexpr int MUSIC_TOTAL_FAILURE_RETRY_DELAY_SECONDS = 30;

    enum class Order { Stored, Shuffled };

    struct ClipRequest {
        Ref<AudioClip> clip;
        SoundTarget target;
        float startTime;
        bool loop;
        Vector3 position;
        float volume;
        float length;
        float pitch;
    };

    struct LoopingSound {
        Ref<AudioSource> source;
        float requestedVolume = 1;
    };

    void Init();
    void InitMute();
    void RecoverFromFailedInit(const std::exception& error);
    void HandleMusicMuteChange(bool muted);
    void HandlePauseStateChange(bool paused);
    void OnSoundVolumeChanged(float newVolume);
    void OnMusicVolumeChanged(float newVolume);

    void PlayClip(const std::string& soundId, const ClipRequest& request);
    Ref<AudioSource> PlayClipAtPoint(const std::string& soundId, const ClipRequest& request);
    Routine ReleaseInstance(std::string soundId, float afterSeconds);
    Routine PlayAfter(std::string soundId, float delay);

    void SaveCurrentMusicState();
    void PlayMusicInternal(const std::string& musicId);
    void PlayFallbackMusic();
    bool UsesCommonPool(const MusicList& list) const;
    Routine LoopMusicList(MusicList* musicList, std::string startClipUniqueId);
    Routine PlayPass(MusicList* musicList, std::string startClipUniqueId);
    Routine PlayBaseMusicList(BaseMusicList* musicList, Order order, std::string startClipUniqueId = "");
    Routine PlayClipFromReference(BaseMusicList* musicList, ClipEntry entry, float startTime);
    void StartMusicClip(Ref<AudioClip> clip, const ClipEntry& entry, float startTime);
    bool ShouldContinuePlaying() const;
    Routine RetryPlayMusic(std::string musicId);
    Routine FadeMusic(float from, float to, float duration);

    CoreMuteManager* muteManager = nullptr;
    std::map<std::string, LoopingSound> activeLoopingSounds;
    std::map<std::string, int> activeSoundInstances;
    /// Sources started this frame, with the group each was routed to; checked once the frame's updates are done.
    std::vector<std::pair<Ref<AudioSource>, Ref<AudioMixerGroup>>> audioSourcesToVerify;
    bool _wasGamePaused = false;

    static inline int successfulClipStarts = 0;
    CoreMusicPlaybackState musicPlaybackState;
    RoutineHandle musicCoroutine;
    RoutineHandle musicRetryCoroutine;
    double resumeTime = 0;
};

} // namespace Tarv
