/*
 * Adds up the bytes of the seed to pick one of five background colours, draws two white discs over
 * it as head and shoulders, and encodes the picture as PNG. The same seed gives the same picture.
 */
#include "services/local/device/portrait.h"

#include "engine/render/bitmap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace Services {
namespace {

constexpr int Size = 128;
constexpr std::array<Engine::Pixel, 5> Backgrounds{
    {{226, 84, 110}, {240, 150, 50}, {60, 170, 120}, {66, 135, 230}, {150, 95, 220}}};

/// How much of a pixel lies inside a disc, from 0 to 1.
float Coverage(int x, int y, float centreY, float radius) {
    // The distance inside the rim, clamped, softens the edge over one pixel: with a radius of
    // 25.6, a pixel 25 from the centre is 0.6 covered.
    return std::clamp(radius - std::hypot(x - Size / 2.0f, y - centreY), 0.0f, 1.0f);
}

} // namespace

std::string PortraitPng(std::string_view seed) {
    // "abc" sums to 294, and 294 % 5 picks the last colour; an empty seed picks the first.
    const Engine::Pixel background = Backgrounds[std::accumulate(seed.begin(), seed.end(), 0u) % Backgrounds.size()];
    Engine::Bitmap picture(Size, Size);
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            const float head = Coverage(x, y, Size * 0.4f, Size * 0.2f);
            // Centred at 134.4, below the picture's edge at 128, so just the top of this disc
            // shows, from about 83 down.
            const float shoulders = Coverage(x, y, Size * 1.05f, Size * 0.4f);
            const auto whiten = [&](uint8_t value) {
                return uint8_t(std::lerp(value, 255, std::max(head, shoulders)));
            };
            picture.At(x, y) = {whiten(background.r), whiten(background.g), whiten(background.b), 255};
        }
    }
    return picture.EncodePng();
}

} // namespace Services
