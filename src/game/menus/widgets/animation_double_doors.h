#pragma once

#include "engine/tween/tween.h"
#include "game/core/prelude.h"
#include "game/sound/core_sound_var.h"

struct SoundEvent {
    FIELDS(sound)

    void Play() const { sound.Play(); }

    Tarv::CoreSoundVar sound;
};

struct DoorSoundEvents {
    FIELDS(doorOpen, doorClose, doorPunchClose, doorPunchOpen)

    SoundEvent doorOpen, doorClose, doorPunchClose, doorPunchOpen;
};

/// Two doors that slide together over the screen and apart again. They are authored closed.
class AnimationDoubleDoors : public Component {
    FIELDS(doorLeft, doorRight, centerReference, rayCastBlocker, moveDuration, offscreenMultiplier, punchDuration,
           punchStrength, punchVibrato, punchElasticity, soundEvents)

public:
    void OnCloseDoorsEvent();
    void OnOpenDoorsEvent();
    void OnLevelUpPanelClosed() { ShowBlocker(true); }
    void PlayDoorsAnimation();
    void PlayDoorsOpenAnimation();
    /// Puts both doors off screen.
    void InitializeDoors();
    void InitializePositions();

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    Ref<RectTransform> doorLeft, doorRight;
    Ref<RectTransform> centerReference;
    Ref<SceneObject> rayCastBlocker; ///< Swallows touches while it is shown.
    float moveDuration = 1;
    float offscreenMultiplier = 2; ///< In widths of the canvas.
    float punchDuration = 0.3f;
    float punchStrength = 50;
    int punchVibrato = 10;
    float punchElasticity = 1;
    DoorSoundEvents soundEvents;

private:
    /// `leftPunch` is the left door's; the right one mirrors it.
    void Slide(Vector2 left, Vector2 right, const SoundEvent& arrivalSound, float leftPunch);
    void ShowBlocker(bool shown);

    Sequence doorsSequence;
    Vector2 leftClosedPosition{0}, rightClosedPosition{0};
    Vector2 leftOffscreenPosition{0}, rightOffscreenPosition{0};
    bool initialized = false;
};
