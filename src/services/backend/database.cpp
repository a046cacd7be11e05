/*
 * Rejects a statement's parameters at the first text with an embedded NUL.
 */
#include "services/backend/database.h"

#include "services/errors.h"

namespace Services {

void Database::CheckTexts(Parameters parameters) {
    for (const Parameter& parameter : parameters) {
        // Null for an integer or a double, which pass unchecked.
        const auto* text = std::get_if<std::string_view>(&parameter);
        if (text && text->find('\0') != std::string_view::npos)
            throw ValidationError("text", "must not hold a NUL character");
    }
}

} // namespace Services
