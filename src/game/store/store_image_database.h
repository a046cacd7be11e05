#pragma once

#include "game/core/image_database.h"

namespace Tarv {

ENUM(StoreImageFormat, Single, Count);

/// The picture of something on sale, and optionally bigger ones for bigger amounts.
class StoreImageSet : public ImageNode {
    DERIVED_FIELDS(ImageNode, ForceNoImage, CountImages)

public:
    Ref<Sprite> GetImage(StoreImageFormat format, int64_t itemCount) const;

    bool ForceNoImage = false;
    std::optional<ThresholdImageCollection> CountImages;
};

class StoreImageDatabase : public StaticImageBaseDatabase<StoreImageDatabase, StoreImageSet> {
public:
    using StaticImageBaseDatabase::FindSprite;
    Ref<Sprite> FindSprite(std::string_view imageKey, StoreImageFormat format, int64_t itemCount) const;
};

} // namespace Tarv
