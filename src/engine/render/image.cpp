/*
 * Builds the meshes of images and raw textures. For an Image, CheckForChanges compares the fields
 * with those of the last build and marks the mesh dirty; BuildMesh then lays out the picture,
 * colours it with the gradient and cuts it to the fill amount, in that order. RawImage follows the
 * same path with a single quad.
 */
#include "engine/render/image.h"

#include "engine/render/shapes.h"
#include "engine/scene/register.h"
#include "engine/scene/transform.h"

namespace Engine {

REGISTER_COMPONENT(Image);
REGISTER_COMPONENT(RawImage);

namespace {

/// The largest rectangle of that shape in `rect`. It keeps to the pivot, which is the origin.
Rect FitInside(const Rect& rect, Vector2 shape) {
    // In a rectangle of 200 by 100, a square shape gets 100 by 100, so shrink is (0.5, 1) and x
    // from -100 to 100 becomes -50 to 50.
    const Vector2 size = shape * std::min(rect.width / shape.x, rect.height / shape.y);
    const Vector2 shrink = size / rect.Size();
    return Rect::FromCorners(rect.Min() * shrink, rect.Max() * shrink);
}

void Resize(const Graphic& graphic, Vector2 size) {
    if (const Ref<RectTransform> rectangle = graphic.GetRect()) {
        // With the anchors together, the rectangle no longer stretches with its parent and the
        // delta is its whole size.
        rectangle->SetAnchorMax(rectangle->AnchorMin());
        rectangle->SetSizeDelta(size);
    }
}

/// Adds the sector of `whole` from `start` through `sweep` radians, anticlockwise when positive.
void AddSector(Mesh& mesh, const Mesh& whole, const Rect& area, float start, float sweep) {
    const auto beyond = [&](float angle) {
        // Scaled by the area, so that 45 degrees points at the corner even when the area is not
        // square.
        const Vector2 ray = Vector2(std::cos(angle), std::sin(angle)) * area.Size();
        return HalfPlane::Through(area.Center(), Normalized(Vector2(-ray.y, ray.x)) * Sign(sweep));
    };
    // Two half planes can only make a sector of less than half a turn.
    constexpr int Wedges = 3;
    for (int i = 0; i < Wedges; ++i) {
        AddClipped(mesh, whole,
                   {beyond(start + sweep * i / Wedges), beyond(start + sweep * (i + 1) / Wedges).Opposite()});
    }
}

} // namespace

Vector2 Image::PreferredSize() {
    const Ref<Sprite> shown = ShownSprite();
    if (!shown) {
        return {};
    }
    const Vector2 borders(shown->border.x + shown->border.z, shown->border.y + shown->border.w);
    const bool stretches = type == ImageType::Sliced || type == ImageType::Tiled;
    return (stretches ? borders : shown->PixelSize()) / pixelsPerUnitMultiplier;
}

void Image::SetNativeSize() {
    if (const Ref<Sprite> shown = ShownSprite()) {
        Resize(*this, shown->PixelSize());
    }
}

void Image::CheckForChanges() {
    // Every field that BuildMesh reads must be here or in the gradient, or a change to it would
    // not show.
    const Shape wanted{ShownSprite().Get(), type,         preserveAspect, fillCenter,    pixelsPerUnitMultiplier,
                       fillMethod,          fillOrigin,   fillAmount,     fillClockwise, cornerRadius,
                       outlineWidth,        outlineColor, strokeWidth};
    if (wanted != built || gradientEffect != builtGradient) {
        built = wanted;
        builtGradient = gradientEffect;
        SetMeshDirty();
    }
}

void Image::BuildMesh(Mesh& mesh, const Rect& rect) {
    // Also keeps FitInside from dividing by zero.
    if (rect.width <= 0 || rect.height <= 0) {
        return;
    }
    const Ref<Sprite> shown = ShownSprite();
    const bool stretches = type == ImageType::Sliced || type == ImageType::Tiled;
    const Rect area = shown && preserveAspect && !stretches ? FitInside(rect, shown->PixelSize()) : rect;
    AddPicture(mesh, area);
    if (gradientEffect.enabled && !gradientEffect.gradient.keys.empty()) {
        ApplyGradient(mesh, gradientEffect.gradient, gradientEffect.rotation, area);
    }
    if (type == ImageType::Filled && fillAmount < 1) {
        // Comes last because it clips what the mesh already holds.
        CutToFill(mesh, area);
    }
}

void Image::AddPicture(Mesh& mesh, const Rect& area) const {
    const Ref<Sprite> shown = ShownSprite();
    // A multiplier of 2 gives a scale of 0.5; the floor of 0.01 limits it to 100 when the
    // multiplier is zero or negative.
    const SliceOptions slices{1 / std::max(pixelsPerUnitMultiplier, 0.01f), fillCenter};
    if (!shown && (cornerRadius > 0 || outlineWidth > 0 || strokeWidth > 0)) {
        AddRounded(mesh, {cornerRadius, outlineWidth, outlineColor, strokeWidth}, area);
    } else if (!shown) {
        mesh.AddQuad(area.Min(), area.Max(), {0, 1}, {1, 0});
    } else if (type == ImageType::Tiled) {
        AddTiled(mesh, *shown, area, slices);
    } else if (type == ImageType::Sliced || (shown->border != Vector4(0) && !preserveAspect)) {
        AddSliced(mesh, *shown, area, slices);
    } else {
        AddStretched(mesh, *shown, area);
    }
}

void Image::CutToFill(Mesh& mesh, const Rect& area) const {
    // One buffer serves all images and keeps its memory between builds, so builds must not
    // overlap.
    static Mesh whole;
    whole = mesh;
    mesh.Clear();
    // Written this way round, the test also stops a NaN.
    if (!(fillAmount > 0)) {
        return;
    }
    if (fillMethod == FillMethod::Radial360) {
        // Bottom is -90 degrees, Right 0, Top 90 and Left 180. A clockwise quarter from Top sweeps
        // from 90 to 0.
        const float start = (static_cast<int>(fillOrigin) - 1) * Pi / 2;
        AddSector(mesh, whole, area, start, 2 * Pi * fillAmount * (fillClockwise ? -1 : 1));
        return;
    }
    const Vector2 direction = fillMethod == FillMethod::Horizontal
                                  ? Vector2(fillOrigin == FillOrigin::Right ? -1 : 1, 0)
                                  : Vector2(0, fillOrigin == FillOrigin::Top ? -1 : 1);
    // The edge where the fill ends. At 0.25 of a width of 200 from the left, it lies 50 left of
    // the centre, and the side facing the start is kept.
    const Vector2 front = area.Center() + direction * area.Size() * (fillAmount - 0.5f);
    AddClipped(mesh, whole, {HalfPlane::Through(front, -direction)});
}

Vector2 RawImage::PreferredSize() {
    // A negative uvRect size mirrors the picture but must not make the preferred size negative.
    return texture ? texture->Size() * glm::abs(uvRect.Size()) : Vector2();
}

void RawImage::SetNativeSize() {
    if (texture) {
        Resize(*this, PreferredSize());
    }
}

void RawImage::CheckForChanges() {
    if (const std::pair wanted(texture, uvRect); std::exchange(built, wanted) != wanted) {
        SetMeshDirty();
    }
}

void RawImage::BuildMesh(Mesh& mesh, const Rect& rect) {
    // The mesh's v runs downwards while uvRect counts from the bottom, hence the 1 minus. A uvRect
    // of the upper half, y 0.5 and height 0.5, gives v from 0.5 at the bottom edge to 0 at the
    // top.
    mesh.AddQuad(rect.Min(), rect.Max(), {uvRect.x, 1 - uvRect.y}, {uvRect.Max().x, 1 - uvRect.Max().y}, texture);
}

} // namespace Engine
