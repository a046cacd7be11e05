#include "engine/render/screen.h"

namespace Engine {

Rect Screen::SafeArea() {
    return Rect::FromCorners({safeInsets.x, safeInsets.w}, Size() - Vector2(safeInsets.z, safeInsets.y));
}

void Screen::SetWindowSize(int width, int height) {
    windowSize = glm::max(Vector2Int(width, height), 1);
    const Vector2Int boxed(std::min(windowSize.x, CeilToInt(windowSize.y * MaxAspect)), windowSize.y);
    if (std::exchange(size, boxed) != boxed) {
        onResized.Invoke();
    }
}

Rect Screen::Viewport() {
    const int margin = (windowSize.x - size.x) / 2;
    return {static_cast<float>(margin), 0, Size().x, Size().y};
}

Vector2 Screen::FromWindow(Vector2 windowPoint) {
    return {windowPoint.x - Viewport().x, Size().y - windowPoint.y};
}

Vector2 Screen::ToWindow(Vector2 screenPoint) {
    return {screenPoint.x + Viewport().x, Size().y - screenPoint.y};
}

} // namespace Engine
