#pragma once

#include <vector>

namespace Synth {

constexpr int SampleRate = 44100;

/// One sine of a tone. Decays are the seconds in which the level falls to 1/e.
struct Partial {
    float ratio = 1; ///< To the note's frequency.
    float level = 1;
    float decay = 1;
};

/// Band-passed noise: breath, brush, the click of a mallet.
struct Noise {
    float ratio = 1; ///< The band's middle, to the note's frequency.
    float level = 0;
    float decay = 1;
    float resonance = 1;
};

/// A slow wobble of pitch (depth in semitones) or of level (depth 0 to 1).
struct Wobble {
    float rate = 0;
    float depth = 0;
};

struct Instrument {
    std::vector<Partial> partials;
    Noise noise;
    Partial modulator{1, 0, 1}; ///< Frequency modulation of the partials; its level is the index, in radians.
    float attack = 0.002f;
    float release = 0;   ///< Seconds of fade after the note's end; 0 lets the note ring out.
    float glide = 0;     ///< Semitones off pitch at the note's start...
    float glideTime = 1; ///< ...and the decay of that.
    Wobble vibrato;
    Wobble tremolo;
};

struct Note {
    int pitch = 60;   ///< 60 is middle C.
    float length = 1; ///< Seconds.
    float bend = 0;   ///< Semitones that the pitch moves over the length.

    auto operator<=>(const Note&) const = default;
};

std::vector<float> Play(const Instrument& instrument, const Note& note);

} // namespace Synth
