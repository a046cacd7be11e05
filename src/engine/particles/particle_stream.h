#pragma once

#include "engine/base/random.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace Engine {

/// The seeded generator's sequence as `static_cast<float>(NextDouble())`, worked out a block at a time, so that a draw
/// is a read.
class ParticleStream {
public:
    explicit ParticleStream(int seed) : random(seed) { Convert(0); }

    /// The most numbers that one `Take` can ask for.
    static constexpr int MostTaken = 16;

    /// Numbers from 0 to 1 (the double just below 1 rounds up to it), at least `count` of them in a row. The caller
    /// reads them in turn and hands back where it stopped.
    [[gnu::always_inline]] const float* Take(int count) {
        if (end - next < count) [[unlikely]]
            Renew();
        return chances.data() + next;
    }
    void Return(const float* stop) { next = static_cast<int>(stop - chances.data()); }

    [[gnu::always_inline]] float Next() {
        const float* taken = Take(1);
        Return(taken + 1);
        return *taken;
    }

private:
    static constexpr int Slots = SeededRandom::BlockSize;

    /// Keeps the numbers not yet read, and puts the next ones after them.
    [[gnu::noinline]] void Renew() {
        const int kept = end - next;
        std::copy(chances.begin() + next, chances.begin() + end, chances.begin());
        Convert(kept);
    }

    void Convert(int at) {
        std::array<int, Slots> numbers;
        random.NextBlock(numbers);
        for (int slot = 0; slot < Slots; ++slot)
            chances[at + slot] = static_cast<float>(numbers[slot] * (1.0 / std::numeric_limits<int>::max()));
        next = 0;
        end = at + Slots;
    }

    SeededRandom random;
    std::array<float, Slots + MostTaken - 1> chances{};
    int next = 0;
    int end = 0;
};

} // namespace Engine
