// What lives in the scenes, to find what a long game keeps piling up.

#include "engine/scene/component.h"
#include "engine/scene/scenes.h"
#include "game/hub/object_pools.h"
#include "game/menus/kit/object_pool.h"
#include "playtest/driver.h"

#include <cctype>
#include <cxxabi.h>
#include <map>
#include <memory>
#include <typeinfo>

namespace Playtest {
namespace {

using namespace Engine;

/// "Board/Tile (12)/Glow3" and "Board/Tile (7)/Glow1" are one kind of object: digits fold to '#'.
std::string KindOf(const std::string& path) {
    std::string kind;
    for (const char each : path) {
        if (!std::isdigit(static_cast<unsigned char>(each)))
            kind += each;
        else if (kind.empty() || kind.back() != '#')
            kind += '#';
    }
    return kind;
}

std::string TypeName(const Component& component) {
    const char* mangled = typeid(component).name();
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                      std::free);
    return status == 0 ? name.get() : mangled;
}

struct Counts {
    std::map<std::string, int> objects;
    std::map<std::string, int> active;
    std::map<std::string, int> components;
    int total = 0;
};

void CountTree(const Transform& transform, const std::string& parentKind, Counts& counts) {
    const SceneObject& object = *transform.sceneObject;
    const std::string kind = KindOf(parentKind.empty() ? object.name : parentKind + "/" + object.name);
    ++counts.objects[kind];
    counts.active[kind] += object.IsActive();
    ++counts.total;
    for (const Component* component : object.Components())
        ++counts.components[TypeName(*component)];
    for (const Transform* child : transform.ChildList())
        CountTree(*child, kind, counts);
}

/// Each pool of the game scene: its size, what is busy now and at most at once, and where the objects that have been
/// busy for longer than any effect lasts are, with how long.
Json PoolUsage() {
    constexpr double LongestEffectSeconds = 20;
    Json::Object pools;
    const Ref<UniversalObjectPoolingSpawner> spawner = UniversalObjectPoolingSpawner::Instance();
    if (!spawner)
        return pools;
    for (const UniversalObjectPoolingSpawner::Usage& usage : spawner->Usages()) {
        Json::Array stale;
        for (const auto& [object, seconds] : usage.busyObjects) {
            if (seconds > LongestEffectSeconds)
                stale.emplace_back(Format("{0} for {1} s", object->Path(), static_cast<int>(seconds)));
        }
        Json pool = Json::Object{};
        pool["size"] = usage.size;
        pool["busy"] = usage.busy;
        pool["peakBusy"] = usage.peakBusy;
        pool["stale"] = std::move(stale);
        pools.emplace_back(usage.tag, std::move(pool));
    }
    return pools;
}

/// The pools that hand out tiles, their overlays and their effects: how many each made, how many it counts as handed
/// out now and at most, and how many of its children are active.
Json TilePoolUsage() {
    Json::Object pools;
    for (const Ref<Velvorn::Core::ObjectPool>& pool :
         Scenes::FindComponents<Velvorn::Core::ObjectPool>(Include::Inactive)) {
        int children = 0, active = 0;
        for (const Transform* child : pool->transform->ChildList()) {
            ++children;
            active += child->sceneObject->IsActive();
        }
        Json entry = Json::Object{};
        entry["children"] = children;
        entry["handedOut"] = pool->currentActiveObjects;
        entry["peakHandedOut"] = pool->maxActiveObjects;
        entry["activeChildren"] = active;
        pools.emplace_back(pool->sceneObject->Path(), std::move(entry));
    }
    return pools;
}

Json ToJson(const std::map<std::string, int>& counts) {
    Json::Object members;
    for (const auto& [key, count] : counts)
        members.emplace_back(key, count);
    return members;
}

/// Every object of every scene, counted by its path with digits folded (`objects`, and those active in `active`), and
/// every component by class, and how full each pool is (`pools` for the game scene's, `tilePools` for the board's).
/// `unreached` counts live objects that are in no scene's tree: destroyed ones that something still keeps.
void Census(Driver&, Arguments&, Json& reply) {
    Counts counts;
    Scenes::ForEachRoot([&](Transform& root) { CountTree(root, "", counts); });
    reply["objects"] = ToJson(counts.objects);
    reply["active"] = ToJson(counts.active);
    reply["components"] = ToJson(counts.components);
    reply["total"] = counts.total;
    reply["unreached"] = SceneObject::LiveCount() - counts.total;
    reply["pools"] = PoolUsage();
    reply["tilePools"] = TilePoolUsage();
}
PLAYTEST_COMMAND("census", "", Census);

} // namespace
} // namespace Playtest
