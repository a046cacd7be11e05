/*
 * Provides a set and a map that iterate in insertion order yet find their keys by hash, and
 * helpers that search, filter, convert and sort containers. The entries live in a linked list, and
 * a hashed index leads from a copy of each key to its list node. Insertion and erasure go through
 * OrderedTable, which changes list and index together, so that each entry has exactly one index
 * record. The map builds its own lookups on find and insert. Many helpers need no more than
 * forward iteration and so take ordered maps and sets too, while the sorts need random access.
 */
#pragma once

#include "engine/base/maths.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <list>
#include <ranges>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Engine {

/// Hashes what std::hash does, and also grid positions, pairs and tuples.
struct KeyHash {
    template <class T>
    size_t operator()(const T& key) const {
        return std::hash<T>()(key);
    }
    size_t operator()(const Vector2Int& key) const { return Combine(key.x, key.y); }
    template <class A, class B>
    size_t operator()(const std::pair<A, B>& key) const {
        return Combine(key.first, key.second);
    }
    template <class... Parts>
    size_t operator()(const std::tuple<Parts...>& key) const {
        return std::apply([this](const Parts&... parts) { return this->Combine(parts...); }, key);
    }

private:
    template <class... Parts>
    size_t Combine(const Parts&... parts) const {
        // The order of the parts counts. Where std::hash gives an int back unchanged, (2, 3)
        // becomes 2 * 1000003 + 3 = 2000009 and (3, 2) becomes 3000011. A part may itself be a
        // pair or tuple, as each goes back through the call operators.
        size_t hash = 0;
        ((hash = hash * 1000003 + (*this)(parts)), ...);
        return hash;
    }
};

/// What OrderedMap and OrderedSet share: entries in the order they were added, with a hashed index. As in std::map,
/// references and iterators stay valid until their own entry is erased.
template <class Key, class Entry>
class OrderedTable {
public:
    using key_type = Key;
    using value_type = Entry;
    using size_type = size_t;
    using const_iterator = typename std::list<Entry>::const_iterator;
    using iterator =
        std::conditional_t<std::is_same_v<Key, Entry>, const_iterator, typename std::list<Entry>::iterator>;

    OrderedTable() = default;
    // Of several entries with the same key, the first is the one that stays.
    OrderedTable(std::initializer_list<Entry> initial) { insert(initial.begin(), initial.end()); }
    template <std::input_iterator Iterator>
    OrderedTable(Iterator first, Iterator last) {
        insert(first, last);
    }
    // The index holds iterators into its own list, so a copy inserts entry by entry; copied
    // iterators would still lead into the other table.
    OrderedTable(const OrderedTable& other) { insert(other.begin(), other.end()); }
    // Moving a list hands over its nodes, so the iterators in the index go on leading to the right
    // entries.
    OrderedTable(OrderedTable&&) = default;
    // The copy is complete before anything here changes, so assigning a table to itself works, and
    // a copy that throws leaves this one as it was.
    OrderedTable& operator=(const OrderedTable& other) { return *this = OrderedTable(other); }
    OrderedTable& operator=(OrderedTable&&) = default;

    // For a set this is a const_iterator, since a key altered in place would no longer match its
    // index record. A map's entries may be altered, but their key is const.
    iterator begin() { return entries.begin(); }
    iterator end() { return entries.end(); }
    const_iterator begin() const { return entries.begin(); }
    const_iterator end() const { return entries.end(); }
    size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
    const Entry& front() const { return entries.front(); }
    const Entry& back() const { return entries.back(); }

    bool contains(const Key& key) const { return index.find(key) != index.end(); }
    size_t count(const Key& key) const { return index.count(key); }
    iterator find(const Key& key) {
        const auto found = index.find(key);
        return found == index.end() ? entries.end() : found->second;
    }
    // The lookup changes nothing, and its result is narrowed to a const_iterator.
    const_iterator find(const Key& key) const { return const_cast<OrderedTable*>(this)->find(key); }

