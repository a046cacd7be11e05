#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Engine {

/// Malformed JSON, or a value of another type than was asked for.
struct JsonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// A JSON value. Integers are exact to 64 bits, and objects keep their members in order.
class Json {
public:
    using Array = std::vector<Json>;
    using Object = std::vector<std::pair<std::string, Json>>;

    static constexpr int MaxDepth = 128;

    Json();
    Json(std::nullptr_t);
    template <std::same_as<bool> T>
    Json(T flag) : Json() {
        SetBool(flag);
    }
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    Json(T number) : Json() {
        SetInteger(static_cast<int64_t>(number));
    }
    /// Becomes the shortest decimal that reads back as this float: 0.1f is written 0.1.
    Json(float number);
    Json(double number);
    Json(const char* text);
    Json(std::string_view text);
    Json(std::string text);
    Json(Array items);
    Json(Object members);

    // Out of line, so that users of the class do not each compile the variant's machinery.
    Json(const Json& other);
    Json(Json&& other) noexcept;
    Json& operator=(const Json& other);
    Json& operator=(Json&& other) noexcept;
    ~Json();

    /// Comments are allowed; of two equal keys the last wins. Throws JsonError, naming the line and column.
    static Json Parse(std::string_view text);
    /// On one line, or indented by that many spaces a level. A number that is not finite is written as null.
    std::string Dump(int indent = 0) const;
    /// Appends what `Dump()` gives.
    void DumpTo(std::string& text) const { AppendTo(text, 0, 0); }
    /// The text of a string as `Dump` wrote it, quotes included: several times as fast as `Parse`, for that form only.
    static std::string WrittenText(std::string_view written);
    /// A text as `Dump` writes a string, quotes included, without making a Json of it first.
    static std::string Written(std::string_view text);
    static void AppendWritten(std::string& written, std::string_view text);

    bool IsNull() const;
    bool IsBool() const;
    bool IsInteger() const;
    /// An integer or a real number.
    bool IsNumber() const;
    bool IsString() const;
    bool IsArray() const;
    bool IsObject() const;
    /// "null", "boolean", "integer", "number", "string", "array" or "object".
    std::string_view TypeName() const;

    // Each throws JsonError for a value of another type.
    bool AsBool() const;
    /// Also takes a real number without a fraction.
    int64_t AsInt() const;
    double AsDouble() const;
    const std::string& AsString() const;
    const Array& AsArray() const;
    Array& AsArray();
    const Object& AsObject() const;
    Object& AsObject();

    /// Null when the member is absent, or this is not an object.
    const Json* Find(std::string_view key) const;
    Json* Find(std::string_view key);
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    /// Adds the member if it is absent, which may move the others. A null value becomes an object first.
    Json& operator[](std::string_view key);
    /// A null value when the member is absent.
    const Json& operator[](std::string_view key) const;
    /// Whether the member was there.
    bool Erase(std::string_view key);
    /// A null value becomes an array first.
    void Push(Json item);

    /// The order of members does not matter, and 1 equals 1.0.
    bool operator==(const Json& other) const;

private:
    /// Appends the value as `Dump` writes it, nested that deep.
    void AppendTo(std::string& text, int indent, int depth) const;
    void SetBool(bool flag);
    void SetInteger(int64_t number);
    [[noreturn]] void ThrowExpected(std::string_view type) const;

    std::variant<std::nullptr_t, bool, int64_t, double, std::string, Array, Object> value;
};

} // namespace Engine
