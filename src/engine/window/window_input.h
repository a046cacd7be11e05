#pragma once

union SDL_Event;

namespace Engine {

class GlSurface;

/// Passes an event of the mouse, a finger or the keyboard on to Input, and ignores any other.
void QueueInput(const SDL_Event& event, const GlSurface& surface);

} // namespace Engine
