#pragma once

#include "game/core/prelude.h"

namespace Tarv {

/// A key into the string table "Text", resolved anew at every call in the language selected then.
class SerializableLocalizedString {
    FIELDS(StringKey)

public:
    using Parameters = std::vector<std::pair<std::string, std::string>>;

    SerializableLocalizedString() = default;
    explicit SerializableLocalizedString(std::string stringKey) : StringKey(std::move(stringKey)) {}

    bool IsEmpty() const { return StringKey.empty(); }
    /// Replaces each "{name}" with its value, one pair after the other.
    std::string GetLocalizedString(const Parameters& parameters = {}) const;
    std::string GetEnglishLocalizedString() const;

    static std::string_view GetDefaultTableForSerialization() { return "Text"; }
    static std::string GetStringFromStringKey(std::string_view stringKey);
    /// `notLoaded` tells an entry that resolves to nothing from one that is missing.
    static bool Exists(std::string_view stringKey, bool& notLoaded);

    std::string StringKey;
};

template <class Enum>
struct LocalizedStringMapperEnum {
    struct EnumStringNode {
        FIELDS(Value, String)

        Enum Value{};
        SerializableLocalizedString String;
    };

    FIELDS(Nodes)

    bool Contains(Enum value) const { return NodeOf(value) != nullptr; }
    std::string Get(Enum value) const {
        const EnumStringNode* node = NodeOf(value);
        return node ? node->String.GetLocalizedString() : Format("[Missing String For {0}]", value);
    }

    std::vector<EnumStringNode> Nodes;

private:
    const EnumStringNode* NodeOf(Enum value) const {
        return FindFirst(Nodes, [value](const EnumStringNode& node) { return node.Value == value; });
    }
};

/// Writes a localised text into the label on its own object, once, when it starts.
class LocalizedTextSetter : public Component {
    FIELDS(localizedString)

public:
    void Start() override { ApplyLocalizedText(); }
    void ApplyLocalizedText();

    SerializableLocalizedString localizedString;
};

/// A colour in configuration.
struct SerializableColor {
    FIELDS(color)

    Color color = Color::White;
};

} // namespace Tarv
