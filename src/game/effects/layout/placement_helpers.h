#pragma once

#include "game/core/prelude.h"

namespace Engine {
class BoxCollider2D;
class Canvas;
} // namespace Engine

/// Moves an element onto the canvas of the reward popups, and gives it its place among the others there.
class UIParenting : public Component {
public:
    void OnEnable() override { AttachToCanvasZevod3(); }
    void Start() override { AttachToCanvasZevod3(); }
    void AttachToCanvasZevod3();
    void SelectTargetCanvas();
    void SetChildIndex();

    bool useCoroutineForLastChild = false; ///< Goes to the front only after a fifth of a second.
    Ref<SceneObject> uiElement;
    int childIndex = 0;
    bool placeAsLastChild = false;
    bool placeAsSecondToLastChild = false;
    bool useDelayToPlaceAsLastChild = false; ///< Takes its place again after half a second.
    bool stretchCanvas = false;
    FIELDS(useCoroutineForLastChild, uiElement, childIndex, placeAsLastChild, placeAsSecondToLastChild,
           useDelayToPlaceAsLastChild, stretchCanvas)

private:
    Routine MoveToFrontSoon();
    void MoveToFront();

    Ref<Canvas> targetCanvas;
};

/// Stretches one rectangle as much as another has been stretched.
class StretchScaler : public Component {
public:
    void Update() override;

    Ref<RectTransform> sourceRect;
    Ref<RectTransform> targetRect;
    Vector2 sourceOriginalSize{1024, 1024};
    Vector2 targetOriginalSize{1024, 1024};
    FIELDS(sourceRect, targetRect, sourceOriginalSize, targetOriginalSize)
};

/// Keeps a rectangle filling its parent, within margins.
class StretchWithParent : public Component {
public:
    void Update() override;

    Ref<RectTransform> targetRect; ///< By default its own.
    Vector2 offsetMin{0, 0};
    Vector2 offsetMax{0, 0};
    FIELDS(targetRect, offsetMin, offsetMax)
};

/// Keeps its object, with its box collider, inside the view of a camera at the origin.
class KeepInView : public Component {
public:
    void Start() override;
    void Update() override { KeepObjectInView(); }
    void KeepObjectInView();

private:
    Ref<BoxCollider2D> boxCollider;
};

/// Holds its object at an offset from where it started.
class AdjustableYRectTransform : public Component {
public:
    void Start() override { startPosition = transform->Position(); }
    void Update() override { transform->SetPosition(startPosition + Vector3(xOffset, yOffset, 0)); }

    float yOffset = -11.5f;
    float xOffset = 0;
    FIELDS(yOffset, xOffset)

private:
    Vector3 startPosition{0};
};

/// Centres its rectangle at every enabling.
class CenterRectTransformOnEnable : public Component {
public:
    void OnEnable() override;
};

/// Makes its rectangle fill its parent, upright and unscaled, at every enabling.
class OnEnableResetRectTransform : public Component {
public:
    void OnEnable() override;
};

/// Puts its object at its parent's origin at every enabling.
class OnEnableResetVectorPosition : public Component {
public:
    void OnEnable() override { transform->SetLocalPosition({0, 0, 0}); }
};

/// Puts an object at a place in the world at every enabling.
class OnEnableAdjustTransform : public Component {
public:
    void OnEnable() override;

    Ref<Transform> targetTransform;
    Vector3 newPosition{0, 0, 0};
    FIELDS(targetTransform, newPosition)
};

/// Nudges its object by a random offset at every enabling.
class OnEnableOffsetRectTransform : public Component {
public:
    void Awake() override { originalPosition = Position(); }
    void OnEnable() override;
    void OnDisable() override;

    Vector2 minOffset{-10, -10};
    Vector2 maxOffset{10, 10};
    bool useRectTransform = true;
    bool useLocalPosition = false;
    bool restorePositionOnDisable = true;
    FIELDS(minOffset, maxOffset, useRectTransform, useLocalPosition, restorePositionOnDisable)

private:
    /// Anchored, local or in the world, as the fields say.
    Vector3 Position() const;
    void SetPosition(Vector3 position);

    Vector3 originalPosition{0};
};

/// Gives its object its first scale and rotation back whenever it is enabled or disabled.
class RestoreTransform : public Component {
public:
    void Awake() override;
    void OnEnable() override { Restore(); }
    void OnDisable() override { Restore(); }
    void Restore();

    bool restoreScale = true;
    bool restoreRotation = true;
    FIELDS(restoreScale, restoreRotation)

private:
    std::optional<std::pair<Vector3, Quaternion>> original;
};

/// Raises its canvas by one at every enabling, within the highest orders.
class OnEnableIncreaseCanvasSortOrter : public Component {
public:
    void OnEnable() override;
};

/// Shows its canvas through the object named "Main Camera".
class CanvasAssignCamera : public Component {
public:
    void Awake() override;
};
