/*
 * Stores named values as text in a set of records, where name and type together identify a record.
 * The typed setters turn a value into text and pass it to SetProperty, which writes and announces
 * real changes; the typed getters look up the record and parse its text back. The timestamped
 * storage adds a time to a record's history after each successful write and answers questions
 * about age from that history. Text and history are changed in place through const records, which
 * works because neither belongs to a record's identity. Maintenance methods such as ResetProperty
 * and RaiseNegativeCounts edit the text directly, so they raise no change event and add no
 * timestamp.
 */
#include "game/account/properties_storage.h"

#include "game/online/server_time.h"

namespace Tarv {
namespace {

/// The tags are part of the saved form.
std::string_view TagOf(PropertyType type) {
    static constexpr std::string_view Tags[] = {"System.Boolean", "System.Int32", "System.Int64", "System.Single",
                                                "System.String"};
    return Tags[static_cast<int>(type)];
}

// Gives the text that ResetProperty writes: "False" for a bool, "0" for the three number types,
// and an empty text for strings and unknown tags.
std::string_view BlankTextFor(std::string_view tag) {
    using enum PropertyType;
    if (tag == TagOf(Bool))
        return "False";
    return tag == TagOf(Int) || tag == TagOf(Long) || tag == TagOf(Float) ? "0" : "";
}

// A missing record gives the default, but a record whose text cannot be parsed throws. An Int
// record holding "abc" therefore raises std::invalid_argument even if the caller passed a default.
template <class Number>
Number NumberOr(const SerializedPropertyBase* record, std::optional<Number> (*parse)(std::string_view), Number absent) {
    if (!record)
        return absent;
    if (const std::optional<Number> number = parse(record->data))
        return *number;
    throw std::invalid_argument(
        Format("Property '{0}' holds '{1}', not a {2}.", record->name, record->data, record->type));
}

std::optional<DateTime> ToDate(std::optional<int64_t> unixSeconds) {
    return unixSeconds ? std::optional(DateTime::FromUnixSeconds(*unixSeconds)) : std::nullopt;
}

// Prefers server time and falls back to the device's UTC clock, so one history can mix times from
// both.
int64_t UnixNow() {
    if (ServerTime::Instance().HasServerTime())
        return ServerTime::Instance().GetServerTimeUTC().ToUnixSeconds();
    Log::Error("ServerTime not initialized, using local UTC time");
    return Clock::UtcNow().ToUnixSeconds();
}

} // namespace

template <class Record>
const Record* SimplePropertiesStorageBase<Record>::GetProperty(std::string_view name, PropertyType type) const {
    // Each thread has its own probe, reused so that a read allocates nothing.
    thread_local Record probe;
    probe.name = name;
    probe.type = TagOf(type);
    // The lookup matches on name and type; data left over in the probe plays no part. The same
    // name can thus exist once as an Int and once as a String.
    return data.TryGetValue(probe);
}

// Ignores the type and scans the records one by one. If a name is stored under several types, the
// container's order decides which record is found.
template <class Record>
const Record* SimplePropertiesStorageBase<Record>::FirstNamed(std::string_view name) const {
    return FindFirst(data, [name](const Record& record) { return record.name == name; });
}

// Returns true if a record was created or its text changed. Writing "5" over "5" returns false and
// raises no event, while a new record counts as a change even when its text is empty.
template <class Record>
bool SimplePropertiesStorageBase<Record>::SetProperty(std::string_view name, std::string text, PropertyType type) {
    const Record* stored = GetProperty(name, type);
    if (stored && stored->data == text)
        return false;
    if (!stored) {
        Record record;
        record.name = name;
        record.type = TagOf(type);
        data.Add(record);
        // Looked up again to get the record inside the set; the local one is just a copy that ends
        // with this block.
        stored = data.TryGetValue(record);
    }
    stored->data = std::move(text);
    OnPropertyChanged.Invoke(*stored);
    return true;
}

template <class Record>
bool SimplePropertiesStorageBase<Record>::Exists(std::string_view name) const {
    return FirstNamed(name) != nullptr;
}

template <class Record>
std::vector<std::string>
SimplePropertiesStorageBase<Record>::GetPropertyKeysStartingWith(std::string_view prefix) const {
    std::vector<std::string> names;
    for (const Record& record : data) {
        if (record.name.starts_with(prefix))
            names.push_back(record.name);
    }
    return names;
}

template <class Record>
bool SimplePropertiesStorageBase<Record>::SetBool(std::string_view name, bool value) {
    return SetProperty(name, ToString(value), PropertyType::Bool);
}

template <class Record>
bool SimplePropertiesStorageBase<Record>::SetInt(std::string_view name, int value) {
    return SetProperty(name, ToString(value), PropertyType::Int);
}

template <class Record>
bool SimplePropertiesStorageBase<Record>::SetLong(std::string_view name, int64_t value) {
    return SetProperty(name, ToString(value), PropertyType::Long);
}

template <class Record>
bool SimplePropertiesStorageBase<Record>::SetFloat(std::string_view name, float value) {
    return SetProperty(name, ToString(value), PropertyType::Float);
}

template <class Record>
bool SimplePropertiesStorageBase<Record>::SetString(std::string_view name, std::string value) {
    return SetProperty(name, std::move(value), PropertyType::String);
}

// Unlike the number getters, this returns the default for unreadable text as well and does not
// throw.
template <class Record>
bool SimplePropertiesStorageBase<Record>::TryGetBool(std::string_view name, bool defaultValue) const {
    const Record* record = GetProperty(name, PropertyType::Bool);
    return record ? ParseBool(record->data).value_or(defaultValue) : defaultValue;
}

template <class Record>
int SimplePropertiesStorageBase<Record>::TryGetInt(std::string_view name, int defaultValue) const {
    return NumberOr(GetProperty(name, PropertyType::Int), &ParseInt, defaultValue);
}

template <class Record>
int64_t SimplePropertiesStorageBase<Record>::TryGetLong(std::string_view name, int64_t defaultValue) const {
    return NumberOr(GetProperty(name, PropertyType::Long), &ParseLong, defaultValue);
}

template <class Record>
float SimplePropertiesStorageBase<Record>::GetFloat(std::string_view name) const {
    return NumberOr(GetProperty(name, PropertyType::Float), &ParseFloat, 0.0f);
}

template <class Record>
std::string SimplePropertiesStorageBase<Record>::TryGetString(std::string_view name, std::string defaultValue) const {
    const Record* record = GetProperty(name, PropertyType::String);
    return record ? record->data : defaultValue;
}

// Blanks the records of this name under all types and keeps them in the set. Returns true if at
// least one text differed from its blank, so a second call in a row returns false.
template <class Record>
bool SimplePropertiesStorageBase<Record>::ResetProperty(std::string_view name) {
    bool changed = false;
    for (const Record& record : data) {
        if (record.name != name)
            continue;
        if (record.type == TagOf(PropertyType::Bool))
            Log::Info("Reset boolean");
        const std::string_view blank = BlankTextFor(record.type);
        // std::exchange writes the blank and returns the old text for the comparison. The |= keeps
        // an earlier true when a later record was already blank.
        changed |= std::exchange(record.data, blank) != blank;
    }
    return changed;
}

template <class Record>
void SimplePropertiesStorageBase<Record>::CheatRemoveProperty(std::string_view name) {
    // Removes one record at most. It is copied first, because the argument would otherwise refer
    // to the very element being removed.
    if (const Record* record = FirstNamed(name))
        data.Remove(Record(*record));
}

template <class Record>
void SimplePropertiesStorageBase<Record>::CheatClear(std::string_view prefix) {
    data.RemoveWhere([prefix](const Record& record) { return record.name.starts_with(prefix); });
}

// Removes the records whose text does not parse as their type and returns them to the caller.
// Number records taken out here are the ones that would make NumberOr throw. Strings and records
// with an unknown tag are kept.
template <class Record>
std::vector<Record> SimplePropertiesStorageBase<Record>::TakeMistyped() {
    using enum PropertyType;
    const auto reads = [](const Record& record) {
        if (record.type == TagOf(Bool))
            return ParseBool(record.data).has_value();
        if (record.type == TagOf(Int))
            return ParseInt(record.data).has_value();
        if (record.type == TagOf(Long))
            return ParseLong(record.data).has_value();
        if (record.type == TagOf(Float))
            return ParseFloat(record.data).has_value();
        return true;
    };
    // Collected as copies first, because removing from the set while looping over it could
    // invalidate the iteration.
    std::vector<Record> mistyped;
    for (const Record& record : data) {
        if (!reads(record))
            mistyped.push_back(record);
    }
    for (const Record& record : mistyped)
        data.Remove(record);
    return mistyped;
}

template <class Record>
std::vector<std::string>
SimplePropertiesStorageBase<Record>::RaiseNegativeCounts(const std::function<bool(const std::string&)>& isCount) {
    std::vector<std::string> raised;
    for (const Record& record : data) {
        const bool whole = record.type == TagOf(PropertyType::Int) || record.type == TagOf(PropertyType::Long);
        // ParseLong serves both types, as an Int always fits into 64 bits. Unreadable text counts
        // as 0 and is left alone, and isCount is asked just for negative values. A count of "-3"
        // becomes "0".
        if (whole && ParseLong(record.data).value_or(0) < 0 && isCount(record.name)) {
            record.data = "0";
            raised.push_back(record.name);
        }
    }
    return raised;
}

// The template bodies live in this source file, so these lines generate the code that other files
// link against. A further record type needs its own line here.
template class SimplePropertiesStorageBase<SerializedPropertyBase>;
template class SimplePropertiesStorageBase<TimestampedSerializedProperty>;

bool TimestampedPropertiesStorage::SetProperty(std::string_view name, std::string text, PropertyType type) {
    if (!SimplePropertiesStorageBase::SetProperty(name, std::move(text), type)) {
        Log::Error("Property not changed: {0} {1}", name, TagOf(type));
        return false;
    }
    // The base class has already raised OnPropertyChanged at this point, so a listener called
    // directly from it sees the history without this entry.
    GetProperty(name, type)->timestamps.push_back(UnixNow());
    return true;
}

bool TimestampedPropertiesStorage::SetIntWithCustomTimestamp(std::string_view name, int value, int64_t unixSeconds) {
    // Calls the base version, because the override would also append the current time.
    if (!SimplePropertiesStorageBase::SetProperty(name, ToString(value), PropertyType::Int))
        return false;
    GetProperty(name, PropertyType::Int)->timestamps.push_back(unixSeconds);
    return true;
}

// Skips records without timestamps, so callers may use front() and back() on the result.
const TimestampedSerializedProperty* TimestampedPropertiesStorage::FirstWithHistory(std::string_view name) const {
    return FindFirst(data, [name](const auto& record) { return record.name == name && !record.timestamps.empty(); });
}

// Returns the time appended last, which need not be the greatest. If 900 was recorded and then a
// custom 500, this gives 500 and GetPropertyFirstEpochTimestamp gives 900.
std::optional<int64_t> TimestampedPropertiesStorage::GetPropertyEpochTimestamp(std::string_view name) const {
    const auto* record = FirstWithHistory(name);
    return record ? std::optional(record->timestamps.back()) : std::nullopt;
}

std::optional<DateTime> TimestampedPropertiesStorage::GetPropertyTimestamp(std::string_view name) const {
    return ToDate(GetPropertyEpochTimestamp(name));
}

std::optional<int64_t> TimestampedPropertiesStorage::GetPropertyFirstEpochTimestamp(std::string_view name) const {
    const auto* record = FirstWithHistory(name);
    return record ? std::optional(record->timestamps.front()) : std::nullopt;
}

std::optional<DateTime> TimestampedPropertiesStorage::GetPropertyFirstTimestamp(std::string_view name) const {
    return ToDate(GetPropertyFirstEpochTimestamp(name));
}

// Joins the histories of all records with this name, one record after the other and without
// sorting. An Int with 10 and 30 and a String with 20 can give 10, 30, 20.
std::vector<int64_t> TimestampedPropertiesStorage::GetPropertyEpochTimestampHistory(std::string_view name) const {
    std::vector<int64_t> history;
    for (const auto& record : data) {
        if (record.name == name)
            AppendAll(history, record.timestamps);
    }
    return history;
}

std::vector<DateTime> TimestampedPropertiesStorage::GetPropertyTimestampHistory(std::string_view name) const {
    return Mapped(GetPropertyEpochTimestampHistory(name), &DateTime::FromUnixSeconds);
}

// Counts the entries in the history, so writes that changed nothing are not included.
int TimestampedPropertiesStorage::GetPropertyModificationCount(std::string_view name) const {
    const auto* record = FirstNamed(name);
    return record ? Engine::Count(record->timestamps) : 0;
}

// The comparison is strict: a change exactly at the cutoff is not older. A property without
// history gives false.
bool TimestampedPropertiesStorage::IsPropertyOlderThan(std::string_view name, DateTime cutoff) const {
    const std::optional<DateTime> changed = GetPropertyTimestamp(name);
    return changed && *changed < cutoff;
}

bool TimestampedPropertiesStorage::IsPropertyOlderThanEpoch(std::string_view name, int64_t cutoffUnixSeconds) const {
    const std::optional<int64_t> changed = GetPropertyEpochTimestamp(name);
    return changed && *changed < cutoffUnixSeconds;
}

std::vector<std::string> TimestampedPropertiesStorage::GetPropertiesOlderThan(DateTime cutoff) const {
    std::vector<std::string> names;
    for (const auto& record : data) {
        if (!record.timestamps.empty() && DateTime::FromUnixSeconds(record.timestamps.back()) < cutoff)
            names.push_back(record.name);
    }
    return names;
}

int TimestampedPropertiesStorage::ClearPropertiesOlderThan(DateTime cutoff) {
    // The names are gathered before the first removal, so the scan over the set is finished by
    // then.
    const std::vector<std::string> names = GetPropertiesOlderThan(cutoff);
    for (const std::string& name : names)
        CheatRemoveProperty(name);
    return Engine::Count(names);
}

std::string TimestampedPropertiesStorage::GetTimestampDebugSummary() const {
    if (Count() == 0)
        return "No timestamped properties";

    // Sorts a copy by name, which makes the text independent of the set's own order.
    std::vector<TimestampedSerializedProperty> records(data.begin(), data.end());
    SortBy(records, [](const auto& record) { return record.name; });
    std::string text = Format("Timestamped Properties ({0}):\n", Count());
    for (const auto& record : records) {
        const std::string modified =
            record.timestamps.empty()
                ? "No timestamp"
                : Format("{0:yyyy-MM-dd HH:mm:ss} UTC", DateTime::FromUnixSeconds(record.timestamps.back()));
        text += Format("  • {0} = {1} (Modified: {2})\n", record.name, record.data, modified);
    }
    return text;
}

} // namespace Tarv
