/*
 * Holds the pictures, colours and gradients that give each kind of event its look, and declares
 * the databases that keep them by theme. Every event kind's image set extends one base, so shared
 * code can take a sticker or banner without knowing the kind, while the kind's own definition
 * casts back to the full set. Colours have defaults, so a theme need only set those that it
 * changes. Each class names its members again in its DERIVED_FIELDS list, so the list and the
 * declarations have to be kept in step.
 */
#pragma once

#include "engine/render/image.h"
#include "game/core/image_database.h"
#include "game/events/minigame_type.h"
#include "game/slots/payout_names.h"

namespace Tarv {

/// The pictures of one theme of a timed event.
class EventImageSetBase : public ImageNode {
    DERIVED_FIELDS(ImageNode, StickerImage, BannerImage, BackgroundColor, ProgressiveSticker, ProgressiveSnakeSticker,
                   BundleDealSticker)

public:
    // EventManager::GetAllPendingAutoAwards copies these two into the award results through the
    // base type.
    Ref<Sprite> StickerImage, BannerImage;
    Color BackgroundColor;
    Ref<Sprite> ProgressiveSticker, ProgressiveSnakeSticker, BundleDealSticker;
};

class ShieldRushEventImageSet : public EventImageSetBase {
    DERIVED_FIELDS(EventImageSetBase, PopupHeader, DecoBottomLeft, DecoBottomRight, PopupDecoTop, GradientEffect,
                   CollectButtonColor, CollectButtonOutlineColor, CollectButtonShadowColor, SlotReelImageKey)

public:
    Ref<Sprite> PopupHeader, DecoBottomLeft, DecoBottomRight, PopupDecoTop;
    // The member has the same name as its type, so the type is written with its namespace. An
    // unqualified name would change its meaning inside the class.
    Engine::GradientEffect GradientEffect;
    Color CollectButtonColor = Color(1, 1, 1, 1);
    Color CollectButtonOutlineColor = Color(1, 1, 1, 1);
    Color CollectButtonShadowColor = Color(0, 0, 0, 1);
    std::string SlotReelImageKey; ///< Its sprite in the slot reels' image database.
};

// Repeats many of the shield rush set's members, but the two are related only through
// EventImageSetBase, so neither can be cast to the other.
class SlotsCollectEventImageSet : public EventImageSetBase {
    DERIVED_FIELDS(EventImageSetBase, PopupHeader, DecoBottomLeft, DecoBottomRight, PopupDecoTop, GradientEffect,
                   CollectButtonColor, CollectButtonOutlineColor, CollectButtonShadowColor, SlotReelImageKey,
                   ProgressiveHeader, ProgressiveToken, ProgressiveSnakeHeader, ProgressiveSnakeToken, BundleDealHeader,
                   BackgroundPrimary, BackgroundSecondary, BackgroundGradient)

public:
    Ref<Sprite> PopupHeader, DecoBottomLeft, DecoBottomRight, PopupDecoTop;
    Engine::GradientEffect GradientEffect;
    Color CollectButtonColor = Color(1, 1, 1, 1);
    Color CollectButtonOutlineColor = Color(1, 1, 1, 1);
    Color CollectButtonShadowColor = Color(0, 0, 0, 1);
    // A key and not a picture: SlotsCollectEventDefinition::GetReelSprite looks it up in
    // SlotsReelImageDatabase, so the symbol must exist there too.
    std::string SlotReelImageKey;
    Ref<Sprite> ProgressiveHeader, ProgressiveToken, ProgressiveSnakeHeader, ProgressiveSnakeToken, BundleDealHeader;
    Ref<Sprite> BackgroundPrimary, BackgroundSecondary;
    Engine::GradientEffect BackgroundGradient;
};
class CompetitiveEventImageSet : public EventImageSetBase {
    DERIVED_FIELDS(EventImageSetBase, PopupHeader, PopupDecoTop, GradientEffect, RankTextColor, RankBackground,
                   PayoutIconKeys, PayoutNamesForDoobers)

public:
    Ref<Sprite> PopupHeader, PopupDecoTop;
    Engine::GradientEffect GradientEffect;
    Color RankTextColor = Color(1, 1, 1, 1);
    Ref<Sprite> RankBackground;
    /// Keys of the slot reels' symbols that earn points, shown in the popup.
    std::vector<std::string> PayoutIconKeys;
    /// Carried for the theme's authors; nothing reads it.
    std::vector<Velvorn::Game::Common::PayoutNames> PayoutNamesForDoobers;
};

class MinigameEventImageSet : public EventImageSetBase {
    DERIVED_FIELDS(EventImageSetBase, PopupHeader, DecoBottomLeft, DecoBottomRight, PopupDecoTop, SatchelRewardImage,
                   GradientEffect, PanelColor, PanelBorderColor, PanelShadowColor, ButtonColor, ButtonOutlineColor,
                   ButtonShadowColor, MinigameType)

public:
    Ref<Sprite> PopupHeader, DecoBottomLeft, DecoBottomRight, PopupDecoTop, SatchelRewardImage;
    Engine::GradientEffect GradientEffect;
    // Panel, border and shadow start as the same grey, so they can't be told apart by colour until
    // a theme sets them.
    Color PanelColor = Color(0.5f, 0.5f, 0.5f, 1);
    Color PanelBorderColor = Color(0.5f, 0.5f, 0.5f, 1);
    Color PanelShadowColor = Color(0.5f, 0.5f, 0.5f, 1);
    Color ButtonColor = Color(1, 1, 1, 1);
    Color ButtonOutlineColor = Color(1, 1, 1, 1);
    Color ButtonShadowColor = Color(0, 0, 0, 1);
    // A theme that doesn't name its game counts as Plinko.
    BQY::MinigameType MinigameType = BQY::MinigameType::Plinko;
};

// Each database passes itself as the first template argument, so each has a base class of its own.
// The lookups that ThemeSet uses, GetDefault and TryFind, come from that base.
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
