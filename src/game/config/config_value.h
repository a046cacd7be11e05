#pragma once

#include "engine/data/json.h"
#include "game/core/singleton.h"

namespace Tarv {

/// A configuration value that prepares look-up data whenever it comes into force.
class IInitializable {
public:
    virtual ~IInitializable() = default;
    virtual void Initialize() = 0;
};

/// What the root configurations do with a value of a class that they only forward-declare. The class's own source file
/// fills this in with REGISTER_CONFIG_TYPE (config_registration.h).
struct ConfigType {
    std::shared_ptr<void> (*create)() = nullptr;
    void (*read)(void* value, const Json& json, JsonReader& reader) = nullptr;
    Json (*write)(const void* value, JsonWriter& writer) = nullptr;
    IInitializable* (*asInitializable)(void* value) = nullptr;
};

template <class T>
inline constinit ConfigType configTypeOf;

/// A ConfigValue with its class erased. Copies share the value.
class AnyConfigValue {
public:
    explicit operator bool() const { return value != nullptr; }

    /// Another value of the same class: empty, or newly constructed.
    AnyConfigValue Empty() const { return {*type, *pointerType}; }
    AnyConfigValue New() const;
    /// Runs the value's own `Initialize`, if it has one.
    void Initialize() const;
    std::string TypeName() const;

    void Read(const Json& json, JsonReader& reader);
    Json Write(JsonWriter& writer) const;

protected:
    AnyConfigValue(const ConfigType& type, const std::type_info& pointerType)
        : type(&type), pointerType(&pointerType) {}

    void* Require() const;

    std::shared_ptr<void> value;

private:
    const ConfigType* type;
    const std::type_info* pointerType; ///< That of a pointer to the class, which needs no definition.
};

/// Shares one value of the configuration. `T` may be incomplete. It tests false, and throws when used, if the value is
/// missing: its asset has not been loaded, or its class has not been registered.
template <class T>
class ConfigValue : public AnyConfigValue {
public:
    ConfigValue() : AnyConfigValue(configTypeOf<T>, typeid(T*)) {}
    ConfigValue(std::shared_ptr<T> shared) : ConfigValue() { value = std::move(shared); }

    /// A newly constructed value.
    static ConfigValue Create() { return From(ConfigValue().New()); }

    T* operator->() const { return static_cast<T*>(Require()); }
    T& operator*() const { return *operator->(); }
    T* Get() const { return static_cast<T*>(value.get()); }
    std::shared_ptr<T> Shared() const { return std::static_pointer_cast<T>(value); }

private:
    template <class>
    friend class TieredConfig;

    static ConfigValue From(const AnyConfigValue& erased) {
        ConfigValue typed;
        static_cast<AnyConfigValue&>(typed) = erased;
        return typed;
    }
};

} // namespace Tarv

template <>
struct Engine::Codec<Tarv::AnyConfigValue> {
    static void Read(Tarv::AnyConfigValue& value, const Json& json, JsonReader& reader) { value.Read(json, reader); }
    static Json Write(const Tarv::AnyConfigValue& value, JsonWriter& writer) { return value.Write(writer); }
};

template <class T>
struct Engine::Codec<Tarv::ConfigValue<T>> : Codec<Tarv::AnyConfigValue> {};
