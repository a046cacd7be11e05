#pragma once

#include "engine/base/maths.h"
#include "engine/base/ref.h"
#include "engine/data/assets.h"

namespace Engine {

class Texture;

/// A picture: a rectangle of a texture. As an asset, its address is the name of an SVG file in content/art.
class Sprite : public Asset {
public:
    static constexpr float DefaultPixelsPerUnit = 128;

    static std::unique_ptr<Sprite> LoadAsset(const std::string& address);
    /// A sprite of the whole texture.
    static Ref<Sprite> Create(Ref<Texture> texture, Vector2 pivot = {0.5f, 0.5f},
                              float pixelsPerUnit = DefaultPixelsPerUnit);

    Vector2 PixelSize() const { return rect.Size(); }
    /// In world units, around the pivot.
    Rect Bounds() const;
    /// The texture coordinates of a point given as fractions from the picture's bottom left corner.
    Vector2 Uv(Vector2 fraction) const;
    /// The picture as a texture by itself, without its neighbours on the atlas page.
    Ref<Texture> OwnTexture() const;

    Ref<Texture> page;
    Rect rect;      ///< In pixels from the page's top left corner.
    Vector4 border; ///< Of a nine-slice picture: left, top, right, bottom, in pixels.
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = DefaultPixelsPerUnit;
};

} // namespace Engine
