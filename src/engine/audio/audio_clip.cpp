#include "engine/audio/audio_clip.h"

#include "engine/data/content.h"

#include <algorithm>

namespace Engine {

std::unique_ptr<AudioClip> AudioClip::LoadAsset(const std::string& address) {
    // The stem has no folders, so no address leads out of the baked one.
    const std::string file = Content::BakedFolder() + "/sound/" + std::string(Content::Stem(address)) + ".wav";
    if (!std::filesystem::is_regular_file(file))
        return nullptr;
    auto clip = std::make_unique<AudioClip>();
    clip->file = file;
    clip->format = ReadWavFormat(file);
    return clip;
}

const SharedSamples& AudioClip::Samples() {
    if (!samples) {
        // Silence stays in place if the read throws, so a damaged file is reported once.
        samples = std::make_shared<std::span<const int16_t>>();
        samples = MapWavSamples(file);
    }
    return samples;
}

void AudioClip::ReleaseAwayFrom(double seconds) {
    constexpr double KeptBehindSeconds = 1;
    constexpr double KeptAheadSeconds = 4;
    if (!samples) // Nothing has been read.
        return;
    const auto sampleAt = [&](double at) {
        return static_cast<size_t>(std::max(at, 0.0) * format.sampleRate) * format.channels;
    };
    ReleaseMappedSamples(*samples, sampleAt(seconds - KeptBehindSeconds), sampleAt(seconds + KeptAheadSeconds));
}

} // namespace Engine
