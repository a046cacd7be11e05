/*
 * Creates, reads and writes configuration values of erased classes through the function pointers
 * in their ConfigType, which stay null until the class is registered.
 */
#include "game/config/config_value.h"

namespace Tarv {

AnyConfigValue AnyConfigValue::New() const {
    AnyConfigValue created = Empty();
    if (type->create)
        created.value = type->create();
    return created;
}

void AnyConfigValue::Initialize() const {
    if (value && type->asInitializable)
        type->asInitializable(value.get())->Initialize();
}

std::string AnyConfigValue::TypeName() const {
    // The stored type is that of a pointer, so the star is cut from its name.
    return TrimEnd(SimpleTypeName(*pointerType), "*");
}

void AnyConfigValue::Read(const Json& json, JsonReader& reader) {
    // A null section is a missing one: the rest of the configuration still loads, and its readers see it missing.
    if (json.IsNull()) {
        *this = Empty();
        return;
    }
    // The JSON goes into a new value that replaces the old one last, so other copies of this
    // handle keep the old value, and an exception while reading leaves this one unchanged.
    const AnyConfigValue created = New();
    if (created)
        type->read(created.value.get(), json, reader);
    else if (json != Json(Json::Object()))
        Log::Warning("Configuration for {0} is ignored: its class has no REGISTER_CONFIG_TYPE.",
                     FullTypeName(*pointerType));
    *this = created;
}

Json AnyConfigValue::Write(JsonWriter& writer) const {
    return value && type->write ? type->write(value.get(), writer) : Json();
}

void* AnyConfigValue::Require() const {
    if (!value) {
        throw std::logic_error(Format("The configuration has no {0}: {1}.", FullTypeName(*pointerType),
                                      type->create ? "it is not loaded" : "its class has no REGISTER_CONFIG_TYPE"));
    }
    return value.get();
}

} // namespace Tarv
