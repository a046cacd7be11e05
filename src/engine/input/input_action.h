#pragma once

#include "engine/base/event.h"
#include "engine/input/key.h"

#include <string>

namespace Engine {

/// A named action bound to a key. It raises its events at the start of a frame, while it is enabled.
class InputAction : public Object {
public:
    /// `binding` is a key's name, with or without its device: "<Keyboard>/escape". An unknown key throws.
    InputAction(std::string name, std::string_view binding);
    InputAction(std::string name, Key key);
    InputAction(const InputAction&) = delete;

    void Enable();
    void Disable();
    bool IsEnabled() const;
    bool IsPressed() const;

    /// Raises the events of this frame's keys, for the actions that were enabled when it began.
    static void RaiseAll();

    std::string name;
    Key key;
    Event<> performed; ///< The key went down.
    Event<> canceled;  ///< The key came up.
};

} // namespace Engine
