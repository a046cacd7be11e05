#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Engine {

/// One clip as it is to be heard now.
struct Voice {
    uint64_t id = 0; ///< A new id starts from `position`; a known one carries on from where the mix has got to.
    std::shared_ptr<const std::span<const int16_t>> samples;
    int channels = 1;
    double position = 0;        ///< In frames of the clip.
    double framesPerSecond = 0; ///< The clip's rate times the pitch.
    float gain = 1;
    bool loops = false;
};

/// Adds voices up to stereo samples that never clip. It knows nothing of the scene, so any one thread may run it.
class Mix {
public:
    static constexpr int SampleRate = 44100;
    static constexpr int Channels = 2;

    /// Voices that are no longer listed fade out within a few milliseconds.
    void SetVoices(std::span<const Voice> voices);
    void Render(std::span<int16_t> output);

private:
    struct Sounding {
        Voice voice;
        float gain = 0; ///< Follows the voice's own without a step, which would click.
        bool listed = true;
    };

    void Add(Sounding& sound);

    std::vector<Sounding> sounds;
    std::vector<float> sum;
    float limiterGain = 1;
};

} // namespace Engine
