#include "engine/input/input.h"

#include <algorithm>
#include <bitset>
#include <vector>

namespace Engine {
namespace {

using Type = InputEvent::Type;
using KeySet = std::bitset<static_cast<size_t>(Key::Count)>;

struct State {
    std::vector<InputEvent> queued;
    std::vector<InputEvent> events;
    std::vector<Touch> touches;
    glm::vec2 lastPosition{0};
    glm::vec2 scroll{0};
    KeySet down;
    KeySet pressed;
    KeySet released;
    std::string typed;
} state;

Touch* FindHeld(int pointerId) {
    const auto found =
        std::ranges::find_if(state.touches, [&](const Touch& touch) { return touch.id == pointerId && !touch.ended; });
    return found == state.touches.end() ? nullptr : &*found;
}

void ForgetLastFrame() {
    std::erase_if(state.touches, [](const Touch& touch) { return touch.ended; });
    for (Touch& touch : state.touches) {
        touch.began = false;
        touch.delta = {};
    }
    state.scroll = {};
    state.pressed.reset();
    state.released.reset();
    state.typed.clear();
    state.events.clear();
}

void ApplyPointer(const InputEvent& event) {
    state.lastPosition = event.position;
    if (Touch* touch = FindHeld(event.pointerId)) {
        touch->delta += event.position - touch->position;
        touch->position = event.position;
        touch->ended = event.type == Type::PointerUp;
    } else if (event.type == Type::PointerDown) {
        state.touches.push_back(
            {.id = event.pointerId, .position = event.position, .startPosition = event.position, .began = true});
    }
}

void ApplyKey(const InputEvent& event) {
    const auto key = static_cast<size_t>(event.key);
    const bool down = event.type == Type::KeyDown;
    if (event.key == Key::None || state.down[key] == down)
        return;
    state.down[key] = down;
    (down ? state.pressed : state.released).set(key);
}

void ReleaseAll() {
    for (Touch& touch : state.touches)
        touch.ended = true;
    state.released |= state.down;
    state.down.reset();
}

void Apply(const InputEvent& event) {
    switch (event.type) {
    case Type::PointerDown:
    case Type::PointerMove:
    case Type::PointerUp: ApplyPointer(event); break;
    case Type::PointerCancel: ReleaseAll(); break;
    case Type::Scroll: state.scroll += event.scroll; break;
    case Type::KeyDown:
    case Type::KeyUp: ApplyKey(event); break;
    case Type::Text: state.typed += event.text; break;
    }
}

} // namespace

void Input::QueuePointerDown(int pointerId, glm::vec2 position) {
    state.queued.push_back({.type = Type::PointerDown, .pointerId = pointerId, .position = position});
}

void Input::QueuePointerMove(int pointerId, glm::vec2 position) {
    // A mouse reports many times a frame, and each move costs a hit test.
    const InputEvent* last = state.queued.empty() ? nullptr : &state.queued.back();
    if (last && last->type == Type::PointerMove && last->pointerId == pointerId)
        state.queued.pop_back();
    state.queued.push_back({.type = Type::PointerMove, .pointerId = pointerId, .position = position});
}

void Input::QueuePointerUp(int pointerId, glm::vec2 position) {
    state.queued.push_back({.type = Type::PointerUp, .pointerId = pointerId, .position = position});
}

void Input::QueueScroll(glm::vec2 position, glm::vec2 notches) {
    state.queued.push_back({.type = Type::Scroll, .pointerId = MouseId, .position = position, .scroll = notches});
}

void Input::QueueKeyDown(Key key) {
    state.queued.push_back({.type = Type::KeyDown, .key = key});
}

void Input::QueueKeyUp(Key key) {
    state.queued.push_back({.type = Type::KeyUp, .key = key});
}

void Input::QueueText(std::string utf8) {
    state.queued.push_back({.type = Type::Text, .text = std::move(utf8)});
}

void Input::QueueReleaseAll() {
    state.queued.push_back({.type = Type::PointerCancel});
}

void Input::BeginFrame() {
    // Most frames come after one without a finger, key or text, and bring none: there is nothing to forget or apply.
    if (state.queued.empty() && state.events.empty() && state.touches.empty() && state.typed.empty() &&
        state.pressed.none() && state.released.none()) {
        state.scroll = {};
        return;
    }
    ForgetLastFrame();
    std::swap(state.events, state.queued);
    for (const InputEvent& event : state.events)
        Apply(event);
}

std::span<const InputEvent> Input::Events() {
    return state.events;
}

std::span<const Touch> Input::Touches() {
    return state.touches;
}

glm::vec2 Input::PointerPosition() {
    return state.touches.empty() ? state.lastPosition : state.touches.front().position;
}

bool Input::IsPointerDown() {
    return !state.touches.empty() && !state.touches.front().ended;
}

bool Input::WasPointerPressed() {
    return !state.touches.empty() && state.touches.front().began;
}

bool Input::WasPointerReleased() {
    return !state.touches.empty() && state.touches.front().ended;
}

glm::vec2 Input::ScrollDelta() {
    return state.scroll;
}

bool Input::IsKeyDown(Key key) {
    return state.down.test(static_cast<size_t>(key));
}

bool Input::WasKeyPressed(Key key) {
    return state.pressed.test(static_cast<size_t>(key));
}

bool Input::WasKeyReleased(Key key) {
    return state.released.test(static_cast<size_t>(key));
}

bool Input::WasAnyKeyPressed() {
    return state.pressed.any();
}

const std::string& Input::TypedText() {
    return state.typed;
}

} // namespace Engine
