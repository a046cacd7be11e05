#include "engine/render/gl_backend.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <utility>

#include "engine/base/log.h"
#include "engine/base/memory.h"
#include "engine/base/time.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace Engine {

namespace {

const void* BufferOffset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

void DescribeVertices() {
    constexpr size_t FourFloatOffsets[] = {
        offsetof(ScreenVertex, position),    offsetof(ScreenVertex, local),      offsetof(ScreenVertex, color),
        offsetof(ScreenVertex, secondColor), offsetof(ScreenVertex, parameters),
    };
    GLuint location = 0;
    for (const size_t offset : FourFloatOffsets) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location++, 4, GL_FLOAT, GL_FALSE, sizeof(ScreenVertex), BufferOffset(offset));
    }
    glEnableVertexAttribArray(location);
    glVertexAttribIPointer(location++, 4, GL_BYTE, sizeof(ScreenVertex),
                           BufferOffset(offsetof(ScreenVertex, textureSlot)));
    glEnableVertexAttribArray(location);
    glVertexAttribIPointer(location, 1, GL_INT, sizeof(ScreenVertex), BufferOffset(offsetof(ScreenVertex, mesh)));
}

/// Mirrors `MeshesARow` in content/shaders/engine/vertex.glsl: a mesh's values are three texels side by side.
constexpr int MeshesARow = 256;
constexpr int TexelsAMesh = sizeof(MeshValues) / sizeof(Vector4);
static_assert(TexelsAMesh == 3 && sizeof(MeshValues) == TexelsAMesh * sizeof(Vector4));

/// Mirrors `MipBias` in content/shaders/engine/common.glsl.
constexpr float MipBias = -0.4f;
/// The most texels a pixel at which a texture is sure to be sampled from its first level alone: below where the bias
/// would reach the first halving, with room for a sampler that reckons the shrinking roughly.
const float MostTexelsAPixelAtFullSize = std::exp2(-MipBias - 0.1f);

/// Whether every face of `batch` is a picture outside any rounded mask, with no custom shader or mask picture.
bool ShowsOnlyPictures(const Batch& batch, std::span<const ScreenVertex> vertices) {
    return !batch.material && !batch.maskTexture && std::ranges::all_of(batch.indices, [&](uint32_t index) {
        return vertices[index].shading == Shading::Picture && vertices[index].mask == ScreenVertex::NoMask;
    });
}

/// For each of the batch's textures, whether its faces show it no smaller than its first halving's size, so that it
/// draws the same without its halvings. `toViewport` scales the list's pixels to the framebuffer's. A face turned on
/// the screen is weighed at the most that a sampler may take for its shrinking, the sum of the two directions'. A
/// custom shader may sample anywhere, so its textures need their halvings.
std::array<bool, Batch::MaxTextures> ShowsNoHalving(const Batch& batch, std::span<const ScreenVertex> vertices,
                                                    Vector2 toViewport) {
    std::array<bool, Batch::MaxTextures> showsNone{};
    if (batch.material) {
        return showsNone;
    }
    std::array<float, Batch::MaxTextures> texelsAPixel{};
    for (size_t first = 0; first + 2 < batch.indices.size(); first += 3) {
        const ScreenVertex& a = vertices[batch.indices[first]];
        const ScreenVertex& b = vertices[batch.indices[first + 1]];
        const ScreenVertex& c = vertices[batch.indices[first + 2]];
        const auto slot = static_cast<size_t>(a.textureSlot);
        if (a.shading == Shading::Rounded || slot >= batch.textures.size() || !batch.textures[slot]) {
            continue; // Its texel is not drawn.
        }
        const Texture& texture = *batch.textures[slot];
        const Vector2 texels = Vector2(texture.Width(), texture.Height()) * (texture.ShowsHalfSize() ? 0.5f : 1.f);
        const Vector2 side1 = (b.position - a.position) * toViewport, side2 = (c.position - a.position) * toViewport;
        const Vector2 across1 = (b.uv - a.uv) * texels, across2 = (c.uv - a.uv) * texels;
        const float area = side1.x * side2.y - side1.y * side2.x;
        if (std::abs(area) < 1e-6f) {
            continue; // It covers no pixel.
        }
        const Vector2 alongX = (across1 * side2.y - across2 * side1.y) / area;
        const Vector2 alongY = (across2 * side1.x - across1 * side2.x) / area;
        const float acrossU = std::max(std::abs(alongX.x), std::abs(alongY.x));
        const float acrossV = std::max(std::abs(alongX.y), std::abs(alongY.y));
        const float tolerance = 1e-4f * (acrossU + acrossV);
        const bool isUpright = (std::abs(alongX.y) <= tolerance && std::abs(alongY.x) <= tolerance) ||
                               (std::abs(alongX.x) <= tolerance && std::abs(alongY.y) <= tolerance);
        const float shrinking = isUpright ? std::max(acrossU, acrossV) : acrossU + acrossV;
        texelsAPixel[slot] = std::max(texelsAPixel[slot], shrinking);
    }
    for (size_t slot = 0; slot < batch.textures.size(); ++slot) {
        showsNone[slot] = texelsAPixel[slot] <= MostTexelsAPixelAtFullSize;
    }
    return showsNone;
}

