#pragma once

#include "game/core/prelude.h"

namespace Tarv {

/// A set that is stored as {"m_keys": [...]}, in the order of insertion. Of equal stored members the first survives.
/// `T` needs `==` and `std::hash`.
template <class T>
class SerializableHashSet {
public:
    template <class Visitor>
    void VisitFields(Visitor& fields) {
        fields.Add("m_keys", members);
    }

    /// False, with the stored member kept, when an equal one is there.
    bool Add(T item) { return members.insert(std::move(item)).second; }
    bool Remove(const T& item) { return members.erase(item) > 0; }
    bool Contains(const T& item) const { return members.contains(item); }
    /// The stored member that equals `probe`, or null.
    const T* TryGetValue(const T& probe) const {
        const auto found = members.find(probe);
        return found == members.end() ? nullptr : &*found;
    }
    template <class Predicate>
    int RemoveWhere(Predicate match) {
        return RemoveIf(members, match);
    }
    void Clear() { members.clear(); }
    int Count() const { return Engine::Count(members); }
    auto begin() const { return members.begin(); }
    auto end() const { return members.end(); }

    void CopyTo(std::vector<T>& array, size_t arrayIndex) const {
        for (const T& member : members)
            array.at(arrayIndex++) = member;
    }
    void CopyFrom(const auto& other) { members = SetOf(other); }

    // Set algebra, against any sequence.
    void UnionWith(const auto& other) { members.insert(other.begin(), other.end()); }
    void IntersectWith(const auto& other) {
        RemoveWhere([kept = SetOf(other)](const T& member) { return !kept.contains(member); });
    }
    void ExceptWith(const auto& other) {
        for (const T& item : SetOf(other))
            Remove(item);
    }
    void SymmetricExceptWith(const auto& other) {
        for (const T& item : SetOf(other)) {
            if (!Remove(item))
                Add(item);
        }
    }
    bool IsSubsetOf(const auto& other) const { return CountShared(other) == Count(); }
    bool IsSupersetOf(const auto& other) const { return CountShared(other) == Engine::Count(SetOf(other)); }
    bool IsProperSubsetOf(const auto& other) const { return IsSubsetOf(other) && !IsSupersetOf(other); }
    bool IsProperSupersetOf(const auto& other) const { return IsSupersetOf(other) && !IsSubsetOf(other); }
    bool SetEquals(const auto& other) const { return IsSubsetOf(other) && IsSupersetOf(other); }
    bool Overlaps(const auto& other) const { return CountShared(other) > 0; }

private:
    static OrderedSet<T> SetOf(const auto& sequence) { return {sequence.begin(), sequence.end()}; }
    int CountShared(const auto& other) const {
        return static_cast<int>(std::ranges::count_if(SetOf(other), [this](const T& item) { return Contains(item); }));
    }

    OrderedSet<T> members;
};

} // namespace Tarv
