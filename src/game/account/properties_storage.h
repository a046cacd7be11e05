#pragma once

#include "game/core/serializable_hash_set.h"

namespace Tarv {

enum class PropertyType { Bool, Int, Long, Float, String };

/// One stored value. Name and type are its identity, so a name can be held once for each type.
struct SerializedPropertyBase {
    FIELDS(name, type, data)

    bool operator==(const SerializedPropertyBase& other) const { return name == other.name && type == other.type; }

    std::string name;
    std::string type;
    mutable std::string data; ///< The value as text. It changes while the record sits in its set.
};

struct TimestampedSerializedProperty : SerializedPropertyBase {
    DERIVED_FIELDS(SerializedPropertyBase, timestamps)

    mutable std::vector<int64_t> timestamps; ///< When the value changed, in Unix seconds, oldest first.
};

/// The name is hashed whole; the type, one of a few tags, only by its length and last letter, which tell the tags
/// apart.
inline size_t HashOfProperty(std::string_view name, std::string_view type) {
    const size_t tag = type.empty() ? 0 : type.size() * 131 + static_cast<unsigned char>(type.back());
    return std::hash<std::string_view>()(name) * 23 + tag;
}

} // namespace Tarv

/// A stored value's text, written as its fields would be but at once: a save writes every one.
template <>
struct Engine::Codec<Tarv::SerializedPropertyBase> {
    using Record = Tarv::SerializedPropertyBase;

    static void Read(Record& record, const Json& json, JsonReader& reader) {
        reader.ReadFields(FieldList::Of(record), json);
    }
    static Json Write(const Record& record, JsonWriter& writer) {
        return writer.WriteFields(FieldList::Of(const_cast<Record&>(record))); // One table serves both directions.
    }
    static void Append(const Record& record, JsonWriter&, std::string& text) {
        text += R"({"name":)";
        Json::AppendWritten(text, record.name);
        text += R"(,"type":)";
        Json::AppendWritten(text, record.type);
        text += R"(,"data":)";
        Json::AppendWritten(text, record.data);
        text += '}';
    }
};

template <std::derived_from<Tarv::SerializedPropertyBase> Record>
struct std::hash<Record> {
    size_t operator()(const Record& record) const { return Tarv::HashOfProperty(record.name, record.type); }
};

namespace Tarv {

/// Typed values by name. A setter answers whether the value changed. A number whose stored text does not parse throws.
template <class Record>
class SimplePropertiesStorageBase {
    FIELDS(data)

public:
    virtual ~SimplePropertiesStorageBase() = default;

    int Count() const { return data.Count(); }
    const SerializableHashSet<Record>& GetProperties() const { return data; }
    bool Exists(std::string_view name) const;
    bool HasProperty(std::string_view name, PropertyType type) const { return GetProperty(name, type) != nullptr; }
    std::vector<std::string> GetPropertyKeysStartingWith(std::string_view prefix) const;

    bool SetBool(std::string_view name, bool value);
    bool SetInt(std::string_view name, int value);
    bool SetLong(std::string_view name, int64_t value);
    bool SetFloat(std::string_view name, float value);
    bool SetString(std::string_view name, std::string value);

    bool TryGetBool(std::string_view name, bool defaultValue) const;
    int TryGetInt(std::string_view name, int defaultValue) const;
    int64_t TryGetLong(std::string_view name, int64_t defaultValue) const;
    std::string TryGetString(std::string_view name, std::string defaultValue) const;
    bool GetBool(std::string_view name) const { return TryGetBool(name, false); }
    int GetInt(std::string_view name) const { return TryGetInt(name, 0); }
    int64_t GetLong(std::string_view name) const { return TryGetLong(name, 0); }
    float GetFloat(std::string_view name) const;
    std::string GetString(std::string_view name) const { return TryGetString(name, ""); }

    /// Puts every value of that name back to false, 0 or the empty text.
    bool ResetProperty(std::string_view name);
    /// Removes the first record of that name.
    void CheatRemoveProperty(std::string_view name);
    void CheatClear(std::string_view prefix);
    void Clear() { data.Clear(); }

    /// Takes out every value whose text does not read as its type, as a loaded record may hold, and gives them.
    std::vector<Record> TakeMistyped();
    /// Puts every whole number below 0 whose name `isCount` takes back to 0, without an event, and gives their names.
    std::vector<std::string> RaiseNegativeCounts(const std::function<bool(const std::string&)>& isCount);

    /// Raised by the setters only.
    Event<const Record&> OnPropertyChanged;

protected:
    const Record* GetProperty(std::string_view name, PropertyType type) const;
    const Record* FirstNamed(std::string_view name) const;
    virtual bool SetProperty(std::string_view name, std::string text, PropertyType type);

    SerializableHashSet<Record> data;
};

extern template class SimplePropertiesStorageBase<SerializedPropertyBase>;
extern template class SimplePropertiesStorageBase<TimestampedSerializedProperty>;

using SimplePropertiesStorage = SimplePropertiesStorageBase<SerializedPropertyBase>;

/// A storage that remembers when each value changed. Questions about time go by name alone, whatever the type.
class TimestampedPropertiesStorage : public SimplePropertiesStorageBase<TimestampedSerializedProperty> {
public:
    bool SetIntWithCustomTimestamp(std::string_view name, int value, int64_t unixSeconds);

    // The latest change, the first one, and all of them.
    std::optional<int64_t> GetPropertyEpochTimestamp(std::string_view name) const;
    std::optional<DateTime> GetPropertyTimestamp(std::string_view name) const;
    std::optional<int64_t> GetPropertyFirstEpochTimestamp(std::string_view name) const;
    std::optional<DateTime> GetPropertyFirstTimestamp(std::string_view name) const;
    std::vector<int64_t> GetPropertyEpochTimestampHistory(std::string_view name) const;
    std::vector<DateTime> GetPropertyTimestampHistory(std::string_view name) const;
    int GetPropertyModificationCount(std::string_view name) const;

    // A name without a time is never older.
    bool IsPropertyOlderThan(std::string_view name, DateTime cutoff) const;
    bool IsPropertyOlderThanEpoch(std::string_view name, int64_t cutoffUnixSeconds) const;
    std::vector<std::string> GetPropertiesOlderThan(DateTime cutoff) const;
    int ClearPropertiesOlderThan(DateTime cutoff);

    std::string GetTimestampDebugSummary() const;

private:
    bool SetProperty(std::string_view name, std::string text, PropertyType type) override;
    const TimestampedSerializedProperty* FirstWithHistory(std::string_view name) const;
};

} // namespace Tarv
