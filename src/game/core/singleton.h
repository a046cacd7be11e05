#pragma once

#include "game/core/prelude.h"

#include <typeinfo>

namespace Tarv {

/// "Tarv::BQY::GameEvents"
std::string FullTypeName(const std::type_info& type);
/// "GameEvents"
std::string SimpleTypeName(const std::type_info& type);

namespace SingletonFaults {
[[noreturn]] void ThrowMultiplyCreated(const std::type_info& type);
[[noreturn]] void ThrowSecondComponent(std::string_view kind, const std::type_info& type);
void LogAccessBeforeConstruction(const std::type_info& type);
} // namespace SingletonFaults

/// The one plain object of its class, made on first use. One constructed elsewhere first becomes the instance.
template <class T>
class Singleton : public Object {
public:
    static T& Instance() {
        if (!registered)
            Owned() = std::make_shared<T>();
        return static_cast<T&>(*registered);
    }
    static bool Exists() { return registered != nullptr; }

    /// Drops the instance, so that the next use makes a fresh one. References to the old one must not be used again.
    static void ForceDestroyIKnowWhatIAmDoing() {
        OnInstanceDestroyed.Invoke();
        registered = nullptr;
        Owned().reset();
    }
    /// Raised before the instance is dropped.
    static inline Event<> OnInstanceDestroyed;

    Singleton(const Singleton&) = delete;
    ~Singleton() override {
        if (registered == this)
            registered = nullptr;
    }

protected:
    Singleton() {
        if (registered)
            SingletonFaults::ThrowMultiplyCreated(typeid(T));
        registered = this;
    }

private:
    static std::shared_ptr<T>& Owned() {
        static std::shared_ptr<T> owned;
        return owned;
    }

    static inline Singleton* registered = nullptr;
};

/// The one component of its class, placed in a scene. An override of `Awake` or `OnDestroy` must call the base's.
template <class T>
class SingletonComponent : public Component {
public:
    /// Logs an error and is empty unless one has woken; ask `Exists` first where that may be so.
    static Ref<T> Instance() {
        if (!Exists())
            SingletonFaults::LogAccessBeforeConstruction(typeid(T));
        return static_cast<T*>(mUniqueInstance.Get());
    }
    static bool Exists() { return static_cast<bool>(mUniqueInstance); }

    void Awake() override {
        if (mUniqueInstance && mUniqueInstance.Get() != this)
            SingletonFaults::ThrowSecondComponent("SingletonComponent", typeid(T));
        mUniqueInstance = this;
    }
    void OnDestroy() override {
        if (mUniqueInstance.Get() == this)
            mUniqueInstance = nullptr;
    }

private:
    static inline Ref<Component> mUniqueInstance;
};

/// The one component of its class, which makes its own lasting object on first use. An override of `Awake` or
/// `OnDestroy` must call the base's.
template <class T>
class SpawningSingletonComponent : public Component {
public:
    /// Empty if it would have to be made while the application quits.
    static Ref<T> Instance() {
        if (!Exists() && !Lifecycle::IsQuitting())
            Spawn();
        return Exists() ? static_cast<T*>(mUniqueInstance.Get()) : nullptr;
    }
    /// One that was placed in a scene does not count.
    static bool Exists() { return mUniqueInstance && mUniqueInstance->sceneObject == spawnedObject; }

    void Awake() override {
        if (mUniqueInstance && mUniqueInstance.Get() != this)
            SingletonFaults::ThrowSecondComponent("SpawningSingletonComponent", typeid(T));
        mUniqueInstance = this;
    }
    void OnDestroy() override {
        if (mUniqueInstance.Get() == this)
            mUniqueInstance = nullptr;
    }

private:
    static void Spawn() {
        spawnedObject = SceneObject::Create("Singleton " + FullTypeName(typeid(T)));
        Scenes::KeepAcrossScenes(spawnedObject);
        mUniqueInstance = spawnedObject->template AddComponent<T>();
    }

    static inline Ref<Component> mUniqueInstance;
    static inline Ref<SceneObject> spawnedObject;
};

} // namespace Tarv
