#pragma once

#include "engine/base/curves.h"
#include "engine/tween/tween.h"
#include "game/core/prelude.h"

namespace Engine {
class AudioClip;
class AudioSource;
class Button;
class Image;
} // namespace Engine

namespace Tarv::BQY::UI {

/// Opens and closes something from one button. It is collapsed whenever it is enabled.
class Expander : public Component {
    FIELDS(expandButton, animationDuration, useCooldown, cooldownDuration, audioSource, expandSound, collapseSound)

public:
    /// A click during an animation interrupts it, and turns back.
    virtual void Toggle();
    // These two are ignored during an animation.
    void ForceExpand() { Request(true); }
    void ForceCollapse() { Request(false); }
    void TestExpand() { ForceExpand(); }
    void TestCollapse() { ForceCollapse(); }
    void SetCooldown(bool enabled, float duration);
    bool IsExpanded() const { return isExpanded; }
    bool IsAnimating() const { return isAnimating; }

    void Awake() override;
    void Start() override;
    void OnEnable() override { CollapseImmediately(); }
    void OnDisable() override { StopAnimation(); }

    Ref<Button> expandButton; ///< By default the one on this object, like the audio source.
    float animationDuration = 0.3f;
    bool useCooldown = false;
    float cooldownDuration = 0.5f;
    Ref<AudioSource> audioSource;
    Ref<AudioClip> expandSound, collapseSound;

protected:
    virtual Routine Expand() = 0;
    virtual Routine Collapse() = 0;
    virtual void ShowCollapsed() = 0;
    virtual void Interrupt() { StopAnimation(); }
    virtual bool CanAnimate() const { return true; }

    void CollapseImmediately();
    void CollapseAtVictory();
    /// Ends the routines, and the tweens whose target is this component.
    void StopAnimation();

    bool isExpanded = false;

private:
    void Request(bool expand);
    Routine Animate(bool expand);

    bool isAnimating = false;
    std::optional<double> lastClickTime;
};

/// Scales one object up from nothing, and back.
class ImageExpander : public Expander {
    DERIVED_FIELDS(Expander, targetImage, expandEase, collapseEase)

public:
    void Toggle() override;
    void TestRestore();
    void DebugCurrentSetup() const;

    void Awake() override;
    void Start() override;
    void OnDisable() override { TestRestore(); }

    Ref<SceneObject> targetImage;
    Ease expandEase = Ease::OutBack;
    Ease collapseEase = Ease::InBack;

private:
    Routine Expand() override;
    Routine Collapse() override;
    void ShowCollapsed() override;
    bool CanAnimate() const override { return bool(targetImage); }

    Vector3 originalScale{1};
};

struct ExpandableGameObject {
    FIELDS(gameObject)

    Ref<SceneObject> gameObject;
    Vector3 originalPosition{0};
    bool originalActiveState = false;
};

using SimpleExpandableGameObject = ExpandableGameObject;

/// Rolls entries, one after the other, out of the button to where they were authored. They are the button's siblings.
class EntryExpander : public Expander {
    DERIVED_FIELDS(Expander, expandableObjects, staggerDelay)

public:
    void AddCurrentChildrenToExpandableObjects();

    void Awake() override;

    std::vector<ExpandableGameObject> expandableObjects;
    float staggerDelay = 0.05f;

protected:
    void ShowCollapsed() override;
    void SetEntriesActive(bool active);
    Routine Stagger() const;

    Vector3 buttonPosition{0};

private:
    void RecordPositions();
};

/// The entries take no taps while they move, and a backdrop fades in behind them.
class MenuExpander : public EntryExpander {
    DERIVED_FIELDS(EntryExpander, fadeImage, targetOpacity, fadeWithAnimation)

public:
    void DebugCurrentSetup() const;

    void Start() override;

    Ref<Image> fadeImage;
    float targetOpacity = 128; ///< Out of 255.
    bool fadeWithAnimation = true;

private:
    Routine Expand() override;
    Routine Collapse() override;
    void ShowCollapsed() override;
    void Interrupt() override;

    void SetEntriesInteractable(bool interactable);
    void ShowBackdrop(bool shown);
    void FadeBackdrop(bool shown);
    float BackdropAlpha(bool shown) const { return shown ? Clamp01(targetOpacity / 255) : 0; }
};

/// Moves its entries along a curve of its own.
class MenuExpanderSimple : public EntryExpander {
    DERIVED_FIELDS(EntryExpander, animationCurve)

public:
    void Awake() override;

    KeyCurve animationCurve = KeyCurve::EaseInOut(0, 0, 1, 1);

private:
    Routine Expand() override;
    Routine Collapse() override;
    Routine MoveEntry(Ref<Transform> entry, Vector3 from, Vector3 to);
};

} // namespace Tarv::BQY::UI
