/*
 * Turns data elements into scene items, one template copy for each. Populate runs the sequence:
 * clamp the elements, remove the old items, then create, bind and announce each new one, and
 * finally raise OnPopulateDone. Derived lists change single steps through the virtual Clamp,
 * GetPrefabToCreate and OnItemAdded. The database list feeds Populate from a query and runs again
 * when the database's version or the stored query changes, then scrolls to a chosen item. The
 * fixed list creates nothing and binds adaptors that already exist.
 */
#include "game/binding/adaptor_list.h"

#include "engine/scene/register.h"
#include "engine/scene/template.h"
#include "engine/ui/scroll_view.h"
#include "game/binding/adaptor_dynamic_base.h"
#include "game/core/database.h"
#include "game/events/adaptor_event_theme_setter.h"
#include "game/events/leaderboard_elements.h"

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
    // Counts created items only. For the entries A, null, B the total is 3, yet B gets index 2 and
    // sits at position 1 of GameObjectsCreated.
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
            // Must come before the binding, because SetDynamicData calls Adapt at once and Adapt
            // may read the index.
            adaptor->ListIndex = index;
            adaptor->SetDynamicData(entry);
        }
        // Also called for an item without an adaptor, so overrides must accept a null one.
        OnItemAdded(entry, database, child, adaptor);
        ++index;
    }
    OnPopulateDone.Invoke(shown, database);
}

// Positions start at 0 while ListIndex starts at 1: GetElement(0) is the item whose ListIndex is
// 1.
Ref<SceneObject> AdaptorList::GetElement(int index) const {
    if (index < 0 || index >= static_cast<int>(GameObjectsCreated.size()))
        return {};
    return GameObjectsCreated[static_cast<size_t>(index)];
}

DataList AdaptorList::Clamp(const DataList& elements) const {
    // The sign is tested before the cast, since a negative MaxCount would turn into a huge
    // unsigned number. A limit of 3 cuts five elements to the first three and leaves three
    // untouched.
    if (MaxCount > 0 && static_cast<size_t>(MaxCount) < elements.size())
        return {elements.begin(), elements.begin() + MaxCount};
    return elements;
}

Ref<Template> AdaptorList::GetPrefabToCreate(int totalCount, const std::string&) const {
    // The count is the one after clamping. With a threshold of 4, lists of 1 to 4 use the short
    // template and 5 the normal one; if no short template is set, the normal one serves both.
    if (totalCount > 0 && totalCount <= PrefabLowCountOrBelow && PrefabToCreateLowCount)
        return PrefabToCreateLowCount;
    return PrefabToCreate;
}

void AdaptorList::OnItemAdded(const DataPointer&, const std::string&, Ref<SceneObject>, Ref<AdaptorDynamicBase>) {}

// Touches only items this list created, so other children placed under the same transform survive
// a refill.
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

