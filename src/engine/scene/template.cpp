/*
 * Builds live object trees from an `ObjectDefinition`, which is either read from a template file
 * or described on the spot from a tree that already exists. Both ways meet in `Build` and differ
 * only in the step that fills in the fields. The order there matters: objects are constructed,
 * fields read, the placement laid over them and `prepare` run before construction is finished.
 */
#include "engine/scene/template.h"

#include "engine/base/guard.h"
#include "engine/data/content.h"
#include "engine/scene/object_definition.h"
#include "engine/scene/scene_graph.h"

namespace Engine {
namespace {

/// What a live tree holds, in the form that objects are built from.
ObjectDefinition Describe(const SceneObject& object, JsonWriter& writer) {
    Transform& transform = *object.transform;
    ObjectDefinition definition{object.name,
                                object.tag,
                                object.layer,
                                object.IsActiveSelf(),
                                transform.LocalPosition(),
                                transform.LocalRotation(),
                                transform.LocalScale()};
    definition.origin = "the copy of " + object.name;
    if (const RectTransform* rect = transform.AsRect())
        definition.rect = {rect->AnchorMin(), rect->AnchorMax(), rect->Pivot(), rect->AnchoredPosition(),
                           rect->SizeDelta()};
    // Starts at the second component, as the transform's own values went into the definition
    // above. The list must not be empty: `subspan(1)` of an empty span is undefined.
    for (const Component* component : std::span(object.Components()).subspan(1)) {
        const ComponentType* type = ComponentType::Of(*component);
        // Thrown while the tree is only being described, so a copy that fails here has built no
        // object yet.
        if (!type)
            throw std::logic_error(component->TypeName() + " must be registered before it can be copied.");
        definition.components.push_back(
            {type, type->write(*component, writer), component->IsEnabled(), SceneGraph::Order(*component)});
    }
    for (const Transform* child : transform.ChildList())
        definition.children.push_back(Describe(*child->sceneObject, writer));
    return definition;
}

// Walks both trees in step and pairs components and children by index, so the copy must have the
// same shape and order as the original. A reference to the original's third component becomes one
// to the copy's third; a reference to something outside the tree matches nothing and stays as it
// was.
void PointAtCopies(std::vector<Ref<Object>>& references, SceneObject& original, SceneObject& copy) {
    std::replace(references.begin(), references.end(), Ref<Object>(&original), Ref<Object>(&copy));
    for (size_t index = 0; index < copy.Components().size(); ++index)
        std::replace(references.begin(), references.end(), Ref<Object>(original.Components()[index]),
                     Ref<Object>(copy.Components()[index]));
    for (int index = 0; index < copy.transform->ChildCount(); ++index)
        PointAtCopies(references, *original.transform->GetChild(index)->sceneObject,
                      *copy.transform->GetChild(index)->sceneObject);
}

Ref<SceneObject> Build(const ObjectDefinition& definition, const Placement& placement,
                       const std::function<void(SceneObject&)>& readFields) {
    SceneObject& object = ConstructObjects(definition, placement.parent.Get(), Scenes::Active().Get());
    const Ref<SceneObject> built = &object;
    // If reading the fields, placing or `prepare` throws, the half-built tree is destroyed instead
    // of staying in the scene.
    Finally discard([&] { DestroyImmediate(built); });
    readFields(object);
    // Comes after the fields are read, so that the placement has the last word over authored
    // values.
    if (placement.position)
        object.transform->SetPosition(*placement.position);
    if (placement.rotation)
        object.transform->SetRotation(*placement.rotation);
    if (placement.active)
        object.SetActive(*placement.active);
    if (placement.prepare)
        placement.prepare(object);
    discard.Dismiss();
    SceneGraph::FinishConstruction(object);
    return built;
}

} // namespace

std::unique_ptr<Template> Template::LoadAsset(const std::string& address) {
    const std::optional<std::string> path = Content::Locate(AssetFolder, address);
    if (!path)
        return nullptr;
    auto loaded = std::make_unique<Template>();
    loaded->definition = std::make_shared<const ObjectDefinition>(ReadTemplateFile(*path));
    return loaded;
}

Ref<SceneObject> Template::Prototype() {
    // Allocated and never deleted, so it outlasts every template, also while statics are destroyed
    // at exit.
    static Scene& backstage = *new Scene("Prototypes");
    if (!prototype) {
        // `FinishConstruction` is left out on purpose here, unlike in `Build`: the prototype is
        // there to be read, not to run.
        SceneObject& object = ConstructObjects(*definition, nullptr, &backstage);
        ReadObjectFields(object, *definition);
        prototype = &object;
    }
    return prototype;
}

Ref<SceneObject> Instantiate(Ref<Template> source, const Placement& placement) {
    const ObjectDefinition& definition = *source->definition;
    return Build(definition, placement, [&](SceneObject& object) { ReadObjectFields(object, definition); });
}

Ref<SceneObject> Instantiate(Ref<Template> source, Ref<Transform> parent) {
    return Instantiate(source, Placement{parent});
}

Ref<SceneObject> Instantiate(Ref<SceneObject> original, const Placement& placement) {
    std::vector<Ref<Object>> references;
    JsonWriter writer(JsonForm::Content);
    writer.heldObjects = &references;
    const ObjectDefinition definition = Describe(*original, writer);
    return Build(definition, placement, [&](SceneObject& copy) {
        // Must come before the fields are read, as reading takes its references from this list.
        PointAtCopies(references, *original, copy);
        ReadObjectFields(copy, definition, &references);
    });
}

Ref<SceneObject> Instantiate(Ref<SceneObject> original, Ref<Transform> parent) {
    return Instantiate(original, Placement{parent});
}

} // namespace Engine
