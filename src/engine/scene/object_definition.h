#pragma once

// Scenes and templates, between their files and their objects. Nothing outside engine/scene includes this.

#include "engine/scene/register.h"
#include "engine/scene/scenes.h"

namespace Engine {

struct RectDefinition {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position{0, 0};
    Vector2 sizeDelta{100, 100};
};

struct ComponentDefinition {
    const ComponentType* type;
    Json fields;
    bool enabled = true;
    std::optional<int> order;
};

/// One object and its children, with every template expanded and every override applied.
struct ObjectDefinition {
    std::string name;
    std::string tag;
    int layer = 0;
    bool active = true;
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1, 1, 1};
    std::optional<RectDefinition> rect;
    std::vector<ComponentDefinition> components;
    std::vector<ObjectDefinition> children;
    /// The file and the place in it, for errors.
    std::string origin;
};

ObjectDefinition ReadTemplateFile(const std::string& path);
std::vector<ObjectDefinition> ReadSceneFile(const std::string& path);

/// Makes the objects and their components, still asleep. Fields are read afterwards, when all that they can refer to
/// is there.
SceneObject& ConstructObjects(const ObjectDefinition& definition, Transform* parent, Scene* scene);
void ReadObjectFields(SceneObject& object, const ObjectDefinition& definition,
                      const std::vector<Ref<Object>>* heldObjects = nullptr);

} // namespace Engine