/// The framebuffer's own alpha stays 1, or a compositor would show the desktop through the window.
void SetBlend(BlendMode mode) {
    const GLenum source = mode == BlendMode::Multiply ? GL_DST_COLOR : GL_ONE;
    const GLenum behind = mode == BlendMode::Screen ? GL_ONE_MINUS_SRC_COLOR : GL_ONE_MINUS_SRC_ALPHA;
    glBlendFuncSeparate(source, behind, GL_ZERO, GL_ONE);
}

void Clear(const Rect& viewport, Color color) {
    const glm::ivec4 area(viewport.x, viewport.y, viewport.width, viewport.height);
    glViewport(area[0], area[1], area[2], area[3]);
    glScissor(area[0], area[1], area[2], area[3]);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(color.r, color.g, color.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

} // namespace

GlBackend::GlBackend(std::string programFolder) : programs(std::move(programFolder)) {
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    glGenTextures(1, &meshTexture);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    DescribeVertices();
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &mostMeshTextureRows);
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string_view name = renderer ? renderer : "";
    isSoftware =
        std::ranges::any_of(std::initializer_list<std::string_view>{"llvmpipe", "softpipe", "SwiftShader"},
                            [&](std::string_view software) { return name.find(software) != std::string_view::npos; });
}

GlBackend::~GlBackend() {
    glDeleteTextures(1, &meshTexture);
    glDeleteBuffers(1, &indexBuffer);
    glDeleteBuffers(1, &vertexBuffer);
    glDeleteVertexArrays(1, &vertexArray);
}

void GlBackend::Draw(const DrawList& list, const Rect& viewport, Color background) {
    // What the driver lets go of lies in the middle of the heap, which keeps it resident until it is handed back.
    bool released = textures.ReleaseUnused();
    released = programs.ReleaseUnused() || released;
    if (listsDrawn == 1) {
        // What the first list left out follows, and what only it used goes.
        textures.UploadWaitingHalvings();
        released = programs.ReleasePicturesOnly() || released;
    }
    if (released) {
        Memory::ReleaseFreed();
    }
    if (Texture::HoldsReadsAhead()) {
        // Pages that this frame draws are read while the programs compile; the others wait for the hold to end.
        for (const Batch& batch : list.Batches()) {
            for (const Ref<Texture>& texture : batch.textures) {
                if (texture) {
                    texture->StartHeldRead();
                }
            }
            if (batch.maskTexture) {
                batch.maskTexture->StartHeldRead();
            }
        }
    }
    Clear(viewport, background);
    glEnable(GL_BLEND);
    Upload(list);
    size_t firstIndex = 0;
    for (const Batch& batch : list.Batches()) {
        Prepare(batch, list, viewport);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indices.size()), GL_UNSIGNED_INT,
                       BufferOffset(firstIndex * sizeof(uint32_t)));
        firstIndex += batch.indices.size();
    }
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
    listsDrawn = std::min(listsDrawn + 1, 2);
}

void GlBackend::Upload(const DrawList& list) {
    indices.clear();
    for (const Batch& batch : list.Batches()) {
        indices.insert(indices.end(), batch.indices.begin(), batch.indices.end());
    }
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, list.Vertices().size_bytes(), list.Vertices().data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, std::span(indices).size_bytes(), indices.data(), GL_STREAM_DRAW);
    if (std::ranges::any_of(list.Batches(), [](const Batch& batch) { return batch.material; })) {
        UploadMeshes(list.Meshes());
    }
}

