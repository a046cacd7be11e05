#pragma once

#include "engine/base/enums.h"
#include "engine/ui/pointer_events.h"

namespace Engine {

/// Moves `content` behind `viewport` by drag, wheel and inertia, in real time. It clips nothing: the viewport's mask
/// does. Disabled, it keeps still and lets drags pass to its parents.
class ScrollView : public Component,
                   public IPotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    NESTED_ENUM(Movement, Unrestricted, Elastic, Clamped);

    void OnDisable() override;
    void LateUpdate() override;
    void OnPotentialDrag(PointerEvent& event) override;
    void OnBeginDrag(PointerEvent& event) override;
    void OnDrag(PointerEvent& event) override;
    void OnEndDrag(PointerEvent& event) override;
    void OnScroll(PointerEvent& event) override;

    /// (0, 0) shows the bottom left of the content and (1, 1) its top right; 0 along an axis on which it all fits.
    Vector2 NormalizedPosition() const;
    void SetNormalizedPosition(Vector2 position);
    /// How much of the content lies outside the viewport along each axis, in the viewport's units; 0 where it all fits.
    Vector2 HiddenSize() const;
    struct Spans {
        Vector2 hidden{0};
        /// As `NormalizedPosition`, where the content can move.
        Vector2 position{0};
    };
    /// `HiddenSize` and `NormalizedPosition` at once, from one look at the content and the viewport.
    Spans HiddenSizeAndPosition() const;
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float position) { ScrollTo(0, position); }
    void SetVerticalNormalizedPosition(float position) { ScrollTo(1, position); }
    void StopMovement() { velocity = {0, 0}; }
    bool IsDragging() const { return dragging; }
    /// `viewport`, or else this object's rectangle.
    Ref<RectTransform> Viewport() const { return viewport ? viewport : GetRect(); }

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;
    Movement movement = Movement::Elastic;
    /// About how many seconds overstretched content takes to return.
    float elasticity = 0.1f;
    bool inertia = true;
    /// The share of the speed that is left after a second.
    float decelerationRate = 0.135f;
    /// Canvas units for a notch of the wheel.
    float scrollSensitivity = 120;
    /// With the normalised position, at most once a frame.
    Event<Vector2> onValueChanged;
    FIELDS(content, viewport, horizontal, vertical, movement, elasticity, inertia, decelerationRate, scrollSensitivity,
           onValueChanged)

    /// Canvas units a second.
    Vector2 velocity{0};

private:
    /// In the viewport's space, grown about its pivot to at least the viewport's size.
    Rect ContentBounds() const;
    Rect ContentBoundsNow(const RectTransform& view) const;
    /// How far the content, once moved by `move`, would have to go to cover the viewport again.
    Vector2 Overshoot(Vector2 move = {0, 0}) const;
    Vector2 AxisMask() const { return {horizontal, vertical}; }
    bool CanMove() const;
    void MoveContent(Vector2 move);
    void ScrollTo(int axis, float position);
    void Coast(float seconds);

    bool dragging = false;
    Vector2 dragStartPointer{0};
    Vector2 dragStartContent{0};
    Vector2 lastContentPosition{0};
    Vector2 lastContentSize{0};

    /// The content and viewport as last seen: which they were, the content's place and shape, which also change with
    /// those of each level up to the viewport, and the viewport's shape.
    struct Seen {
        Handle content;
        Handle view;
        uint32_t contentVersion = 0;
        uint32_t contentShapes = 0;
        uint32_t viewShapes = 0;

        static Seen Now(const Ref<RectTransform>& content, const RectTransform& view);
        /// Whether the content and viewport still stand as seen.
        bool Stand(const Ref<RectTransform>& content, const RectTransform& view) const;
    };
    /// What `ContentBounds` last gave, and all that it follows from.
    struct Bounds {
        Seen seen;
        Rect rect;
        /// What `HiddenSizeAndPosition` gives from them, once asked.
        std::optional<Spans> spans;
    };
    mutable std::optional<Bounds> bounds;
    /// Whether `bounds` was worked out for the content and viewport as they stand.
    bool BoundsStand(const RectTransform& view) const;

    /// What a late update that found the content at rest, neither overstretched nor moving, followed from: the bounds'
    /// inputs and the fields that the overstretch reads. While these stand, the speed is still 0 and the content has
    /// neither moved nor changed its size since, a late update finds it at rest again and changes nothing.
    struct Rest {
        Seen seen;
        Movement movement = Movement::Elastic;
        bool horizontal = false;
        bool vertical = false;
    };
    std::optional<Rest> rest;
    bool StillAtRest(const RectTransform& view) const;
};

} // namespace Engine
