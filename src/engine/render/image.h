#pragma once

#include "engine/base/curves.h"
#include "engine/render/graphic.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace Engine {

/// Simple: stretched; a picture that has a border is nine-sliced, unless its aspect is preserved.
/// Filled: like Simple, but only `fillAmount` of it shows.
ENUM(ImageType, Simple, Sliced, Tiled, Filled);

ENUM(FillMethod, Horizontal, Vertical, Radial360);

/// Horizontal fills start on the left and vertical ones at the bottom, unless this names the opposite side.
ENUM(FillOrigin, Bottom, Right, Top, Left);

/// Colours laid across an image, multiplying its own.
struct GradientEffect {
    FIELDS(enabled, gradient, rotation)

    bool enabled = true;
    Gradient gradient;
    float rotation = -90; ///< Degrees: 0 runs left to right, -90 top to bottom.

    bool operator==(const GradientEffect&) const = default;
};

/// Draws a sprite in its rectangle or, without one, a plain or rounded box.
class Image : public Graphic {
    DERIVED_FIELDS(Graphic, sprite, type, preserveAspect, fillCenter, pixelsPerUnitMultiplier, fillMethod, fillOrigin,
                   fillAmount, fillClockwise, cornerRadius, outlineWidth, outlineColor, strokeWidth, gradientEffect)

public:
    /// The sprite's size; for one that stretches by slices or tiles, its borders'.
    Vector2 PreferredSize() override;
    /// Gives the rectangle the sprite's size.
    void SetNativeSize();

    Ref<Sprite> sprite;
    Ref<Sprite> overrideSprite; ///< Shown instead while it is set, for the states of a button.
    ImageType type = ImageType::Simple;
    bool preserveAspect = false;
    bool fillCenter = true;
    float pixelsPerUnitMultiplier = 1; ///< 2 halves the borders and tiles.

    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Bottom;
    float fillAmount = 1;
    bool fillClockwise = true;

    // These shape the box of an image without a sprite.
    float cornerRadius = 0; ///< Anything beyond half the shorter side makes a pill.
    float outlineWidth = 0;
    Color outlineColor = Color::Black;
    float strokeWidth = 0; ///< Above 0, the box is hollow, with a wall this thick.

    GradientEffect gradientEffect;

private:
    using Shape = std::tuple<Ref<Sprite>, ImageType, bool, bool, float, FillMethod, FillOrigin, float, bool, float,
                             float, Color, float>;

    void CheckForChanges() override;
    void BuildMesh(Mesh& mesh, const Rect& rect) override;
    Ref<Sprite> ShownSprite() const { return overrideSprite ? overrideSprite : sprite; }
    void AddPicture(Mesh& mesh, const Rect& area) const;
    void CutToFill(Mesh& mesh, const Rect& area) const;

    Shape built;
    GradientEffect builtGradient;
};

/// Draws a part of a texture, which repeats beyond 0 to 1.
class RawImage : public Graphic {
    DERIVED_FIELDS(Graphic, texture, uvRect)

public:
    Vector2 PreferredSize() override;
    void SetNativeSize();

    Ref<Texture> texture;
    Rect uvRect{0, 0, 1, 1}; ///< From the texture's bottom left corner.

private:
    void CheckForChanges() override;
    void BuildMesh(Mesh& mesh, const Rect& rect) override;

    std::pair<Ref<Texture>, Rect> built;
};

} // namespace Engine
