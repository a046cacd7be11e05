#include "engine/render/line_renderer.h"

#include "engine/base/time.h"
#include "engine/scene/register.h"
#include "engine/scene/transform.h"

namespace Engine {

REGISTER_COMPONENT(LineRenderer);
REGISTER_COMPONENT(TrailRenderer);

const Mesh& RibbonRenderer::BuildRibbon(std::span<const Vector3> points, float widthScale) {
    mesh.Clear();
    float length = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        length += Distance(points[i - 1], points[i]);
    }
    if (length <= 0) {
        return mesh;
    }

    mesh.MakeRoom(points.size() - 1, 4 * (points.size() - 1));
    const Sprite* const drawn = sprite.Get();
    const Ref<Texture> page = drawn ? drawn->page : nullptr;
    float covered = 0;
    Vertex lastLeft, lastRight;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vector3 point = points[i], before = points[i > 0 ? i - 1 : i];
        const Vector3 after = points[std::min(i + 1, points.size() - 1)];
        covered += Distance(before, point);
        const float along = covered / length;

        const Vector2 heading = Normalized(Normalized(Vector2(point - before)) + Normalized(Vector2(after - point)));
        const float shape = widthCurve.keys.empty() ? 1 : widthCurve.Evaluate(along);
        const Vector3 toLeft =
            Vector3(-heading.y, heading.x, 0) * (Lerp(startWidth, endWidth, along) * shape * widthScale / 2);
        const Color shade = colorGradient.Evaluate(along);
        const Vertex left{point + toLeft, drawn ? drawn->Uv({along, 1}) : Vector2(along, 0), shade};
        const Vertex right{point - toLeft, drawn ? drawn->Uv({along, 0}) : Vector2(along, 1), shade};
        if (i > 0) {
            mesh.faces.push_back({.first = static_cast<uint32_t>(mesh.vertices.size()), .count = 4, .texture = page});
            mesh.vertices.push_back(lastRight);
            mesh.vertices.push_back(lastLeft);
            mesh.vertices.push_back(left);
            mesh.vertices.push_back(right);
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
    return BuildRibbon(points, Scale());
}

} // namespace Engine
