#pragma once

#include "engine/tween/tween.h"
#include "game/core/prelude.h"

namespace Engine {
class CanvasGroup;
class Image;
class Sprite;
} // namespace Engine

namespace YourGame::GameplayFeatures {

ENUM(BonusRewardType, FreeSpins, WildRush, TripleFlip, SureWin);

/// One prize of the bonus reel.
struct BonusReelItem {
    FIELDS(BonusID, TitleKey, ItemImage, PanelColor, BonusRewardType, Weight)

    std::string BonusID;
    std::string TitleKey;
    Ref<Sprite> ItemImage;
    Color PanelColor{1, 1, 1, 1};
    GameplayFeatures::BonusRewardType BonusRewardType = GameplayFeatures::BonusRewardType::FreeSpins;
    /// Its relative chance; below 0 it counts as 0.
    float Weight = 1;
};

/// The index of an item, drawn by weight; the first when nothing weighs anything.
int GetWeightedRandomIndex(const std::vector<BonusReelItem>& items);

/// A drum of flat faces that turns about the screen's horizontal. A falling angle rolls its front downwards.
class BonusReelDrum : public Component {
public:
    /// False, with a line in the log, when there is nothing to build or to build from.
    bool CreateReelElements(const std::vector<BonusReelItem>& items, float radius);
    /// Degrees; at 0 the first item is in front.
    void SetAngle(float degrees);
    float Angle() const { return angle; }
    float SegmentAngle() const { return segmentAngle; }

    FIELDS(reelItemPrefab, repetitionMultiplier)

    /// An image with the children "Icon" and "Title".
    Ref<Template> reelItemPrefab;
    /// How often the items repeat around the drum.
    int repetitionMultiplier = 1;

private:
    void CreateSegment(int index, const BonusReelItem& item, float radius, float height);

    float angle = 0;
    float segmentAngle = 360;
};

/// A hand that shows the swipe again and again until it is stopped.
class SwipeHint : public Component {
public:
    /// `screenHeight` is in canvas units.
    void Play(float screenHeight);
    void Stop();

    FIELDS(tutorialHandCanvasGroup, tutorialHandRect, streakRect)

    Ref<CanvasGroup> tutorialHandCanvasGroup;
    Ref<RectTransform> tutorialHandRect;
    /// It grows in width, so it is turned to point along the swipe.
    Ref<RectTransform> streakRect;

private:
    Routine Repeat(float screenHeight);
    Sequence PlayTutorialHandSequence(float screenHeight);

    RoutineHandle repeating;
    Sequence gesture;
};

/// The images below it are bulbs, which swap between on and off once it has been started.
class BlinkingLights : public Component {
public:
    void StartBlinking() { RestartRoutine(blinking, Blink()); }

    FIELDS(lightToggleInterval, lightOnSprite, lightOffSprite, headerImage, headerOnSprite, headerOffSprite)

    /// Real seconds.
    float lightToggleInterval = 0.5f;
    Ref<Sprite> lightOnSprite, lightOffSprite;
    /// It follows the second bulb.
    Ref<Image> headerImage;
    Ref<Sprite> headerOnSprite, headerOffSprite;

private:
    Routine Blink();

    RoutineHandle blinking;
};

} // namespace YourGame::GameplayFeatures
