/*
 * Keeps a catalogue in which `owned` holds the live assets and `loaded` finds them by key without
 * owning them. A find tries the key first; otherwise it reads a content file or calls the class's
 * loader, adopts the result and lists it before OnLoaded runs. Release retires the asset but
 * leaves its entry in `loaded`, which then tests false, so the next find loads afresh and
 * overwrites it.
 */
#include "engine/data/assets.h"

#include "engine/base/guard.h"
#include "engine/data/asset_list.h"
#include "engine/data/content.h"
#include "engine/data/serialise.h"

#include <unordered_set>

namespace Engine {
namespace {

struct Catalogue {
    std::vector<AssetType> types;
    // Erasing a pointer here destroys nothing; Retire has to follow.
    std::unordered_set<Asset*> owned;
    /// By file for assets that are files of fields; by class and address, or by description, for the others.
    std::unordered_map<std::string, Ref<Asset>> loaded;
};

Catalogue& TheCatalogue() {
    // Built on first use, so that Register also works from static initialisers, whatever their
    // order.
    static Catalogue catalogue;
    return catalogue;
}

// A "$type" in the file wins over the class asked for, so a request for a base class can give a
// derived one.
const AssetType& TypeOf(const Json& json, const Assets::Source& source) {
    if (const Json* name = json.Find("$type")) {
        if (const AssetType* type = AssetType::Named(name->AsString()))
            return *type;
        throw JsonError(Format("$type: no class of asset is named \"{0}\"", name->AsString()));
    }
    const std::vector<AssetType>& types = TheCatalogue().types;
    const auto type = std::ranges::find(types, std::type_index(source.type), &AssetType::type);
    if (type == types.end())
        throw JsonError(Format("\"$type\" is missing, and {0} is not registered", ReadableName(source.type)));
    return *type;
}

Asset* ReadAsset(const std::string& key, std::string_view name, const Json& json, const Assets::Source& source) {
    const AssetType& type = TypeOf(json, source);
    Asset* asset = Assets::Adopt(type.create());
    asset->name = name;
    // Listed before it is read, so that two assets can refer to each other.
    TheCatalogue().loaded[key] = asset;
    // Runs when the read or OnLoaded throws. The entry in `loaded` goes dead with the asset, so a
    // later find tries again.
    Finally discard([asset] {
        TheCatalogue().owned.erase(asset);
        ManagedObject::Retire(asset);
    });
    JsonReader reader(JsonForm::Content);
    type.read(*asset, json, reader);
    asset->OnLoaded();
    discard.Dismiss();
    return asset;
}

Asset* AlreadyLoaded(const std::string& key) {
    const auto entry = TheCatalogue().loaded.find(key);
    return entry == TheCatalogue().loaded.end() ? nullptr : entry->second.Get();
}

Asset* FindWithLoader(const Assets::Source& source, std::string_view address) {
    // Two addresses of one file give one asset.
    const std::string key = source.type.name() + Content::Locate(source.folder, address).value_or(std::string(address));
    if (Asset* asset = AlreadyLoaded(key))
        return asset;
    std::unique_ptr<Asset> loaded = source.loader(std::string(address));
    if (!loaded)
        return nullptr;
    // Without a slash, npos + 1 is 0 and the whole address is the name; "a/b" gives "b".
    if (loaded->name.empty())
        loaded->name = address.substr(address.rfind('/') + 1);
    Asset* asset = Assets::Adopt(std::move(loaded));
    TheCatalogue().loaded[key] = asset;
    asset->OnLoaded();
    return asset;
}

} // namespace

void AssetType::Register(AssetType type) {
    TheCatalogue().types.push_back(type);
}

const AssetType* AssetType::Named(std::string_view name) {
    const std::vector<AssetType>& types = TheCatalogue().types;
    const auto type = std::ranges::find(types, name, &AssetType::name);
    return type == types.end() ? nullptr : &*type;
}

Asset* Assets::Find(const Source& source, std::string_view address) {
    if (source.loader)
        return FindWithLoader(source, address);
    const std::optional<std::string> path = Content::Locate(source.folder, address);
    if (!path)
        return nullptr;
    Asset* asset = AlreadyLoaded(*path);
    if (!asset)
        ReadContentFile(*path, [&](const Json& json) { asset = ReadAsset(*path, Content::Stem(*path), json, source); });
    return asset;
}

Asset* Assets::FromDescription(const Source& source, const Json& description) {
    const std::string key = source.type.name() + description.Dump();
    Asset* asset = AlreadyLoaded(key);
    return asset ? asset : ReadAsset(key, "", description, source);
}

void Assets::ThrowMissing(const Source& source, std::string_view address) {
    throw ContentError(Format("no {0} has the address \"{1}\"", ReadableName(source.type), address));
}

Asset* Assets::Adopt(std::unique_ptr<Asset> asset) {
    // The catalogue takes over ownership from the unique_ptr here.
    return *TheCatalogue().owned.insert(asset.release()).first;
}

void Assets::Release(Ref<Asset> asset) {
    // An asset leaves `owned` before OnReleased runs, so releasing it again, even from inside that
    // call, ends here.
    if (!asset || TheCatalogue().owned.erase(asset.Get()) == 0)
        return;
    Guarded(asset->name, [&] { asset->OnReleased(); });
    ManagedObject::Retire(asset.Get());
}

std::vector<Ref<Asset>> Assets::AllLoaded() {
    std::vector<Ref<Asset>> all(TheCatalogue().owned.begin(), TheCatalogue().owned.end());
    // The set has no useful order; the id settles it between equal names.
    std::ranges::sort(all, {}, [](const Ref<Asset>& asset) { return std::pair(asset->name, asset.GetHandle().Id()); });
    return all;
}

} // namespace Engine
