/*
 * Records the sorting of a group and the layout of an interface element in Start, and writes such
 * values back on request. Until Start has run, the records hold just the defaults of their
 * structs, so a restore must come later. The layout component also enters its object among the
 * scene manager's goal elements.
 */
#include "game/hub/wiring/layout_mappers.h"

#include "engine/render/sorting.h"
#include "engine/scene/register.h"
#include "game/core/debug_logs.h"
#include "game/hub/game_manager.h"

REGISTER_COMPONENT(SortingGroupMapper);
REGISTER_CALLABLE(SortingGroupMapper, SetToDefaultSorting);
REGISTER_COMPONENT(RectTransformMapper);
REGISTER_CALLABLE(RectTransformMapper, SetScaleToZero);
REGISTER_CALLABLE(RectTransformMapper, ResetRectTransformToOriginal);

void SortingGroupMapper::Start() {
    if (const Ref<SortingGroup> group = GetComponent<SortingGroup>())
        recordedSortingGroupInfo = {group->sortingLayerName, group->sortingOrder};
    else
        Log::Error("SortingGroupMapper: No SortingGroup component found on {0}.", Name());
}

void SortingGroupMapper::ApplySortingGroupInfo(const SortingGroupInfo& info) {
    // Looked up on each call, so this does not depend on Start having found a group.
    const Ref<SortingGroup> group = GetComponent<SortingGroup>();
    if (!group)
        return Log::Warning("SortingGroupMapper: No SortingGroup component found on {0}.", Name());
    group->sortingLayerName = info.sortingLayerName;
    group->sortingOrder = info.orderInLayer;
}

// Goes to the default layer at order 0, not to the recorded values; to restore those, pass
// recordedSortingGroupInfo to ApplySortingGroupInfo.
void SortingGroupMapper::SetToDefaultSorting() {
    ApplySortingGroupInfo({SortingLayers::Default, 0});
}

void RectTransformMapper::Start() {
    const Ref<RectTransform> rect = GetRect();
    if (!rect)
        return Log::Warning("RectTransformMapper: {0} is not an interface element.", Name());
    // Recorded before the manager is checked, so the layout can be restored even when registration
    // fails.
    originalData = {rect->AnchoredPosition(), rect->SizeDelta(), rect->LocalScale(),
                    rect->AnchorMin(),        rect->AnchorMax(), rect->Pivot()};

    if (!GameManagerVavuzZevod3::Exists())
        return Log::Warning("RectTransformMapper: {0} cannot be registered without the scene's manager.", Name());
    GameManagerVavuzZevod3::Instance()->RegisterCanvasZevod3GoalElement(sceneObject);
    DebugLogs::Add("RegisterGameObject", "Registered {0} to CanvasZevod3GoalElements with category {1}.", Name(),
                   category);
}

void RectTransformMapper::SetScaleToZero() {
    // The object stays active at zero scale, so its components keep running while it cannot be
    // seen.
    transform->SetLocalScale(0);
    Log::Info("Set scale of {0} to zero.", Name());
}

void RectTransformMapper::ApplyRectTransformData(const RectTransformData& data) {
    const Ref<RectTransform> rect = GetRect();
    if (!rect)
        return;
    // Size delta and anchored position are measured against the anchors and pivot, so those are
    // set first.
    rect->SetAnchors(data.anchorMin, data.anchorMax);
    rect->SetPivot(data.pivot);
    rect->SetSizeDelta(data.sizeDelta);
    rect->SetAnchoredPosition(data.anchoredPosition);
    rect->SetLocalScale(data.localScale);
}
