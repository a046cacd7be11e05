#pragma once

#include <array>
#include <span>

namespace Engine {

enum class SpectrumWindow { Rectangular, Blackman };

/// Magnitudes from 0 Hz up to half the sample rate.
using Spectrum = std::array<float, 256>;
inline constexpr size_t SpectrumSamples = 2 * Spectrum().size();

/// Without a window, a full-scale sine in the middle of a bin gives 1 there.
Spectrum Analyse(std::span<const float, SpectrumSamples> samples, SpectrumWindow window);
/// `Analyse(samples, window)[bin]`, alone: for a listener of a few bins, a small part of the whole transform's cost.
float AnalyseBin(std::span<const float, SpectrumSamples> samples, SpectrumWindow window, size_t bin);

} // namespace Engine