namespace Tarv {

REGISTER_COMPONENT(AdaptorListDatabase);
REGISTER_COMPONENT(AdaptorFixedList);

// Surviving pickers keep their templates and order, and new styles go to the end. Pickers A and B
// with the styles B and C become B, unchanged, and C without a template.
void PrefabStylePicker::UnionWithAvailableStyles(std::vector<PrefabStylePicker>& list,
                                                 const std::vector<std::string>& availableStyles) {
    Log::Info("UnionWithAvailableStyles {0}", availableStyles.size());
    for (const std::string& style : availableStyles) {
        if (std::ranges::find(list, style, &PrefabStylePicker::Style) == list.end())
            list.push_back({style, nullptr});
    }
    std::erase_if(list, [&](const PrefabStylePicker& picker) {
        return std::ranges::find(availableStyles, picker.Style) == availableStyles.end();
    });
}

Ref<IStaticDatabase> AdaptorListDatabase::GetDatabase() const {
    if (DynamicDatabase.empty() || !DatabaseManager::Exists())
        return nullptr;
    return DatabaseManager::Instance().Find(DynamicDatabase);
}

// A non-empty value in the key-value store wins over the Query field; an absent key or an empty
// value falls back to it. The context is always returned empty.
std::string AdaptorListDatabase::GetQuery(std::string& context) const {
    context.clear();
    std::string query;
    if (!PersistentDataQuerySource.empty()) {
        const std::vector<std::string> keys = PersistentData::Instance().GetAllKeys();
        if (std::ranges::find(keys, PersistentDataQuerySource) != keys.end())
            query = PersistentData::Instance().Get(PersistentDataQuerySource);
    }
    return query.empty() ? Query : query;
}

DataList AdaptorListDatabase::PrepareElementsForPopulation(const IStaticDatabase& database, const std::string& query,
                                                           const std::string& context, const std::string& autoSetQuery,
                                                           DataPointer& autoSet) {
    autoSet = nullptr;
    // Without a query the whole database is listed and autoSetQuery is not used, so no element is
    // proposed for selection.
    if (query.empty())
        return database.GetAllElements();
    return const_cast<IStaticDatabase&>(database).Query(query, context, autoSetQuery, autoSet);
}

void AdaptorListDatabase::Repopulate() {
    const Ref<IStaticDatabase> database = GetDatabase();
    if (!database)
        return;
    // Recorded before the elements are read, so a change that arrives during the fill is noticed
    // by the next Update.
    LastDatabaseVersion = database->DataVersion();
    std::string context;
    const std::string query = GetQuery(context);
    DataPointer autoSet;
    const DataList elements = PrepareElementsForPopulation(*database, query, context, AutoSetQuery, autoSet);
    Ref<SceneObject> selected;
    Populate(elements, DynamicDatabase, selected);
    DoAutoSelect(elements, autoSet, selected);
}

// Leaves LastDatabaseVersion alone: the given elements stay until Update sees another version and
// replaces them with the query's result.
void AdaptorListDatabase::Repopulate(const DataList& elements, const DataPointer& autoSet) {
    Ref<SceneObject> selected;
    Populate(elements, DynamicDatabase, selected);
    DoAutoSelect(elements, autoSet, selected);
}

// A template for the element's style takes precedence over the choice by count. A picker with no
// template is passed over, so its style ends up with the base's choice.
Ref<Template> AdaptorListDatabase::GetPrefabToCreate(int totalCount, const std::string& style) const {
    for (const PrefabStylePicker& picker : PrefabAlternatives) {
        if (picker.Style == style && picker.Prefab)
            return picker.Prefab;
    }
    return AdaptorList::GetPrefabToCreate(totalCount, style);
}

void AdaptorListDatabase::DoAutoSelect(const DataList& elements, const DataPointer& autoSet,
                                       Ref<SceneObject> autoSelectObject) {
    // With AutoSetFirstOnly, only the first population may scroll; later refills leave the scroll
    // position to the player. The flag is cleared below even if nothing was selected.
    if (!IsFirstPopulate && AutoSetFirstOnly)
        return;
    if (autoSet && !autoSelectObject) {
        const auto found = std::ranges::find(elements, autoSet);
        // An element cut off by MaxCount has no item, so GetElement returns none and
        // SnapToSelection does nothing.
        if (found != elements.end())
            autoSelectObject = GetElement(static_cast<int>(found - elements.begin()));
    }
    SnapToSelection(ContainerScrollRect, transform, autoSelectObject, false);
    IsFirstPopulate = false;
}

void AdaptorListDatabase::OnItemAdded(const DataPointer&, const std::string&, Ref<SceneObject> addedObject,
                                      Ref<AdaptorDynamicBase> adaptor) {
    const Ref<AdaptorEventThemeSetter> theme =
        addedObject ? addedObject->GetComponent<AdaptorEventThemeSetter>() : nullptr;
    if (!theme)
        return;
    using Background = AdaptorEventThemeSetter::BackgroundType;
    const uint32_t index = adaptor ? adaptor->ListIndex : 0;
    // Items 1, 3 and 5 get the primary background, 2 and 4 the secondary. An item without an
    // adaptor counts as 0 and so gets the secondary.
    theme->SetBackgroundType(!EnableAlternatingBackgrounds ? Background::None
                             : index % 2 == 1              ? Background::Primary
                                                           : Background::Secondary);
}

void AdaptorListDatabase::OnPersistentDataChange(const PersistentDataNode<std::string>& node) {
    Log::Info("PersistentDataChange {0} {1}", node.Key, node.Data);
    // Update compares only the database's version, so a new stored query has to trigger the refill
    // here.
    if (node.Key == PersistentDataQuerySource)
        Repopulate();
}

std::string AdaptorListDatabase::GetQueryDebugText() const {
    std::string context;
    const std::string query = GetQuery(context);
    return context.empty() ? query : query + ", " + context;
}

void AdaptorListDatabase::Start() {
    if (!PersistentDataQuerySource.empty())
        PersistentData::Instance().Subscribe<std::string>(this);
    Repopulate();
}

// If the database was not there at Start, the remembered version is still 0, and the list fills
// once the database is found with another version. While it is missing, the current items stay.
void AdaptorListDatabase::Update() {
    const Ref<IStaticDatabase> database = GetDatabase();
    if (database && database->DataVersion() != LastDatabaseVersion)
        Repopulate();
}

void AdaptorListDatabase::OnDestroy() {
    // Tests the same condition as Start, so PersistentDataQuerySource must not switch between
    // empty and set in between, or the subscription calls no longer pair up.
    if (!PersistentDataQuerySource.empty())
        PersistentData::Instance().Unsubscribe<std::string>(this);
}

// Pairs by position and stops at the shorter list. With three adaptors and two elements the third
// keeps what it showed before, as does an adaptor whose element is null.
void AdaptorFixedList::SetDynamicData(const DataList& elements) {
    for (size_t i = 0; i < Elements.size() && i < elements.size(); ++i) {
        if (Elements[i])
            Elements[i]->SetDynamicData(elements[i]);
    }
}

void AdaptorFixedList::Adapt(const DataPointer&) {
    Log::Error("AdaptorFixedList Adapt has no direct implementation");
}

} // namespace Tarv

namespace Tarv {

REGISTER_COMPONENT(AdaptorLeaderboardList);

// The extra row comes on top of the limit: with MaxCount 10 and the local player in 50th place, 11
// rows are shown, the player's last, with ListIndex 11. Nothing is added if the player is already
// among the first ten or absent from the data.
DataList AdaptorLeaderboardList::Clamp(const DataList& elements) const {
    DataList shown = AdaptorList::Clamp(elements);
    if (!alwaysIncludeLocalPlayer)
        return shown;
    const auto isLocal = [](const DataPointer& element) {
        // The cast gives null for a missing entry or another element type, and both then count as
        // not local.
        const auto* row = dynamic_cast<const LeaderboardElementBase<AvatarMetadata>*>(element.get());
        return row && row->IsLocalPlayer;
    };
    const auto local = std::ranges::find_if(elements, isLocal);
    if (local == elements.end() || std::ranges::any_of(shown, isLocal))
        return shown;
    shown.push_back(*local);
    return shown;
}

} // namespace Tarv
