#pragma once

#include "engine/base/maths.h"

struct ImDrawData;

namespace Engine {

/// Draws Dear ImGui's triangles with OpenGL ES 3; the back end that Debian ships is built for desktop OpenGL.
class DebugRenderer {
public:
    DebugRenderer();

    /// `corner` is where the frame lies in the window, from the bottom left.
    void Draw(const ImDrawData& frame, Vector2 corner);

private:
    void CreateProgram();
    void CreateBuffers();
    void UploadFont();

    unsigned program = 0;
    unsigned vertexArray = 0;
    unsigned vertexBuffer = 0;
    unsigned indexBuffer = 0;
    unsigned fontTexture = 0;
};

} // namespace Engine
