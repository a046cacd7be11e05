#pragma once

#include "engine/ui/pointer_events.h"
#include "game/menus/button_manager.h"

namespace Engine {
class Button;
class Template;
} // namespace Engine

namespace Tarv {
class UIAnimationBuddy;
}

class MaskButtonWrapper;

namespace Tarv {

ENUM(MaskAnimDirection, Above = 0, Below = 1, Right = 2, Left = 3);
ENUM(BounceDirection, Up = 0, Down = 1, Left = 2, Right = 3, UpLeft = 4, UpRight = 5, DownLeft = 6, DownRight = 7);

/// Bobs its object to and fro along a direction, each cycle of a random length.
class SimpleBouncer : public Component {
    FIELDS(minHeight, maxHeight, minDuration, maxDuration, bounceDirectionEnum, bounceDirection)

public:
    /// Its unit vector; nothing for a tiny one.
    void SetBounceDirection(Vector3 direction);
    void UpdateBounceDirection();

    float minHeight = 20;
    float maxHeight = 25;
    float minDuration = 6;
    float maxDuration = 7;
    BounceDirection bounceDirectionEnum = BounceDirection::Up;
    Vector3 bounceDirection = {0, 1, 0};

private:
    void Start() override;
    void Update() override;

    Vector3 initialPosition{};
    float height = 0;
    float duration = 1;
    double startTime = 0;
    bool started = false;
};

/// Places the mask's marker beside the masked button.
class IMaskPositioner {
public:
    virtual ~IMaskPositioner() = default;
    virtual void PositionMask(Ref<RectTransform> sourceTransform) = 0;
    virtual Vector2 GetMaskOffset() const = 0;
    /// The rectangle the mask manager sizes and moves over the button.
    virtual Ref<RectTransform> GetMaskRectTransform() const = 0;
};

/// Puts the marker on the side of the button that has most room, and turns and bounces it that way once.
class AutoMaskPositioner {
public:
    static constexpr float ScreenEdgeMargin = 0.3f;

    static MaskAnimDirection LocationFor(Vector2 screenPoint, Vector2 screenSize);
    void PositionAnimPointingTo(Ref<RectTransform> source, Ref<RectTransform> sizing, Ref<Transform> rotationObject,
                                bool existingRotationIsDown, Ref<SimpleBouncer> bouncer);

    Vector2 lastMaskOffset{};
    bool rotationUpdated = false;
    bool bounceUpdated = false;
};

/// The pointing marker of a mask.
class MaskButtonDirectionalAnim : public Component, public IMaskPositioner {
    FIELDS(Bouncer, PositionObject, RotationObject, ExistingRotationIsDown, SizingObject)

public:
    void PositionMask(Ref<RectTransform> sourceTransform) override;
    Vector2 GetMaskOffset() const override { return positioner.lastMaskOffset; }
    Ref<RectTransform> GetMaskRectTransform() const override;

    Ref<SimpleBouncer> Bouncer;
    Ref<SceneObject> PositionObject;
    Ref<Transform> RotationObject;
    bool ExistingRotationIsDown = false;
    Ref<SceneObject> SizingObject;

private:
    AutoMaskPositioner positioner;
};

/// Where mask copies are made.
class MaskSpawner : public Component {
    FIELDS(PrefabToSpawn)

public:
    static const std::vector<Ref<MaskSpawner>>& GetSpawners();
    Ref<SceneObject> SpawnPrefab(Ref<Button> targetButton);
    void UpdatePosition(Ref<Button> targetButton);
    Ref<RectTransform> GetMaskRectTransform(Vector2& offset) const;
    void DestroyPrefab();
    Ref<MaskButtonWrapper> GetMaskButtonWrapper() const { return currentMaskWrapper; }

    Ref<Template> PrefabToSpawn;

private:
    void OnEnable() override;
    void OnDisable() override;

    Ref<SceneObject> currentMaskPrefab;
    Ref<UIAnimationBuddy> currentAnimator;
    Ref<MaskButtonWrapper> currentMaskWrapper;
};

/// Lays a mask over the button that a tutorial step waits for: only that button can be pressed, through the mask.
class MaskManager : public SingletonComponent<MaskManager> {
    FIELDS(SecondsBeforeTouchAllowed)

public:
    void StartMasking(const ButtonNode& target, float sizeDelta);
    void Clear();
    void CheatClear() { Clear(); }
    /// The mask's tap: presses the button once, tells the tutorial, and takes the mask away.
    void TriggerReactionClick();
    /// Follows a button recreated under the same ID.
    const ButtonNode& GetCurrentFocusedButton();
    bool IsMasking() const { return static_cast<bool>(activeSpawner); }

    /// Taps this soon after the mask last moved are ignored, in real time.
    float SecondsBeforeTouchAllowed = 0.5f;

    ButtonNode CurrentFocusedButtonWrapper;
    Ref<RectTransform> FocusedButtonLastRectTransform;
    Vector2 FocusedButtonLastPosition{};
    double FocusedButtonUpdatedTime = 0;
    float FocusedButtonForcedSizeDelta = 0;

private:
    void Update() override;
    void UpdateFocusedButton(bool force);

    Ref<MaskSpawner> activeSpawner;
    Ref<MaskButtonWrapper> currentMaskWrapper;
};

} // namespace Tarv

/// The mask's own button: its taps go to the mask manager, and its pointer events on to the masked button, so that the
/// real button shows its pressed look.
class MaskButtonWrapper : public Component,
                          public IPointerDownHandler,
                          public IPointerUpHandler,
                          public IPointerEnterHandler,
                          public IPointerExitHandler {
    FIELDS(maskButton)

public:
    void Initialize(Ref<Button> target);
    void UpdateMaskPosition(Ref<RectTransform>, float) {}

    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;
    void OnPointerEnter(PointerEvent& event) override;
    void OnPointerExit(PointerEvent& event) override;

    Ref<Button> maskButton;
    Ref<Button> targetButton;

private:
    void Awake() override;
    void OnMaskButtonClicked();
};
