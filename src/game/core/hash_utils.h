#pragma once

// For source files only.

#include "engine/base/digest.h"
#include "engine/data/serialise.h"

namespace Tarv::HashUtils {

/// The same number for the same content, on every run and device; 0 for a null pointer or an empty optional.
template <class T>
int32_t GenerateHashCode(const T& value) {
    const Engine::Json json = Engine::ToJson(value, Engine::JsonForm::Mapped);
    if (json.IsNull())
        return 0;
    const std::string digest = Engine::Sha256(json.Dump());
    uint32_t code = 0;
    for (int byte = 3; byte >= 0; --byte)
        code = code << 8 | static_cast<unsigned char>(digest[byte]);
    return static_cast<int32_t>(code);
}

} // namespace Tarv::HashUtils
