#pragma once

// For source files only.

#include "engine/data/serialise.h"
#include "game/config/config_value.h"

/// Lets the root configurations load a class that they only forward-declare: `REGISTER_CONFIG_TYPE(ChargerConfigs);`
#define REGISTER_CONFIG_TYPE(...) AT_STARTUP(::Tarv::RegisterConfigType<__VA_ARGS__>())

namespace Tarv {

template <class T>
void RegisterConfigType() {
    ConfigType& type = configTypeOf<T>;
    type.create = []() -> std::shared_ptr<void> { return std::make_shared<T>(); };
    type.read = [](void* value, const Json& json, JsonReader& reader) {
        ReadValue(*static_cast<T*>(value), json, reader);
    };
    type.write = [](const void* value, JsonWriter& writer) {
        return WriteValue(*static_cast<const T*>(value), writer);
    };
    if constexpr (std::derived_from<T, IInitializable>)
        type.asInitializable = [](void* value) -> IInitializable* { return static_cast<T*>(value); };
}

} // namespace Tarv
