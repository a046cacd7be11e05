#pragma once

#include <vector>

#include "engine/base/event.h"
#include "engine/base/maths.h"

namespace Engine {

/// The part of the window that the game is drawn in. Screen points are pixels from its bottom left corner, counted
/// at the render size: the game lays out and draws at that many pixels, stretched over the screen's part of the window.
/// The render size is the screen's own unless one was set.
class Screen {
public:
    /// Width over height. A wider window is pillar-boxed.
    static constexpr float MaxAspect = 3.f / 4;

    static int Width() { return RenderSize().x; }
    static int Height() { return RenderSize().y; }
    static Vector2 Size() { return RenderSize(); }
    static float Aspect() { return Size().x / Size().y; }
    /// What no notch or system bar covers.
    static Rect SafeArea();

    /// For the window, in pixels. Raises `onResized` if the screen's size changes.
    static void SetWindowSize(int width, int height);
    static Vector2Int WindowSize() { return windowSize; }
    /// The screen's own size: the part of the window it takes, in window pixels.
    static Vector2Int NativeSize() { return size; }
    static Vector2Int RenderSize() { return renderSize.x > 0 ? renderSize : size; }
    /// Draws at `width` x `height` from now on, each side at least 1; the native size makes the render size follow
    /// the window again. Raises `onResized` if the screen's size changes. Leaves full screen as it is.
    static void SetRenderSize(int width, int height);
    /// Where the screen lies in the window.
    static Rect Viewport();
    /// Window points are pixels from the window's top left corner.
    static Vector2 FromWindow(Vector2 windowPoint);
    static Vector2 ToWindow(Vector2 screenPoint);

    static inline float dpi = 96;       ///< Of the display that the window is on.
    static inline int refreshRate = 60; ///< Frames a second.
    static inline Vector4 safeInsets;   ///< Left, top, right, bottom, in pixels.
    static inline std::vector<Rect> cutouts;
    static inline Event<> onResized;

private:
    static inline Vector2Int size{1080, 1920};
    static inline Vector2Int windowSize{1080, 1920};
    /// None while it is the native size.
    static inline Vector2Int renderSize{0, 0};
};

} // namespace Engine
