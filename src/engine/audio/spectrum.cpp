#include "engine/audio/spectrum.h"

#include "engine/base/maths.h"

#include <bit>
#include <complex>

namespace Engine {

namespace {

using Complex = std::complex<float>;

/// The rotations that the transform's butterflies use: those of a transform of `2 * half` points start at `half`.
/// Made once, as the transform runs every frame for whatever listens to the music.
const std::array<Complex, SpectrumSamples>& Twiddles() {
    static const std::array<Complex, SpectrumSamples> twiddles = [] {
        std::array<Complex, SpectrumSamples> made{};
        for (size_t half = 1; half < SpectrumSamples; half *= 2) {
            for (size_t k = 0; k < half; ++k)
                made[half + k] = std::polar(1.0f, -Pi * k / half);
        }
        return made;
    }();
    return twiddles;
}

const std::array<float, SpectrumSamples>& BlackmanWindow() {
    static const std::array<float, SpectrumSamples> window = [] {
        std::array<float, SpectrumSamples> made{};
        for (size_t i = 0; i < SpectrumSamples; ++i) {
            const float angle = 2 * Pi * i / SpectrumSamples;
            made[i] = 0.42f - 0.5f * std::cos(angle) + 0.08f * std::cos(2 * angle);
        }
        return made;
    }();
    return window;
}

/// The product as the textbook writes it: the samples are finite, so the checks for infinities that the library's
/// operator makes would only cost time. It rounds the same.
Complex Times(Complex a, Complex b) {
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

/// The fast Fourier transform, level by level in place: the inputs go in bit-reversed order, and each level joins pairs
/// of transforms of `half` points into one of twice that.
void Transform(std::span<const float, SpectrumSamples> input, std::array<Complex, SpectrumSamples>& output) {
    constexpr size_t Bits = std::countr_zero(SpectrumSamples);
    for (size_t i = 0; i < SpectrumSamples; ++i) {
        size_t reversed = 0;
        for (size_t bit = 0; bit < Bits; ++bit)
            reversed |= ((i >> bit) & 1) << (Bits - 1 - bit);
        output[reversed] = input[i];
    }
    const std::array<Complex, SpectrumSamples>& twiddles = Twiddles();
    for (size_t half = 1; half < SpectrumSamples; half *= 2) {
        for (size_t start = 0; start < SpectrumSamples; start += 2 * half) {
            Complex* even = output.data() + start;
            Complex* odd = even + half;
            for (size_t k = 0; k < half; ++k) {
                const Complex turned = Times(twiddles[half + k], odd[k]);
                odd[k] = even[k] - turned;
                even[k] += turned;
            }
        }
    }
}

float Shaping(SpectrumWindow window, size_t sample) {
    return window == SpectrumWindow::Blackman ? BlackmanWindow()[sample] : 1;
}

} // namespace

Spectrum Analyse(std::span<const float, SpectrumSamples> samples, SpectrumWindow window) {
    std::array<float, SpectrumSamples> shaped;
    for (size_t i = 0; i < SpectrumSamples; ++i)
        shaped[i] = samples[i] * Shaping(window, i);
    std::array<Complex, SpectrumSamples> bins;
    Transform(shaped, bins);

    Spectrum spectrum;
    for (size_t i = 0; i < spectrum.size(); ++i)
        spectrum[i] = std::abs(bins[i]) / spectrum.size();
    return spectrum;
}

float AnalyseBin(std::span<const float, SpectrumSamples> samples, SpectrumWindow window, size_t bin) {
    // The sum of the shaped samples turned by -2 pi bin i / N: the rotations of the transform's last level are the
    // first half turn, and the second half turn is the same negated.
    constexpr size_t Half = SpectrumSamples / 2;
    const std::array<Complex, SpectrumSamples>& twiddles = Twiddles();
    Complex sum = 0;
    for (size_t i = 0, turn = 0; i < SpectrumSamples; ++i, turn = (turn + bin) % SpectrumSamples) {
        const float shaped = samples[i] * Shaping(window, i);
        const Complex rotation = twiddles[Half + turn % Half];
        sum += turn < Half ? shaped * rotation : -shaped * rotation;
    }
    return std::abs(sum) / Spectrum().size();
}

} // namespace Engine
