#pragma once

#include "game/binding/adaptor_list_core.h"

namespace Tarv {

class AdaptorDynamicBase;

/// Shows one item for each of some data elements: a copy of a template, whose adaptor is bound to its element.
class AdaptorList : public AdaptorListCore {
    FIELDS(PrefabToCreate, PrefabLowCountOrBelow, PrefabToCreateLowCount, MaxCount, OnPopulateDone)

public:
    /// Fills the list from code.
    void SetFloatingData(const DataList& elements);

    void Populate(const DataList& elements, const std::string& database, Ref<SceneObject>& autoSelectObject) override;
    /// The item of the current population at `index`; none outside it.
    Ref<SceneObject> GetElement(int index) const override;
    /// The first `MaxCount` elements, when that is set and smaller.
    virtual DataList Clamp(const DataList& elements) const;
    virtual Ref<Template> GetPrefabToCreate(int totalCount, const std::string& style) const;
    virtual void OnItemAdded(const DataPointer& element, const std::string& database, Ref<SceneObject> addedObject,
                             Ref<AdaptorDynamicBase> adaptor);

    /// Destroys the items of the current population.
    void ClearChildren();
    /// A copy of the template for a list of `totalCount`, made a child of the list.
    Ref<SceneObject> AddChild(int totalCount, const std::string& style);

    Ref<Template> PrefabToCreate;
    /// The highest count of elements that uses the short lists' template.
    int32_t PrefabLowCountOrBelow = 0;
    Ref<Template> PrefabToCreateLowCount;
    /// At most this many elements are shown, when above 0.
    int32_t MaxCount = 0;
    std::vector<Ref<SceneObject>> GameObjectsCreated;
    /// After each population, with the elements shown and the database's name.
    Event<const DataList&, const std::string&> OnPopulateDone;
};

} // namespace Tarv
