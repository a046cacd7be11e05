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

const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = [] {
        const Json listed = Content::ReadJson("sorting_layers.json");
        std::vector<std::string> result;
        for (const Json& name : listed.AsArray()) {
            result.push_back(name.AsString());
        }
        return result;
    }();
    return names;
}

int PlaceOf(std::string_view name) {
    return static_cast<int>(std::ranges::find(Names(), name) - Names().begin());
}

} // namespace

/// Asked of every sorted thing on the screen at every frame, so it looks the name up once.
int Id(std::string_view name) {
    if (name == Default) {
        return 0;
    }
    static const int defaultPlace = PlaceOf(Default);
    if (const int place = PlaceOf(name); place < std::ssize(Names())) {
        return place - defaultPlace;
    }
    static std::set<std::string> reported;
    if (reported.emplace(name).second) {
        Log::Error("sorting_layers.json has no layer \"{0}\"", name);
    }
    return 0;
}

std::string Name(int id) {
    const int64_t place = int64_t{id} + PlaceOf(Default);
    return place >= 0 && place < std::ssize(Names()) ? Names()[place] : Default;
}

} // namespace SortingLayers
} // namespace Engine
