/*
 * Records where a profile was opened from and places the popup near that spot. The tracker is
 * shared static state, and the positioning component does not read it: a caller passes the source
 * in, as a rectangle or as a bare position. Either way the popup is scaled first, the source is
 * converted to canvas units, the offset is added, and the result is clamped to the canvas before
 * it becomes the anchored position. `Start` must have run before that, since it finds the popup's
 * rectangle and the canvas.
 */
#include "game/social/popup_source_tracker.h"

#include "engine/render/canvas.h"
#include "engine/render/screen.h"
#include "engine/scene/register.h"

namespace Tarv {

REGISTER_COMPONENT(PopupPositioningManager);

// Position and size are copied beside the reference, so they still tell where the avatar stood if
// it later moves or disappears. A null source leaves the previous one in place.
void PopupSourceTracker::SetSourceAvatar(Ref<RectTransform> sourceAvatar) {
    if (!sourceAvatar)
        return;
    lastSourceAvatar = sourceAvatar;
    lastSourceWorldPosition = sourceAvatar->Position();
    lastSourceSize = sourceAvatar->Size();
    hasSourceInfo = true;
    Log::Info("PopupSourceTracker: Set source avatar at position {0}", lastSourceWorldPosition);
}

void PopupSourceTracker::SetSourceAvatarInfo(Vector3 worldPosition, Vector2 size) {
    // Dropped so that an older avatar is not paired with the new position.
    lastSourceAvatar = nullptr;
    lastSourceWorldPosition = worldPosition;
    lastSourceSize = size;
    hasSourceInfo = true;
    Log::Info("PopupSourceTracker: Set source avatar info at position {0} with size {1}", worldPosition, size);
}

void PopupSourceTracker::ClearSourceInfo() {
    lastSourceAvatar = nullptr;
    lastSourceWorldPosition = Vector3(0);
    lastSourceSize = Vector2(0);
    // The flag, not the position, tells whether a source is set, because zero is also a possible
    // position.
    hasSourceInfo = false;
    Log::Info("PopupSourceTracker: Cleared source avatar info");
}

void PopupPositioningManager::Start() {
    popupRectTransform = GetComponent<RectTransform>();
    canvas = Canvas::Of(*sceneObject);
    // Stays null without a canvas; points then pass through unconverted and the screen size stands
    // in for the canvas size.
    canvasRectTransform = canvas ? canvas->GetComponent<RectTransform>() : nullptr;
}

Vector2 PopupPositioningManager::ToCanvasPoint(Vector2 screenPoint) const {
    if (!canvasRectTransform)
        return screenPoint;
    const Ref<Camera> camera = canvas ? canvas->ViewCamera() : nullptr;
    // If the point cannot be projected onto the canvas, the screen point is used unchanged.
    return ScreenToLocalPoint(*canvasRectTransform, screenPoint, camera).value_or(screenPoint);
}

void PopupPositioningManager::PositionPopupRelativeTo(Ref<RectTransform> sourceTransform) {
    if (!popupRectTransform || !sourceTransform) {
        Log::Error("PopupPositioningManager: Missing required transforms");
        return;
    }
    // Has to come before the placement, because the size and overhang used for clamping are
    // measured at the current scale.
    if (settings.applyScaling)
        ApplyPopupScaling();
    const Vector3 world = sourceTransform->Position();
    const Vector2 sourcePoint = ToCanvasPoint(Vector2(world.x, world.y));
    const Vector2 target = CalculatePositionFromSource(sourcePoint, sourceTransform->Size());
    const Vector2 placed = EnsurePopupOnScreen(target);
    popupRectTransform->SetAnchoredPosition(placed);
    Log::Info("Popup positioned at {0} relative to source at {1}", placed, sourcePoint);
}

void PopupPositioningManager::PositionPopupRelativeToWorldPosition(Vector3 sourceWorldPosition, Vector2 sourceSize) {
    if (!popupRectTransform) {
        Log::Error("PopupPositioningManager: Missing popup RectTransform");
        return;
    }
    if (settings.applyScaling)
        ApplyPopupScaling();
    Vector2 screenPoint(sourceWorldPosition.x, sourceWorldPosition.y);
    // With a camera canvas a world position is not in pixels, so it is projected first. In the
    // other cases its x and y are taken as the screen point.
    if (canvas && canvas->Mode() == RenderMode::ScreenSpaceCamera && canvas->ViewCamera())
        screenPoint = WorldToScreenPoint(canvas->ViewCamera(), sourceWorldPosition);
    const Vector2 target = CalculatePositionFromSource(ToCanvasPoint(screenPoint), sourceSize);
    const Vector2 placed = EnsurePopupOnScreen(target);
    popupRectTransform->SetAnchoredPosition(placed);
    Log::Info("Popup positioned at {0} relative to world position {1}", placed, sourceWorldPosition);
}

void PopupPositioningManager::ApplyPopupScaling() {
    if (!popupRectTransform)
        return;
    const Vector3 before = popupRectTransform->LocalScale();
    // Sets the scale instead of multiplying it, so opening the popup repeatedly does not make it
    // grow or shrink. Depth keeps its own scale.
    const Vector3 after(settings.popupScale, settings.popupScale, before.z);
    popupRectTransform->SetLocalScale(after);
    Log::Info("Applied popup scaling: {0} -> {1}", before, after);
}

// Only the offset moves the point: with the default 20 and 20, a source at (100, 50) gives (120,
// 70). `sourceSize` is logged and does not affect the result.
Vector2 PopupPositioningManager::CalculatePositionFromSource(Vector2 sourcePoint, Vector2 sourceSize) const {
    const Vector2 withOffset = sourcePoint + Vector2(settings.horizontalOffset, settings.verticalOffset);
    Log::Info("CalculatePositionFromSource: Source={0}, SourceSize={1}, PopupSize={2}, Centered={3}, WithOffset={4}",
              sourcePoint, sourceSize, GetPopupSize(), sourcePoint, withOffset);
    return withOffset;
}

Vector2 PopupPositioningManager::GetScreenSize() const {
    if (canvasRectTransform)
        return canvasRectTransform->Size();
    return Screen::Size();
}

Vector2 PopupPositioningManager::GetPopupSize() const {
    constexpr Vector2 fallback(300, 200);
    if (!popupRectTransform)
        return fallback;
    const Vector3 scale = popupRectTransform->LocalScale();
    const Vector2 size = popupRectTransform->Size() * Vector2(scale.x, scale.y);
    const Vector2 screen = GetScreenSize();
    // One axis over 90% of the canvas is enough to replace both with the fallback: on a canvas
    // 1000 wide, a popup 920 wide counts as 300 by 200. The fallback is not scaled.
    if (size.x > screen.x * 0.9f || size.y > screen.y * 0.9f) {
        Log::Warning("Popup size seems incorrect ({0}), using default size", size);
        return fallback;
    }
    return size;
}

// Grows a box from the popup's own rectangle over its direct children that are switched on; deeper
// descendants are not measured. If the rectangle ends at x = 150 and a ribbon reaches 170,
// `high.x` is 20 at scale 1.
PopupPositioningManager::Overhang PopupPositioningManager::GetPopupOverhang() const {
    Overhang overhang;
    if (!popupRectTransform)
        return overhang;
    const Rect own = popupRectTransform->LocalRect();
    Vector2 low = own.Min(), high = own.Max();
    for (const Ref<Transform>& child : popupRectTransform->Children()) {
        const RectTransform* piece = child->AsRect();
        if (!piece || !child->sceneObject->IsActiveSelf())
            continue;
        for (const Vector3& world : piece->WorldCorners()) {
            // Going through world space brings in the child's own rotation and scale. The result
            // is in the popup's unscaled units, hence the multiplication by its scale below.
            const Vector3 local = popupRectTransform->InverseTransformPoint(world);
            low = glm::min(low, Vector2(local.x, local.y));
            high = glm::max(high, Vector2(local.x, local.y));
        }
    }
    const Vector3 scale = popupRectTransform->LocalScale();
    overhang.low = (own.Min() - low) * Vector2(scale.x, scale.y);
    overhang.high = (high - own.Max()) * Vector2(scale.x, scale.y);
    return overhang;
}

Vector2 PopupPositioningManager::EnsurePopupOnScreen(Vector2 target) const {
    const Vector2 size = GetPopupSize();
    const Vector2 screen = GetScreenSize();
    const Vector2 pivot = popupRectTransform ? popupRectTransform->Pivot() : Vector2(0.5f);
    const float margin = settings.screenEdgeMargin;
    // The clamp works on the popup's centre while the anchored position places its pivot. A 300 by
    // 200 popup with its pivot at the lower left has an offset of (150, 100), added here and taken
    // off again at the end.
    const Vector2 pivotOffset = size * (Vector2(0.5f) - pivot);
    const Vector2 centre = target + pivotOffset;
    // A title ribbon or a close button that stands out of the frame keeps the margin too, so that none is cut.
    const Overhang overhang = GetPopupOverhang();
    // For a 300 by 200 popup on a 1000 by 600 canvas with margin 50, the centre may range from
    // -300 to 300 across and -150 to 150 up. A ribbon standing out 20 on the right lowers the
    // right limit to 280.
    const Vector2 low = size / 2.0f - screen / 2.0f + Vector2(margin) + overhang.low;
    const Vector2 high = screen / 2.0f - size / 2.0f - Vector2(margin) - overhang.high;
    // The bounds can cross: a height of 530 on a canvas of 600 gives 15 and -15. A centre at 0
    // then goes to 15, and one at 20 goes to -15.
    Vector2 clamped = centre;
    for (int axis = 0; axis < 2; ++axis) {
        // A popup too large for the bounds keeps to the lower one only when its centre lies below it.
        if (clamped[axis] < low[axis])
            clamped[axis] = low[axis];
        else if (clamped[axis] > high[axis])
            clamped[axis] = high[axis];
    }
    const Vector2 result = clamped - pivotOffset;
    Log::Info("EnsurePopupOnScreen: Target={0}, AdjustedTarget={1}, PopupSize={2}, Pivot={3}, PivotOffset={4}, "
              "ScreenSize={5}, Bounds=({6:F1},{7:F1}) to ({8:F1},{9:F1}), Final={10}",
              target, centre, size, pivot, pivotOffset, screen, low.x, low.y, high.x, high.y, result);
    return result;
}

} // namespace Tarv
