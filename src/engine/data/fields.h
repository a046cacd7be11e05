#pragma once

#include <string>
#include <string_view>
#include <vector>

/// Lists the members of a class that content and JSON carry, in order. It leaves the class's access `public`.
/// For other keys than the members' names, write `VisitFields` by hand: `fields.Add("m_keys", keys);`
#define FIELDS(...)                                                                                                    \
public:                                                                                                                \
    template <class Visitor>                                                                                           \
    void VisitFields([[maybe_unused]] Visitor& fieldVisitor) {                                                         \
        __VA_OPT__(fieldVisitor.Add(#__VA_ARGS__, __VA_ARGS__);)                                                       \
    }

/// The same for a class whose base has fields: those come first. A class that adds none needs neither macro.
#define DERIVED_FIELDS(Base, ...)                                                                                      \
public:                                                                                                                \
    template <class Visitor>                                                                                           \
    void VisitFields(Visitor& fieldVisitor) {                                                                          \
        Base::VisitFields(fieldVisitor);                                                                               \
        __VA_OPT__(fieldVisitor.Add(#__VA_ARGS__, __VA_ARGS__);)                                                       \
    }

#define ENGINE_JOIN(left, right) ENGINE_JOIN_EXPANDED(left, right)
#define ENGINE_JOIN_EXPANDED(left, right) left##right
/// Evaluates an expression before `main`.
#define AT_STARTUP(...) [[maybe_unused]] static const bool ENGINE_JOIN(atStartup, __COUNTER__) = ((__VA_ARGS__), true)

namespace Engine {

class Json;
class JsonReader;
class JsonWriter;

/// How a `T` is read and written; see serialise.h. Specialise it for a type with a form of its own.
template <class T>
struct Codec;

/// One member of one object, with its type erased.
struct Field {
    std::string_view name;
    void* address;
    void (*read)(void* address, const Json& json, JsonReader& reader);
    Json (*write)(const void* address, JsonWriter& writer);
    /// Appends what `write` gives, as `Json::Dump` writes it on one line.
    void (*append)(const void* address, JsonWriter& writer, std::string& text);
};

} // namespace Engine
