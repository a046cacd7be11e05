/*
 * Synthesises one note as a single channel of samples: decaying sines, whose phase another sine
 * modulates, plus band-passed noise, all under an envelope. Play has Duration fix the length, then
 * asks Frequency for the pitch at each sample and adds it to a running phase that partials and
 * modulator share. Phase and filter carry over from sample to sample, so these must be computed in
 * order.
 */
#include "instrument.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace Synth {

namespace {

constexpr double Tau = 2 * std::numbers::pi;
// After six decays a level is down to exp(-6), about 0.0025 of its start.
constexpr float DecaysToSilence = 6;
constexpr float ClosingFade = 0.01f;
constexpr float HighestFrequency = 16000;

// With an attack of 0.002 and a longest decay of 1, a note rings for 6.002 seconds; a release of
// 0.2 cuts a note of length 0.5 to 0.7.
float Duration(const Instrument& instrument, const Note& note) {
    float longestDecay = instrument.noise.level > 0 ? instrument.noise.decay : 0;
    for (const Partial& partial : instrument.partials)
        longestDecay = std::max(longestDecay, partial.decay);
    const float ringing = instrument.attack + longestDecay * DecaysToSilence;
    return instrument.release > 0 ? std::min(ringing, note.length + instrument.release) : ringing;
}

/// Starts and ends at 0, so that no note clicks.
float Envelope(const Instrument& instrument, const Note& note, float time, float duration) {
    const float rise = std::min(time / instrument.attack, 1.0f);
    // Stays at 1 until the note's end, then falls to 0 over the release. Below, it is squared like
    // the rise, which lets the fade level out gently at 0.
    const float held = instrument.release > 0 ? std::clamp(1 - (time - note.length) / instrument.release, 0.f, 1.f) : 1;
    const float tremolo = 1 - instrument.tremolo.depth * (0.5f - 0.5f * std::cos(Tau * instrument.tremolo.rate * time));
    return rise * rise * held * held * tremolo * std::min((duration - time) / ClosingFade, 1.0f);
}

float Frequency(const Instrument& instrument, const Note& note, float time) {
    // The bend is complete at the note's end and holds through the release.
    const float pitch = note.pitch + note.bend * std::min(time / note.length, 1.0f) +
                        instrument.glide * std::exp(-time / instrument.glideTime) +
                        instrument.vibrato.depth * std::sin(Tau * instrument.vibrato.rate * time);
    // Pitch 69 gives 440 Hz and 81, an octave higher, 880.
    return 440 * std::exp2((pitch - 69) / 12);
}

/// A state-variable filter, which stays stable while its frequency moves.
struct BandPass {
    float first = 0;
    float second = 0;

    float Step(float input, float frequency, float resonance) {
        // The cap keeps the tangent's argument below its pole, which lies at half the sample rate.
        const float g = std::tan(Tau / 2 * std::min(frequency, HighestFrequency) / SampleRate);
        const float band = (first + g * (input - second)) / (1 + g * (g + 1 / resonance));
        const float low = second + g * band;
        first = 2 * band - first;
        second = 2 * low - second;
        // A narrow or low band lets less through; this keeps the loudness about even.
        return band / std::sqrt(g * resonance) * 0.5f;
    }
};

} // namespace

std::vector<float> Play(const Instrument& instrument, const Note& note) {
    const float duration = Duration(instrument, note);
    std::vector<float> samples(static_cast<size_t>(duration * SampleRate));
    // Seeding from the pitch gives a note the same noise in every bake.
    std::minstd_rand random(note.pitch + 1);
    BandPass filter;
    double phase = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const float time = static_cast<float>(i) / SampleRate;
        const float frequency = Frequency(instrument, note, time);
        const auto level = [time](const auto& part) { return part.level * std::exp(-time / part.decay); };
        // Summing small steps keeps the wave continuous while the frequency moves; frequency times
        // time would jump.
        phase += Tau * frequency / SampleRate;

        const double modulation = level(instrument.modulator) * std::sin(phase * instrument.modulator.ratio);
        float sample = 0;
        for (const Partial& partial : instrument.partials) {
            // Sines above half the sample rate would fold back as false tones. The test is made
            // per sample because the pitch may move.
            if (frequency * partial.ratio < HighestFrequency)
                sample += level(partial) * std::sin(phase * partial.ratio + modulation);
        }
        if (const Noise& noise = instrument.noise; noise.level > 0) {
            const float white = 2 * static_cast<float>(random()) / static_cast<float>(random.max()) - 1;
            sample += level(noise) * filter.Step(white, frequency * noise.ratio, noise.resonance);
        }
        samples[i] = sample * Envelope(instrument, note, time, duration);
    }
    return samples;
}

} // namespace Synth
