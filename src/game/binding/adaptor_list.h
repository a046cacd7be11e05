#pragma once

#include "game/account/persistent_data.h"
#include "game/binding/adaptor_dynamic_base.h"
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

namespace Tarv {

class IStaticDatabase;

/// A template for the elements of one style.
struct PrefabStylePicker {
    FIELDS(Style, Prefab)

    /// Makes the pickers match the styles: one for each, without a template where it had none.
    static void UnionWithAvailableStyles(std::vector<PrefabStylePicker>& list,
                                         const std::vector<std::string>& availableStyles);

    std::string Style;
    Ref<Template> Prefab;
};

/// A list that fills itself from a registered database, through a query that the key-value store may choose, and
/// fills itself again whenever that database changes.
class AdaptorListDatabase : public AdaptorList, public IPersistentDataListener<std::string> {
    DERIVED_FIELDS(AdaptorList, DynamicDatabase, Query, PersistentDataQuerySource, PrefabAlternatives, AutoSetQuery,
                   AutoSetFirstOnly, ContainerScrollRect, EnableAlternatingBackgrounds)

public:
    Ref<IStaticDatabase> GetDatabase() const;
    std::string GetQuery(std::string& context) const;
    static DataList PrepareElementsForPopulation(const IStaticDatabase& database, const std::string& query,
                                                 const std::string& context, const std::string& autoSetQuery,
                                                 DataPointer& autoSet);
    virtual void Repopulate();
    void Repopulate(const DataList& elements, const DataPointer& autoSet);
    Ref<Template> GetPrefabToCreate(int totalCount, const std::string& style) const override;
    virtual void DoAutoSelect(const DataList& elements, const DataPointer& autoSet, Ref<SceneObject> autoSelectObject);
    void OnItemAdded(const DataPointer& element, const std::string& database, Ref<SceneObject> addedObject,
                     Ref<AdaptorDynamicBase> adaptor) override;
    void OnPersistentDataChange(const PersistentDataNode<std::string>& node) override;
    std::string GetQueryDebugText() const;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    std::string DynamicDatabase;
    std::string Query;
    std::string PersistentDataQuerySource;
    std::vector<PrefabStylePicker> PrefabAlternatives;
    std::string AutoSetQuery;
    bool AutoSetFirstOnly = false;
    Ref<ScrollView> ContainerScrollRect;
    bool IsFirstPopulate = true;
    uint32_t LastDatabaseVersion = 0;
    bool EnableAlternatingBackgrounds = true;
};

/// Binds elements to adaptors that are already in the scene, one each.
class AdaptorFixedList : public AdaptorDynamicBase {
    DERIVED_FIELDS(AdaptorDynamicBase, Elements)

public:
    void SetDynamicData(const DataList& elements);
    using AdaptorDynamicBase::SetDynamicData;
    /// Not a way to show data: it logs an error.
    void Adapt(const DataPointer& element) override;

    std::vector<Ref<AdaptorDynamicBase>> Elements;
};

} // namespace Tarv

namespace Tarv {

/// A list of leaderboard rows that keeps the local player's row when it cuts the list short.
class AdaptorLeaderboardList : public AdaptorList {
    DERIVED_FIELDS(AdaptorList, alwaysIncludeLocalPlayer)

public:
    DataList Clamp(const DataList& elements) const override;

    bool alwaysIncludeLocalPlayer = true;
};

} // namespace Tarv
