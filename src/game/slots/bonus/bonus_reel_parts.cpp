/*
 * Draws a prize by weight and builds and animates the bonus reel's parts: the drum, the swipe hint
 * and the blinking bulbs. CreateReelElements works out the angle and height of a face once and has
 * CreateSegment place the faces on a circle; after that, SetAngle alone turns the drum. The hint
 * and the lights are endless routines that run in real time, and starting one again restarts it
 * from the top.
 */
#include "game/slots/bonus/bonus_reel_parts.h"

#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/tween/tweens.h"

namespace YourGame::GameplayFeatures {

REGISTER_COMPONENT(BonusReelDrum);
REGISTER_COMPONENT(SwipeHint);
REGISTER_COMPONENT(BlinkingLights);

namespace {
constexpr float IconShareOfSegment = 0.75f;

constexpr float TutorialHandDelay = 2;
constexpr float HandFadeInDuration = 0.25f;
constexpr float HandRotateDuration = 0.25f;
constexpr float HandMoveDuration = 1;
constexpr float StreakGrowDuration = 1;
constexpr float HandFadeOutDuration = 0.1f;
constexpr Vector3 HandTurn{0, 0, 30};
} // namespace

// Weights 1, 0 and 3 add up to the steps 1, 1 and 4. A draw of 0.5 gives index 0 and a draw of 1
// gives index 2, since upper_bound finds the first step above the draw and so passes over the
// weightless item. An empty list also gives 0, so the caller must check for that.
int GetWeightedRandomIndex(const std::vector<BonusReelItem>& items) {
    std::vector<float> cumulativeWeights;
    float total = 0;
    for (const BonusReelItem& item : items)
        cumulativeWeights.push_back(total += std::max(item.Weight, 0.f));
    if (total <= 0)
        return 0;
    const auto drawn = std::ranges::upper_bound(cumulativeWeights, Random::Range(0.f, total));
    // A draw equal to the total has no step above it; the last item is taken then.
    return std::min(static_cast<int>(drawn - cumulativeWeights.begin()), Count(items) - 1);
}

bool BonusReelDrum::CreateReelElements(const std::vector<BonusReelItem>& items, float radius) {
    if (!reelItemPrefab) {
        Log::Error("PopupBonusReelAdaptor: ReelItemPrefab is not assigned.");
        return false;
    }
    if (items.empty() || repetitionMultiplier < 1) {
        Log::Warning("PopupBonusReelAdaptor: No items or invalid repetitionMultiplier.");
        return false;
    }
    // Two repeats of 8 items make 16 faces of 22.5 degrees; at a radius of 400 the arc of one
    // face, and so its height, is about 157.
    const int segments = Count(items) * repetitionMultiplier;
    segmentAngle = 360.f / static_cast<float>(segments);
    const float height = segmentAngle * DegreesToRadians * radius;
    Log::Info("PopupBonusReelAdaptor: Items={0}, Multiplier={1}, Segments={2}, RotationVal={3}deg, Scaler={4}. "
              "Calculated prefab height is {5}.",
              Count(items), repetitionMultiplier, segments, segmentAngle, segmentAngle * DegreesToRadians, height);
    for (int index = 0; index < segments; ++index)
        CreateSegment(index, items[index % Count(items)], radius, height);
    SetAngle(0);
    return true;
}

void BonusReelDrum::CreateSegment(int index, const BonusReelItem& item, float radius, float height) {
    const float degrees = segmentAngle * static_cast<float>(index);
    const float radians = degrees * DegreesToRadians;
    const Ref<Image> panel = Instantiate(reelItemPrefab, transform)->GetComponent<Image>();
    const Ref<RectTransform> rect = panel->GetRect();
    panel->sceneObject->name = Format("ReelItem_{0}_{1}", index, item.BonusID);
    panel->color = item.PanelColor;
    rect->SetSizeDelta({rect->SizeDelta().x, height});
    // At 0 degrees a face lies at the front, at 90 degrees on top. Turning it by the same angle
    // lays it flat against the drum.
    rect->SetLocalPosition({0, radius * std::sin(radians), -radius * std::cos(radians)});
    rect->SetLocalEulerAngles({degrees, 0, 0});

    const Ref<Image> icon = rect->Find("Icon")->GetComponent<Image>();
    icon->sprite = item.ItemImage;
    icon->GetRect()->SetSizeDelta(Vector2(IconShareOfSegment * height));
    rect->Find("Title")->GetComponent<Label>()->SetKey(item.TitleKey);
}

// A face comes to the front at minus its own angle: with faces of 22.5 degrees, index 2 is in
// front at -45.
void BonusReelDrum::SetAngle(float degrees) {
    angle = degrees;
    transform->SetLocalEulerAngles({degrees, 0, 0});
}

void SwipeHint::Play(float screenHeight) {
    if (tutorialHandCanvasGroup && tutorialHandRect && streakRect)
        RestartRoutine(repeating, Repeat(screenHeight));
}

void SwipeHint::Stop() {
    repeating.Stop();
    gesture.Kill();
    if (tutorialHandCanvasGroup)
        tutorialHandCanvasGroup->alpha = 0;
}

Routine SwipeHint::Repeat(float screenHeight) {
    const Vector2 restPosition = tutorialHandRect->AnchoredPosition();
    const Quaternion restRotation = tutorialHandRect->LocalRotation();
    while (true) {
        // A gesture leaves the hand half a screen lower and turned, and the next one measures its
        // targets from where the hand is. Without this reset the hand would wander further down
        // each round.
        tutorialHandRect->SetAnchoredPosition(restPosition);
        tutorialHandRect->SetLocalRotation(restRotation);
        streakRect->SetSizeDelta({0, streakRect->SizeDelta().y});
        tutorialHandCanvasGroup->alpha = 0;
        gesture = PlayTutorialHandSequence(screenHeight);
        co_await gesture;
        co_await RealSeconds(TutorialHandDelay);
    }
}

// Takes 1.6 s: 0.25 to fade in, 0.25 to turn, 1 for the swipe with the streak growing beside it,
// and 0.1 to fade out.
Sequence SwipeHint::PlayTutorialHandSequence(float screenHeight) {
    const Ref<RectTransform> hand = tutorialHandRect;
    Sequence sequence =
        Tweens::Sequence()
            .Append(Tweens::Fade(tutorialHandCanvasGroup, 1, HandFadeInDuration))
            .Append(Tweens::LocalRotate(hand, hand->LocalEulerAngles() + HandTurn, HandRotateDuration))
            .Append(Tweens::AnchoredMoveY(hand, hand->AnchoredPosition().y - screenHeight / 2, HandMoveDuration))
            .Join(Tweens::Size(streakRect, {screenHeight / 4, streakRect->SizeDelta().y}, StreakGrowDuration))
            .Append(Tweens::Fade(tutorialHandCanvasGroup, 0, HandFadeOutDuration));
    sequence.SetUnscaled();
    return sequence;
}

// The bulbs are gathered once, so images added later don't blink. Keep the interval above 0, as
// the inner wait is the one place where this routine gives up the frame.
Routine BlinkingLights::Blink() {
    const std::vector<Ref<Image>> lightImages = GetComponentsInChildren<Image>();
    while (true) {
        // Asked every frame, so that a shorter interval takes effect at once.
        for (float waited = 0; waited < lightToggleInterval; waited += Time::UnscaledDelta())
            co_await NextFrame();
        // Each bulb swaps by itself, so bulbs that start out alternating keep alternating.
        for (const Ref<Image>& light : lightImages)
            light->sprite = light->sprite == lightOnSprite ? lightOffSprite : lightOnSprite;
        if (headerImage && lightImages.size() > 1)
            headerImage->sprite = lightImages[1]->sprite == lightOnSprite ? headerOnSprite : headerOffSprite;
    }
}

} // namespace YourGame::GameplayFeatures
