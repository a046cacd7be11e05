/*
 * Turns an object definition into live scene objects in two passes. `ConstructObjects` makes the
 * objects with their components and children; `ReadObjectFields` then walks the same tree and
 * fills the components' fields from JSON. A field may name another object of the tree by path, so
 * the whole tree has to stand before the second pass. That pass matches by index, and so relies on
 * components and children keeping the definition's order.
 */
#include "engine/base/guard.h"
#include "engine/data/content.h"
#include "engine/scene/object_definition.h"
#include "engine/scene/scene_graph.h"

namespace Engine {
namespace {

struct WiringFields {
    std::string target = ".";
    std::string call;
    std::optional<Json> argument;
    FIELDS(target, call, argument)
};

/// Reads a component's fields, with paths starting at its object.
class ComponentReader : public JsonReader {
public:
    explicit ComponentReader(SceneObject& object) : JsonReader(JsonForm::Content), object(object) {}

    // A string is a path, and the first candidate that `accepts` takes wins: the object itself,
    // then its components in order. Other JSON goes to the base reader.
    Object* ReadSceneReference(const Json& json, const std::type_info& type, bool (*accepts)(Object&)) override {
        if (!json.IsString())
            return JsonReader::ReadSceneReference(json, type, accepts);
        for (Object* candidate : Candidates(json.AsString())) {
            if (accepts(*candidate))
                return candidate;
        }
        throw JsonError(Format("\"{0}\" has no {1}", json.AsString(), ReadableName(type)));
    }

    WiredCall ReadCall(const Json& json) override {
        const auto wiring = FromJson<WiringFields>(json, JsonForm::Content);
        for (Object* candidate : Candidates(wiring.target)) {
            // If two components list the same name, the earlier one is bound; a target of the form
            // "path:Class" picks the other.
            if (const Callable* callable = Callable::Find(*candidate, wiring.call)) {
                // Built on the same object, so paths inside the argument start where the target's
                // path does.
                ComponentReader argumentReader(object);
                return {candidate, callable->bind(*candidate, json.Find("argument"), argumentReader)};
            }
        }
        throw JsonError(Format("nothing on \"{0}\" lists \"{1}\" as callable", wiring.target, wiring.call));
    }

private:
    /// The object at "path" and its components; for "path:Class" or "path:Class#2" only that component.
    std::vector<Object*> Candidates(std::string_view reference) const {
        const size_t colon = reference.find(':');
        // Without a colon, `find` gives `npos` and the whole reference is the path.
        const Ref<SceneObject> target = object.Find(reference.substr(0, colon));
        if (!target)
            throw JsonError(Format("there is no object at \"{0}\"", reference));
        if (colon != std::string_view::npos)
            return {&NamedComponent(*target, reference.substr(colon + 1))};
        std::vector<Object*> candidates{target.Get()};
        candidates.insert(candidates.end(), target->Components().begin(), target->Components().end());
        return candidates;
    }

    static Component& NamedComponent(const SceneObject& target, std::string_view key) {
        int number = 0;
        for (Component* component : target.Components()) {
            const ComponentType* type = ComponentType::Of(*component);
            // `number` goes up only for components of the wanted class. For "Image#2" the first
            // Image is compared as "Image#1" and passed over, and the second matches. A plain
            // "Image" takes the first by name, before any counting.
            if (type && type->name == key.substr(0, key.find('#')) &&
                (type->name == key || key == Format("{0}#{1}", type->name, ++number)))
                return *component;
        }
        throw JsonError(Format("{0} has no {1}", target.name, key));
    }

    SceneObject& object;
};

void PlaceObject(Transform& transform, const ObjectDefinition& definition) {
    transform.SetLocalPosition(definition.position);
    transform.SetLocalRotation(definition.rotation);
    transform.SetLocalScale(definition.scale);
    if (RectTransform* rect = transform.AsRect()) {
        rect->SetAnchors(definition.rect->anchorMin, definition.rect->anchorMax);
        rect->SetPivot(definition.rect->pivot);
        rect->SetSizeDelta(definition.rect->sizeDelta);
        rect->SetAnchoredPosition(definition.rect->position);
    }
}

} // namespace

SceneObject& ConstructObjects(const ObjectDefinition& definition, Transform* parent, Scene* scene) {
    // `PlaceObject` reads `definition.rect` whenever the transform is a rectangle, so the kind
    // must follow from whether the definition has one.
    const TransformKind kind = definition.rect ? TransformKind::Rect : TransformKind::Plain;
    SceneObject& object = SceneGraph::Construct(definition.name, kind, parent, scene, definition.components.size());
    object.tag = definition.tag;
    object.layer = definition.layer;
    object.SetActive(definition.active);
    PlaceObject(*object.transform, definition);
    for (const ComponentDefinition& each : definition.components) {
        Component* component = each.type->create();
        SceneGraph::Attach(object, component);
        component->SetEnabled(each.enabled);
        // Without an order in the definition, the component keeps the one it was created with.
        if (each.order)
            SceneGraph::SetOrder(*component, *each.order);
    }
    // Each child is finished once its own subtree is built. The outermost object is returned
    // unfinished, and finishing it is left to the caller.
    for (const ObjectDefinition& child : definition.children)
        SceneGraph::FinishConstruction(ConstructObjects(child, object.transform.Get(), nullptr));
    return object;
}

void ReadObjectFields(SceneObject& object, const ObjectDefinition& definition,
                      const std::vector<Ref<Object>>* heldObjects) {
    // One reader for each object, since paths are resolved from the object it holds.
    ComponentReader reader(object);
    reader.heldObjects = heldObjects;
    for (size_t index = 0; index < definition.components.size(); ++index) {
        const ComponentDefinition& component = definition.components[index];
        try {
            // The object already had one component before the definition's were attached, so entry
            // 0 belongs to `Components()[1]`. Anything else attached in between would shift the
            // match.
            component.type->read(*object.Components()[index + 1], component.fields, reader);
        } catch (const std::runtime_error& error) {
            // Puts the definition's origin and the component's class before the message, so a bad
            // field can be found in the content. Exceptions not derived from `std::runtime_error`
            // pass through unchanged.
            throw ContentError(Format("{0}: {1}.{2}", definition.origin, component.type->name, error.what()));
        }
    }
    for (size_t index = 0; index < definition.children.size(); ++index)
        ReadObjectFields(*object.transform->ChildList()[index]->sceneObject, definition.children[index], heldObjects);
}

} // namespace Engine
