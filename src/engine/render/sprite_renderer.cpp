/*
 * Turns sprites into meshes around their pivot, for renderers, which keep the mesh until one of
 * its inputs changes, and for masks, which add to the mesh they are given.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/render/shapes.h"
#include "engine/scene/register.h"

namespace Engine {

REGISTER_COMPONENT(SpriteRenderer);
REGISTER_COMPONENT(SpriteMask);

namespace {

void AddSprite(Mesh& mesh, const Sprite& sprite, SpriteDrawMode mode, Vector2 size) {
    const Rect area = Rect::FromCorners(-sprite.pivot * size, (1.f - sprite.pivot) * size);
    const SliceOptions options{.unitsPerPixel = 1 / sprite.pixelsPerUnit};
    switch (mode) {
    // The picture's own size counts here, and `size` is ignored.
    case SpriteDrawMode::Simple: return AddStretched(mesh, sprite, sprite.Bounds());
    case SpriteDrawMode::Sliced: return AddSliced(mesh, sprite, area, options);
    case SpriteDrawMode::Tiled: return AddTiled(mesh, sprite, area, options);
    }
}

} // namespace

// Compares everything the mesh was built from with the present values. A new field that shapes the
// mesh must join Shape, this comparison and the assignment to `built`, or changing it would show
// nothing.
const Mesh& SpriteRenderer::CurrentMesh() {
    const Ref<Sprite> shown = sprite.Get(); // A dead sprite is none.
    const auto& [builtSprite, builtMode, builtSize, builtFlipX, builtFlipY] = built;
    if (builtSprite == shown && builtMode == drawMode && builtSize == size && builtFlipX == flipX &&
        builtFlipY == flipY) {
        return mesh;
    }
    built = {shown, drawMode, size, flipX, flipY};
    mesh.Clear();
    if (sprite) {
        AddSprite(mesh, *sprite, drawMode, size);
    }
    for (Vertex& vertex : mesh.vertices) {
        // The pivot is the origin, so flipping mirrors around it: a span of 0 to 2 becomes -2 to
        // 0.
        vertex.position *= Vector3(flipX ? -1 : 1, flipY ? -1 : 1, 1);
    }
    return mesh;
}

void SpriteMask::BuildMesh(Mesh& mesh) const {
    if (sprite) {
        AddSprite(mesh, *sprite, size == Vector2(0) ? SpriteDrawMode::Simple : SpriteDrawMode::Sliced, size);
    } else {
        // Without a sprite there is no pivot, so the rectangle is centred.
        mesh.AddQuad(-size / 2.f, size / 2.f, {}, {});
    }
}

} // namespace Engine
