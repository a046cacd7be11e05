#pragma once

#include "game/core/image_database.h"

namespace Tarv {

/// The pictures of one theme of a timed event.
class EventImageSetBase : public ImageNode {
    DERIVED_FIELDS(ImageNode, StickerImage, BannerImage, BackgroundColor, ProgressiveSticker, ProgressiveSnakeSticker,
                   BundleDealSticker)

public:
    Ref<Sprite> StickerImage, BannerImage;
    Color BackgroundColor;
    Ref<Sprite> ProgressiveSticker, ProgressiveSnakeSticker, BundleDealSticker;
};

// TODO: each kind of event has pictures and colours of its own; they come with the events' screens.
class ShieldRushEventImageSet : public EventImageSetBase {};
class SlotsCollectEventImageSet : public EventImageSetBase {
    DERIVED_FIELDS(EventImageSetBase, ProgressiveToken, ProgressiveSnakeToken, SlotReelImageKey)

public:
    Ref<Sprite> ProgressiveToken, ProgressiveSnakeToken;
    std::string SlotReelImageKey;
};
class CompetitiveEventImageSet : public EventImageSetBase {};
class MinigameEventImageSet : public EventImageSetBase {};

class ShieldRushEventImageDatabase
    : public StaticImageBaseDatabase<ShieldRushEventImageDatabase, ShieldRushEventImageSet> {};
class SlotsCollectEventImageDatabase
    : public StaticImageBaseDatabase<SlotsCollectEventImageDatabase, SlotsCollectEventImageSet> {};
class CompetitiveEventImageDatabase
    : public StaticImageBaseDatabase<CompetitiveEventImageDatabase, CompetitiveEventImageSet> {};
class MinigameEventImageDatabase : public StaticImageBaseDatabase<MinigameEventImageDatabase, MinigameEventImageSet> {};

namespace BQY {
/// The symbols that events put on the slot reels.
class SlotsReelImageDatabase : public StaticImageDatabase<SlotsReelImageDatabase> {};
} // namespace BQY

} // namespace Tarv
