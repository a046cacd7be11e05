#pragma once

#include "instrument.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace Synth {

struct TimedNote {
    float start = 0; ///< Seconds.
    float gain = 1;
    Note note;
};

struct Track {
    Instrument instrument;
    std::vector<TimedNote> notes;
    float pan = 0; ///< -1 is left, 1 right.
};

/// All that makes one clip. docs/sound.md describes how it is written.
struct Recipe {
    std::vector<Track> tracks;
    float level = -18;    ///< The loudest tenth of a second, in decibels RMS.
    float reverb = 0.12f; ///< How much of the room is mixed in.
    float loopLength = 0; ///< Seconds; what rings on past it is wrapped round to the start.
    bool stereo = false;
};

/// Throws, saying what is wrong.
Recipe ReadRecipe(const nlohmann::json& recipe, const nlohmann::json& instruments);

} // namespace Synth
