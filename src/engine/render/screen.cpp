/*
 * Converts between window pixels, counted from the top left, and render pixels, counted from the
 * bottom left, by way of two shared sizes: the screen's part of the window, and a render size that
 * stands for the first one while it is zero.
 */
#include "engine/render/screen.h"

namespace Engine {

namespace {

/// Render pixels per window pixel.
Vector2 RenderScale() {
    return Screen::Size() / Vector2(Screen::NativeSize());
}

} // namespace

Rect Screen::SafeArea() {
    const Vector2 scale = RenderScale();
    return Rect::FromCorners(Vector2(safeInsets.x, safeInsets.w) * scale,
                             Size() - Vector2(safeInsets.z, safeInsets.y) * scale);
}

void Screen::SetWindowSize(int width, int height) {
    const Vector2Int before = RenderSize();
    windowSize = glm::max(Vector2Int(width, height), 1);
    // A window of 1920 x 1080 gives a screen of 810 x 1080, which Viewport() centres with 555
    // pixels left over on each side.
    size = {std::min(windowSize.x, CeilToInt(windowSize.y * MaxAspect)), windowSize.y};
    // A set render size that the screen has now reached is dropped, so that later changes of the
    // window are followed again.
    if (renderSize == size) {
        renderSize = {0, 0};
    }
    // Render sizes are compared, so a window that changes under a fixed one raises nothing.
    if (RenderSize() != before) {
        onResized.Invoke();
    }
}

void Screen::SetRenderSize(int width, int height) {
    const Vector2Int before = RenderSize();
    const Vector2Int wanted = glm::max(Vector2Int(width, height), 1);
    renderSize = wanted == size ? Vector2Int(0, 0) : wanted;
    if (RenderSize() != before) {
        onResized.Invoke();
    }
}

Rect Screen::Viewport() {
    const int margin = (windowSize.x - size.x) / 2;
    return {static_cast<float>(margin), 0, static_cast<float>(size.x), static_cast<float>(size.y)};
}

Vector2 Screen::FromWindow(Vector2 windowPoint) {
    const Vector2 native(windowPoint.x - Viewport().x, static_cast<float>(size.y) - windowPoint.y);
    return native * RenderScale();
}

Vector2 Screen::ToWindow(Vector2 screenPoint) {
    const Vector2 native = screenPoint / RenderScale();
    return {native.x + Viewport().x, static_cast<float>(size.y) - native.y};
}

} // namespace Engine
