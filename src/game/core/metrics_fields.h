#pragma once

#include "game/core/prelude.h"

#include <variant>

/// Extra analytics fields that a feature hands along with a hub event, in order. A key may appear twice.
class MetricsFieldsPassthrough {
public:
    /// The cloud back end takes texts, bools, `int` and `float`; it skips the two wider kinds with a warning.
    using FieldValue = std::variant<std::string, int32_t, int64_t, float, double, bool>;

    struct Field {
        std::string Key;
        FieldValue Value;
    };

    MetricsFieldsPassthrough() = default;
    MetricsFieldsPassthrough(std::initializer_list<Field> fields);

    void Add(std::string key, FieldValue value);
    /// A later field overwrites an earlier one with the same key.
    template <class Dictionary>
    void AppendToAnalyticsDictionary(Dictionary& dictionary) const {
        for (const Field& field : Fields)
            dictionary[field.Key] = field.Value;
    }

    /// Each key and value put into `fieldFormat`, joined by commas.
    std::string Describe(std::string_view fieldFormat) const;
    std::string ToString() const;

    std::vector<Field> Fields;
};
