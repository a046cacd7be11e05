/*
 * Sums every note into float channels, then scales and rounds them to 16 bits once at the end.
 * MixDown lets the tracks add their notes, then adds the room, and only then settles the length,
 * so that the echoes are wrapped into a loop or faded out along with the notes. Loudness and peak
 * are measured last, on the finished clip. The channels stay equally long throughout, which the
 * interleaving relies on.
 */
#include "mixdown.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <stdexcept>

namespace Synth {

namespace {

using Channel = std::vector<float>;

constexpr float HighestPeak = 0.7f;
constexpr float TailThreshold = 0.006f; ///< Of the peak: what is quieter at the end is cut off.
constexpr size_t LoudnessWindow = SampleRate / 10;
constexpr size_t ClosingFade = SampleRate / 50;
constexpr size_t RoomTail = SampleRate * 3 / 2;

void AddTrack(const Track& track, std::vector<Channel>& channels) {
    // The squares of the two shares add up to 1, so panning does not change the energy: pan 0
    // gives about 0.71 to each side, -1 gives 1 and 0. Mono takes the whole sound, whatever the
    // pan.
    const float angle = (track.pan + 1) * std::numbers::pi_v<float> / 4;
    const float shares[] = {channels.size() == 1 ? 1 : std::cos(angle), std::sin(angle)};
    std::map<Note, Channel> played;
    for (const TimedNote& timed : track.notes) {
        // A note that comes again in the track is synthesised once; start and gain are no part of
        // the key and are applied while mixing.
        Channel& samples = played[timed.note];
        if (samples.empty())
            samples = Play(track.instrument, timed.note);
        const auto start = static_cast<size_t>(std::max(timed.start, 0.0f) * SampleRate);
        for (size_t side = 0; side < channels.size(); ++side) {
            Channel& channel = channels[side];
            channel.resize(std::max(channel.size(), start + samples.size()));
            for (size_t i = 0; i < samples.size(); ++i)
                channel[start + i] += samples[i] * timed.gain * shares[side];
        }
    }
}

/// A small warm room: damped echoes side by side, then smeared. `detune` sets the two ears apart.
void AddRoom(Channel& dry, float amount, size_t detune) {
    constexpr float Feedback = 0.78f;
    constexpr float Damping = 0.35f;
    dry.resize(dry.size() + RoomTail);
    Channel wet(dry.size());
    for (const size_t delay : {1087, 1213, 1301, 1439, 1543, 1669}) {
        Channel line(delay + detune);
        float damped = 0;
        for (size_t i = 0; i < dry.size(); ++i) {
            // The slot holds what was written one line length ago, so it is read before it is
            // overwritten. Feedback below 1 lets the echoes die away, and damping dulls them more
            // on each round.
            float& slot = line[i % line.size()];
            wet[i] += slot / 4;
            damped = std::lerp(slot, damped, Damping);
            slot = dry[i] + damped * Feedback;
        }
    }
    for (const size_t delay : {571, 433, 229}) {
        Channel line(delay + detune);
        for (size_t i = 0; i < wet.size(); ++i) {
            float& slot = line[i % line.size()];
            const float fed = wet[i] + slot / 2;
            wet[i] = slot - fed / 2;
            slot = fed;
        }
    }
    for (size_t i = 0; i < dry.size(); ++i)
        dry[i] += wet[i] * amount;
}

float Peak(const std::vector<Channel>& channels) {
    float peak = 0;
    for (const Channel& channel : channels) {
        for (const float sample : channel)
            peak = std::max(peak, std::abs(sample));
    }
    return peak;
}

float Loudness(const std::vector<Channel>& channels) {
    double loudest = 0;
    for (const Channel& channel : channels) {
        double energy = 0;
        for (size_t i = 0; i < channel.size(); ++i) {
            // A running sum: each sample enters and the one a window earlier leaves. A clip
            // shorter than the window counts as if silence filled the rest.
            energy += std::pow(channel[i], 2) - (i < LoudnessWindow ? 0 : std::pow(channel[i - LoudnessWindow], 2));
            loudest = std::max(loudest, energy);
        }
    }
    return static_cast<float>(std::sqrt(loudest / LoudnessWindow));
}

void WrapTail(Channel& channel, size_t length) {
    // A tail longer than the loop goes round more than once: with a length of 100, sample 250
    // lands on 50.
    for (size_t i = length; i < channel.size(); ++i)
        channel[i % length] += channel[i];
    channel.resize(length);
}

void TrimTail(std::vector<Channel>& channels) {
    const float threshold = Peak(channels) * TailThreshold;
    size_t length = channels[0].size();
    while (length > 0 && std::abs(channels[0][length - 1]) < threshold)
        --length;
    for (Channel& channel : channels) {
        // The fade lies after the last sample that reached the threshold, so it softens only the
        // quiet remainder, down to exactly 0.
        channel.resize(length + ClosingFade);
        for (size_t i = 0; i < ClosingFade; ++i)
            channel[channel.size() - 1 - i] *= static_cast<float>(i) / ClosingFade;
    }
}

} // namespace

std::vector<int16_t> MixDown(const Recipe& recipe) {
    std::vector<Channel> channels(recipe.stereo ? 2 : 1);
    for (const Track& track : recipe.tracks)
        AddTrack(track, channels);
    for (size_t side = 0; side < channels.size(); ++side)
        AddRoom(channels[side], recipe.reverb, side * 29);

    if (const auto loop = static_cast<size_t>(recipe.loopLength * SampleRate); loop > 0) {
        for (Channel& channel : channels)
            WrapTail(channel, loop);
    } else {
        TrimTail(channels);
    }

    const float loudness = Loudness(channels);
    if (!(loudness > 0))
        throw std::runtime_error("it makes no sound");
    // A level of -20 asks for an RMS of 0.1. The second bound wins for spiky sounds, which stay
    // quieter than asked, and keeps the rounded samples within 16 bits.
    const float gain = std::min(std::pow(10.0f, recipe.level / 20) / loudness, HighestPeak / Peak(channels));
    std::vector<int16_t> samples;
    for (size_t i = 0; i < channels[0].size(); ++i) {
        for (const Channel& channel : channels)
            samples.push_back(static_cast<int16_t>(std::lround(channel[i] * gain * INT16_MAX)));
    }
    return samples;
}

} // namespace Synth
