#pragma once

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace Engine {

ENUM(SpriteDrawMode, Simple, Sliced, Tiled);

/// Draws a sprite in the world.
class SpriteRenderer : public Renderer {
    DERIVED_FIELDS(Renderer, sprite, drawMode, size, flipX, flipY)

public:
    const Mesh& CurrentMesh() override;

    Ref<Sprite> sprite;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    Vector2 size{1, 1}; ///< In world units, when sliced or tiled.
    bool flipX = false;
    bool flipY = false;

private:
    using Shape = std::tuple<Ref<Sprite>, SpriteDrawMode, Vector2, bool, bool>;

    Mesh mesh;
    Shape built;
};

/// The window through which renderers with a `maskInteraction` show. It reaches those in its sorting group, or, when
/// it is in none, all whose groups have no mask.
class SpriteMask : public DrawComponent {
    FIELDS(sprite, size)

public:
    SpriteMask() : DrawComponent(Role::SpriteMask) {}

    void BuildMesh(Mesh& mesh) const;

    Ref<Sprite> sprite; ///< Its alpha is the shape. None is a rectangle of `size`.
    Vector2 size;       ///< In world units; nine-slices the sprite. Zero is the sprite's own size.
};

} // namespace Engine
