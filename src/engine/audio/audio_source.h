#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/spectrum.h"
#include "engine/scene/component.h"

namespace Engine {

class AudioMixerGroup;
struct Voice;

/// Plays clips. It runs on real time, also at time scale 0 and with nobody listening, and stops when disabled.
class AudioSource : public Component {
    FIELDS(clip, outputGroup, volume, pitch, loop, mute, playOnAwake)

public:
    /// Starts `clip` afresh: from the time set since it last stopped, else from its beginning.
    void Play();
    /// Plays a clip on top of whatever is playing, at the pitch that the source has now.
    void PlayOneShot(Ref<AudioClip> oneShot, float volumeScale = 1);
    /// Also stops the one-shots.
    void Stop();
    bool IsPlaying() const { return main.clip || !oneShots.empty(); }
    /// Seconds into `clip`.
    float PlaybackTime() const { return static_cast<float>(main.seconds); }
    void SetPlaybackTime(float seconds);
    /// Of the first channel of `clip` at this moment, after `volume`; all 0 when it is not playing.
    Spectrum GetSpectrum(SpectrumWindow window) const;
    /// What `GetSpectrum` analyses, for `AnalyseBin`.
    std::array<float, SpectrumSamples> HeardSamples() const;

    void OnEnable() override;
    void OnDisable() override { Stop(); }

    Ref<AudioClip> clip;
    Ref<AudioMixerGroup> outputGroup;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false; ///< Plays whenever it is enabled.
    std::string cue;          ///< What the game calls this sound, for `Audio::OnPlayed`.

private:
    friend class AudioFrame;

    struct Playback {
        Ref<AudioClip> clip; ///< Empty when stopped.
        uint64_t voiceId = 0;
        double seconds = 0;
        float length = 0; ///< The clip's, which never changes.
        float volume = 1;
        float pitch = 1;
        bool isNew = true; ///< Started in this frame, so the frame's time has not passed for it.
    };

    void Announce(Ref<AudioClip> started);
    void Advance(double seconds);
    static bool AdvanceToEnd(Playback& playback, double seconds);
    void ListVoices(std::vector<Voice>& voices) const;

    Playback main;
    std::vector<Playback> oneShots;
};

} // namespace Engine
