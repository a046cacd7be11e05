#pragma once

#include "engine/audio/wav.h"
#include "engine/data/assets.h"

namespace Engine {

using SharedSamples = std::shared_ptr<const std::span<const int16_t>>;

/// A baked sound. Its address is the name of its recipe in content/sound.
class AudioClip : public Asset {
public:
    static std::unique_ptr<AudioClip> LoadAsset(const std::string& address);
    /// Starts reading the formats of all the baked clips, as their files are now, on a thread of its own, so that a
    /// library of clips loads without opening each file in turn. Each clip's first load takes its format, or throws
    /// what reading it threw, while its file is as it was then; a clip whose file was not there then, or has been
    /// rewritten, replaced or removed since, and any later load, reads the file as without this.
    static void ReadFormatsAhead();

    /// Seconds.
    float Length() const { return static_cast<float>(format.frames) / static_cast<float>(format.sampleRate); }
    const WavFormat& GetFormat() const { return format; }
    /// Read at the first need, which a run that nobody hears never has.
    const SharedSamples& Samples();
    /// Whether the samples have been read, so that there is memory to take back.
    bool HasSamples() const { return samples != nullptr; }
    /// Lets the system take back the memory of what lies more than a few seconds either side of `seconds`: a long clip
    /// that plays on needs it no longer, and reads it from the file again if it comes round to it.
    void ReleaseAwayFrom(double seconds);

private:
    std::filesystem::path file;
    WavFormat format;
    SharedSamples samples;
};

} // namespace Engine
