/*
 * Converts value types to and from JSON, with one `Codec` for each. Reading takes several shapes,
 * such as a list, an object or a single number, while writing settles on one that `Read` takes
 * back. The types made of plain numbers share `ReadComponents`; curves and gradients read their
 * keys one by one and fill in the tangents or times that were left out. A text that does not parse
 * or a wrong count of numbers throws `JsonError`.
 */
#include "engine/data/serialise.h"

namespace Engine {
namespace {

/// Reads a list, an object keyed by `names`, or one number for all. Components that are not given stay.
template <class Number>
void ReadComponents(std::initializer_list<Number*> components, std::string_view names, size_t fewest, const Json& json,
                    JsonReader& reader) {
    if (json.IsObject()) {
        FieldList list;
        for (Number* component : components) {
            list.Add(names, *component);
            // Cuts off the name just added and its comma, so "x,y,z" becomes "y,z" for the next
            // component. The last name has no comma after it, hence the `min`.
            names.remove_prefix(std::min(list.fields.back().name.size() + 1, names.size()));
        }
        return reader.ReadFields(list, json);
    }
    // A single number counts as a full set and goes to each component: 5 makes a `Vector2` of 5,
    // 5. The count is checked before any component is written.
    const size_t count = json.IsNumber() ? components.size() : json.AsArray().size();
    if (count < fewest || count > components.size())
        throw JsonError(Format("expected the numbers {0}", names));
    for (size_t index = 0; index < count; ++index)
        ReadValue(*components.begin()[index], json.IsNumber() ? json : json.AsArray()[index], reader);
}

void JoinWithLines(KeyCurve::Key& left, KeyCurve::Key& right, bool setLeft, bool setRight) {
    // The slope of the straight line between the keys: from time 0, value 0 to time 2, value 1 it
    // is 0.5. Keys at the same time get 0 instead of a division by zero.
    const float slope = right.time > left.time ? (right.value - left.value) / (right.time - left.time) : 0;
    if (setLeft)
        left.outTangent = slope;
    if (setRight)
        right.inTangent = slope;
}

} // namespace

void Codec<std::string>::Read(std::string& value, const Json& json, JsonReader& reader) {
    value = reader.ReadText(json);
}

Json Codec<std::string>::Write(const std::string& value, JsonWriter&) {
    return value;
}

void Codec<Json>::Read(Json& value, const Json& json, JsonReader&) {
    value = json;
}

Json Codec<Json>::Write(const Json& value, JsonWriter&) {
    return value;
}

void Codec<Vector2>::Read(Vector2& value, const Json& json, JsonReader& reader) {
    ReadComponents({&value.x, &value.y}, "x,y", 2, json, reader);
}

// The names must match those that `Read` hands to `ReadComponents`; the same holds for the other
// types written as objects.
Json Codec<Vector2>::Write(const Vector2& value, JsonWriter&) {
    return Json::Object{{"x", value.x}, {"y", value.y}};
}

void Codec<Vector3>::Read(Vector3& value, const Json& json, JsonReader& reader) {
    // Two numbers are enough: [1, 2] sets x and y and leaves z as it was.
    ReadComponents({&value.x, &value.y, &value.z}, "x,y,z", 2, json, reader);
}

Json Codec<Vector3>::Write(const Vector3& value, JsonWriter&) {
    return Json::Object{{"x", value.x}, {"y", value.y}, {"z", value.z}};
}

void Codec<Vector4>::Read(Vector4& value, const Json& json, JsonReader& reader) {
    ReadComponents({&value.x, &value.y, &value.z, &value.w}, "x,y,z,w", 4, json, reader);
}

Json Codec<Vector4>::Write(const Vector4& value, JsonWriter&) {
    return Json::Object{{"x", value.x}, {"y", value.y}, {"z", value.z}, {"w", value.w}};
}

void Codec<Vector2Int>::Read(Vector2Int& value, const Json& json, JsonReader& reader) {
    ReadComponents({&value.x, &value.y}, "x,y", 2, json, reader);
}

Json Codec<Vector2Int>::Write(const Vector2Int& value, JsonWriter&) {
    return Json::Object{{"x", value.x}, {"y", value.y}};
}

void Codec<Quaternion>::Read(Quaternion& value, const Json& json, JsonReader&) {
    // A lone number turns about z, with x and y at 0. Other forms are read into a new `Vector3`,
    // so an angle left out is not taken from the rotation that `value` held.
    value = FromEuler(json.IsNumber() ? Vector3(0, 0, json.AsDouble()) : FromJson<Vector3>(json, JsonForm::Content));
}

Json Codec<Quaternion>::Write(const Quaternion& value, JsonWriter& writer) {
    return WriteValue(ToEuler(value), writer);
}

void Codec<Color>::Read(Color& value, const Json& json, JsonReader& reader) {
    if (!json.IsString())
        return ReadComponents({&value.r, &value.g, &value.b, &value.a}, "r,g,b,a", 3, json, reader);
    const std::optional<Color> color = Color::Parse(json.AsString());
    if (!color)
        throw JsonError(Format("\"{0}\" is not a colour", json.AsString()));
    value = *color;
}

Json Codec<Color>::Write(const Color& value, JsonWriter&) {
    return Json::Object{{"r", value.r}, {"g", value.g}, {"b", value.b}, {"a", value.a}};
}

void Codec<Rect>::Read(Rect& value, const Json& json, JsonReader& reader) {
    ReadComponents({&value.x, &value.y, &value.width, &value.height}, "x,y,width,height", 4, json, reader);
}

Json Codec<Rect>::Write(const Rect& value, JsonWriter&) {
    return Json::Object{{"x", value.x}, {"y", value.y}, {"width", value.width}, {"height", value.height}};
}

void Codec<DateTime>::Read(DateTime& value, const Json& json, JsonReader&) {
    // Parsed into a local first, so a text that fails leaves `value` unchanged.
    const std::optional<DateTime> date = DateTime::Parse(json.AsString());
    if (!date)
        throw JsonError(Format("\"{0}\" is not a date", json.AsString()));
    value = *date;
}

Json Codec<DateTime>::Write(const DateTime& value, JsonWriter&) {
    return value.ToIso();
}

void Codec<TimeSpan>::Read(TimeSpan& value, const Json& json, JsonReader&) {
    const auto span = json.IsString() ? TimeSpan::Parse(json.AsString()) : TimeSpan::FromSeconds(json.AsDouble());
    if (!span)
        throw JsonError(Format("\"{0}\" is not a length of time", json.AsString()));
    value = *span;
}

Json Codec<TimeSpan>::Write(const TimeSpan& value, JsonWriter&) {
    // A plain number of seconds, which `Read` takes without parsing a text.
    return value.TotalSeconds();
}

void Codec<KeyCurve>::Read(KeyCurve& value, const Json& json, JsonReader& reader) {
    if (json.IsNumber()) {
        value = KeyCurve::Constant(0, 1, static_cast<float>(json.AsDouble()));
        return;
    }
    value.keys.clear();
    // The slope leaving a key is known only once the next key is read, so this remembers whether
    // the previous one still needs it.
    bool previousIsCorner = false;
    reader.ForEachElement(json, [&](const Json& keyJson) {
        KeyCurve::Key key;
        // A key of just time and value is a corner, and its tangents follow the lines to its
        // neighbours. In [[0,0],[1,2],[3,2]] the middle key gets 2 coming in and 0 going out. Keys
        // with more numbers keep the tangents they give.
        const bool isCorner = keyJson.AsArray().size() == 2;
        ReadComponents({&key.time, &key.value, &key.inTangent, &key.outTangent}, "time,value,inTangent,outTangent", 2,
                       keyJson, reader);
        // Equal times pass, which allows a jump in value.
        if (!value.keys.empty() && key.time < value.keys.back().time)
            throw JsonError("keys must be in order of time");
        // Joined before `push_back`, because the list stores a copy of `key` and that copy needs
        // its `inTangent`.
        if (!value.keys.empty())
            JoinWithLines(value.keys.back(), key, previousIsCorner, isCorner);
        value.keys.push_back(key);
        previousIsCorner = isCorner;
    });
}

Json Codec<KeyCurve>::Write(const KeyCurve& value, JsonWriter&) {
    Json keys = Json::Array();
    // All four numbers are written, even for a former corner, so reading them back does not work
    // out the tangents anew.
    for (const KeyCurve::Key& key : value.keys)
        keys.Push(Json::Array{key.time, key.value, key.inTangent, key.outTangent});
    return keys;
}

void Codec<Gradient>::Read(Gradient& value, const Json& json, JsonReader& reader) {
    const Json keys = json.IsString() ? Json(Json::Array(1, json)) : json;
    // Spreads keys without a time evenly from 0 to 1: three keys are 0.5 apart and land at 0, 0.5
    // and 1. The `max` avoids dividing by zero for a single key, which lands at 0.
    const float spacing = 1 / std::max(static_cast<float>(keys.AsArray().size()) - 1, 1.0f);
    value.keys.clear();
    reader.ForEachElement(keys, [&](const Json& keyJson) {
        Gradient::Key key{spacing * static_cast<float>(value.keys.size())};
        // A list of two can only be a time and a colour, since a colour given as a list has at
        // least three numbers.
        const bool hasTime = keyJson.IsArray() && keyJson.AsArray().size() == 2;
        if (hasTime)
            ReadValue(key.time, keyJson.AsArray()[0], reader);
        ReadValue(key.color, hasTime ? keyJson.AsArray()[1] : keyJson, reader);
        value.keys.push_back(key);
    });
}

Json Codec<Gradient>::Write(const Gradient& value, JsonWriter& writer) {
    Json keys = Json::Array();
    for (const Gradient::Key& key : value.keys)
        keys.Push(Json::Array{key.time, WriteValue(key.color, writer)});
    return keys;
}

} // namespace Engine
