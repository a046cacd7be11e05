/*
 * Keeps the playing time of one main clip and any number of one-shots laid over it, and describes
 * them as voices for the mix. Starting a clip puts the source on AudioFrame's list, which then
 * calls Advance and, if anyone listens, ListVoices each frame until nothing plays. Time here
 * follows the frame clock, while the mix keeps its own position for each voice id; a jump in time
 * therefore needs a new id.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio.h"
#include "engine/audio/audio_frame.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/mix.h"
#include "engine/scene/register.h"

#include <cmath>

namespace Engine {

REGISTER_COMPONENT(AudioSource);
REGISTER_CALLABLE(AudioSource, Play);
REGISTER_CALLABLE(AudioSource, Stop);

namespace {

uint64_t NewVoiceId() {
    // Shared by all sources, as the mix tells voices apart by id alone. The first is 1, so 0 stays
    // free for a playback not started.
    static uint64_t last = 0;
    return ++last;
}

/// Music is minutes long: every few seconds of it, what has been played leaves the memory.
bool IsTimeToRelease(double before, double after) {
    constexpr double ReleaseEverySeconds = 2;
    // Compares for a difference, not an increase, so a loop's return to the start counts too: 3.9
    // to 4.1 goes from 1 to 2, and 61.9 to 0.1 from 30 to 0.
    return std::floor(before / ReleaseEverySeconds) != std::floor(after / ReleaseEverySeconds);
}

} // namespace

void AudioSource::OnEnable() {
    if (playOnAwake)
        Play();
}

void AudioSource::Play() {
    if (!clip || !IsActiveAndEnabled())
        return;
    // If stopped, a time set before is kept: after SetPlaybackTime(12), Play starts at 12 s, and a
    // second Play while that sounds starts at 0.
    main = {.clip = clip, .voiceId = NewVoiceId(), .seconds = main.clip ? 0 : main.seconds, .length = clip->Length()};
    Announce(clip);
}

void AudioSource::PlayOneShot(Ref<AudioClip> oneShot, float volumeScale) {
    if (!oneShot || !IsActiveAndEnabled())
        return;
    oneShots.push_back(
        {.clip = oneShot, .voiceId = NewVoiceId(), .length = oneShot->Length(), .volume = volumeScale, .pitch = pitch});
    Announce(oneShot);
}

void AudioSource::Announce(Ref<AudioClip> started) {
    AudioFrame::Follow(this);
    if (!mute)
        Audio::OnPlayed().Invoke({cue.empty() ? started->name : cue, started->name});
}

void AudioSource::Stop() {
    main = {};
    oneShots.clear();
}

void AudioSource::SetPlaybackTime(float seconds) {
    main.seconds = seconds > 0 ? seconds : 0;
    // For a known id the mix ignores the position sent. With a new one the old place fades out
    // while the new one fades in.
    main.voiceId = NewVoiceId();
    main.isNew = true;
}

void AudioSource::Advance(double seconds) {
    main.pitch = pitch;
    if (main.clip) {
        const double before = main.seconds;
        if (AdvanceToEnd(main, seconds)) {
            if (loop && main.length > 0)
                main.seconds = std::fmod(main.seconds, main.length);
            else
                main = {};
        }
        // Headless, nothing is read, and nothing is taken back.
        if (main.clip && main.clip->HasSamples() && IsTimeToRelease(before, main.seconds))
            main.clip->ReleaseAwayFrom(main.seconds);
    }
    if (oneShots.empty())
        return;
    for (Playback& oneShot : oneShots) {
        if (!oneShot.clip || AdvanceToEnd(oneShot, seconds))
            oneShot.clip = nullptr;
    }
    std::erase_if(oneShots, [](const Playback& oneShot) { return !oneShot.clip; });
}

/// Whether the playback has reached the end of its clip.
bool AudioSource::AdvanceToEnd(Playback& playback, double seconds) {
    // The first step adds no time, so a fresh clip is listed at exactly position 0, which the mix
    // takes as a start and plays without a fade. A negative pitch holds the place.
    if (!std::exchange(playback.isNew, false))
        playback.seconds += seconds * std::max(playback.pitch, 0.0f);
    return playback.seconds >= playback.length;
}

void AudioSource::ListVoices(std::vector<Voice>& voices) const {
    // A muted source still lists its voices, at gain 0, so they keep their place in the mix and
    // come back without a restart.
    const float gain = mute ? 0 : Clamp01(volume) * (outputGroup ? outputGroup->Gain() : 1);
    const auto list = [&](const Playback& playback, bool loops) {
        const WavFormat& format = playback.clip->GetFormat();
        voices.push_back({.id = playback.voiceId,
                          .samples = playback.clip->Samples(),
                          .channels = format.channels,
                          .position = playback.seconds * format.sampleRate,
                          .framesPerSecond = std::max<double>(0, playback.pitch) * format.sampleRate,
                          .gain = gain * playback.volume,
                          .loops = loops});
    };
    if (main.clip)
        list(main, loop);
    for (const Playback& oneShot : oneShots)
        list(oneShot, false);
}

Spectrum AudioSource::GetSpectrum(SpectrumWindow window) const {
    if (!main.clip || mute)
        return {};
    return Analyse(HeardSamples(), window);
}

std::array<float, SpectrumSamples> AudioSource::HeardSamples() const {
    std::array<float, SpectrumSamples> heard{};
    if (!main.clip || mute)
        return heard;
    const WavFormat& format = main.clip->GetFormat();
    const std::span<const int16_t> samples = *main.clip->Samples();
    // Rounded to a whole frame before the channels are counted, so it falls on a first channel:
    // 0.5 s of 44100 Hz stereo gives 44100. Past the clip's end the rest stays 0, also when it
    // loops.
    size_t index = static_cast<size_t>(main.seconds * format.sampleRate) * format.channels;
    for (size_t i = 0; i < heard.size() && index < samples.size(); ++i, index += format.channels)
        heard[i] = volume * samples[index] / INT16_MAX;
    return heard;
}

} // namespace Engine
