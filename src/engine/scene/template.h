#pragma once

#include "engine/data/assets.h"
#include "engine/scene/transform.h"

namespace Engine {

struct ObjectDefinition;

/// A tree of objects described by a file below content/templates, from which any number can be made.
class Template final : public Asset {
public:
    static constexpr std::string_view AssetFolder = "templates";
    static std::unique_ptr<Template> LoadAsset(const std::string& address);

    /// An instance that never wakes and is in no scene, for reading what the template's components hold.
    Ref<SceneObject> Prototype();

    std::shared_ptr<const ObjectDefinition> definition;

private:
    Ref<SceneObject> prototype;
};

struct Placement {
    Ref<Transform> parent;
    /// In the world. Without them the object keeps its authored local position and rotation.
    std::optional<Vector3> position;
    std::optional<Quaternion> rotation;
    /// Overrides the authored state of the root. An inactive object runs no callback, which is how pools are filled.
    std::optional<bool> active;
    /// Runs when the fields are read and before anything wakes.
    std::function<void(SceneObject&)> prepare;
};

/// Makes the objects of a template. Their components wake and are enabled inside the call, and start later.
Ref<SceneObject> Instantiate(Ref<Template> source, const Placement& placement = {});
Ref<SceneObject> Instantiate(Ref<Template> source, Ref<Transform> parent);
/// Copies a live object and its children, with their listed fields as they are now. References within the tree lead
/// to the copies.
Ref<SceneObject> Instantiate(Ref<SceneObject> original, const Placement& placement = {});
Ref<SceneObject> Instantiate(Ref<SceneObject> original, Ref<Transform> parent);

} // namespace Engine
