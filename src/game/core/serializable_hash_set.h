#pragma once

#include "engine/data/serialise.h"
#include "game/core/prelude.h"

namespace Tarv {

/// What every set that the field serialiser can store derives from.
class SerializableHashSetBase {
public:
    /// The m_hashSet themselves. Iteration follows insertion, so an unchanged set is always written alike.
    template <class TValue>
    using HashSet = OrderedSet<TValue>;

    virtual ~SerializableHashSetBase() = default;
};

/// A set that is stored as {"m_keys": [...]}, in the order of insertion. Of equal stored m_hashSet the first survives.
/// `T` needs `==` and `std::hash`.
template <class T>
class SerializableHashSet : public SerializableHashSetBase {
public:
    SerializableHashSet() = default;
    explicit SerializableHashSet(const HashSet<T>& set) : m_hashSet(set) {}

    template <class Visitor>
    void VisitFields(Visitor& fields) {
        fields.Add("m_keys", m_keys);
    }

    /// The serialiser's hooks: the array exists only around a write or a read. A text is written from the set itself,
    /// with no array.
    void BeforeWrite() { OnBeforeSerialize(); }
    void AfterRead() { OnAfterDeserialize(); }
    void OnBeforeSerialize() { m_keys.emplace(m_hashSet.begin(), m_hashSet.end()); }
    /// Data without "m_keys" leaves the set as it was.
    void OnAfterDeserialize() {
        if (!m_keys)
            return;
        m_hashSet.clear();
        m_hashSet.insert(m_keys->begin(), m_keys->end());
        m_keys.reset();
    }

    /// False, with the stored member kept, when an equal one is there.
    bool Add(T item) { return m_hashSet.insert(std::move(item)).second; }
    bool Remove(const T& item) { return m_hashSet.erase(item) > 0; }
    bool Contains(const T& item) const { return m_hashSet.contains(item); }
    /// The stored member that equals `probe`, or null.
    const T* TryGetValue(const T& probe) const {
        const auto found = m_hashSet.find(probe);
        return found == m_hashSet.end() ? nullptr : &*found;
    }
    /// Hands out the stored member that equals `value`, or `T()` when there is none.
    bool TryGetValue(const T& value, T& foundValue) const {
        const T* stored = TryGetValue(value);
        foundValue = stored ? *stored : T();
        return stored != nullptr;
    }
    template <class Predicate>
    int RemoveWhere(Predicate match) {
        return RemoveIf(m_hashSet, match);
    }
    void Clear() { m_hashSet.clear(); }
    int Count() const { return Engine::Count(m_hashSet); }
    static constexpr bool IsReadOnly = false;
    auto begin() const { return m_hashSet.begin(); }
    auto end() const { return m_hashSet.end(); }
    const HashSet<T>& GetEnumerator() const { return m_hashSet; }

    void CopyTo(std::vector<T>& array, size_t arrayIndex) const {
        for (const T& member : m_hashSet)
            array.at(arrayIndex++) = member;
    }
    void CopyFrom(const auto& other) { m_hashSet = SetOf(other); }

    // Set algebra, against any sequence.
    void UnionWith(const auto& other) { m_hashSet.insert(other.begin(), other.end()); }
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

    HashSet<T> m_hashSet;
    std::optional<std::vector<T>> m_keys; ///< Filled just before a write; consumed by the read that follows.
};

} // namespace Tarv

/// The text of a set, {"m_keys":[...]}, is written straight from its members, in their order.
template <class T>
struct Engine::Codec<Tarv::SerializableHashSet<T>> {
    using Set = Tarv::SerializableHashSet<T>;

    static void Read(Set& set, const Json& json, JsonReader& reader) {
        reader.ReadFields(FieldList::Of(set), json);
        set.AfterRead();
    }
    static Json Write(const Set& set, JsonWriter& writer) {
        Set& changeable = const_cast<Set&>(set); // One table serves both directions.
        changeable.BeforeWrite();
        return writer.WriteFields(FieldList::Of(changeable));
    }
    static void Append(const Set& set, JsonWriter& writer, std::string& text) {
        text += R"({"m_keys":)";
        ListCodec<typename Set::template HashSet<T>, T>::Append(set.GetEnumerator(), writer, text);
        text += '}';
    }
};
