#pragma once

// Reads and writes anything with a field table. Include it from source files only.

#include "engine/base/curves.h"
#include "engine/base/date_time.h"
#include "engine/base/enums.h"
#include "engine/base/event.h"
#include "engine/base/format.h"
#include "engine/base/ordered.h"
#include "engine/data/assets.h"
#include "engine/data/fields.h"
#include "engine/data/json.h"

#include <charconv>
#include <map>
#include <typeindex>

namespace Engine {

enum class JsonForm {
    Fields,  ///< Enums as numbers. Unknown members are skipped; absent and null ones keep their defaults.
    Mapped,  ///< The same, but member names match in either case and null empties a text or a list.
    Tagged,  ///< Enums by name; an object that is held twice is written once, with "$id" and "$ref".
    Content, ///< Enums by name; an unknown or mistyped member is an error.
};

template <class T>
void AppendValue(const T& value, JsonWriter& writer, std::string& text);

class FieldList {
public:
    /// The lists live only while a value is read or written, a few at a time on each thread: their storage is taken
    /// from those that went before, so that a value's fields ask nothing of the heap.
    FieldList() : fields(TakeStorage()) {}
    FieldList(FieldList&& other) noexcept : fields(std::move(other.fields)) { other.fields.clear(); }
    FieldList(const FieldList&) = delete;
    FieldList& operator=(const FieldList&) = delete;
    FieldList& operator=(FieldList&&) = delete;
    ~FieldList() { GiveBackStorage(std::move(fields)); }

    /// `names` has the members' names, separated by commas.
    template <class... Members>
    void Add(std::string_view names, Members&... members) {
        const Field added[] = {
            {{}, std::addressof(members), &ReadMember<Members>, &WriteMember<Members>, &AppendMember<Members>}...};
        Append(names, added);
    }

    template <class T>
    static FieldList Of(T& value) {
        FieldList list;
        value.VisitFields(list);
        return list;
    }

    std::vector<Field> fields;

private:
    template <class T>
    static void ReadMember(void* address, const Json& json, JsonReader& reader) {
        Codec<T>::Read(*static_cast<T*>(address), json, reader);
    }
    template <class T>
    static Json WriteMember(const void* address, JsonWriter& writer) {
        return Codec<T>::Write(*static_cast<const T*>(address), writer);
    }
    template <class T>
    static void AppendMember(const void* address, JsonWriter& writer, std::string& text) {
        AppendValue(*static_cast<const T*>(address), writer, text);
    }
    void Append(std::string_view names, std::span<const Field> added);
    static std::vector<Field> TakeStorage();
    static void GiveBackStorage(std::vector<Field> storage) noexcept;
};

/// One class that a `shared_ptr<Base>` may hold. The pointers are to the `Base` part.
struct Kind {
    std::type_index base;
    std::type_index type;
    std::string_view tag;
    std::shared_ptr<void> (*read)(const Json& json, JsonReader& reader);
    Json (*write)(const void* base, JsonWriter& writer);
    void (*append)(const void* base, JsonWriter& writer, std::string& text);

    static void Register(Kind kind);
};

/// A call that content wired to an event. It is given the event's first argument, if that is a plain value.
struct WiredCall {
    Owner target;
    std::function<void(const Json& eventArgument)> call;
};

class JsonReader {
public:
    explicit JsonReader(JsonForm form) : form(form) {}
    virtual ~JsonReader() = default;

    void ReadFields(const FieldList& list, const Json& json);
    /// Runs `read`, and adds `step` to the place that an error from it names.
    static void At(std::string_view step, const std::function<void()>& read);
    void ForEachElement(const Json& json, const std::function<void(const Json&)>& read);
    /// Takes an object, or a list of {"Key", "Value"}.
    void ForEachEntry(const Json& json, const std::function<void(const Json& key, const Json& value)>& read);
    int64_t ReadInteger(const Json& json, int64_t lowest, int64_t highest) const;
    double ReadReal(const Json& json) const;
    std::string ReadText(const Json& json) const;
    int64_t ReadEnum(const Json& json, std::string_view declaration) const;
    std::shared_ptr<void> ReadShared(const Json& json, const Kind& declared);
    Object* ReadAsset(const Json& json, const Assets::Source& source);
    /// The scene object or component at a path, of the type that `accepts` takes.
    virtual Object* ReadSceneReference(const Json& json, const std::type_info& type, bool (*accepts)(Object&));
    virtual WiredCall ReadCall(const Json& json);

