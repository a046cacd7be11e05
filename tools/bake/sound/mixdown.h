#pragma once

#include "recipe.h"

#include <cstdint>

namespace Synth {

/// Plays the recipe: 16-bit samples, interleaved if it is in stereo. Throws if it makes no sound.
std::vector<int16_t> MixDown(const Recipe& recipe);

} // namespace Synth
