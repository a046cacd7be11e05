#include "engine/audio/spectrum.h"

#include "engine/base/maths.h"

#include <complex>

namespace Engine {

namespace {

using Complex = std::complex<float>;

/// The fast Fourier transform of every `stride`th input.
void Transform(const float* input, size_t stride, std::span<Complex> output) {
    if (output.size() == 1) {
        output[0] = *input;
        return;
    }
    const size_t half = output.size() / 2;
    Transform(input, stride * 2, output.first(half));
    Transform(input + stride, stride * 2, output.last(half));
    for (size_t k = 0; k < half; ++k) {
        const Complex odd = std::polar(1.0f, -Pi * k / half) * output[half + k];
        output[half + k] = output[k] - odd;
        output[k] += odd;
    }
}

} // namespace

Spectrum Analyse(std::span<const float, SpectrumSamples> samples, SpectrumWindow window) {
    std::array<float, SpectrumSamples> shaped;
    for (size_t i = 0; i < SpectrumSamples; ++i) {
        const float angle = 2 * Pi * i / SpectrumSamples;
        const float blackman = 0.42f - 0.5f * std::cos(angle) + 0.08f * std::cos(2 * angle);
        shaped[i] = samples[i] * (window == SpectrumWindow::Blackman ? blackman : 1);
    }
    std::array<Complex, SpectrumSamples> bins;
    Transform(shaped.data(), 1, bins);

    Spectrum spectrum;
    for (size_t i = 0; i < spectrum.size(); ++i)
        spectrum[i] = std::abs(bins[i]) / spectrum.size();
    return spectrum;
}

} // namespace Engine
