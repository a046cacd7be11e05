#pragma once

#include "engine/base/random.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace Engine {

/// The seeded generator's sequence as `static_cast<float>(NextDouble())`, worked out 55 numbers at a time: each of its
/// slots is renewed in turn from the one 21 further on, so one pass over them renews them all. A draw is then a read.
class ParticleStream {
public:
    explicit ParticleStream(int seed) {
        // The generator's first 55 numbers are its slots as they stand after them.
        SeededRandom random(seed);
        for (int& slot : slots)
            slot = random.Next();
        Convert(0);
    }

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
    static constexpr int Slots = 55;
    static constexpr int Lag = 21;
    static constexpr int Modulus = std::numeric_limits<int>::max();

    /// As the generator steps: the subtraction wraps, and the result never reaches the largest int.
    static int Step(int value, int lagged) {
        const int difference = static_cast<int>(static_cast<uint32_t>(value) - static_cast<uint32_t>(lagged));
        return std::min(difference < 0 ? difference + Modulus : difference, Modulus - 1);
    }

    /// Keeps the numbers not yet read, and puts the next 55 after them.
    [[gnu::noinline]] void Renew() {
        const int kept = end - next;
        std::copy(chances.begin() + next, chances.begin() + end, chances.begin());
        // The first slots take from ones not yet renewed in this pass, the last from ones that were.
        for (int slot = 0; slot < Slots - Lag; ++slot)
            slots[slot] = Step(slots[slot], slots[slot + Lag]);
        for (int slot = Slots - Lag; slot < Slots; ++slot)
            slots[slot] = Step(slots[slot], slots[slot + Lag - Slots]);
        Convert(kept);
    }

    void Convert(int at) {
        for (int slot = 0; slot < Slots; ++slot)
            chances[at + slot] = static_cast<float>(slots[slot] * (1.0 / Modulus));
        next = 0;
        end = at + Slots;
    }

    std::array<int, Slots> slots{};
    std::array<float, Slots + MostTaken - 1> chances{};
    int next = 0;
    int end = 0;
};

} // namespace Engine
