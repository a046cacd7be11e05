#include "game/binding/adaptor_list.h"

#include "engine/scene/register.h"
#include "engine/scene/template.h"
#include "game/binding/adaptor_dynamic_base.h"

namespace Tarv {

REGISTER_COMPONENT(AdaptorList);

void AdaptorList::SetFloatingData(const DataList& elements) {
    Log::Info("Setting floating data, elements: {0}", elements.size());
    Ref<SceneObject> ignored;
    Populate(elements, "None", ignored);
}

void AdaptorList::Populate(const DataList& elements, const std::string& database, Ref<SceneObject>& autoSelectObject) {
    const DataList shown = Clamp(elements);
    ClearChildren();
    autoSelectObject = nullptr;
    const int totalCount = static_cast<int>(shown.size()); // Missing entries count here, and take no place.
    uint32_t index = 1;
    for (const DataPointer& entry : shown) {
        if (!entry)
            continue;
        const Ref<SceneObject> child = AddChild(totalCount, entry->Style());
        if (!child)
            continue;
        const Ref<AdaptorDynamicBase> adaptor = child->GetComponent<AdaptorDynamicBase>();
        if (!adaptor) {
            Log::Error("Attempted to instantiate a list object without an Adaptor (AdaptorDynamicBase) in its root "
                       "object");
        } else {
            adaptor->ListIndex = index;
            adaptor->SetDynamicData(entry);
        }
        OnItemAdded(entry, database, child, adaptor);
        ++index;
    }
    OnPopulateDone.Invoke(shown, database);
}

Ref<SceneObject> AdaptorList::GetElement(int index) const {
    if (index < 0 || index >= static_cast<int>(GameObjectsCreated.size()))
        return {};
    return GameObjectsCreated[static_cast<size_t>(index)];
}

DataList AdaptorList::Clamp(const DataList& elements) const {
    if (MaxCount > 0 && static_cast<size_t>(MaxCount) < elements.size())
        return {elements.begin(), elements.begin() + MaxCount};
    return elements;
}

Ref<Template> AdaptorList::GetPrefabToCreate(int totalCount, const std::string&) const {
    if (totalCount > 0 && totalCount <= PrefabLowCountOrBelow && PrefabToCreateLowCount)
        return PrefabToCreateLowCount;
    return PrefabToCreate;
}

void AdaptorList::OnItemAdded(const DataPointer&, const std::string&, Ref<SceneObject>, Ref<AdaptorDynamicBase>) {}

void AdaptorList::ClearChildren() {
    for (const Ref<SceneObject>& child : GameObjectsCreated) {
        if (!child)
            continue;
        // Out of the layout and the child indices at once; gone at the end of the frame.
        child->SetActive(false);
        child->transform->SetParent(nullptr);
        Destroy(child);
    }
    GameObjectsCreated.clear();
}

Ref<SceneObject> AdaptorList::AddChild(int totalCount, const std::string& style) {
    const Ref<Template> prefab = GetPrefabToCreate(totalCount, style);
    if (!prefab) {
        Log::Error("AdaptorList {0} has no template to make its items from", sceneObject->name);
        return {};
    }
    const Ref<SceneObject> child = Instantiate(prefab, transform);
    GameObjectsCreated.push_back(child);
    return child;
}

} // namespace Tarv
