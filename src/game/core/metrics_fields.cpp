/*
 * Keeps extra analytics fields in the order they were added and turns them into text, formatting
 * each value as the type it holds.
 */
#include "game/core/metrics_fields.h"

MetricsFieldsPassthrough::MetricsFieldsPassthrough(std::initializer_list<Field> fields) : Fields(fields) {}

void MetricsFieldsPassthrough::Add(std::string key, FieldValue value) {
    Fields.push_back({std::move(key), std::move(value)});
}

std::string MetricsFieldsPassthrough::Describe(std::string_view fieldFormat) const {
    const auto describe = [&](const Field& field) {
        return std::visit([&](const auto& value) { return Format(fieldFormat, field.Key, value); }, field.Value);
    };
    // With "{0}: {1}", a=1 and b=2 give "a: 1, b: 2".
    return Join(", ", Mapped(Fields, describe));
}

std::string MetricsFieldsPassthrough::ToString() const {
    return Fields.empty() ? "No Additional Fields" : Describe("{0}: {1}");
}
