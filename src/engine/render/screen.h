#pragma once

#include <vector>

#include "engine/base/event.h"
#include "engine/base/maths.h"

namespace Engine {

/// The part of the window that the game is drawn in. Screen points are pixels from its bottom left corner.
class Screen {
public:
    /// Width over height. A wider window is pillar-boxed.
    static constexpr float MaxAspect = 3.f / 4;

    static int Width() { return size.x; }
    static int Height() { return size.y; }
    static Vector2 Size() { return size; }
    static float Aspect() { return Size().x / Size().y; }
    /// What no notch or system bar covers.
    static Rect SafeArea();

    /// For the window, in pixels. Raises `onResized` if the screen's size changes.
    static void SetWindowSize(int width, int height);
    static Vector2Int WindowSize() { return windowSize; }
    /// Where the screen lies in the window.
    static Rect Viewport();
    /// Window points are pixels from the window's top left corner.
    static Vector2 FromWindow(Vector2 windowPoint);
    static Vector2 ToWindow(Vector2 screenPoint);

    static inline float dpi = 96;
    static inline int refreshRate = 60; ///< Frames a second.
    static inline Vector4 safeInsets;   ///< Left, top, right, bottom, in pixels.
    static inline std::vector<Rect> cutouts;
    static inline Event<> onResized;

private:
    static inline Vector2Int size{1080, 1920};
    static inline Vector2Int windowSize{1080, 1920};
};

} // namespace Engine
