#include "engine/data/serialise.h"

#include "engine/base/guard.h"
#include "engine/base/text_utility.h"
#include "engine/data/content.h"

#include <algorithm>
#include <cxxabi.h>
#include <unordered_map>

namespace Engine {
namespace {

/// An error that gathers its place on the way out: "levels[3].width: expected integer, found string".
class PlacedError : public JsonError {
public:
    PlacedError(std::string place, std::string problem)
        : JsonError(place + ": " + problem), place(std::move(place)), problem(std::move(problem)) {}

    std::string place;
    std::string problem;
};

[[noreturn]] void RethrowAt(std::string_view step) {
    try {
        throw;
    } catch (const PlacedError& error) {
        throw PlacedError(std::string(step) + (error.place.starts_with('[') ? "" : ".") + error.place, error.problem);
    } catch (const std::runtime_error& error) {
        throw PlacedError(std::string(step), error.what());
    }
}

std::vector<Kind>& Kinds() {
    static std::vector<Kind> kinds;
    return kinds;
}

const Kind& KindTagged(std::string_view tag, const Kind& declared, JsonForm form) {
    for (const Kind& kind : Kinds()) {
        const std::string_view shortTag = kind.tag.substr(kind.tag.rfind('.') + 1);
        if (kind.base == declared.base && (kind.tag == tag || (form == JsonForm::Content && shortTag == tag)))
            return kind;
    }
    throw JsonError(Format("\"{0}\" is not a type that can stand here", tag));
}

const Field* FindField(const FieldList& list, std::string_view name, JsonForm form) {
    auto field = std::ranges::find(list.fields, name, &Field::name);
    if (field == list.fields.end() && form == JsonForm::Mapped)
        field = std::ranges::find_if(list.fields, [&](const Field& each) { return EqualsIgnoreCase(each.name, name); });
    return field == list.fields.end() ? nullptr : &*field;
}

std::string FieldNames(const FieldList& list) {
    std::vector<std::string_view> names;
    for (const Field& field : list.fields)
        names.push_back(field.name);
    return Join(", ", names);
}

Object* HeldObject(const JsonReader& reader, const Json& json) {
    return json.IsNull() ? nullptr : reader.heldObjects->at(json.AsInt()).Get();
}

} // namespace

namespace {

/// Where each name stands in a list of names. The same few lists are read and written over and over, so each is split
/// once a thread; a list is known by where its text lies, and is split again if another text comes to lie there.
const std::vector<std::pair<size_t, size_t>>& NamePlaces(std::string_view names) {
    struct Split {
        std::string text;
        std::vector<std::pair<size_t, size_t>> places;
    };
    thread_local std::unordered_map<const char*, Split> splits;
    if (const auto found = splits.find(names.data()); found != splits.end() && found->second.text == names)
        return found->second.places;
    // The lists are the types' own, a few hundred: texts made while running must not pile up.
    if (splits.size() >= 4096)
        splits.clear();
    Split& split = splits[names.data()];
    split = {std::string(names), {}};
    for (size_t start = names.find_first_not_of(", "); start < names.size();
         start = names.find_first_not_of(", ", start)) {
        size_t length = std::min(names.find_first_of(", ", start), names.size()) - start;
        // A class template names its base's members through `this`.
        if (names.substr(start, length).starts_with("this->")) {
            start += 6;
            length -= 6;
        }
        split.places.emplace_back(start, length);
        start += length;
    }
    return split.places;
}

} // namespace

namespace {

/// The storage of the lists that are done with, on this thread. A value nests its lists as deep as its fields go, so
/// the few kept are the most that were alive at once, and each as long as the longest list it held.
struct SpareFieldStorage {
    /// More than any record nests; a list beyond them, or a long one, gives its storage back to the heap. At most some
    /// 200 kB a thread; in play a few kB, as few lists are long and few nest deep.
    static constexpr size_t MostKept = 32;
    static constexpr size_t LongestKept = 128;
    std::vector<std::vector<Field>> kept;
};

SpareFieldStorage& SpareFields() {
    thread_local SpareFieldStorage spare;
    return spare;
}

} // namespace

std::vector<Field> FieldList::TakeStorage() {
    std::vector<std::vector<Field>>& kept = SpareFields().kept;
    if (kept.empty())
        return {};
    std::vector<Field> storage = std::move(kept.back());
    kept.pop_back();
    return storage;
}

void FieldList::GiveBackStorage(std::vector<Field> storage) noexcept {
    if (storage.capacity() == 0 || storage.capacity() > SpareFieldStorage::LongestKept)
        return;
    std::vector<std::vector<Field>>& kept = SpareFields().kept;
    if (kept.size() >= SpareFieldStorage::MostKept)
        return;
    storage.clear();
    try {
        if (kept.capacity() == 0)
            kept.reserve(SpareFieldStorage::MostKept);
        kept.push_back(std::move(storage));
    } catch (const std::bad_alloc&) {
        // Given back to the heap instead.
    }
}

void FieldList::Append(std::string_view names, std::span<const Field> added) {
    const std::vector<std::pair<size_t, size_t>>& places = NamePlaces(names);
    // A type's table adds its base's fields and then its own: the storage grows as a vector does, not by each step.
    if (const size_t needed = fields.size() + added.size(); needed > fields.capacity())
        fields.reserve(std::max({needed, 2 * fields.capacity(), size_t{16}}));
    for (size_t index = 0; index < added.size(); ++index) {
        Field field = added[index];
        field.name = index < places.size() ? names.substr(places[index].first, places[index].second) : "";
        fields.push_back(field);
    }
}

void Kind::Register(Kind kind) {
    Kinds().push_back(kind);
}

void JsonReader::At(std::string_view step, const std::function<void()>& read) {
    try {
        read();
    } catch (...) {
        RethrowAt(step);
    }
}

void JsonReader::ReadFields(const FieldList& list, const Json& json) {
    if (json.IsNull() && form != JsonForm::Content)
        return;
    for (const auto& [name, value] : json.AsObject()) {
        const Field* field = FindField(list, name, form);
        if (!field && form == JsonForm::Content && !name.starts_with('$'))
            throw PlacedError(name, "no such field; there are: " + FieldNames(list));
        if (!field || (value.IsNull() && form == JsonForm::Fields))
            continue;
        try {
            field->read(field->address, value, *this);
        } catch (...) {
            RethrowAt(name);
        }
    }
}

void JsonReader::ForEachElement(const Json& json, const std::function<void(const Json&)>& read) {
    if (json.IsNull() && form != JsonForm::Content)
        return;
    const Json::Array& elements = json.AsArray();
    for (size_t index = 0; index < elements.size(); ++index) {
        try {
            read(elements[index]);
        } catch (...) {
            RethrowAt(Format("[{0}]", index));
        }
    }
}

void JsonReader::ForEachEntry(const Json& json, const std::function<void(const Json&, const Json&)>& read) {
    if (!json.IsObject())
        return ForEachElement(json, [&](const Json& entry) { read(entry["Key"], entry["Value"]); });
    for (const auto& [key, value] : json.AsObject())
        At(key, [&] { read(key, value); });
}

int64_t JsonReader::ReadInteger(const Json& json, int64_t lowest, int64_t highest) const {
    const int64_t number = json.AsInt();
    if (number < lowest || number > highest)
        throw JsonError(Format("{0} is out of range", number));
    return number;
}

double JsonReader::ReadReal(const Json& json) const {
    // A number that is not finite was written as null.
    return json.IsNull() && form != JsonForm::Content ? 0 : json.AsDouble();
}

std::string JsonReader::ReadText(const Json& json) const {
    return json.IsNull() && form != JsonForm::Content ? std::string() : json.AsString();
}

int64_t JsonReader::ReadEnum(const Json& json, std::string_view declaration) const {
    if (!json.IsString())
        return ReadInteger(json, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (const auto value = EnumFromText(declaration, json.AsString(), form == JsonForm::Mapped))
        return *value;
    throw JsonError(Format("\"{0}\" is none of: {1}", json.AsString(), declaration));
}

std::shared_ptr<void> JsonReader::ReadShared(const Json& json, const Kind& declared) {
    if (json.IsNull())
        return nullptr;
    if (const Json* id = json.Find("$ref")) {
        // An id counts only once its object is whole, so no file can make a cycle.
        const auto earlier = sharedById.find(id->Dump());
        if (earlier == sharedById.end() || earlier->second.first != declared.base)
            throw JsonError(Format("\"$ref\" {0} names no earlier object of this type", id->Dump()));
        return earlier->second.second;
    }
    const Json* tag = json.Find("$type");
    const Kind& kind = tag ? KindTagged(tag->AsString(), declared, form) : declared;
    if (!kind.read)
        throw JsonError("\"$type\" is missing");
    std::shared_ptr<void> object = kind.read(json, *this);
    if (const Json* id = json.Find("$id"))
        sharedById.insert_or_assign(id->Dump(), std::pair(declared.base, object));
    return object;
}

Object* JsonReader::ReadAsset(const Json& json, const Assets::Source& source) {
    if (json.IsNull() || (json.IsString() && json.AsString().empty()))
        return nullptr;
    if (heldObjects)
        return HeldObject(*this, json);
    if (json.IsObject() && form == JsonForm::Content)
        return Assets::FromDescription(source, json);
    Asset* asset = Assets::Find(source, json.AsString());
    if (!asset)
        Assets::ThrowMissing(source, json.AsString());
    return asset;
}

Object* JsonReader::ReadSceneReference(const Json& json, const std::type_info&, bool (*)(Object&)) {
    if (json.IsNull() || heldObjects)
        return HeldObject(*this, json);
    throw JsonError("only a scene or a template can refer to a scene object");
}

WiredCall JsonReader::ReadCall(const Json&) {
    throw JsonError("only a scene or a template can wire a call");
}

Json JsonWriter::WriteFields(const FieldList& list) {
    const Finally leave([this] { --depth; });
    if (++depth > Json::MaxDepth)
        throw JsonError("nested too deeply");
    Json::Object members;
    members.reserve(list.fields.size() + 2); // and the marks of a shared object, which go in front
    for (const Field& field : list.fields)
        members.emplace_back(field.name, field.write(field.address, *this));
    return members;
}

Json JsonWriter::WriteEnum(int64_t value, std::string_view declaration) const {
    const bool byName = form == JsonForm::Tagged || form == JsonForm::Content;
    return byName ? Json(EnumText(declaration, value)) : Json(value);
}

Json JsonWriter::WriteShared(const std::shared_ptr<const void>& object, const Kind& declared,
                             const std::type_info& actual) {
    Json::Object marks;
    // The argument is a second holder; a third means that the object may be met again.
    if (form == JsonForm::Tagged && object.use_count() > 2) {
        const auto [entry, isNew] = idsByObject.try_emplace(object.get(), static_cast<int>(idsByObject.size()));
        if (!isNew)
            return Json::Object{{"$ref", std::to_string(entry->second)}};
        marks.emplace_back("$id", std::to_string(entry->second));
    }

    const Kind* kind = &declared;
    if (declared.type != actual) {
        const auto derived = std::ranges::find_if(
            Kinds(), [&](const Kind& each) { return each.base == declared.base && each.type == actual; });
        if (derived == Kinds().end())
            throw JsonError(ReadableName(actual) + " is not a registered kind");
        kind = &*derived;
        marks.emplace_back("$type", kind->tag);
    }
    Json json = kind->write(object.get(), *this);
    if (json.IsObject())
        json.AsObject().insert(json.AsObject().begin(), marks.begin(), marks.end());
    return json;
}

void JsonWriter::AppendFields(const FieldList& list, std::string& text) {
    const Finally leave([this] { --depth; });
    if (++depth > Json::MaxDepth)
        throw JsonError("nested too deeply");
    text += '{';
    for (const Field& field : list.fields) {
        if (&field != &list.fields.front())
            text += ',';
        Json::AppendWritten(text, field.name);
        text += ':';
        field.append(field.address, *this, text);
    }
    text += '}';
}

void JsonWriter::AppendEnum(int64_t value, std::string_view declaration, std::string& text) const {
    if (form == JsonForm::Tagged || form == JsonForm::Content) {
        // A member's own name, the most written, goes in without a text made for it.
        const std::vector<EnumMember>& members = EnumMembers(declaration);
        if (const auto exact = std::ranges::find(members, value, &EnumMember::value); exact != members.end())
            Json::AppendWritten(text, exact->name);
        else
            Json::AppendWritten(text, EnumText(declaration, value));
    } else {
        char digits[24];
        const auto written = std::to_chars(std::begin(digits), std::end(digits), value);
        text.append(digits, written.ptr);
    }
}

// The marks go in front of the object's own members, as `WriteShared` puts them. They are put together once the
// object is written, in a text kept for the purpose: an object written inside this one has put its own in by then.
void JsonWriter::AppendShared(const std::shared_ptr<const void>& object, const Kind& declared,
                              const std::type_info& actual, std::string& text) {
    int id = -1;
    if (form == JsonForm::Tagged && object.use_count() > 2) {
        const auto [entry, isNew] = idsByObject.try_emplace(object.get(), static_cast<int>(idsByObject.size()));
        if (!isNew) {
            text += R"({"$ref":)";
            Json::AppendWritten(text, std::to_string(entry->second));
            text += '}';
            return;
        }
        id = entry->second;
    }

    const Kind* kind = &declared;
    if (declared.type != actual) {
        const auto derived = std::ranges::find_if(
            Kinds(), [&](const Kind& each) { return each.base == declared.base && each.type == actual; });
        if (derived == Kinds().end())
            throw JsonError(ReadableName(actual) + " is not a registered kind");
        kind = &*derived;
    }
    const size_t start = text.size();
    kind->append(object.get(), *this, text);
    if ((id < 0 && kind == &declared) || text.size() < start + 2 || text[start] != '{')
        return;
    thread_local std::string marks;
    marks.clear();
    if (id >= 0) {
        marks += R"("$id":)";
        Json::AppendWritten(marks, std::to_string(id));
    }
    if (kind != &declared) {
        marks += id >= 0 ? R"(,"$type":)" : R"("$type":)";
        Json::AppendWritten(marks, kind->tag);
    }
    if (text[start + 1] != '}')
        marks += ',';
    text.insert(start + 1, marks);
}

Json JsonWriter::WriteReference(const Object* object) {
    if (object && heldObjects) {
        heldObjects->emplace_back(const_cast<Object*>(object));
        return heldObjects->size() - 1;
    }
    const auto* asset = dynamic_cast<const Asset*>(object);
    return asset ? Json(asset->name) : Json();
}

void ReadContentFile(std::string_view path, const std::function<void(const Json&)>& read) {
    const Json json = Content::ReadJson(path);
    try {
        read(json);
    } catch (const JsonError& error) {
        throw ContentError(Format("{0}: {1}", path, error.what()));
    }
}

std::string ReadableName(const std::type_info& type) {
    const std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr),
                                                      std::free);
    return name ? name.get() : type.name();
}

} // namespace Engine
