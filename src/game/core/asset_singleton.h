#pragma once

#include "game/core/singleton.h"

namespace Tarv {

namespace SingletonAssets {
/// Loads the asset whose address is its class's simple name. Logs why, and is empty, when that fails.
Ref<Asset> Load(const Assets::Source& source);
void LogNotSet(const std::type_info& type);
} // namespace SingletonAssets

/// The one configuration asset of its class: content/config/<its simple name>.json. Most are loaded during login; see
/// AUTO_LOAD_SINGLETON.
template <class T>
class CatalogAssetSingleton : public Asset {
    FIELDS()

public:
    static bool Exists() { return static_cast<bool>(instance); }
    /// Logs an error and is empty until the asset has been loaded.
    static Ref<T> Instance() {
        if (!Exists())
            SingletonAssets::LogNotSet(typeid(T));
        return static_cast<T*>(instance.Get());
    }

    /// Loads only once. Empty when the asset is missing or faulty.
    static Ref<T> LoadInstance() {
        if (!Exists()) {
            instance = SingletonAssets::Load(Assets::SourceOf<T>());
            if (Exists())
                static_cast<CatalogAssetSingleton&>(*instance).OnSingletonInitialize();
        }
        return static_cast<T*>(instance.Get());
    }
    /// The same; a first load takes a frame.
    static Task<Ref<T>> LoadInstanceAsync() {
        if (!Exists())
            co_await NextFrame();
        co_return LoadInstance();
    }

protected:
    /// Runs once, as soon as `Instance` gives this asset.
    virtual void OnSingletonInitialize() {}

private:
    static inline Ref<Asset> instance;
};

/// An asset singleton that never loads: it is the latest asset of its class that was loaded, or else an empty one.
template <class T>
class ResourceAssetSingleton : public Asset {
    FIELDS()

public:
    static Ref<T> Instance() { return Initialize(); }
    static Ref<T> Initialize() {
        if (!instance)
            instance = Assets::Create<T>();
        return static_cast<T*>(instance.Get());
    }

    void OnLoaded() override { instance = this; }

private:
    static inline Ref<Asset> instance;
};

} // namespace Tarv
