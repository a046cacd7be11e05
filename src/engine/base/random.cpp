/*
 * Produces random numbers from two sources: one state shared by the whole program, and
 * SeededRandom objects that each repeat the sequence of their seed. The shared functions draw on
 * Bits, which advances an atomic counter and scrambles it. SeededRandom keeps 55 numbers in a ring
 * and renews each by subtracting another one further round. Identifiers and two repeatable hash
 * functions complete it.
 */
#include "engine/base/random.h"

#include "engine/base/format.h"

#include <atomic>
#include <stdexcept>

namespace Engine {

namespace {

std::atomic<uint64_t> globalState = 0;

constexpr int Modulus = std::numeric_limits<int>::max();
constexpr int SeedConstant = 161'803'398;
constexpr int LastSlot = 55;

/// The subtraction is meant to wrap: large seeds overflow it, and the sequence depends on that.
int SubtractModulo(int a, int b) {
    // A negative difference is raised by Modulus: 3 - 5 gives -2, and so 2147483645.
    const int difference = static_cast<int>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
    return difference < 0 ? difference + Modulus : difference;
}

template <int N>
glm::vec<N, float> InsideUnitBall() {
    glm::vec<N, float> point;
    // Points are drawn from the enclosing square or cube until one falls within the ball, which
    // spreads them evenly; scaling a direction by a random length would crowd the centre.
    do {
        for (int axis = 0; axis < N; ++axis)
            point[axis] = Random::Range(-1.f, 1.f);
    } while (SquaredLength(point) > 1);
    return point;
}

} // namespace

void Random::Seed(uint64_t seed) {
    globalState = seed;
}

// SplitMix64.
uint64_t Random::Bits() {
    // The addition is atomic and yields the new state, so threads calling at once each scramble a
    // different one.
    uint64_t bits = globalState += 0x9e3779b97f4a7c15;
    bits = (bits ^ bits >> 30) * 0xbf58476d1ce4e5b9;
    bits = (bits ^ bits >> 27) * 0x94d049bb133111eb;
    return bits ^ bits >> 31;
}

float Random::Value() {
    // 24 bits are what a float holds exactly. Both 0 and 1 can come out.
    constexpr uint32_t Steps = (1 << 24) - 1;
    return static_cast<float>(Bits() & Steps) / Steps;
}

float Random::Range(float min, float max) {
    return std::lerp(min, max, Value());
}

int64_t Random::Integer(int64_t min, int64_t max) {
    // Equal bounds would make the remainder below divide by zero.
    if (min == max)
        return min;
    const auto start = static_cast<uint64_t>(min);
    const auto end = static_cast<uint64_t>(max);
    // The second bound is excluded in either direction: from 2 to 5 gives 2, 3 or 4, and from 5 to
    // 2 gives 5, 4 or 3. Unsigned arithmetic lets the span exceed what int64_t holds.
    return static_cast<int64_t>(min < max ? start + Bits() % (end - start) : start - Bits() % (start - end));
}

Vector2 Random::InsideUnitCircle() {
    return InsideUnitBall<2>();
}

Vector3 Random::InsideUnitSphere() {
    return InsideUnitBall<3>();
}

Vector3 Random::OnUnitSphere() {
    // Equal bands of height cover equal areas of a sphere, so an even height and an even angle
    // give an even spread.
    const float height = Range(-1.f, 1.f);
    const float angle = Range(0.f, 2 * Pi);
    const float radius = std::sqrt(1 - height * height);
    return {radius * std::cos(angle), radius * std::sin(angle), height};
}

SeededRandom::SeededRandom() : SeededRandom(Random::Range(0, Modulus)) {}

SeededRandom::SeededRandom(int seed) {
    // The smallest int has no positive counterpart, so Modulus stands in for it. A seed and its
    // negative give the same sequence.
    int previous = SeedConstant - (seed == std::numeric_limits<int>::min() ? Modulus : std::abs(seed));
    int current = 1;
    state[LastSlot] = previous;
    for (int step = 1; step < LastSlot; ++step) {
        // As 21 and 55 share no factor, the 54 steps fill slots 1 to 54 once each, in the order
        // 21, 42, 8 and so on.
        state[21 * step % LastSlot] = current;
        previous = std::exchange(current, SubtractModulo(previous, current));
    }
    for (int round = 0; round < 4; ++round) {
        for (int slot = 1; slot <= LastSlot; ++slot)
            state[slot] = SubtractModulo(state[slot], state[1 + (slot + 30) % LastSlot]);
    }
}

int SeededRandom::Next() {
    // Both go round the slots from 1 to 55.
    position = position == LastSlot ? 1 : position + 1;
    laggedPosition = laggedPosition == LastSlot ? 1 : laggedPosition + 1;
    // The cap keeps the result below Modulus, and so NextDouble below 1.
    return state[position] = std::min(SubtractModulo(state[position], state[laggedPosition]), Modulus - 1);
}

void SeededRandom::NextBlock(std::span<int, BlockSize> numbers) {
    static_assert(BlockSize == LastSlot);
    // The loops below fit only a whole round that starts at slot 1; from anywhere else the numbers
    // come singly.
    if (position != 0 && position != LastSlot) {
        for (int& number : numbers)
            number = Next();
        return;
    }
    // Each slot in turn, once: the first from slots not yet renewed in this round, the last from ones that were.
    constexpr int Lag = 21;
    const auto step = [this](int slot, int lagged) {
        return state[slot] = std::min(SubtractModulo(state[slot], state[lagged]), Modulus - 1);
    };
    // Slot 34 is the last whose partner, 55, lies ahead; slot 35 wraps round to slot 1.
    for (int slot = 1; slot <= LastSlot - Lag; ++slot)
        numbers[slot - 1] = step(slot, slot + Lag);
    for (int slot = LastSlot - Lag + 1; slot <= LastSlot; ++slot)
        numbers[slot - 1] = step(slot, slot + Lag - LastSlot);
    // Leaves both positions where 55 calls of Next would.
    position = LastSlot;
    laggedPosition = Lag;
}

int SeededRandom::Next(int max) {
    return Next(0, max);
}

int SeededRandom::Next(int min, int max) {
    if (max < min)
        throw std::out_of_range(Format("The range from {0} to {1} runs backwards.", min, max));
    // The maximum is excluded unless it equals the minimum. The span is taken as a double, since
    // it may not fit an int. From 1 to 7, a draw of 0.5 gives 1 + 3 = 4.
    return static_cast<int>(min + static_cast<int64_t>(NextDouble() * (static_cast<double>(max) - min)));
}

double SeededRandom::NextDouble() {
    return Next() * (1.0 / Modulus);
}

std::string NewGuid() {
    const uint64_t high = Random::Bits();
    const uint64_t low = Random::Bits();
    // The fixed 4 and the top bits 10 of the fourth group mark a random UUID; the other 122 bits
    // are random.
    return Format("{0:x8}-{1:x4}-4{2:x3}-{3:x4}-{4:x12}", high >> 32, high >> 16 & 0xffff, high & 0xfff,
                  0x8000 | low >> 50, low & 0xffff'ffff'ffff);
}

// Scrambles as Bits does but keeps no state, so equal values give equal results and different ones
// never collide.
uint64_t MixBits(uint64_t value) {
    value += 0x9e3779b97f4a7c15;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9;
    value = (value ^ (value >> 27)) * 0x94d049bb133111eb;
    return value ^ (value >> 31);
}

uint64_t StableHash(std::string_view text) {
    uint64_t hash = 1469598103934665603u;
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
    return hash;
}

} // namespace Engine