    /// An entry whose key is already there changes nothing.
    std::pair<iterator, bool> insert(Entry entry) {
        if (const auto found = find(KeyOf(entry)); found != end())
            return {found, false};
        // The key is read from the stored entry from here on, as the argument has been moved from.
        const auto added = entries.insert(entries.end(), std::move(entry));
        index.emplace(KeyOf(*added), added);
        return {added, true};
    }
    template <std::input_iterator Iterator>
    void insert(Iterator first, Iterator last) {
        for (; first != last; ++first)
            insert(Entry(*first));
    }
    template <class... Arguments>
    std::pair<iterator, bool> emplace(Arguments&&... arguments) {
        return insert(Entry(std::forward<Arguments>(arguments)...));
    }

    iterator erase(const_iterator position) {
        // The index goes first, because the key is read from the entry that the next line
        // destroys. The result is the position after it, which lets a loop erase as it goes.
        index.erase(KeyOf(*position));
        return entries.erase(position);
    }
    size_t erase(const Key& key) {
        const const_iterator found = find(key);
        if (found == entries.cend())
            return 0;
        erase(found);
        return 1;
    }
    void clear() {
        index.clear();
        entries.clear();
    }

    /// The same entries in the same order.
    bool operator==(const OrderedTable& other) const { return entries == other.entries; }

private:
    // A set's entry is its own key; a map's entry is a pair that starts with it.
    static const Key& KeyOf(const Entry& entry) {
        if constexpr (std::is_same_v<Key, Entry>)
            return entry;
        else
            return entry.first;
    }

    std::list<Entry> entries;
    std::unordered_map<Key, typename std::list<Entry>::iterator, KeyHash> index;
};

/// A set that iterates in the order of insertion.
template <class T>
class OrderedSet : public OrderedTable<T, T> {
public:
    using OrderedTable<T, T>::OrderedTable;
};

/// A map that iterates in the order of insertion.
template <class Key, class Value>
class OrderedMap : public OrderedTable<Key, std::pair<const Key, Value>> {
public:
    using mapped_type = Value;
    using OrderedTable<Key, std::pair<const Key, Value>>::OrderedTable;

    // An absent key is added at the end with a default value, so reading through this can grow the
    // map.
    Value& operator[](const Key& key) { return try_emplace(key).first->second; }
    Value& at(const Key& key) {
        if (Value* value = TryGet(key))
            return *value;
        throw std::out_of_range("The key is not in the map.");
    }
    const Value& at(const Key& key) const { return const_cast<OrderedMap*>(this)->at(key); }

    template <class... Arguments>
    auto try_emplace(const Key& key, Arguments&&... arguments) {
        // When the key is there, no Value is built and the arguments are left untouched.
        const auto found = this->find(key);
        return found != this->end() ? std::pair(found, false)
                                    : this->insert({key, Value(std::forward<Arguments>(arguments)...)});
    }
    // An existing key keeps its place in the order; only a new one goes to the end.
    void insert_or_assign(const Key& key, Value value) {
        if (Value* existing = TryGet(key))
            *existing = std::move(value);
        else
            this->insert({key, std::move(value)});
    }

    /// Null when the key is absent.
    Value* TryGet(const Key& key) {
        const auto found = this->find(key);
        return found == this->end() ? nullptr : &found->second;
    }
    const Value* TryGet(const Key& key) const { return const_cast<OrderedMap*>(this)->TryGet(key); }
    // Unlike the subscript, this adds nothing when the key is absent. It returns a copy in both
    // cases.
    Value ValueOr(const Key& key, Value fallback = {}) const {
        const Value* value = TryGet(key);
        return value ? *value : fallback;
    }

    std::vector<Key> Keys() const {
        std::vector<Key> keys;
        for (const auto& entry : *this)
            keys.push_back(entry.first);
        return keys;
    }
    std::vector<Value> Values() const {
        std::vector<Value> values;
        for (const auto& entry : *this)
            values.push_back(entry.second);
        return values;
    }
};

/// A container's size as the signed number that game rules count in.
template <class List>
int Count(const List& list) {
    return static_cast<int>(std::size(list));
}