    const JsonForm form;
    /// While objects are being copied, a reference is an index into this.
    const std::vector<Ref<Object>>* heldObjects = nullptr;

private:
    std::map<std::string, std::pair<std::type_index, std::shared_ptr<void>>> sharedById;
};

class JsonWriter {
public:
    explicit JsonWriter(JsonForm form) : form(form) {}

    Json WriteFields(const FieldList& list);
    Json WriteEnum(int64_t value, std::string_view declaration) const;
    Json WriteShared(const std::shared_ptr<const void>& object, const Kind& declared, const std::type_info& actual);
    // The same, appended to a text as `Json::Dump` writes them on one line, with no JSON made in between.
    void AppendFields(const FieldList& list, std::string& text);
    void AppendEnum(int64_t value, std::string_view declaration, std::string& text) const;
    void AppendShared(const std::shared_ptr<const void>& object, const Kind& declared, const std::type_info& actual,
                      std::string& text);
    /// An asset is written as its name. Anything else is null, unless objects are being copied.
    Json WriteReference(const Object* object);

    const JsonForm form;
    std::vector<Ref<Object>>* heldObjects = nullptr;

private:
    std::map<const void*, int> idsByObject;
    int depth = 0;
};

template <class T>
void ReadValue(T& value, const Json& json, JsonReader& reader) {
    Codec<T>::Read(value, json, reader);
}

template <class T>
Json WriteValue(const T& value, JsonWriter& writer) {
    return Codec<T>::Write(value, writer);
}

/// Appends what `WriteValue` gives, as `Json::Dump` writes it. A codec with an `Append` of its own writes the text
/// straight; any other is written as JSON, and that dumped.
template <class T>
void AppendValue(const T& value, JsonWriter& writer, std::string& text) {
    if constexpr (requires { Codec<T>::Append(value, writer, text); })
        Codec<T>::Append(value, writer, text);
    else
        Codec<T>::Write(value, writer).DumpTo(text);
}

/// Plain values, and classes with `FIELDS`. Such a class may have the hooks `AfterRead()` and `BeforeWrite()`.
template <class T>
struct Codec {
    static void Read(T& value, const Json& json, JsonReader& reader) {
        if constexpr (std::is_same_v<T, bool>) {
            value = json.AsBool();
        } else if constexpr (std::is_integral_v<T>) {
            constexpr auto Highest = std::min<uint64_t>(std::numeric_limits<T>::max(), INT64_MAX);
            value = static_cast<T>(reader.ReadInteger(json, std::numeric_limits<T>::min(), Highest));
        } else if constexpr (std::is_floating_point_v<T>) {
            value = static_cast<T>(reader.ReadReal(json));
        } else if constexpr (std::is_enum_v<T>) {
            static_assert(NamedEnum<T>, "Declare an enum that is a field with ENUM or NESTED_ENUM.");
            value = static_cast<T>(reader.ReadEnum(json, EnumDeclaration(value)));
        } else {
            reader.ReadFields(FieldList::Of(value), json);
            if constexpr (requires { value.AfterRead(); })
                value.AfterRead();
        }
    }

    static Json Write(const T& value, JsonWriter& writer) {
        if constexpr (std::is_arithmetic_v<T>) {
            return Json(value);
        } else if constexpr (std::is_enum_v<T>) {
            return writer.WriteEnum(static_cast<int64_t>(value), EnumDeclaration(value));
        } else {
            T& changeable = const_cast<T&>(value); // One table serves both directions.
            if constexpr (requires { changeable.BeforeWrite(); })
                changeable.BeforeWrite();
            return writer.WriteFields(FieldList::Of(changeable));
        }
    }

