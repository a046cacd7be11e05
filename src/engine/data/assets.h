#pragma once

#include "engine/async/task.h"
#include "engine/base/ref.h"
#include "engine/data/fields.h"

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

namespace Engine {

/// Something that the catalogue loads by address and owns. A `Ref` to one is written in content as its address.
///
/// By default an asset is a JSON file of its fields below content/<AssetFolder>, with an optional "$type"; its class
/// is registered with `REGISTER_ASSET`, and it may also be written in place of its address. A class with another
/// source has `static std::unique_ptr<T> LoadAsset(const std::string& address)`, which gives null for an unknown one.
class Asset : public ManagedObject {
public:
    static constexpr std::string_view AssetFolder = "config";

    /// Runs once the fields are read.
    virtual void OnLoaded() {}
    /// Runs just before the asset is destroyed.
    virtual void OnReleased() {}

    FIELDS()

    /// The last part of its address.
    std::string name;
};

namespace Assets {

using Loader = std::unique_ptr<Asset> (*)(const std::string& address);

/// Where assets of one class come from.
struct Source {
    const std::type_info& type;
    std::string_view folder;
    Loader loader; ///< Null for the default: a file of fields.
};

template <class T>
Source SourceOf() {
    Loader loader = nullptr;
    if constexpr (requires { T::LoadAsset(std::string()); })
        loader = [](const std::string& address) -> std::unique_ptr<Asset> { return T::LoadAsset(address); };
    return {typeid(T), T::AssetFolder, loader};
}

Asset* Find(const Source& source, std::string_view address);
[[noreturn]] void ThrowMissing(const Source& source, std::string_view address);
/// The asset that content describes in place. Equal descriptions give the same asset.
Asset* FromDescription(const Source& source, const Json& description);
Asset* Adopt(std::unique_ptr<Asset> asset);

/// Loads the asset once and keeps it. Empty if there is no `T` at that address; a faulty file throws `ContentError`.
template <class T>
Ref<T> Find(std::string_view address) {
    return dynamic_cast<T*>(Find(SourceOf<T>(), address));
}

/// The same, but an unknown address throws too.
template <class T>
Ref<T> Load(std::string_view address) {
    const Ref<T> asset = Find<T>(address);
    if (!asset)
        ThrowMissing(SourceOf<T>(), address);
    return asset;
}

/// `Load`, a frame later.
template <class T>
Task<Ref<T>> LoadAsync(std::string address) {
    co_await NextFrame();
    co_return Load<T>(address);
}

/// An asset made at run time; it lives until `Release`.
template <class T, class... Arguments>
Ref<T> Create(Arguments&&... arguments) {
    return static_cast<T*>(Adopt(std::make_unique<T>(std::forward<Arguments>(arguments)...)));
}

/// Destroys an asset for all who hold it; its address loads afresh. What was loaded by address need not be released.
void Release(Ref<Asset> asset);

} // namespace Assets
} // namespace Engine
