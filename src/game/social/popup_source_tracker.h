#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Canvas;
} // namespace Engine

namespace Tarv {

/// Remembers the avatar a profile was opened from, so that the popup can open beside it. One source at a time: a newer
/// tap replaces it, and the popup consumes it.
class PopupSourceTracker {
public:
    /// None is ignored.
    static void SetSourceAvatar(Ref<RectTransform> sourceAvatar);
    /// For a source that is known only by where it stands: any rectangle is forgotten.
    static void SetSourceAvatarInfo(Vector3 worldPosition, Vector2 size);
    static Ref<RectTransform> GetSourceAvatar() { return lastSourceAvatar; }
    static Vector3 GetSourceWorldPosition() { return lastSourceWorldPosition; }
    static Vector2 GetSourceSize() { return lastSourceSize; }
    static bool HasSourceInfo() { return hasSourceInfo; }
    static void ClearSourceInfo();

private:
    static inline Ref<RectTransform> lastSourceAvatar;
    static inline Vector3 lastSourceWorldPosition{0};
    static inline Vector2 lastSourceSize{0};
    static inline bool hasSourceInfo = false;
};

/// Moves the popup on its object beside a source point and keeps it inside its canvas. The popup is anchored at the
/// canvas centre, and every position here is in canvas units from that centre.
class PopupPositioningManager : public Component {
public:
    struct PositioningSettings {
        FIELDS(horizontalOffset, verticalOffset, screenEdgeMargin, popupScale, applyScaling)

        float horizontalOffset = 20;
        float verticalOffset = 20;
        /// The least distance between the popup and the canvas's edge.
        float screenEdgeMargin = 50;
        float popupScale = 1;
        bool applyScaling = true;
    };

    FIELDS(settings)

    PositioningSettings settings;

    void PositionPopupRelativeTo(Ref<RectTransform> sourceTransform);
    void PositionPopupRelativeToWorldPosition(Vector3 sourceWorldPosition, Vector2 sourceSize);

    // The steps, open for the checks of the placement.
    void ApplyPopupScaling();
    Vector2 CalculatePositionFromSource(Vector2 sourcePoint, Vector2 sourceSize) const;
    Vector2 EnsurePopupOnScreen(Vector2 target) const;
    Vector2 GetPopupSize() const;
    Vector2 GetScreenSize() const;
    /// How far, in canvas units, what the popup's children draw stands out of its rectangle on each side: the lower
    /// left and the upper right, zero where nothing does.
    struct Overhang {
        Vector2 low{0}, high{0};
    };
    Overhang GetPopupOverhang() const;

private:
    void Start() override;
    /// The screen point in the canvas's local units; as it stands without a canvas.
    Vector2 ToCanvasPoint(Vector2 screenPoint) const;

    Ref<RectTransform> popupRectTransform;
    Ref<Canvas> canvas;
    Ref<RectTransform> canvasRectTransform;
};

} // namespace Tarv