    static void Append(const T& value, JsonWriter& writer, std::string& text) {
        if constexpr (std::is_same_v<T, bool>) {
            text += value ? "true" : "false";
        } else if constexpr (std::is_integral_v<T>) {
            char digits[24];
            const auto written = std::to_chars(std::begin(digits), std::end(digits), static_cast<int64_t>(value));
            text.append(digits, written.ptr);
        } else if constexpr (std::is_floating_point_v<T>) {
            Json(value).DumpTo(text); // The shortest form that reads back, which is the JSON value's to give.
        } else if constexpr (std::is_enum_v<T>) {
            writer.AppendEnum(static_cast<int64_t>(value), EnumDeclaration(value), text);
        } else {
            T& changeable = const_cast<T&>(value);
            if constexpr (requires { changeable.BeforeWrite(); })
                changeable.BeforeWrite();
            writer.AppendFields(FieldList::Of(changeable), text);
        }
    }
};

#define DECLARE_CODEC(Type)                                                                                            \
    template <>                                                                                                        \
    struct Engine::Codec<Type> {                                                                                       \
        static void Read(Type& value, const ::Engine::Json& json, ::Engine::JsonReader& reader);                       \
        static ::Engine::Json Write(const Type& value, ::Engine::JsonWriter& writer);                                  \
    }

template <class List, class Element = typename List::value_type>
struct ListCodec {
    static void Read(List& list, const Json& json, JsonReader& reader) {
        list.clear();
        reader.ForEachElement(json, [&](const Json& elementJson) {
            Element element{};
            ReadValue(element, elementJson, reader);
            if constexpr (requires { list.push_back(std::move(element)); })
                list.push_back(std::move(element));
            else
                list.insert(std::move(element));
        });
    }

    static Json Write(const List& list, JsonWriter& writer) {
        Json::Array elements;
        if constexpr (requires { list.size(); })
            elements.reserve(list.size());
        for (const Element& element : list)
            elements.push_back(WriteValue(element, writer));
        return elements;
    }

    static void Append(const List& list, JsonWriter& writer, std::string& text) {
        text += '[';
        bool first = true;
        for (const Element& element : list) {
            if (!std::exchange(first, false))
                text += ',';
            AppendValue(element, writer, text);
        }
        text += ']';
    }
};

template <class Map, class Key, class Value>
struct MapCodec {
    static void Read(Map& map, const Json& json, JsonReader& reader) {
        map.clear();
        reader.ForEachEntry(json, [&](const Json& keyJson, const Json& valueJson) {
            Key key{};
            if constexpr (std::is_integral_v<Key>)
                ReadValue(key, keyJson.IsString() ? Json::Parse(keyJson.AsString()) : keyJson, reader);
            else
                ReadValue(key, keyJson, reader);
            ReadValue(map[key], valueJson, reader);
        });
    }

    static Json Write(const Map& map, JsonWriter& writer) {
        Json json = Json::Object();
        for (const auto& [key, value] : map)
            json.AsObject().emplace_back(ToString(key), WriteValue(value, writer));
        return json;
    }

