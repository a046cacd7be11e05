/*
 * Fades groups of interface elements, and in one case scales and rotates them too, by driving
 * several elements from shared ramp routines. The components that can undo their effect record the
 * resting colours, scales or rotations first and write them back when disabled. That makes the
 * order important: values must be recorded before the first step changes them. References are
 * tested again as the steps run, because an element can be destroyed while its fade is still
 * going.
 */
#include "game/effects/fades/group_fades.h"

#include "engine/render/graphic.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/ui/selectable.h"
#include "game/effects/effect_helpers.h"

#include <algorithm>

REGISTER_COMPONENT(UIFadeOutMapper);
REGISTER_CALLABLE(UIFadeOutMapper, FadeOutAll);
REGISTER_CALLABLE(UIFadeOutMapper, FadeInAll);
REGISTER_COMPONENT(UIFadeAndScale);
REGISTER_CALLABLE(UIFadeAndScale, ManualFadeOut);
REGISTER_CALLABLE(UIFadeAndScale, ManualScaleDown);
REGISTER_COMPONENT(ParentAndChildUIFader);
REGISTER_CALLABLE(ParentAndChildUIFader, FadeOutAllUIElements);
REGISTER_COMPONENT(FadeImages);
REGISTER_CALLABLE(FadeImages, ManualFadeOut);

void UIFadeOutMapper::Awake() {
    // Recorded once, before any fade from this component, so `OnDisable` returns to these colours
    // however often the group has faded since.
    for (const auto& graphic : Graphics())
        originalColors.emplace_back(graphic, graphic->color);
    for (const auto& button : buttons) {
        if (button)
            originalButtonInteractableStates.emplace_back(button, button->interactable);
    }
}

void UIFadeOutMapper::OnEnable() {
    Effects::SetActive(gameObjectsToToggle, true);
}

void UIFadeOutMapper::OnDisable() {
    if (restoreOnDisable) {
        for (const auto& [graphic, color] : originalColors) {
            if (graphic)
                graphic->color = color;
        }
        for (const auto& [button, interactable] : originalButtonInteractableStates) {
            if (button)
                button->interactable = interactable;
        }
    }
    Effects::SetActive(gameObjectsToToggle, false);
}

void UIFadeOutMapper::FadeOutAll() {
    OnFadeOutStart.Invoke();
    for (const auto& graphic : Graphics()) {
        if (graphic->sceneObject->IsActive())
            StartRoutine(FadeOut(graphic));
    }
    // Buttons stop responding as soon as the fade begins, not when it ends.
    SwitchButtons(false);
}

void UIFadeOutMapper::FadeInAll() {
    OnFadeInStart.Invoke();
    for (const auto& graphic : Graphics()) {
        if (graphic->sceneObject->IsActive())
            StartRoutine(Effects::FadeAlpha(graphic, 0, 1, fadeDuration, Effects::UnscaledIf(ignoreTimeScale)));
    }
    SwitchButtons(true);
}

std::vector<Ref<Renderer>> UIFadeOutMapper::Graphics() const {
    std::vector<Ref<Renderer>> all(images.begin(), images.end());
    all.insert(all.end(), tmpTexts.begin(), tmpTexts.end());
    all.insert(all.end(), texts.begin(), texts.end());
    // Unset entries are dropped here, which is why callers use the result without a null check.
    std::erase_if(all, std::logical_not());
    return all;
}

void UIFadeOutMapper::SwitchButtons(bool on) {
    for (const auto& button : buttons) {
        // Buttons on inactive objects keep their state in both directions.
        if (!button || !button->sceneObject->IsActive())
            continue;
        button->interactable = on;
        button->SetEnabled(on);
    }
}

Routine UIFadeOutMapper::FadeOut(Ref<Renderer> graphic) {
    // Starting from full opacity makes a half-transparent graphic jump to 1 first; otherwise the
    // fade continues from its present alpha.
    const float start = fadeStartType == FadeStartType::FromFullOpacity ? 1 : graphic->color.a;
    co_await Effects::FadeAlpha(graphic, start, 0, fadeDuration, Effects::UnscaledIf(ignoreTimeScale));
    // The graphic may have been destroyed during the fade. `None` leaves the object as it is,
    // `SetActive` activates it, and any other action deactivates it.
    if (graphic && postFadeAction != PostFadeAction::None)
        graphic->sceneObject->SetActive(postFadeAction == PostFadeAction::SetActive);
}

void UIFadeAndScale::OnEnable() {
    if (!useStart)
        StartAnimations();
}

void UIFadeAndScale::Start() {
    if (useStart)
        StartAnimations();
}

// Puts back what `Record` stored, so the next enabling records resting values again and not those
// of a half-finished animation.
void UIFadeAndScale::OnDisable() {
    for (const auto& [image, scale, color] : originals) {
        if (!image)
            continue;
        image->transform->SetLocalScale(scale);
        image->color = color;
    }
    for (const auto& [turned, rotation] : originalRotations) {
        if (turned)
            turned->SetRotation(rotation);
    }
}

