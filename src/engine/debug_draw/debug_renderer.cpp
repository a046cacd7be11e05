#include "engine/debug_draw/debug_renderer.h"

#include <GLES3/gl3.h>
#include <imgui.h>

namespace Engine {

namespace {

constexpr const char* VertexShader = R"(#version 300 es
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
uniform vec2 screenSize;
out vec2 fragmentUv;
out vec4 fragmentColor;
void main() {
    fragmentUv = uv;
    fragmentColor = color;
    gl_Position = vec4((position / screenSize * 2.0 - 1.0) * vec2(1.0, -1.0), 0.0, 1.0);
})";

constexpr const char* FragmentShader = R"(#version 300 es
precision highp float;
uniform sampler2D font;
in vec2 fragmentUv;
in vec4 fragmentColor;
out vec4 result;
void main() {
    result = fragmentColor * texture(font, fragmentUv);
})";

void AttachShader(GLuint program, GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    glAttachShader(program, shader);
    glDeleteShader(shader);
}

void DescribeAttribute(GLuint location, int components, GLenum type, size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, type, type == GL_UNSIGNED_BYTE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offset));
}

} // namespace

DebugRenderer::DebugRenderer() {
    CreateProgram();
    CreateBuffers();
    UploadFont();
}

void DebugRenderer::CreateProgram() {
    program = glCreateProgram();
    AttachShader(program, GL_VERTEX_SHADER, VertexShader);
    AttachShader(program, GL_FRAGMENT_SHADER, FragmentShader);
    glLinkProgram(program);
}

void DebugRenderer::CreateBuffers() {
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    DescribeAttribute(0, 2, GL_FLOAT, offsetof(ImDrawVert, pos));
    DescribeAttribute(1, 2, GL_FLOAT, offsetof(ImDrawVert, uv));
    DescribeAttribute(2, 4, GL_UNSIGNED_BYTE, offsetof(ImDrawVert, col));
}

void DebugRenderer::UploadFont() {
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    glGenTextures(1, &fontTexture);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
}

void DebugRenderer::Draw(const ImDrawData& frame, Vector2 corner) {
    const ImVec2 screen = frame.DisplaySize;
    glViewport(corner.x, corner.y, screen.x, screen.y);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program);
    glUniform2f(glGetUniformLocation(program, "screenSize"), screen.x, screen.y);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);

    for (const ImDrawList* list : std::span(frame.CmdLists, frame.CmdListsCount)) {
        glBufferData(GL_ARRAY_BUFFER, list->VtxBuffer.size_in_bytes(), list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, list->IdxBuffer.size_in_bytes(), list->IdxBuffer.Data, GL_STREAM_DRAW);
        for (const ImDrawCmd& command : list->CmdBuffer) {
            const ImVec4 clip = command.ClipRect;
            if (clip.z <= clip.x || clip.w <= clip.y)
                continue;
            glScissor(corner.x + clip.x, corner.y + screen.y - clip.w, clip.z - clip.x, clip.w - clip.y);
            glDrawElements(GL_TRIANGLES, command.ElemCount, GL_UNSIGNED_SHORT,
                           reinterpret_cast<void*>(command.IdxOffset * sizeof(ImDrawIdx)));
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

} // namespace Engine
