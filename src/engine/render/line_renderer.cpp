#include "engine/render/line_renderer.h"

#include "engine/base/time.h"
#include "engine/scene/register.h"
#include "engine/scene/transform.h"

namespace Engine {

REGISTER_COMPONENT(LineRenderer);
REGISTER_COMPONENT(TrailRenderer);

namespace {

/// One side of the band at a point.
struct Edge {
    Vector3 position;
    Vector2 uv;
    Color shade;

    /// Over the defaults of a `Vertex`.
    void WriteTo(Vertex& vertex) const {
        vertex.position = position;
        vertex.uv = uv;
        vertex.color = shade;
    }
};

} // namespace

const Mesh& RibbonRenderer::BuildRibbon(std::span<const Vector3> points, float widthScale) {
    float length = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        length += Distance(points[i - 1], points[i]);
    }
    if (length <= 0) {
        mesh.Clear();
        return mesh;
    }

    // Faces and corners are written in place. Only their place, picture and colour are ever written, so those kept
    // from the last build still hold the defaults of the rest and are not made again.
    const size_t steps = points.size() - 1;
    mesh.faces.resize(steps);
    mesh.vertices.resize(4 * steps);
    const Sprite* const drawn = sprite.Get();
    const Ref<Texture> page = drawn ? drawn->page : nullptr;
    float covered = 0;
    Edge lastLeft, lastRight;
    // The way in to a point is the way out of the one before; the first point has none in and the last none out.
    Vector2 wayIn(0);
    for (size_t i = 0; i < points.size(); ++i) {
        const Vector3 point = points[i], before = points[i > 0 ? i - 1 : i];
        covered += Distance(before, point);
        const float along = covered / length;

        const Vector2 wayOut = i < steps ? Normalized(Vector2(points[i + 1] - point)) : Vector2(0);
        const Vector2 heading = Normalized(wayIn + wayOut);
        wayIn = wayOut;
        const float shape = widthCurve.keys.empty() ? 1 : widthCurve.Evaluate(along);
        const Vector3 toLeft =
            Vector3(-heading.y, heading.x, 0) * (Lerp(startWidth, endWidth, along) * shape * widthScale / 2);
        const Color shade = colorGradient.Evaluate(along);
        const Edge left{point + toLeft, drawn ? drawn->Uv({along, 1}) : Vector2(along, 0), shade};
        const Edge right{point - toLeft, drawn ? drawn->Uv({along, 0}) : Vector2(along, 1), shade};
        if (i > 0) {
            Face& face = mesh.faces[i - 1];
            face.first = static_cast<uint32_t>(4 * (i - 1));
            face.count = 4;
            face.texture = page;
            Vertex* const corners = mesh.vertices.data() + face.first;
            lastRight.WriteTo(corners[0]);
            lastLeft.WriteTo(corners[1]);
            left.WriteTo(corners[2]);
            right.WriteTo(corners[3]);
        }
        lastLeft = left;
        lastRight = right;
    }
    return mesh;
}

Matrix LineRenderer::MeshToWorld() const {
    return useWorldSpace ? Matrix() : transform->LocalToWorld();
}

float TrailRenderer::Scale() const {
    return std::abs(transform->WorldScale().x);
}

void TrailRenderer::LateUpdate() {
    for (Sample& sample : samples) {
        sample.age += Time::Delta();
    }
    std::erase_if(samples, [&](const Sample& sample) { return sample.age > time; });
    const Vector3 position = transform->Position();
    if (emitting && (samples.empty() || Distance(samples.front().position, position) > minVertexDistance * Scale())) {
        samples.insert(samples.begin(), {position});
    }
}

const Mesh& TrailRenderer::CurrentMesh() {
    points.clear();
    if (emitting && !samples.empty() && samples.front().position != transform->Position()) {
        points.push_back(transform->Position());
    }
    for (const Sample& sample : samples) {
        points.push_back(sample.position);
    }
    // Fewer than two points draw nothing, whatever the width.
    return BuildRibbon(points, points.size() < 2 ? 1 : Scale());
}

} // namespace Engine
