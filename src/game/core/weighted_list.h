#pragma once

#include "game/core/singleton.h"

namespace Tarv {

/// What a weighted list does with a weight below 1.
ENUM(WeightErrorHandlingType, SetWeightToOne, ThrowExceptionOnAdd);

/// An item and its weight as configured.
template <class T>
struct WeightedListItem {
    FIELDS(_item, _weight)

    T _item{};
    int _weight = 0;
};

/// The weights of a WeightedList: all that does not depend on the type of its items.
class WeightTable {
public:
    /// Without a generator, draws come from the global source.
    explicit WeightTable(std::shared_ptr<SeededRandom> random) : random(std::move(random)) {}

    int Count() const { return Engine::Count(weights); }
    int64_t TotalWeight() const;
    /// 0 for an empty list, as is the maximum.
    int MinWeight() const;
    int MaxWeight() const;

    int GetWeightAtIndex(int index) const { return weights.at(index); }
    void SetWeightAtIndex(int index, int newWeight) {
        weights.at(index) = FixWeight(newWeight);
        MarkDirty();
    }
    void AddWeightToAll(int weight);
    void SubtractWeightFromAll(int weight) { AddWeightToAll(SaturatingSubtract(0, weight)); }
    void SetWeightOfAll(int weight);

    WeightErrorHandlingType BadWeightErrorHandling = WeightErrorHandlingType::SetWeightToOne;

protected:
    void MarkDirty() { _isDirty = true; }
    int FixWeight(int weight) const;
    /// Takes exactly one random number. The list must not be empty.
    int DrawIndex() const;
    float PercentageAt(int index) const;

    std::vector<int> weights;

private:
    /// The totals are worked out again only after a change.
    void EnsureCalculated() const;
    void Recalculate() const;
    int64_t GetNextRand(int64_t max) const;

    std::shared_ptr<SeededRandom> random;
    mutable int64_t _totalWeight = 0;
    mutable int _minWeight = 0;
    mutable int _maxWeight = 0;
    mutable bool _isAllWeightsIdentical = true;
    mutable bool _isDirty = true;
};

/// Items to draw from at random, each with a chance in proportion to its weight.
template <class T>
class WeightedList : public WeightTable {
public:
    explicit WeightedList(std::shared_ptr<SeededRandom> random = nullptr) : WeightTable(std::move(random)) {}
    explicit WeightedList(const std::vector<WeightedListItem<T>>& listItems,
                          std::shared_ptr<SeededRandom> random = nullptr)
        : WeightTable(std::move(random)) {
        Add(listItems);
    }

    /// A default `T` when the list is empty.
    T Next() const { return items.empty() ? T{} : items[DrawIndex()]; }
    /// The item drawn, and its chance in percent.
    std::pair<T, float> NextWithProbability() const {
        if (items.empty())
            return {};
        const int index = DrawIndex();
        return {items[index], PercentageAt(index)};
    }

    void Add(T item, int weight) {
        weights.push_back(FixWeight(weight));
        items.push_back(std::move(item));
        MarkDirty();
    }
    void Add(const std::vector<WeightedListItem<T>>& listItems) {
        for (const WeightedListItem<T>& pair : listItems)
            Add(pair._item, pair._weight);
    }
    void RemoveAt(int index) {
        if (!IsValidIndex(items, index))
            throw std::out_of_range("The weighted list has no such position.");
        items.erase(items.begin() + index);
        weights.erase(weights.begin() + index);
        MarkDirty();
    }
    void Clear() {
        items.clear();
        weights.clear();
        MarkDirty();
    }

    // These act on an item's first occurrence; for an absent one they do nothing, or give 0.
    void Remove(const T& item) {
        if (const int index = IndexOf(item); index >= 0)
            RemoveAt(index);
    }
    void SetWeight(const T& item, int newWeight) {
        if (const int index = IndexOf(item); index >= 0)
            SetWeightAtIndex(index, newWeight);
    }
    int GetWeightOf(const T& item) const {
        const int index = IndexOf(item);
        return index < 0 ? 0 : weights[index];
    }
    float GetChancePercentage(const T& item) const {
        const int index = IndexOf(item);
        return index < 0 ? 0 : PercentageAt(index);
    }

    int IndexOf(const T& item) const { return Engine::IndexOf(items, item); }
    const T& operator[](int index) const { return items.at(index); }
    const std::vector<T>& Items() const { return items; }
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }

    std::string ToString() const {
        std::vector<std::string> entries;
        for (size_t index = 0; index < items.size(); ++index)
            entries.push_back(Format("{0}:{1}", items[index], weights[index]));
        return Format("WeightedList<{0}>: TotalWeight:{1}, Min:{2}, Max:{3}, Count:{4}, {{{5}}}",
                      SimpleTypeName(typeid(T)), TotalWeight(), MinWeight(), MaxWeight(), Count(), Join(", ", entries));
    }

private:
    std::vector<T> items;
};

// The fast list draws, stores and prints exactly as the plain one does, so they are one class.
template <class T>
using WeightedList_FastNext = WeightedList<T>;
template <class T>
using WeightedListItem_FastNext = WeightedListItem<T>;
using WeightErrorHandlingType_FastNext = WeightErrorHandlingType;

} // namespace Tarv
