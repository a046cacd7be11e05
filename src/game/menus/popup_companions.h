/*
 * Splits a popup's presentation into an overlay, an animation and a pair of state flags, each
 * behind an interface with one implementation here. The three don't call one another, so their
 * owner has to keep them in step: for instance, it reports the start and end of an animation to
 * the state manager itself.
 */
#pragma once

// The three helpers that each `UnifiedPopupBehaviour` owns.

#include "engine/tween/tween.h"
#include "engine/ui/pointer_events.h"
#include "game/menus/unified_popup_behaviour.h"

namespace Engine {
class Graphic;
}

namespace Tarv {

class IPopupOverlayManager {
public:
    virtual ~IPopupOverlayManager() = default;
    virtual void CreateOverlay(Ref<Transform> parent) = 0;
    /// `delay` is real time.
    virtual void EnableTapToClose(std::function<void()> callback, float delay) = 0;
    virtual void FadeOut(float seconds) = 0;
    virtual void Cleanup() = 0;
};

class IPopupAnimationController {
public:
    virtual ~IPopupAnimationController() = default;
    // Await the tween. It is already over when the settings ask for no animation.
    virtual Tween PlayOpeningAnimation(const PopupAnimationSettings& settings) = 0;
    virtual Tween PlayClosingAnimation(const PopupAnimationSettings& settings) = 0;
    virtual void Cleanup() = 0;
};

class IPopupStateManager {
public:
    virtual ~IPopupStateManager() = default;
    virtual bool IsAnimationPlaying() const = 0;
    virtual bool CanProcessOverlayTap() const = 0;
    virtual void SetAnimationState(bool playing) = 0;
    virtual void EnableOverlayTap() = 0;
    virtual void DisableOverlayTap() = 0;
    virtual void Reset() = 0;
};

/// On the root of an overlay's template.
class OverlayClickHandler : public Component, public IPointerClickHandler {
public:
    // Replaces any earlier callback; a null one makes clicks do nothing.
    void Initialize(std::function<void()> callback) { onClick = std::move(callback); }
    void OnPointerClick(PointerEvent& event) override;

private:
    std::function<void()> onClick;
};

class PopupOverlayManager : public IPopupOverlayManager {
public:
    explicit PopupOverlayManager(Ref<Component> popup) : popup(popup) {}

    void CreateOverlay(Ref<Transform> parent) override;
    void EnableTapToClose(std::function<void()> callback, float delay) override;
    void FadeOut(float seconds) override;
    void Cleanup() override;

private:
    Ref<Component> popup;
    // Null until `CreateOverlay` finds a template, and again after `Cleanup`.
    Ref<OverlayClickHandler> overlay;
};

class PopupAnimationController : public IPopupAnimationController {
public:
    /// Remembers the container's active graphics with the alphas they have now.
    explicit PopupAnimationController(Ref<RectTransform> container);

    Tween PlayOpeningAnimation(const PopupAnimationSettings& settings) override;
    Tween PlayClosingAnimation(const PopupAnimationSettings& settings) override;
    void Cleanup() override { currentSequence.Kill(); }

private:
    Tween Play(const PopupAnimationSettings& settings, Ease scaleEase, Ease fadeEase);

    Ref<RectTransform> container;
    // The alphas are those from construction, not from the start of an animation, so repeated
    // openings and closings don't wear them down. Graphics added to the container later are not
    // faded.
    std::vector<std::pair<Ref<Graphic>, float>> graphicAlphas;
    // Holds the latest opening or closing, so that the next one or `Cleanup` can stop it.
    Sequence currentSequence;
};

class PopupStateManager : public IPopupStateManager {
public:
    bool IsAnimationPlaying() const override { return animating; }
    bool CanProcessOverlayTap() const override { return takesTaps; }
    // Leaves the tap flag alone: taps enabled before an animation starts stay enabled until
    // `DisableOverlayTap` or `Reset`.
    void SetAnimationState(bool playing) override { animating = playing; }
    // Asking during an animation leaves taps off, and the request is not remembered. The owner has
    // to call `SetAnimationState(false)` first and then this.
    void EnableOverlayTap() override { takesTaps = !animating; }
    void DisableOverlayTap() override { takesTaps = false; }
    void Reset() override { animating = takesTaps = false; }

private:
    bool animating = false;
    bool takesTaps = false;
};

} // namespace Tarv
