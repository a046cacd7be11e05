#pragma once

#include <string_view>

#include "engine/base/maths.h"

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>

namespace Engine {

/// The one global random source. The same seed gives the same run.
class Random {
public:
    static void Seed(uint64_t seed);
    static uint64_t Bits();

    /// From 0 to 1, both included.
    static float Value();
    /// Two integers: `max` is excluded, and an empty range gives `min`.
    template <std::integral Min, std::integral Max>
    static auto Range(Min min, Max max) {
        using Result = std::conditional_t<std::is_same_v<std::common_type_t<Min, Max>, int64_t>, int64_t, int>;
        return static_cast<Result>(Integer(static_cast<int64_t>(min), static_cast<int64_t>(max)));
    }
    /// Both ends are included.
    static float Range(float min, float max);

    static Vector2 InsideUnitCircle();
    static Vector3 InsideUnitSphere();
    static Vector3 OnUnitSphere();

private:
    static int64_t Integer(int64_t min, int64_t max);
};

/// A generator with a sequence of its own (Knuth's subtractive method). Saved games keep seeds and expect the same
/// numbers from them again, so the sequence must never change.
class SeededRandom {
public:
    /// Takes its seed from the global source.
    SeededRandom();
    explicit SeededRandom(int seed);

    /// From 0 up to, but not including, the largest int.
    int Next();
    /// `max` is excluded. Throws std::out_of_range when it is below the minimum.
    int Next(int max);
    int Next(int min, int max);
    /// From 0 up to, but not including, 1.
    double NextDouble();

    static constexpr int BlockSize = 55;
    /// The next `BlockSize` numbers, as as many calls of `Next` give them; quicker when the last block ended where
    /// this one begins, or at the start.
    void NextBlock(std::span<int, BlockSize> numbers);

private:
    std::array<int, 56> state{};
    int position = 0;
    int laggedPosition = 21;
};

/// A random identifier, "xxxxxxxx-xxxx-4xxx-xxxx-xxxxxxxxxxxx", that follows from the run's seed. Not for secrets.
std::string NewGuid();

/// Stateless and the same on every machine, for numbers that must follow from a seed or a name: a 64-bit mix of
/// `value`, and the FNV-1a hash of `text` (unlike std::hash).
uint64_t MixBits(uint64_t value);
uint64_t StableHash(std::string_view text);

} // namespace Engine