    static void Append(const Map& map, JsonWriter& writer, std::string& text) {
        text += '{';
        bool first = true;
        for (const auto& [key, value] : map) {
            if (!std::exchange(first, false))
                text += ',';
            Json::AppendWritten(text, ToString(key));
            text += ':';
            AppendValue(value, writer, text);
        }
        text += '}';
    }
};

template <class T>
struct Codec<std::vector<T>> : ListCodec<std::vector<T>, T> {};
template <class T>
struct Codec<OrderedSet<T>> : ListCodec<OrderedSet<T>, T> {};
template <class Key, class Value>
struct Codec<OrderedMap<Key, Value>> : MapCodec<OrderedMap<Key, Value>, Key, Value> {};
template <class Key, class Value>
struct Codec<std::map<Key, Value>> : MapCodec<std::map<Key, Value>, Key, Value> {};

template <class T, size_t Size>
struct Codec<std::array<T, Size>> : ListCodec<std::array<T, Size>> {
    static void Read(std::array<T, Size>& array, const Json& json, JsonReader& reader) {
        if (json.AsArray().size() != Size)
            throw JsonError("expected a list of " + std::to_string(Size));
        size_t index = 0;
        reader.ForEachElement(json, [&](const Json& element) { ReadValue(array[index++], element, reader); });
    }
};

template <class T>
struct Codec<std::optional<T>> {
    static void Read(std::optional<T>& value, const Json& json, JsonReader& reader) {
        value.reset();
        if (!json.IsNull())
            ReadValue(value.emplace(), json, reader);
    }
    static Json Write(const std::optional<T>& value, JsonWriter& writer) {
        return value ? WriteValue(*value, writer) : Json();
    }
    static void Append(const std::optional<T>& value, JsonWriter& writer, std::string& text) {
        if (value)
            AppendValue(*value, writer, text);
        else
            text += "null";
    }
};

template <class Base, class T>
Kind KindOf(std::string_view tag) {
    Kind kind{typeid(Base), typeid(T), tag, nullptr, nullptr, nullptr};
    if constexpr (!std::is_abstract_v<T>) {
        kind.read = [](const Json& json, JsonReader& reader) -> std::shared_ptr<void> {
            const auto object = std::make_shared<T>();
            ReadValue(*object, json, reader);
            return std::shared_ptr<Base>(object);
        };
        kind.write = [](const void* base, JsonWriter& writer) {
            return WriteValue(static_cast<const T&>(*static_cast<const Base*>(base)), writer);
        };
        kind.append = [](const void* base, JsonWriter& writer, std::string& text) {
            AppendValue(static_cast<const T&>(*static_cast<const Base*>(base)), writer, text);
        };
    }
    return kind;
}

template <class T>
struct Codec<std::shared_ptr<T>> {
    static void Read(std::shared_ptr<T>& value, const Json& json, JsonReader& reader) {
        value = std::static_pointer_cast<T>(reader.ReadShared(json, KindOf<T, T>({})));
    }
    static Json Write(const std::shared_ptr<T>& value, JsonWriter& writer) {
        const T* object = value.get();
        return object ? writer.WriteShared(value, KindOf<T, T>({}), typeid(*object)) : Json();
    }
    static void Append(const std::shared_ptr<T>& value, JsonWriter& writer, std::string& text) {
        if (const T* object = value.get())
            writer.AppendShared(value, KindOf<T, T>({}), typeid(*object), text);
        else
            text += "null";
    }
};

/// Lets "$type" choose `Type` for a `shared_ptr<Base>`. No other class can be chosen. Content may shorten a tag
/// "A.B.Name" to "Name".
#define REGISTER_KIND(Base, Type, tag) AT_STARTUP(::Engine::Kind::Register(::Engine::KindOf<Base, Type>(tag)))

template <class T>
struct Codec<Ref<T>> {
    static_assert(sizeof(T) > 0, "Where a class is registered, include the header of everything its fields refer to.");

