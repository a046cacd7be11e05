/*
 * Answers questions about the one variant that makes up a Json, and changes it in place. The typed
 * getters check the alternative first and throw through ThrowExpected; their mutable forms borrow
 * the const ones. Objects are plain vectors of pairs, so a lookup walks the members, and adding or
 * erasing one can invalidate pointers and references taken earlier.
 */
#include "engine/data/json.h"

#include "engine/base/text_utility.h"

#include <algorithm>

namespace Engine {

Json::Json() = default;
Json::Json(std::nullptr_t) {}
// Widening 0.1f directly would give about 0.100000001, so the float goes through its decimal text;
// if that does not parse, it is widened after all.
Json::Json(float number) : value(ParseDouble(ToString(number)).value_or(number)) {}
Json::Json(double number) : value(number) {}
Json::Json(const char* text) : value(std::string(text)) {}
Json::Json(std::string_view text) : value(std::string(text)) {}
Json::Json(std::string text) : value(std::move(text)) {}
Json::Json(Array items) : value(std::move(items)) {}
Json::Json(Object members) : value(std::move(members)) {}
Json::Json(const Json& other) = default;
Json::Json(Json&& other) noexcept = default;
Json::~Json() = default;

// Both assignments go through a temporary, because `other` may be a part of this very value.
Json& Json::operator=(const Json& other) {
    // The copy is complete before this value changes, so a copy that throws leaves it as it was.
    return *this = Json(other);
}

Json& Json::operator=(Json&& other) noexcept {
    auto taken = std::move(other.value);
    value = std::move(taken);
    return *this;
}

void Json::SetBool(bool flag) {
    value = flag;
}

void Json::SetInteger(int64_t number) {
    value = number;
}

bool Json::IsNull() const {
    return std::holds_alternative<std::nullptr_t>(value);
}

bool Json::IsBool() const {
    return std::holds_alternative<bool>(value);
}

bool Json::IsInteger() const {
    return std::holds_alternative<int64_t>(value);
}

bool Json::IsNumber() const {
    return IsInteger() || std::holds_alternative<double>(value);
}

bool Json::IsString() const {
    return std::holds_alternative<std::string>(value);
}

bool Json::IsArray() const {
    return std::holds_alternative<Array>(value);
}

bool Json::IsObject() const {
    return std::holds_alternative<Object>(value);
}

std::string_view Json::TypeName() const {
    // In the order of the variant's alternatives, whose index picks the name; the two must change
    // together.
    constexpr std::string_view Names[] = {"null", "boolean", "integer", "number", "string", "array", "object"};
    return Names[value.index()];
}

void Json::ThrowExpected(std::string_view type) const {
    throw JsonError(Format("expected {0}, found {1}", type, TypeName()));
}

bool Json::AsBool() const {
    if (!IsBool())
        ThrowExpected("boolean");
    return std::get<bool>(value);
}

int64_t Json::AsInt() const {
    if (IsInteger())
        return std::get<int64_t>(value);
    const double* real = std::get_if<double>(&value);
    // 3.0 passes and 3.5 does not. NaN is refused because it differs from itself, and infinity by
    // the bound, beyond which the cast would be undefined.
    if (!real || *real != std::trunc(*real) || std::abs(*real) >= 0x1p63)
        ThrowExpected("integer");
    return static_cast<int64_t>(*real);
}

double Json::AsDouble() const {
    if (!IsNumber())
        ThrowExpected("number");
    return IsInteger() ? static_cast<double>(AsInt()) : std::get<double>(value);
}

const std::string& Json::AsString() const {
    if (!IsString())
        ThrowExpected("string");
    return std::get<std::string>(value);
}

const Json::Array& Json::AsArray() const {
    if (!IsArray())
        ThrowExpected("array");
    return std::get<Array>(value);
}

Json::Array& Json::AsArray() {
    // The as_const picks the const overload; without it this would call itself without end.
    return const_cast<Array&>(std::as_const(*this).AsArray());
}

const Json::Object& Json::AsObject() const {
    if (!IsObject())
        ThrowExpected("object");
    return std::get<Object>(value);
}

Json::Object& Json::AsObject() {
    return const_cast<Object&>(std::as_const(*this).AsObject());
}

const Json* Json::Find(std::string_view key) const {
    if (!IsObject())
        return nullptr;
    for (const auto& [name, member] : AsObject()) {
        if (name == key)
            return &member;
    }
    return nullptr;
}

Json* Json::Find(std::string_view key) {
    return const_cast<Json*>(std::as_const(*this).Find(key));
}

Json& Json::operator[](std::string_view key) {
    if (IsNull())
        value = Object();
    // For a string, a number or another value that is no object, Find gives null and AsObject
    // below throws.
    if (Json* member = Find(key))
        return *member;
    return AsObject().emplace_back(key, Json()).second;
}

const Json& Json::operator[](std::string_view key) const {
    // One null serves every miss, so the reference outlives the call, and reading ["a"]["b"] works
    // even when "a" is absent.
    static const Json Absent;
    const Json* member = Find(key);
    return member ? *member : Absent;
}

bool Json::Erase(std::string_view key) {
    return IsObject() && std::erase_if(AsObject(), [&](const auto& member) { return member.first == key; }) > 0;
}

// The item is taken by value, so one copied from this very array survives the array's growth.
void Json::Push(Json item) {
    if (IsNull())
        value = Array();
    AsArray().push_back(std::move(item));
}

bool Json::operator==(const Json& other) const {
    // Only a mixed pair is compared as doubles; two integers are compared exactly below.
    if (IsNumber() && other.IsNumber() && IsInteger() != other.IsInteger())
        return AsDouble() == other.AsDouble();
    if (!IsObject() || !other.IsObject())
        return value == other.value;
    // As long as keys are unique within an object, equal counts and a match for each member here
    // leave nothing extra in the other.
    return AsObject().size() == other.AsObject().size() && std::ranges::all_of(AsObject(), [&](const auto& member) {
               const Json* counterpart = other.Find(member.first);
               return counterpart && *counterpart == member.second;
           });
}

} // namespace Engine
