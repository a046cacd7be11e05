/*
 * Sums voices into stereo, resampling each to the output rate and smoothing its gain, then limits
 * the total. SetVoices states what should sound; Render does the work and carries position, gain
 * and limiter state from one buffer to the next. A voice left off the list stays until its gain
 * has run down to 0, and a later SetVoices removes it.
 */
#include "engine/audio/mix.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

constexpr float Ceiling = 0.95f * INT16_MAX;
// The most a gain may move per output frame: from 0 to 1 takes about 353 frames, or 8 ms.
constexpr float GainStep = 1 / (0.008f * Mix::SampleRate);
constexpr float LimiterRecovery = 1 / (0.25f * Mix::SampleRate);

} // namespace

void Mix::SetVoices(std::span<const Voice> voices) {
    // Tested before the flags are cleared, so a sound dropped from the list in this call still
    // gets its fade.
    std::erase_if(sounds, [](const Sounding& sound) { return !sound.listed && sound.gain == 0; });
    for (Sounding& sound : sounds)
        sound.listed = false;
    for (const Voice& voice : voices) {
        const auto known = std::ranges::find(sounds, voice.id, [](const Sounding& sound) { return sound.voice.id; });
        if (known == sounds.end()) {
            // A clip's start keeps its attack; from anywhere else it is faded in.
            sounds.push_back({voice, voice.position == 0 ? voice.gain : 0});
        } else {
            // The frame clock moves in steps and the mix continuously; taking the listed position
            // would make the sound jump at each frame.
            const double reached = known->voice.position;
            *known = {voice, known->gain};
            known->voice.position = reached;
        }
    }
}

void Mix::Add(Sounding& sound) {
    Voice& voice = sound.voice;
    const std::span<const int16_t> samples = *voice.samples;
    const size_t frames = samples.size() / voice.channels;
    const float target = sound.listed ? voice.gain : 0;
    for (size_t out = 0; out < sum.size(); out += Channels) {
        if (voice.position >= frames) {
            // With no frames, fmod would divide by 0 and give NaN, so an empty clip ends even if
            // it loops.
            if (!voice.loops || frames == 0) {
                sound.gain = 0;
                return;
            }
            voice.position = std::fmod(voice.position, frames);
        }
        const auto frame = static_cast<size_t>(voice.position);
        // The last frame blends into the first in a loop and into itself otherwise, so no read
        // passes the end. Position 10.25 between 100 and 200 gives 125.
        const size_t next = frame + 1 < frames ? frame + 1 : voice.loops ? 0 : frame;
        const auto between = static_cast<float>(voice.position - frame);
        sound.gain += std::clamp(target - sound.gain, -GainStep, GainStep);
        for (int side = 0; side < Channels; ++side) {
            const int channel = side % voice.channels;
            const float from = samples[frame * voice.channels + channel];
            const float to = samples[next * voice.channels + channel];
            sum[out + side] += (from + (to - from) * between) * sound.gain;
        }
        voice.position += voice.framesPerSecond / SampleRate;
    }
}

void Mix::Render(std::span<int16_t> output) {
    sum.assign(output.size(), 0);
    for (Sounding& sound : sounds)
        Add(sound);

    // A pile of sounds turns the whole mix down at once; it comes back up slowly.
    for (size_t out = 0; out < sum.size(); out += Channels) {
        // Having Ceiling among the peaks keeps the ratio at 1 or less and the divisor above 0. A
        // peak of twice Ceiling halves both sides at once, so the result fits in 16 bits.
        const float peak = std::max({std::abs(sum[out]), std::abs(sum[out + 1]), Ceiling});
        limiterGain = std::min(limiterGain + (1 - limiterGain) * LimiterRecovery, Ceiling / peak);
        for (int side = 0; side < Channels; ++side)
            output[out + side] = static_cast<int16_t>(sum[out + side] * limiterGain);
    }
}

} // namespace Engine
