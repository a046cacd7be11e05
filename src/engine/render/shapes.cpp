/*
 * Builds meshes by appending faces to the caller's mesh. Sliced, tiled and rounded shapes share
 * one scheme: a grid of four lines on each axis places nine cells, a second grid gives their
 * texture coordinates, and a callback adds the cells that have an area. ApplyGradient instead
 * works on what the mesh already holds, which it sets aside and puts back in bands through
 * AddClipped. Those two keep static buffers between calls, so they must not run on two threads at
 * once.
 */
#include "engine/render/shapes.h"

#include "engine/base/curves.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace Engine {

static Vertex Mix(const Vertex& from, const Vertex& to, float t) {
    return {LerpUnclamped(from.position, to.position, t), LerpUnclamped(from.uv, to.uv, t),
            LerpUnclamped(from.color, to.color, t), LerpUnclamped(from.secondColor, to.secondColor, t),
            LerpUnclamped(from.parameters, to.parameters, t)};
}

namespace {

/// Along one side. Beyond it tiles grow, so that a tiny picture cannot flood the frame.
constexpr int MaxTiles = 64;

/// The four lines of a nine-slice on each axis.
using Grid = std::array<Vector2, 4>;

Grid GridIn(const Rect& area, Vector2 lowBorder, Vector2 highBorder) {
    return {area.Min(), area.Min() + lowBorder, area.Max() - highBorder, area.Max()};
}

// Cells without width or height are skipped, so a border of zero adds no faces.
template <class AddCell>
void ForEachCell(const Grid& places, const Grid& uvs, bool withCenter, AddCell add) {
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const auto cell = [&](const Grid& grid) {
                return Rect::FromCorners({grid[column].x, grid[row].y}, {grid[column + 1].x, grid[row + 1].y});
            };
            const Rect place = cell(places);
            if (place.width > 0 && place.height > 0 && (withCenter || row != 1 || column != 1)) {
                add(place, cell(uvs));
            }
        }
    }
}

/// Calls `add` with each cell's place and its part of the picture.
template <class AddCell>
void ForEachSlice(const Sprite& sprite, const Rect& area, SliceOptions options, AddCell add) {
    const Vector2 low(sprite.border.x, sprite.border.w), high(sprite.border.z, sprite.border.y);
    // The lower limit keeps a picture without borders from dividing by zero. With borders of 20
    // and 20 pixels at 1 unit per pixel, an area 30 wide has room for a scale of 0.75: each border
    // takes 15, and the middle column has no width left.
    const Vector2 room = area.Size() / glm::max(low + high, Vector2(1e-6f));
    const float scale = std::max(0.f, std::min({options.unitsPerPixel, room.x, room.y}));
    ForEachCell(GridIn(area, low * scale, high * scale),
                GridIn({0, 0, 1, 1}, low / sprite.PixelSize(), high / sprite.PixelSize()), options.fillCenter, add);
}

void AddPart(Mesh& mesh, const Sprite& sprite, const Rect& place, const Rect& part) {
    mesh.AddQuad(place.Min(), place.Max(), sprite.Uv(part.Min()), sprite.Uv(part.Max()), sprite.page);
}

} // namespace

void AddStretched(Mesh& mesh, const Sprite& sprite, const Rect& area) {
    AddPart(mesh, sprite, area, {0, 0, 1, 1});
}

void AddSliced(Mesh& mesh, const Sprite& sprite, const Rect& area, SliceOptions options) {
    ForEachSlice(sprite, area, options,
                 [&](const Rect& place, const Rect& part) { AddPart(mesh, sprite, place, part); });
}

void AddTiled(Mesh& mesh, const Sprite& sprite, const Rect& area, SliceOptions options) {
    ForEachSlice(sprite, area, options, [&](const Rect& place, const Rect& part) {
        const Vector2 ownSize = part.Size() * sprite.PixelSize() * options.unitsPerPixel;
        // A tile of 10 in a place 1000 wide grows to 15.625, which makes 64 of them.
        const Vector2 tile = glm::max(ownSize, place.Size() / float{MaxTiles});
        // Fractional on purpose: a place 250 wide with tiles of 100 counts 2.5, so the third
        // column ends at 2.5 and shows the left half of the part. Sliver keeps a rounding error
        // from adding one more, nearly empty column.
        const Vector2 count = place.Size() / tile;
        constexpr float Sliver = 1e-3f;
        for (int row = 0; row < count.y - Sliver; ++row) {
            for (int column = 0; column < count.x - Sliver; ++column) {
                const Vector2 start(column, row), end = glm::min(start + 1.f, count);
                AddPart(mesh, sprite, Rect::FromCorners(place.Min() + start * tile, place.Min() + end * tile),
                        Rect::FromCorners(part.Min(), part.Min() + part.Size() * (end - start)));
            }
        }
    });
}

