#pragma once

#include "game/core/prelude.h"

namespace Engine {
class AudioClip;
class AudioSource;
} // namespace Engine

namespace Velvorn::Core {

class ObjectPool;

/// Lets buttons and animation events play the game's sounds by id.
class PlaySound : public Component {
    FIELDS(PlaySoundOnEnable, _sfxToPlay)

public:
    void Play(const std::string& soundName);
    /// Plays once, like `Play`, but however many copies are sounding.
    void PlayLooped(const std::string& soundName);
    void Stop(const std::string& soundName);

    void OnEnable() override;

    bool PlaySoundOnEnable = false;
    std::string _sfxToPlay;
};

// The rest is the kit's own sound system, apart from the game's. It runs only where a scene places it.

/// A pooled object that plays one clip and then returns to its pool.
class SoundFx : public Component {
public:
    void Play(Ref<AudioClip> clip, bool loop = false);
    void DisableSoundFx();

    void Awake() override;
    void OnDisable() override { CancelAllCalls(); }

    Ref<AudioSource> audioSource;
};

class BackgroundMusic : public Component {
public:
    Routine FadeOutIn(Ref<AudioClip> newClip, float fadeDuration);

    void Awake() override;
    void Start() override;

    static inline Ref<BackgroundMusic> instance;
    Ref<AudioSource> audioSource;

private:
    Routine Fade(float from, float to, float seconds);
};

/// Plays clips by name from the pool on its object, each at most once per cooldown.
class SoundManager : public Component {
    FIELDS(sounds, soundCooldown, levelMusicClips)

public:
    /// A later clip replaces an earlier one of the same name.
    void AddSounds(const std::vector<Ref<AudioClip>>& clips);
    void RemoveSounds(const std::vector<Ref<AudioClip>>& clips);
    void PlaySound(Ref<AudioClip> clip, bool loop = false, Ref<SceneObject> sourceObject = nullptr);
    void PlaySound(const std::string& soundName, bool loop = false);
    void StopSound(const std::string& soundName);
    void SetSoundEnabled(bool soundEnabled);
    void SetMusicEnabled(bool musicEnabled);
    void ToggleSound();
    void ToggleMusic();
    void TransitionBackgroundMusic(float fadeDuration, int numLevel);

    void Awake() override;
    void Start() override;

    static inline Ref<SoundManager> instance;
    std::vector<Ref<AudioClip>> sounds;
    float soundCooldown = 0.5f;
    std::vector<Ref<AudioClip>> levelMusicClips;

private:
    Ref<ObjectPool> soundPool;
    std::map<std::string, Ref<AudioClip>> nameToSound;
    std::map<std::string, double> soundCooldowns; ///< The game time from which each may play again.
    Ref<BackgroundMusic> bgMusic;
};

} // namespace Velvorn::Core