    static void Read(Ref<T>& value, const Json& json, JsonReader& reader) {
        Object* object = nullptr;
        if constexpr (std::is_base_of_v<Asset, T>)
            object = reader.ReadAsset(json, Assets::SourceOf<T>());
        else
            object =
                reader.ReadSceneReference(json, typeid(T), [](Object& it) { return dynamic_cast<T*>(&it) != nullptr; });
        value = dynamic_cast<T*>(object);
        if (object && !value)
            throw JsonError("refers to something of another type");
    }
    static Json Write(const Ref<T>& value, JsonWriter& writer) {
        return writer.WriteReference(dynamic_cast<const Object*>(value.Get()));
    }
};

template <class... Arguments>
struct Codec<Event<Arguments...>> {
    static void Read(Event<Arguments...>& event, const Json& json, JsonReader& reader) {
        reader.ForEachElement(json, [&](const Json& wiring) {
            const WiredCall wired = reader.ReadCall(wiring);
            event.AddFromContent(
                wired.target, [call = wired.call](const Arguments&... arguments) { call(FirstOf(arguments...)); },
                std::make_shared<const Json>(wiring));
        });
    }
    static Json Write(const Event<Arguments...>& event, JsonWriter&) {
        Json json = Json::Array();
        for (const auto& wiring : event.Wiring())
            json.Push(*wiring);
        return json;
    }

private:
    static Json FirstOf() { return {}; }
    template <class First, class... Rest>
    static Json FirstOf([[maybe_unused]] const First& first, const Rest&...) {
        if constexpr (std::is_enum_v<First>)
            return static_cast<int64_t>(first);
        else if constexpr (std::is_arithmetic_v<First> || std::is_convertible_v<First, std::string_view>)
            return Json(first);
        else
            return {};
    }
};

/// Reads `json` over what `value` holds. A fault throws `JsonError`, which names the place.
template <class T>
void ReadInto(T& value, const Json& json, JsonForm form = JsonForm::Fields) {
    JsonReader reader(form);
    ReadValue(value, json, reader);
}

template <class T>
T FromJson(const Json& json, JsonForm form = JsonForm::Fields) {
    T value{};
    ReadInto(value, json, form);
    return value;
}

template <class T>
T FromJsonText(std::string_view text, JsonForm form = JsonForm::Fields) {
    return FromJson<T>(Json::Parse(text), form);
}

template <class T>
Json ToJson(const T& value, JsonForm form = JsonForm::Fields) {
    JsonWriter writer(form);
    return WriteValue(value, writer);
}

/// On one line the text is written straight from the value, the same as `ToJson(value, form).Dump()`.
template <class T>
std::string ToJsonText(const T& value, JsonForm form = JsonForm::Fields, int indent = 0) {
    if (indent > 0)
        return ToJson(value, form).Dump(indent);
    JsonWriter writer(form);
    std::string text;
    AppendValue(value, writer, text);
    return text;
}

/// Gives the content file's JSON to `read`, and adds the file's name to any fault.
void ReadContentFile(std::string_view path, const std::function<void(const Json&)>& read);

template <class T>
T FromContentFile(std::string_view path) {
    T value{};
    ReadContentFile(path, [&](const Json& json) { ReadInto(value, json, JsonForm::Content); });
    return value;
}

/// A class of asset that is a file of fields.
struct AssetType {
    std::string_view name;
    std::type_index type;
    std::string_view folder;
    std::unique_ptr<Asset> (*create)();
    void (*read)(Asset& asset, const Json& json, JsonReader& reader);

    static void Register(AssetType type);
    /// Null if none is registered under that name.
    static const AssetType* Named(std::string_view name);

    template <class T>
    static AssetType Of(std::string_view name) {
        return {name, typeid(T), T::AssetFolder, []() -> std::unique_ptr<Asset> { return std::make_unique<T>(); },
                [](Asset& asset, const Json& json, JsonReader& reader) {
                    ReadValue(static_cast<T&>(asset), json, reader);
                }};
    }
};

#define REGISTER_ASSET(Type) AT_STARTUP(::Engine::AssetType::Register(::Engine::AssetType::Of<Type>(#Type)))

/// "Tarv::Wallet"
std::string ReadableName(const std::type_info& type);

} // namespace Engine

template <>
struct Engine::Codec<std::string> {
    static void Read(std::string& value, const ::Engine::Json& json, ::Engine::JsonReader& reader);
    static ::Engine::Json Write(const std::string& value, ::Engine::JsonWriter& writer);
    static void Append(const std::string& value, ::Engine::JsonWriter&, std::string& text) {
        ::Engine::Json::AppendWritten(text, value);
    }
};
DECLARE_CODEC(Engine::Json);
/// `[x, y]` or `{"x", "y"}`. One number fills every component; a `Vector3` given two keeps its z.
DECLARE_CODEC(Engine::Vector2);
DECLARE_CODEC(Engine::Vector3);
DECLARE_CODEC(Engine::Vector4);
DECLARE_CODEC(Engine::Vector2Int);
/// Euler angles in degrees; one number turns about z.
DECLARE_CODEC(Engine::Quaternion);
/// "#rrggbb", "#rrggbbaa", `[r, g, b, a]` or `{"r", "g", "b", "a"}`.
DECLARE_CODEC(Engine::Color);
DECLARE_CODEC(Engine::Rect);
/// ISO 8601.
DECLARE_CODEC(Engine::DateTime);
/// Seconds, or "d.hh:mm:ss".
DECLARE_CODEC(Engine::TimeSpan);
/// A list of `[time, value]`, joined by straight lines, or of `[time, value, inTangent, outTangent]`; or one number.
DECLARE_CODEC(Engine::KeyCurve);
/// A list of `[time, colour]`, or of colours spread evenly; or one colour.
DECLARE_CODEC(Engine::Gradient);