void AddRounded(Mesh& mesh, const RoundedBox& box, const Rect& area) {
    // The outline and the wall must fit inside the corners, where the shader can tell the distance to the edge.
    const float least = std::max(box.outlineWidth, box.strokeWidth) + 1;
    // Half the shorter side has the last word, so opposite corners never overlap, and an area
    // without width or height ends up with no radius.
    const float radius = std::min(std::max(box.cornerRadius, least), std::min(area.width, area.height) / 2);
    if (radius <= 0) {
        return;
    }
    constexpr float Never = -1, Always = 2;
    // Distances from a corner's centre, as fractions of the radius: an outline of 4 in a radius of
    // 20 begins at 0.8. No distance is below zero, so Never leaves no hole.
    const Vector4 rings(box.outlineWidth > 0 ? 1 - box.outlineWidth / radius : Always,
                        box.strokeWidth > 0 ? 1 - box.strokeWidth / radius : Never, 0, 0);
    // The faces reach a little beyond the box, to hold the outer half of its smoothed edge.
    constexpr float Fringe = 1.5f;
    const Vector2 reach(radius + Fringe);
    const Grid places = GridIn(Rect::FromCorners(area.Min() - Fringe, area.Max() + Fringe), reach, reach);
    // Coordinates count radii from the nearest corner's centre: 0 along the inner lines, 1 at the
    // box's edge, and for a radius of 20 up to 21.5 / 20 = 1.075 at the end of the fringe.
    const Grid fromCore = {-reach / radius, Vector2(0), Vector2(0), reach / radius};
    ForEachCell(places, fromCore, box.strokeWidth <= 0, [&](const Rect& place, const Rect& uv) {
        for (Vertex& corner : mesh.AddQuad(place.Min(), place.Max(), uv.Min(), uv.Max(), {}, Shading::Rounded)) {
            corner.secondColor = box.outlineColor;
            corner.parameters = rings;
        }
    });
}

void AddClipped(Mesh& mesh, const Mesh& source, std::initializer_list<HalfPlane> planes) {
    // Kept between calls to reuse its memory. `source` must not be `mesh` itself, as adding faces
    // would change the lists being read here.
    static std::vector<Vertex> polygon;
    for (const Face& face : source.faces) {
        const std::span<const Vertex> corners = source.Corners(face);
        polygon.assign(corners.begin(), corners.end());
        for (const HalfPlane& plane : planes) {
            Clip(polygon, plane);
        }
        if (!polygon.empty()) {
            mesh.AddFace(polygon, face.texture, face.shading);
        }
    }
}

void ApplyGradient(Mesh& mesh, const Gradient& gradient, float degrees, const Rect& area) {
    const Vector2 direction(std::cos(degrees * DegreesToRadians), std::sin(degrees * DegreesToRadians));
    // How far the area reaches along the direction: 100 x 50 gives 100 at 0 degrees and 50 at 90.
    // Time 0.5 lies at the centre.
    const float length = glm::dot(glm::abs(direction), area.Size());
    const auto beyond = [&](float time) {
        return HalfPlane::Through(area.Center() + direction * length * (time - 0.5f), direction);
    };

    static Mesh whole;
    whole = mesh;
    mesh.Clear();
    // One whole length before the area, so that vertices a little outside it, such as the fringe
    // of AddRounded, are kept.
    float bandStart = -1;
    for (const Gradient::Key& key : gradient.keys) {
        // Keys must come in rising order; one at the same time as the last makes no empty band.
        // Keys at 0, 0.5 and 1 give the bands -1 to 0, 0 to 0.5, 0.5 to 1, and the rest.
        if (key.time > bandStart) {
            AddClipped(mesh, whole, {beyond(bandStart), beyond(key.time).Opposite()});
            bandStart = key.time;
        }
    }
    AddClipped(mesh, whole, {beyond(bandStart)});
    // Colours are set at vertices only, which is why the faces had to be cut at the keys first.
    for (Vertex& vertex : mesh.vertices) {
        vertex.color *= gradient.Evaluate(beyond(0).Depth(Vector2(vertex.position)) / length);
    }
}

} // namespace Engine
