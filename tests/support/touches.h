/*
 * Feeds taps, drags and key presses to the engine's input queue and runs frames in between, so
 * that a test finds them played out when a call returns.
 */
#pragma once

#include "engine/input/input.h"
#include "engine/render/canvas.h"
#include "support/frames.h"

namespace Engine {

inline Vector2 ScreenCenterOf(Ref<SceneObject> object) {
    return ScreenRect(*object->transform->AsRect()).Center();
}

inline void TapAt(Vector2 point) {
    Input::QueuePointerDown(0, point);
    RunFrames();
    Input::QueuePointerUp(0, point);
    RunFrames();
}

inline void Tap(Ref<SceneObject> object) {
    TapAt(ScreenCenterOf(object));
}

/// Takes a sixth of a second, and lifts the finger while it is still moving.
inline void Drag(Vector2 from, Vector2 to) {
    constexpr int Steps = 10;
    Input::QueuePointerDown(0, from);
    // Starting at 1 makes the moves run from a tenth of the way up to `to` itself.
    for (int step = 1; step <= Steps; ++step) {
        RunFrames();
        Input::QueuePointerMove(0, Lerp(from, to, static_cast<float>(step) / Steps));
    }
    Input::QueuePointerUp(0, to);
    RunFrames();
}

// Both events are queued before a single RunFrames call, whereas TapAt runs frames while the
// finger is down.
inline void PressKey(Key key) {
    Input::QueueKeyDown(key);
    Input::QueueKeyUp(key);
    RunFrames();
}

} // namespace Engine
