/*
 * Builds look-ups, default queries and text output on just Count and ElementAt, which the concrete
 * databases supply. The header's TryFind and Find templates arrive at Search with a type test, and
 * cast what it returns. DatabaseManager separately maps names to databases.
 */
#include "game/core/database.h"

namespace Tarv {

DataList IStaticDatabase::GetAllElements() const {
    DataList elements;
    for (int index = 0; index < Count(); ++index)
        elements.push_back(ElementAt(index));
    return elements;
}

std::vector<std::string> IStaticDatabase::GetAllKeys() const {
    return Mapped(GetAllElements(), &IDynamicData::Key);
}

int IStaticDatabase::IndexOf(std::string_view key) const {
    return FindIndex(GetAllElements(), [&](const DataPointer& element) { return element->Key() == key; });
}

// Compares addresses, so an equal copy of an element is not found.
int IStaticDatabase::IndexOf(const IDynamicData& element) const {
    return FindIndex(GetAllElements(), [&](const DataPointer& held) { return held.get() == &element; });
}

DataList IStaticDatabase::Query(const std::string&, const std::string&, const std::string&, DataPointer& autoSet) {
    // Clears whatever the caller's variable held, so an old selection cannot pass for a new one.
    autoSet = nullptr;
    return GetAllElements();
}

DataList IStaticDatabase::Query(const std::string& query, const std::string& context) {
    DataPointer autoSet;
    return Query(query, context, "", autoSet);
}

std::string IStaticDatabase::ToString() const {
    std::string text;
    for (const DataPointer& element : GetAllElements())
        text += element->ToString() + ",";
    return text;
}

DataPointer IStaticDatabase::Search(std::string_view key, KeyCase keyCase, TypeTest isWanted) const {
    for (int index = 0; index < Count(); ++index) {
        const DataPointer element = ElementAt(index);
        const bool hasKey = keyCase == KeyCase::Exact ? element->Key() == key : EqualsIgnoreCase(element->Key(), key);
        // A matching key of the wrong class does not end the search: if two elements share a key
        // and only the second is wanted, the second is returned.
        if (hasKey && isWanted(*element))
            return element;
    }
    return nullptr;
}

// The plain version has no fallback; ScriptableDatabaseBase overrides it to add the default
// element.
DataPointer IStaticDatabase::SearchOrFallBack(std::string_view key, TypeTest isWanted) const {
    return Search(key, KeyCase::Exact, isWanted);
}

void DatabaseManager::RegisterDatabase(const std::string& key, Ref<IStaticDatabase> database) {
    if (Has(key))
        Log::Warning("Database key {0} already exists!", key);
    else
        globalDatabaseRegistry[key] = database;
    // Runs even when the key was taken, and needs a database that is not null.
    database->OnDatabaseRegistered();
}

Ref<IStaticDatabase> DatabaseManager::Find(std::string_view key) const {
    const auto found = globalDatabaseRegistry.find(key);
    return found == globalDatabaseRegistry.end() ? nullptr : found->second;
}

} // namespace Tarv
