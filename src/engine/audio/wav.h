#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace Engine {

struct WavFormat {
    int sampleRate = 0;
    int channels = 0;
    size_t frames = 0; ///< A frame is one sample for each channel.
};

// Only the plainest form is read and written: a 44-byte header and 16-bit samples. All three throw on failure.
WavFormat ReadWavFormat(const std::filesystem::path& file);
std::vector<int16_t> ReadWavSamples(const std::filesystem::path& file);
/// The samples mapped from the file rather than read: they take memory only as far as they are played, and until
/// they are released, which for minutes of music matters.
std::shared_ptr<const std::span<const int16_t>> MapWavSamples(const std::filesystem::path& file);
/// Lets the system take back the memory of mapped samples outside `[from, to)`, counted in samples: they are read from
/// the file again when they are next needed. `mapped` must come from `MapWavSamples`.
void ReleaseMappedSamples(std::span<const int16_t> mapped, size_t from, size_t to);
void WriteWav(const std::filesystem::path& file, int sampleRate, int channels, std::span<const int16_t> samples);

} // namespace Engine
