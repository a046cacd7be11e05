#include "game/core/weighted_list.h"

#include <numeric>

namespace Tarv {

int64_t WeightTable::TotalWeight() const {
    return std::accumulate(weights.begin(), weights.end(), int64_t{0});
}

int WeightTable::MinWeight() const {
    return weights.empty() ? 0 : std::ranges::min(weights);
}

int WeightTable::MaxWeight() const {
    return weights.empty() ? 0 : std::ranges::max(weights);
}

void WeightTable::AddWeightToAll(int weight) {
    if (BadWeightErrorHandling == WeightErrorHandlingType::ThrowExceptionOnAdd &&
        SaturatingAdd(MinWeight(), weight) <= 0) {
        throw std::invalid_argument(
            Format("Subtracting {0} from all items would set weight to non-positive for at least one element.",
                   -int64_t{weight}));
    }
    for (int& stored : weights)
        stored = FixWeight(SaturatingAdd(stored, weight));
}

void WeightTable::SetWeightOfAll(int weight) {
    if (BadWeightErrorHandling == WeightErrorHandlingType::ThrowExceptionOnAdd && weight <= 0)
        throw std::invalid_argument("Weight cannot be non-positive.");
    std::ranges::fill(weights, FixWeight(weight));
}

int WeightTable::FixWeight(int weight) const {
    if (BadWeightErrorHandling == WeightErrorHandlingType::ThrowExceptionOnAdd && weight <= 0)
        throw std::invalid_argument("Weight cannot be non-positive");
    return std::max(weight, 1);
}

int WeightTable::DrawIndex() const {
    if (MinWeight() == MaxWeight())
        return static_cast<int>(GetNextRand(Count()));

    int index = 0;
    for (int64_t rest = GetNextRand(TotalWeight()); rest >= weights[index]; ++index)
        rest -= weights[index];
    return index;
}

float WeightTable::PercentageAt(int index) const {
    return static_cast<float>(weights[index]) * 100 / static_cast<float>(TotalWeight());
}

int64_t WeightTable::GetNextRand(int64_t max) const {
    return random ? static_cast<int64_t>(random->NextDouble() * static_cast<double>(max)) : Random::Range(0, max);
}

} // namespace Tarv
