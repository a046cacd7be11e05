#pragma once

#include "game/core/prelude.h"

namespace Tarv {

struct ImageMapNumericalRangeNode {
    FIELDS(sprite, MinThreshold)

    Ref<Sprite> sprite;
    int MinThreshold = 0;
};

struct ImageMapNumericalRange {
    FIELDS(DefaultSprite, SpriteList)

    Ref<Sprite> Find(int count) const;

    Ref<Sprite> DefaultSprite;
    std::vector<ImageMapNumericalRangeNode> SpriteList; ///< By rising threshold.
};

/// Shows, in the image on its object, the sprite for a count: a bigger pile for more coins.
class UIImageHelperImageByCount : public Component {
    FIELDS(CurrentCount, SpriteMap)

public:
    void SetCount(int count);
    void UpdateSprite();

    void Start() override { UpdateSprite(); }

    int CurrentCount = 0;
    ImageMapNumericalRange SpriteMap;
};

} // namespace Tarv
