#pragma once

// Moves the elements of an asset database to and from JSON text. For source files only.

#include "engine/data/serialise.h"
#include "game/core/database.h"

namespace Tarv {

template <class T, class Element>
std::string SerializeData(const ScriptableDatabaseBase<T, Element>& database) {
    return ToJsonText(database.Elements, JsonForm::Mapped);
}

/// Throws, with nothing changed, for a text that does not fit.
template <class T, class Element>
void DeserializeData(ScriptableDatabaseBase<T, Element>& database, std::string_view text) {
    auto elements = FromJsonText<std::vector<std::shared_ptr<Element>>>(text, JsonForm::Mapped);
    if (Contains(elements, nullptr))
        throw JsonError("an element is null");
    database.SetElements(std::move(elements));
}

/// The same for a tool: the outcome is given as a sentence to show.
template <class T, class Element>
std::string ImportJSON(ScriptableDatabaseBase<T, Element>& database, std::string_view json,
                       std::string_view sourceName) {
    if (json.empty())
        return Format("Error: The {0} is empty.", sourceName);
    try {
        DeserializeData(database, json);
        return Format("Data successfully imported from the {0}.", sourceName);
    } catch (const std::exception& error) {
        return Format("Error: Failed to import data from the {0}. Exception: {1}", sourceName, error);
    }
}

} // namespace Tarv
