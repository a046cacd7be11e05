#pragma once

#include "engine/base/ref.h"

namespace Engine {

class AudioSource;

/// The audio step of a frame: moves the playing sources on by the clock and hands their voices to the outputs.
class AudioFrame {
public:
    /// Until the source falls silent.
    static void Follow(Ref<AudioSource> source);
    static void Run();
};

} // namespace Engine
