/*
 * Picks a sprite by thresholds and redraws the image only when the count changes.
 */
#include "game/menus/widgets/image_by_count.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"

namespace Tarv {

REGISTER_COMPONENT(UIImageHelperImageByCount);

Ref<Sprite> ImageMapNumericalRange::Find(int count) const {
    // With thresholds 1, 10 and 50, a count of 10 stops at 50 and steps back to 10. Below 1, or
    // with an empty list, the default is used.
    const auto above = std::ranges::find_if(SpriteList, [&](const auto& node) { return node.MinThreshold > count; });
    return above == SpriteList.begin() ? DefaultSprite : std::prev(above)->sprite;
}

void UIImageHelperImageByCount::SetCount(int count) {
    if (std::exchange(CurrentCount, count) != count)
        UpdateSprite();
}

void UIImageHelperImageByCount::UpdateSprite() {
    const Ref<Sprite> sprite = SpriteMap.Find(CurrentCount);
    if (const Ref<Image> image = GetComponent<Image>(); image && sprite)
        image->sprite = sprite;
}

} // namespace Tarv
