/*
 * Translates SDL's mouse, finger and keyboard events into calls on Input. QueueInput chooses a
 * helper by event type and keeps nothing between events. Mouse and finger positions both become
 * shares of the window first, and ToPixels turns these into screen pixels, so the two agree even
 * where window units and drawable pixels differ. Keys go through KeyFor, and those without a
 * counterpart are dropped.
 */
#include "engine/window/window_input.h"

#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/window/gl_surface.h"

#include <SDL.h>

namespace Engine {

namespace {

// Holds the keys that KeyFor does not work out by counting. Several codes may lead to one key, as
// the two Enter keys do.
constexpr std::pair<SDL_Keycode, Key> NamedKeys[] = {
    {SDLK_ESCAPE, Key::Escape},
    {SDLK_RETURN, Key::Enter},
    {SDLK_KP_ENTER, Key::Enter},
    {SDLK_SPACE, Key::Space},
    {SDLK_TAB, Key::Tab},
    {SDLK_BACKSPACE, Key::Backspace},
    {SDLK_DELETE, Key::Delete},
    {SDLK_INSERT, Key::Insert},
    {SDLK_HOME, Key::Home},
    {SDLK_END, Key::End},
    {SDLK_PAGEUP, Key::PageUp},
    {SDLK_PAGEDOWN, Key::PageDown},
    {SDLK_LEFT, Key::LeftArrow},
    {SDLK_RIGHT, Key::RightArrow},
    {SDLK_UP, Key::UpArrow},
    {SDLK_DOWN, Key::DownArrow},
    {SDLK_BACKQUOTE, Key::Backquote},
    {SDLK_MINUS, Key::Minus},
    {SDLK_EQUALS, Key::Equals},
    {SDLK_LEFTBRACKET, Key::LeftBracket},
    {SDLK_RIGHTBRACKET, Key::RightBracket},
    {SDLK_BACKSLASH, Key::Backslash},
    {SDLK_SEMICOLON, Key::Semicolon},
    {SDLK_QUOTE, Key::Quote},
    {SDLK_COMMA, Key::Comma},
    {SDLK_PERIOD, Key::Period},
    {SDLK_SLASH, Key::Slash},
    {SDLK_LSHIFT, Key::LeftShift},
    {SDLK_RSHIFT, Key::RightShift},
    {SDLK_LCTRL, Key::LeftCtrl},
    {SDLK_RCTRL, Key::RightCtrl},
    {SDLK_LALT, Key::LeftAlt},
    {SDLK_RALT, Key::RightAlt},
};

// Relies on Key listing its letters, digits and function keys without gaps, in SDL's order: SDLK_c
// is 2 past SDLK_a, so it gives the key 2 past Key::A.
Key After(Key first, int steps) {
    return static_cast<Key>(static_cast<int>(first) + steps);
}

Key KeyFor(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z)
        return After(Key::A, code - SDLK_a);
    if (code >= SDLK_0 && code <= SDLK_9)
        return After(Key::Digit0, code - SDLK_0);
    if (code >= SDLK_F1 && code <= SDLK_F12)
        return After(Key::F1, code - SDLK_F1);
    const auto named = std::ranges::find(NamedKeys, code, &std::pair<SDL_Keycode, Key>::first);
    return named != std::end(NamedKeys) ? named->second : Key::None;
}

/// From shares of the window, measured from its top left, to screen pixels from the bottom left.
Vector2 ToPixels(Vector2 share, const GlSurface& surface) {
    return Screen::FromWindow(share * Vector2(surface.PixelSize()));
}

Vector2 MouseToPixels(int x, int y, const GlSurface& surface) {
    Vector2Int windowSize;
    SDL_GetWindowSize(surface.Window(), &windowSize.x, &windowSize.y);
    // The half aims at the middle of the mouse's unit rather than its edge. In a window 400 wide
    // with 800 drawable pixels, x = 100 gives 100.5 / 400 = 0.25125, which is pixel 201 across.
    return ToPixels((Vector2(x, y) + 0.5f) / Vector2(windowSize), surface);
}

void QueueMouseButton(const SDL_MouseButtonEvent& event, const GlSurface& surface) {
    // Every button would queue under the same MouseId, so a right click during a left drag would
    // end the drag's press.
    if (event.button != SDL_BUTTON_LEFT)
        return;
    const auto queue = event.state == SDL_PRESSED ? Input::QueuePointerDown : Input::QueuePointerUp;
    queue(Input::MouseId, MouseToPixels(event.x, event.y, surface));
}

void QueueFinger(const SDL_TouchFingerEvent& event, const GlSurface& surface) {
    // A touch pad reports fingers too, but it moves the mouse.
    if (SDL_GetTouchDeviceType(event.touchId) != SDL_TOUCH_DEVICE_DIRECT)
        return;
    // QueueInput sends only three event types here, so what is neither down nor up is a motion.
    const auto queue = event.type == SDL_FINGERDOWN ? Input::QueuePointerDown
                       : event.type == SDL_FINGERUP ? Input::QueuePointerUp
                                                    : Input::QueuePointerMove;
    // SDL's finger ids have 64 bits. The mask keeps the low 31, so the id fits an int and is not
    // negative: 2^31 + 5 becomes 5. Finger positions already come as shares of the window, so they
    // need no division.
    queue(static_cast<int>(event.fingerId & INT32_MAX), ToPixels({event.x, event.y}, surface));
}

void QueueKey(const SDL_KeyboardEvent& event) {
    // SDL repeats the press event while a key is held, and the repeats are queued as well.
    const auto queue = event.state == SDL_PRESSED ? Input::QueueKeyDown : Input::QueueKeyUp;
    // The code follows the keyboard layout, not the key's place: on a French keyboard, the key to
    // the right of Tab gives A.
    if (const Key key = KeyFor(event.keysym.sym); key != Key::None)
        queue(key);
}

} // namespace

void QueueInput(const SDL_Event& event, const GlSurface& surface) {
    switch (event.type) {
    case SDL_MOUSEMOTION:
        return Input::QueuePointerMove(Input::MouseId, MouseToPixels(event.motion.x, event.motion.y, surface));
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return QueueMouseButton(event.button, surface);
    case SDL_MOUSEWHEEL:
        // The precise amounts keep the fractions of a step that smooth wheels and touch pads
        // report.
        return Input::QueueScroll(MouseToPixels(event.wheel.mouseX, event.wheel.mouseY, surface),
                                  {event.wheel.preciseX, event.wheel.preciseY});
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: return QueueFinger(event.tfinger, surface);
    case SDL_KEYDOWN:
    case SDL_KEYUP: return QueueKey(event.key);
    // Typed characters arrive apart from the key presses, with layout and Shift already applied,
    // while SDL's text input is on.
    case SDL_TEXTINPUT: return Input::QueueText(event.text.text);
    }
}

} // namespace Engine
