#include "engine/render/sorting.h"

#include <algorithm>
#include <set>

#include "engine/base/log.h"
#include "engine/data/content.h"
#include "engine/scene/register.h"

namespace Engine {

REGISTER_COMPONENT(SortingGroup);

namespace SortingLayers {

namespace {

/// The layers' names, back to front, and the place of "Default" among them.
struct Layers {
    std::vector<std::string> names;
    int defaultPlace = 0;
};

const Layers& Listed() {
    static const Layers layers = [] {
        const Json listed = Content::ReadJson("sorting_layers.json");
        Layers result;
        for (const Json& name : listed.AsArray()) {
            result.names.push_back(name.AsString());
        }
        result.defaultPlace = static_cast<int>(std::ranges::find(result.names, Default) - result.names.begin());
        return result;
    }();
    return layers;
}

} // namespace

/// Asked of every sorted thing on the screen that has a layer of its own, at every frame: one pass over the short list.
int Id(std::string_view name) {
    if (name == Default) {
        return 0;
    }
    const Layers& layers = Listed();
    for (size_t place = 0; place < layers.names.size(); ++place) {
        if (layers.names[place] == name) {
            return static_cast<int>(place) - layers.defaultPlace;
        }
    }
    static std::set<std::string> reported;
    if (reported.emplace(name).second) {
        Log::Error("sorting_layers.json has no layer \"{0}\"", name);
    }
    return 0;
}

std::string Name(int id) {
    const std::vector<std::string>& names = Listed().names;
    const int64_t place = int64_t{id} + Listed().defaultPlace;
    return place >= 0 && place < std::ssize(names) ? names[place] : Default;
}

} // namespace SortingLayers
} // namespace Engine
