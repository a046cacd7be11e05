/*
 * Holds the weights of a list, works out their sum, minimum and maximum on demand, and draws
 * positions in proportion to them. Every change marks the results dirty, and the methods that read
 * them call EnsureCalculated first. The results are mutable so that const readers can refresh
 * them, which means that even const calls write to shared state and need outside locking between
 * threads.
 */
#include "game/core/weighted_list.h"

#include <numeric>

namespace Tarv {

int64_t WeightTable::TotalWeight() const {
    EnsureCalculated();
    return _totalWeight;
}

int WeightTable::MinWeight() const {
    EnsureCalculated();
    return _minWeight;
}

int WeightTable::MaxWeight() const {
    EnsureCalculated();
    return _maxWeight;
}

void WeightTable::EnsureCalculated() const {
    if (std::exchange(_isDirty, false))
        Recalculate();
}

void WeightTable::Recalculate() const {
    // The 64-bit start value makes the whole sum 64-bit, so large int weights do not overflow it.
    _totalWeight = std::accumulate(weights.begin(), weights.end(), int64_t{0});
    _minWeight = weights.empty() ? 0 : std::ranges::min(weights);
    _maxWeight = weights.empty() ? 0 : std::ranges::max(weights);
    _isAllWeightsIdentical = _minWeight == _maxWeight;
}

void WeightTable::AddWeightToAll(int weight) {
    // The smallest weight is tested before the loop, so a refused change leaves all weights as
    // they were.
    if (BadWeightErrorHandling == WeightErrorHandlingType::ThrowExceptionOnAdd &&
        SaturatingAdd(MinWeight(), weight) <= 0) {
        throw std::invalid_argument(
            Format("Subtracting {0} from all items would set weight to non-positive for at least one element.",
                   -int64_t{weight}));
    }
    for (int& stored : weights)
        stored = FixWeight(SaturatingAdd(stored, weight));
    MarkDirty();
}

void WeightTable::SetWeightOfAll(int weight) {
    if (BadWeightErrorHandling == WeightErrorHandlingType::ThrowExceptionOnAdd && weight <= 0)
        throw std::invalid_argument("Weight cannot be non-positive.");
    std::ranges::fill(weights, FixWeight(weight));
    MarkDirty();
}

int WeightTable::FixWeight(int weight) const {
    if (BadWeightErrorHandling == WeightErrorHandlingType::ThrowExceptionOnAdd && weight <= 0)
        throw std::invalid_argument("Weight cannot be non-positive");
    return std::max(weight, 1);
}

int WeightTable::DrawIndex() const {
    EnsureCalculated();
    if (_isAllWeightsIdentical)
        return static_cast<int>(GetNextRand(Count()));

    int index = 0;
    // Walks the weights until the rest falls inside one. With weights 2, 3, 5 and a draw of 6, the
    // rest goes 6, 4, 1 and the index ends at 2.
    for (int64_t rest = GetNextRand(TotalWeight()); rest >= weights[index]; ++index)
        rest -= weights[index];
    return index;
}

float WeightTable::PercentageAt(int index) const {
    EnsureCalculated();
    if (_isAllWeightsIdentical)
        return 100.0f / static_cast<float>(Count());
    return static_cast<float>(weights.at(index)) * 100 / static_cast<float>(_totalWeight);
}

int64_t WeightTable::GetNextRand(int64_t max) const {
    return random ? static_cast<int64_t>(random->NextDouble() * static_cast<double>(max)) : Random::Range(0, max);
}

} // namespace Tarv
