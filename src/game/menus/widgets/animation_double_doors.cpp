/*
 * Slides two doors in from beyond the canvas and out again, with a blocker up against touches from
 * the start of a close to the start of the next opening. The authored places are recorded once as
 * the closed pose, and the off-screen places follow from the canvas width. Both directions run
 * through Slide, which keeps a single sequence. Events of the game manager start them, and
 * enabling the component puts the doors back off screen.
 */
#include "game/menus/widgets/animation_double_doors.h"

#include "engine/render/canvas.h"
#include "engine/scene/register.h"
#include "engine/tween/tweens.h"
#include "game/hub/game_manager.h"

REGISTER_COMPONENT(AnimationDoubleDoors);
REGISTER_CALLABLE(AnimationDoubleDoors, OnCloseDoorsEvent);
REGISTER_CALLABLE(AnimationDoubleDoors, OnOpenDoorsEvent);

void AnimationDoubleDoors::OnEnable() {
    InitializePositions();
    InitializeDoors();
    ShowBlocker(false);
}

void AnimationDoubleDoors::Start() {
    InitializePositions();
    ShowBlocker(false);
    if (!GameManagerVavuzZevod3::Exists())
        return;
    const auto manager = GameManagerVavuzZevod3::Instance();
    manager->onLevelUpPanelClosed.Add(this, &AnimationDoubleDoors::OnLevelUpPanelClosed);
    // False while a door or centerReference is unassigned; then only the level-up event is
    // listened to.
    if (initialized) {
        manager->onOpenDoubleDoors.Add(this, &AnimationDoubleDoors::OnOpenDoorsEvent);
        manager->onCloseDoubleDoors.Add(this, &AnimationDoubleDoors::OnCloseDoorsEvent);
    }
}

void AnimationDoubleDoors::OnDisable() {
    doorsSequence.Kill();
    ShowBlocker(false);
}

void AnimationDoubleDoors::InitializePositions() {
    constexpr float FallbackWidth = 1920;
    // Called from both OnEnable and Start, but records once: afterwards the doors stand off
    // screen, and that would be taken for the closed pose.
    if (initialized || !doorLeft || !doorRight || !centerReference)
        return;
    initialized = true;
    leftClosedPosition = doorLeft->AnchoredPosition();
    rightClosedPosition = doorRight->AnchoredPosition();

    const Ref<Canvas> canvas = GetComponentInParent<Canvas>();
    if (!canvas)
        return Log::Error("AnimationDoubleDoors: No Canvas found in parent hierarchy!");
    if (!canvas->GetRect())
        return Log::Error("AnimationDoubleDoors: Canvas does not have a RectTransform!");
    float width = canvas->GetRect()->Size().x;
    // A width of 0 would make x 0 the off-screen place of both doors.
    if (width <= 0) {
        Log::Error("AnimationDoubleDoors: Invalid screen width: {0}", width);
        width = FallbackWidth;
    }
    // With a canvas 1920 wide and a multiplier of 2, the doors wait at x -3840 and 3840, each at
    // its own y.
    leftOffscreenPosition = {-width * offscreenMultiplier, leftClosedPosition.y};
    rightOffscreenPosition = {width * offscreenMultiplier, rightClosedPosition.y};
    InitializeDoors();
}

void AnimationDoubleDoors::InitializeDoors() {
    if (!doorLeft || !doorRight)
        return;
    doorLeft->SetAnchoredPosition(leftOffscreenPosition);
    doorRight->SetAnchoredPosition(rightOffscreenPosition);
}

void AnimationDoubleDoors::OnCloseDoorsEvent() {
    ShowBlocker(true);
    // The slide starts from outside even if an opening was cut short halfway.
    InitializeDoors();
    PlayDoorsAnimation();
}

void AnimationDoubleDoors::OnOpenDoorsEvent() {
    // Opening starts from wherever the doors stand, and touches pass again at once, not when the
    // doors are gone.
    PlayDoorsOpenAnimation();
    ShowBlocker(false);
}

void AnimationDoubleDoors::PlayDoorsAnimation() {
    soundEvents.doorClose.Play();
    // The negative punch knocks the left door back outward; opening uses half the strength,
    // inward.
    Slide(leftClosedPosition, rightClosedPosition, soundEvents.doorPunchClose, -punchStrength);
    if (GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->onFirstCasinoCompleted.Invoke();
}

void AnimationDoubleDoors::PlayDoorsOpenAnimation() {
    soundEvents.doorOpen.Play();
    Slide(leftOffscreenPosition, rightOffscreenPosition, soundEvents.doorPunchOpen, punchStrength / 2);
}

void AnimationDoubleDoors::Slide(Vector2 left, Vector2 right, const SoundEvent& arrivalSound, float leftPunch) {
    const PunchOptions punch{punchVibrato, punchElasticity};
    // Two sequences would pull the same doors in different directions.
    doorsSequence.Kill();
    // Join runs beside the step appended before it. By default the doors move for 1 s, then the
    // arrival sound plays, and both punches last until 1.3 s.
    doorsSequence = Tweens::Sequence()
                        .Append(Tweens::AnchoredMove(doorLeft, left, moveDuration).SetEase(Ease::InOutSine))
                        .Join(Tweens::AnchoredMove(doorRight, right, moveDuration).SetEase(Ease::InOutSine))
                        .AppendCallback(this, [arrivalSound] { arrivalSound.Play(); })
                        .Append(Tweens::PunchPosition(doorLeft, {leftPunch, 0, 0}, punchDuration, punch))
                        .Join(Tweens::PunchPosition(doorRight, {-leftPunch, 0, 0}, punchDuration, punch));
}

void AnimationDoubleDoors::ShowBlocker(bool shown) {
    if (rayCastBlocker)
        rayCastBlocker->SetActive(shown);
}