/// Only custom shaders read the meshes' values. They go to a texture of floats that is never sampled between texels,
/// whole rows first, then what the last row holds.
void GlBackend::UploadMeshes(std::span<const MeshValues> meshes) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, meshTexture);
    auto count = static_cast<int>(meshes.size());
    int rows = (count + MeshesARow - 1) / MeshesARow;
    if (rows > mostMeshTextureRows) {
        // The texture can grow no taller: the meshes beyond its last row read no values of their own.
        if (!std::exchange(hasReportedMostMeshes, true)) {
            Log::Error("A frame draws {0} meshes with effects, beyond the {1} whose values can reach them", count,
                       mostMeshTextureRows * MeshesARow);
        }
        rows = mostMeshTextureRows;
        count = rows * MeshesARow;
    }
    if (rows > meshTextureRows) {
        meshTextureRows = std::min(std::max(rows, 2 * meshTextureRows), mostMeshTextureRows);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, MeshesARow * TexelsAMesh, meshTextureRows, 0, GL_RGBA, GL_FLOAT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    const int wholeRows = count / MeshesARow, rest = count % MeshesARow;
    if (wholeRows > 0) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, MeshesARow * TexelsAMesh, wholeRows, GL_RGBA, GL_FLOAT, meshes.data());
    }
    if (rest > 0) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, wholeRows, rest * TexelsAMesh, 1, GL_RGBA, GL_FLOAT,
                        meshes.data() + static_cast<size_t>(wholeRows) * MeshesARow);
    }
}

void GlBackend::Prepare(const Batch& batch, const DrawList& list, const Rect& viewport) {
    // The first list shows sooner for what it leaves out: the branches of the shader that no face of a batch takes, and
    // the halvings of the textures that it draws no smaller than their first halving's size, which follow at the next.
    const std::span<const ScreenVertex> vertices = list.Vertices();
    const bool isFirstDraw = listsDrawn == 0;
    const GLuint program = programs.Use(batch, isFirstDraw && isSoftware && ShowsOnlyPictures(batch, vertices));
    std::array<bool, Batch::MaxTextures> halvingsMayWait{};
    if (isFirstDraw) {
        halvingsMayWait = ShowsNoHalving(batch, vertices, Vector2(viewport.width, viewport.height) / list.Size());
    }
    SetBlend(batch.blend);
    glUniform2f(glGetUniformLocation(program, "uScreenSize"), list.Size().x, list.Size().y);
    for (size_t slot = 0; slot < batch.textures.size(); ++slot) {
        textures.Bind(static_cast<int>(slot), batch.textures[slot], halvingsMayWait[slot]);
    }
    if (batch.maskTexture) {
        textures.Bind(MaskTextureUnit, batch.maskTexture);
    }
    if (!batch.material) {
        return;
    }

    glUniform1f(glGetUniformLocation(program, "uTime"), Time::Now());
    glUniform1f(glGetUniformLocation(program, "uUnscaledTime"), Time::UnscaledNow());
    int unit = MeshValuesUnit + 1;
    const Shader& shader = *batch.material->shader;
    for (const Shader::Property& property : shader.properties) {
        if (std::ranges::count(shader.perRenderer, property.name)) {
            continue; // Each face brings its own.
        }
        const GLint location = glGetUniformLocation(program, property.name.c_str());
        if (!property.keywords.empty()) {
            glUniform1i(location, Shader::ValueByKeyword(property, batch.material->keywords));
            continue;
        }
        const bool isOverridden = batch.overrides && batch.overrides->HasValue(property.name);
        const PropertyBlock& values = isOverridden ? *batch.overrides : *batch.material;
        const Vector4 value = values.GetVector(property.name);
        switch (property.type) {
        case Shader::Type::Int: glUniform1i(location, RoundToInt(value.x)); break;
        case Shader::Type::Float: glUniform1f(location, value.x); break;
        case Shader::Type::Vector2: glUniform2f(location, value.x, value.y); break;
        case Shader::Type::Vector3: glUniform3f(location, value.x, value.y, value.z); break;
        case Shader::Type::Vector4: glUniform4f(location, value.x, value.y, value.z, value.w); break;
        case Shader::Type::Texture:
            textures.Bind(unit, values.GetTexture(property.name));
            glUniform1i(location, unit++);
            break;
        }
    }
    glActiveTexture(GL_TEXTURE0 + MeshValuesUnit);
    glBindTexture(GL_TEXTURE_2D, meshTexture);
}

} // namespace Engine
