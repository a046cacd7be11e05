#pragma once

#include "engine/input/key.h"

#include <glm/glm.hpp>

#include <span>
#include <string>

namespace Engine {

/// One finger on the screen, or the mouse while its left button is held. Positions are screen pixels from the bottom
/// left. A finger is listed for the last time in the frame in which it lifts; a quick tap begins and ends in one frame.
struct Touch {
    int id = 0;
    glm::vec2 position{0};
    glm::vec2 delta{0}; ///< Since the last frame.
    glm::vec2 startPosition{0};
    bool began = false; ///< In this frame.
    bool ended = false; ///< In this frame.
};

/// What the window or the playtest driver saw.
struct InputEvent {
    enum class Type { PointerDown, PointerMove, PointerUp, PointerCancel, Scroll, KeyDown, KeyUp, Text };

    Type type = Type::PointerMove;
    int pointerId = 0;
    glm::vec2 position{0};
    glm::vec2 scroll{0};
    Key key = Key::None;
    std::string text;
};

/// The state of fingers and keys, steady for the length of a frame. Events are queued at any time and take effect at
/// the start of the next frame.
class Input {
public:
    /// The mouse is a finger with this id. Real fingers count from 0.
    static constexpr int MouseId = -1;

    // For the window and the driver. Positions are screen pixels from the bottom left.
    static void QueuePointerDown(int pointerId, glm::vec2 position);
    /// The mouse also moves while its button is up.
    static void QueuePointerMove(int pointerId, glm::vec2 position);
    static void QueuePointerUp(int pointerId, glm::vec2 position);
    /// `notches` of the wheel; positive y is away from the player.
    static void QueueScroll(glm::vec2 position, glm::vec2 notches);
    /// Queue a held key's repeats too: text inputs use them, `WasKeyPressed` does not.
    static void QueueKeyDown(Key key);
    static void QueueKeyUp(Key key);
    static void QueueText(std::string utf8);
    /// Lifts every finger, without a click, and every key: the window has lost the focus.
    static void QueueReleaseAll();

    /// Applies the queued events. The frame loop calls it first thing in a frame.
    static void BeginFrame();
    /// The events of this frame, in order.
    static std::span<const InputEvent> Events();

    /// Oldest first.
    static std::span<const Touch> Touches();
    /// The oldest finger's position; with none down, where the last one lifted or the mouse hovers.
    static glm::vec2 PointerPosition();
    static bool IsPointerDown();
    static bool WasPointerPressed();
    static bool WasPointerReleased();
    static glm::vec2 ScrollDelta();

    static bool IsKeyDown(Key key);
    static bool WasKeyPressed(Key key);
    static bool WasKeyReleased(Key key);
    static bool WasAnyKeyPressed();
    /// The characters typed in this frame, as UTF-8.
    static const std::string& TypedText();

    /// True while a text input has the focus: the window then asks the system for text, and shortcuts should rest.
    static inline bool wantsText = false;
};

} // namespace Engine