template <class List>
bool IsValidIndex(const List& list, int64_t index) {
    // The size is made signed before comparing, so that -1 does not turn into a huge unsigned
    // number. With three items, 0 to 2 are valid and 3 is not; with none, nothing is.
    return index >= 0 && index < static_cast<int64_t>(std::size(list));
}

/// -1 when nothing matches.
template <class List, class Predicate>
int FindIndex(const List& list, Predicate matches) {
    int index = 0;
    for (const auto& item : list) {
        if (std::invoke(matches, item))
            return index;
        ++index;
    }
    return -1;
}

/// -1 when it is not there.
template <class List, class T>
int IndexOf(const List& list, const T& value) {
    return FindIndex(list, [&](const auto& item) { return item == value; });
}

// Anything that converts to a string_view is kept out of this overload, which would compare a
// text's single characters with the value.
template <class List, class T>
    requires(!std::is_convertible_v<const List&, std::string_view>)
bool Contains(const List& list, const T& value) {
    return IndexOf(list, value) >= 0;
}

/// Points at the first match, or is null.
template <class List, class Predicate>
auto FindFirst(List& list, Predicate matches) -> decltype(&*std::begin(list)) {
    for (auto& item : list) {
        if (std::invoke(matches, item))
            return &item;
    }
    return nullptr;
}

/// Whether there was one to remove.
template <class List, class T>
bool RemoveFirst(List& list, const T& value) {
    const int index = IndexOf(list, value);
    // The index is turned back into an iterator by stepping from the start, which for a linked
    // list means a second walk.
    if (index >= 0)
        list.erase(std::next(list.begin(), index));
    return index >= 0;
}

/// Works on ordered maps and sets too. Gives the number removed.
template <class List, class Predicate>
int RemoveIf(List& list, Predicate matches) {
    const int before = Count(list);
    // Contiguous or indexed storage is closed up in one pass, where erasing one by one would shift
    // the tail each time. Linked entries cannot be overwritten that way, as the index leads to
    // their nodes and a map's keys are const, so they are erased singly.
    if constexpr (std::random_access_iterator<typename List::iterator>) {
        list.erase(std::remove_if(list.begin(), list.end(), matches), list.end());
    } else {
        // Erasing already gives the next position, so the loop steps on by itself only past an
        // entry that stays.
        for (auto position = list.begin(); position != list.end();)
            position = matches(*position) ? list.erase(position) : std::next(position);
    }
    return before - Count(list);
}

template <class T, class List>
void AppendAll(std::vector<T>& list, const List& more) {
    // The list must not be appended to itself: a vector's insert does not accept a range out of
    // the same vector.
    list.insert(list.end(), std::begin(more), std::end(more));
}

template <class List, class Predicate>
auto Filtered(const List& list, Predicate keep) {
    std::vector<typename List::value_type> kept;
    for (const auto& item : list) {
        if (std::invoke(keep, item))
            kept.push_back(item);
    }
    return kept;
}

template <class List, class Function>
auto Mapped(const List& list, Function convert) {
    // The decay makes the result hold values even where the function gives references. A pointer
    // to a std::string member yields a vector of std::string.
    std::vector<std::decay_t<std::invoke_result_t<Function&, const typename List::value_type&>>> converted;
    for (const auto& item : list)
        converted.push_back(std::invoke(convert, item));
    return converted;
}

/// Items with equal keys keep their order. The key is a function or a pointer to a member.
template <class List, class KeyFunction>
void SortBy(List& list, KeyFunction key) {
    std::stable_sort(list.begin(), list.end(),
                     [&](const auto& a, const auto& b) { return std::invoke(key, a) < std::invoke(key, b); });
}

template <class List, class KeyFunction>
void SortByDescending(List& list, KeyFunction key) {
    // The comparison is swapped rather than the result reversed, so items with equal keys still
    // keep their order: with keys 1, 2a, 2b the result is 2a, 2b, 1.
    std::stable_sort(list.begin(), list.end(),
                     [&](const auto& a, const auto& b) { return std::invoke(key, b) < std::invoke(key, a); });
}

} // namespace Engine
