#pragma once

#include "game/core/prelude.h"

namespace Tarv {

namespace RandomExtensions {

/// From the back. Event schedules rely on the order that a seed gives here.
template <class T>
void Shuffle(std::vector<T>& list, SeededRandom& random) {
    for (int index = Count(list) - 1; index > 0; --index)
        std::swap(list[index], list[random.Next(index + 1)]);
}

/// From the front, with the global random source.
template <class T>
void Shuffle(std::vector<T>& list) {
    for (int index = 0; index < Count(list); ++index)
        std::swap(list[index], list[Random::Range(index, Count(list))]);
}

} // namespace RandomExtensions

/// Picks the same element for a cycle on every device. In each run of as many cycles as there are elements, every
/// element comes up once, and none comes up twice in a row.
template <class T>
struct Vudaziru {
    static T PickRandomElement(int originalSeed, int seedIncrementPerLoop, int cycleIndex,
                               const std::vector<T>& sourceItems, int& calculatedSeed) {
        if (sourceItems.empty() || cycleIndex < 0)
            throw std::out_of_range("There is no element for this cycle.");
        const int count = Count(sourceItems);
        // The seed is meant to wrap.
        calculatedSeed = static_cast<int>(originalSeed + int64_t{cycleIndex / count} * seedIncrementPerLoop);

        // The halves are shuffled apart, so a run never starts with the element that ended the one before.
        const int position = cycleIndex % count;
        const int half = (count + 1) / 2;
        const auto middle = sourceItems.begin() + half;
        std::vector<T> candidates =
            position < half ? std::vector<T>(sourceItems.begin(), middle) : std::vector<T>(middle, sourceItems.end());
        SeededRandom random(calculatedSeed);
        RandomExtensions::Shuffle(candidates, random);
        return candidates[position % half];
    }
};

} // namespace Tarv

namespace EnumerableExtensions {

template <class List>
auto RandomElement(const List& source, SeededRandom& random) {
    if (std::empty(source))
        throw std::logic_error("Sequence contains no elements");
    return *std::next(std::begin(source), random.Next(Count(source)));
}

template <class List>
auto RandomElement(const List& source) {
    SeededRandom random;
    return RandomElement(source, random);
}

} // namespace EnumerableExtensions
