/*
 * Finds the sprite for a store image key: the database looks up the set, and the set picks its
 * plain image or one chosen by item count, with null for an unknown key.
 */
#include "game/store/store_image_database.h"

#include "engine/render/sprite.h"
#include "game/core/auto_load.h"

namespace Tarv {

AUTO_LOAD_SINGLETON(StoreImageDatabase, 12);

// `ForceNoImage` wins over both formats.
Ref<Sprite> StoreImageSet::GetImage(StoreImageFormat format, int64_t itemCount) const {
    if (ForceNoImage)
        return nullptr;
    if (format == StoreImageFormat::Single)
        return Image;
    if (!CountImages)
        Log::Warning("CountImages is null, returning default ImageNode image.");
    return CountImages ? CountImages->GetImageForCount(itemCount) : Image;
}

Ref<Sprite> StoreImageDatabase::FindSprite(std::string_view imageKey, StoreImageFormat format,
                                           int64_t itemCount) const {
    const std::shared_ptr<StoreImageSet> set = Find(imageKey);
    return set ? set->GetImage(format, itemCount) : nullptr;
}

} // namespace Tarv
