#include "engine/render/renderer.h"

#include "engine/render/polygon.h"
#include "engine/scene/transform.h"

namespace Engine {

void Renderer::OnDestroy() {
    if (ownMaterial) {
        Assets::Release(ownMaterial);
    }
}

Ref<Material> Renderer::OwnMaterial() {
    if (!ownMaterial || material != ownMaterial) {
        // An earlier copy is left alone: whoever swapped it out may mean to put it back.
        ownMaterial = material = material ? material->Copy() : Material::Create();
    }
    return ownMaterial;
}

Rect Renderer::Bounds() {
    const Matrix toWorld = MeshToWorld();
    const Mesh& mesh = CurrentMesh(); // Asked for once: particles and ribbons build theirs at each call.
    Extent extent;
    for (const Vertex& vertex : mesh.vertices) {
        extent.Add(Project(toWorld, vertex.position));
    }
    if (mesh.vertices.empty()) {
        extent.Add(transform->Position());
    }
    return extent.ToRect();
}

Matrix Renderer::MeshToWorld() const {
    return transform->LocalToWorld();
}

} // namespace Engine