void UIFadeAndScale::StartAnimations() {
    // Must come first, since the three animations read the lists filled here. They run side by
    // side, and a fade or scale pair is skipped unless both of its durations are above zero.
    Record();
    if (fadeInDuration > 0 && fadeOutDuration > 0)
        StartRoutine(WithHoldBetween(Fade(0, 1, fadeInDuration), Fade(1, 0, fadeOutDuration)));
    if (scaleUpDuration > 0 && scaleDownDuration > 0)
        StartRoutine(WithHoldBetween(Scale(0, 1, scaleUpDuration), Scale(1, 0, scaleDownDuration)));
    if (rotationDuration > 0)
        StartRoutine(Rotate());
}

void UIFadeAndScale::Record() {
    // An empty list is filled from the hierarchy and then kept, so later starts use the same
    // targets.
    if (targetImages.empty())
        targetImages = GetComponentsInChildren<Image>();
    if (targetRotatingObjects.empty()) {
        for (const auto& descendant : GetComponentsInChildren<Transform>())
            targetRotatingObjects.push_back(descendant->sceneObject);
    }

    originals.clear();
    for (const auto& image : targetImages) {
        if (image)
            originals.push_back({image, image->transform->LocalScale(), image->color});
    }
    originalRotations.clear();
    for (const auto& object : targetRotatingObjects) {
        if (object)
            originalRotations.emplace_back(object->transform, object->transform->Rotation());
    }
}

Routine UIFadeAndScale::Fade(float from, float to, float seconds) {
    return Effects::Ramp(seconds, Timing::Unscaled, [=, this](float t) {
        // Fades a share of each image's recorded alpha, so relative transparency is kept: an image
        // that rests at 0.8 is at 0.4 halfway through.
        for (const ImageAtRest& rest : originals)
            Effects::SetAlpha(rest.image, rest.color.a * Lerp(from, to, t));
    });
}

Routine UIFadeAndScale::Scale(float from, float to, float seconds) {
    return Effects::Ramp(seconds, Timing::Unscaled, [=, this](float t) {
        for (const ImageAtRest& rest : originals) {
            // The inner blend gives the position between resting and target scale. From 1 to a
            // target of 1.5, halfway is 1.25; the way down swaps `from` and `to` and ends at the
            // resting scale.
            if (rest.image)
                rest.image->transform->SetLocalScale(Lerp(rest.scale, targetScale, Lerp(from, to, t)));
        }
    });
}

Routine UIFadeAndScale::Rotate() {
    return Effects::Ramp(rotationDuration, Timing::Unscaled, [this](float t) {
        for (const auto& [turned, rotation] : originalRotations) {
            // Each step is computed from the recorded rotation and not from the current one, so
            // rounding does not build up. The turn is not undone here; `OnDisable` does that.
            if (turned)
                turned->SetRotation(Lerp(rotation, FromEuler(rotationAngle) * rotation, t));
        }
    });
}

Routine UIFadeAndScale::WithHoldBetween(Routine first, Routine second) {
    co_await first;
    // The hold runs in real time like the ramps around it, so a paused game does not stretch it.
    co_await RealSeconds(holdDuration);
    co_await second;
}

void ParentAndChildUIFader::Awake() {
    // The list is built once, so graphics added to the hierarchy later are not faded.
    graphics = GetComponentsInChildren<Graphic>();
    std::erase_if(graphics, [this](const Ref<Graphic>& graphic) {
        return std::ranges::count(ignoreGameObjects, graphic->sceneObject) > 0;
    });
}

void ParentAndChildUIFader::FadeOutAllUIElements() {
    // Alpha is set outright and not scaled by the element's own: 0.05 s into the 0.2 s fade it is
    // 0.75 for each graphic. This ramp uses scaled time, so it stops while time is stopped.
    StartRoutine(Effects::Ramp(0.2f, Timing::Scaled, [this](float t) {
        for (const auto& graphic : graphics)
            Effects::SetAlpha(graphic, 1 - t);
    }));
}

void FadeImages::Awake() {
    // The lambda is generic because sprites and images are lists of different types. Alphas must
    // be read before `Show(0)` below, or each would be recorded as 0.
    const auto record = [this](const auto& list) {
        for (const auto& element : list)
            _originalAlphas.emplace_back(element, Effects::AlphaOf(element));
    };
    useSprites ? record(sprites) : record(images);
    Show(0);
}

void FadeImages::OnDisable() {
    // The cycle is stopped before the alphas are set, so that no later step overwrites them.
    _fadeCoroutine.Stop();
    Show(restoreOpacityOnDisable ? 1 : 0);
}

Routine FadeImages::Cycle() {
    do {
        co_await Fade(0, 1, fadeDuration);
        // Without the automatic fade-out, a looping cycle jumps from full share back to the start
        // of the next fade-in.
        if (autoFadeOut) {
            if (pauseDuration > 0)
                co_await RealSeconds(pauseDuration);
            co_await Fade(1, 0, fadeOutDuration);
        }
        // A cycle of no length must still let the frame end.
        if (fadeDuration <= 0)
            co_await NextFrame();
    } while (loop);
}

Routine FadeImages::Fade(float from, float to, float seconds) {
    return Effects::Ramp(seconds, Timing::Unscaled, [=, this](float t) { Show(Lerp(from, to, t)); });
}

// The share multiplies the recorded alpha, so 1 restores the original look and 0 hides the
// element; an alpha of 0.6 at share 0.5 gives 0.3.
void FadeImages::Show(float share) {
    for (const auto& [element, alpha] : _originalAlphas)
        Effects::SetAlpha(element, alpha * share);
}
