#pragma once

#include <memory>
#include <string>

#include "engine/base/ref.h"

namespace Engine {

class Sprite;

/// Draws the scenes with GL ES 3.0. A context must be current in `Draw`, and when a display that has
/// drawn is destroyed; nothing else in the engine touches GL.
class Display {
public:
    Display();
    ~Display();

    /// Draws this frame into the bound framebuffer, whose size is `Screen::WindowSize()`.
    void Draw();
    /// Of the last frame drawn.
    int DrawCalls() const { return drawCalls; }

    /// Fills the sides of a pillar-boxed window.
    Ref<Sprite> backdrop;
    /// Where the linked shader programs are kept from one launch to the next, so that a returning player's first frame
    /// need not compile them; "" keeps none. Read at the first draw.
    std::string programFolder;

private:
    struct Workspace;

    std::unique_ptr<Workspace> workspace;
    int drawCalls = 0;
};

} // namespace Engine
