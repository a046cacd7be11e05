// The player-levels road while it shows: where it is scrolled, what its counter reads, which level is up next and how
// large the lifted card is, so that scripts can time its reveal.

#include "engine/render/image.h"
#include "engine/scene/scenes.h"
#include "engine/text/label.h"
#include "engine/ui/scroll_view.h"
#include "game/casino/player_level_road.h"
#include "playtest/driver.h"

namespace Playtest {
namespace {

using namespace Engine;
using Tarv::BQY::AdaptorListPlayerLevelSource;
using Tarv::BQY::AdaptorPlayerLevelWrapper;

double Rounded(float value) {
    return std::round(static_cast<double>(value) * 1000) / 1000;
}

Json ReadRoad(Driver&) {
    Json road = Json::Object{};
    const Ref<AdaptorListPlayerLevelSource> source = Scenes::FindComponent<AdaptorListPlayerLevelSource>();
    road["shown"] = static_cast<bool>(source);
    if (!source)
        return road;
    road["scrolling"] = source->IsScrolling();
    road["counter"] = source->CurrentXp();
    if (source->scrollRect)
        road["scroll"] = Rounded(source->scrollRect->VerticalNormalizedPosition());
    if (source->progressImage)
        road["fill"] = Rounded(source->progressImage->fillAmount);
    float cardScale = 0;
    for (const Ref<AdaptorPlayerLevelWrapper>& entry : Scenes::FindComponents<AdaptorPlayerLevelWrapper>()) {
        if (entry->UpNext && entry->UpNext->IsActive() && entry->levelText)
            road["upNext"] = ParseLong(entry->levelText->PlainText()).value_or(0);
        if (entry->prefabContainer)
            cardScale = std::max(cardScale, entry->prefabContainer->transform->LocalScale().x);
    }
    road["cardScale"] = Rounded(cardScale);
    return road;
}
PLAYTEST_STATE("road", ReadRoad);

} // namespace
} // namespace Playtest
