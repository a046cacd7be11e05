#include "game/effects/layout/scroll_helpers.h"

#include "engine/scene/register.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_groups.h"
#include "engine/ui/scroll_view.h"
#include "game/effects/effect_helpers.h"

REGISTER_COMPONENT(ClampScrollViewHeight);
REGISTER_CALLABLE(ClampScrollViewHeight, UpdateLayout);
REGISTER_COMPONENT(SyncScrollRects);
REGISTER_COMPONENT(ForceLayoutRebuild);

void ClampScrollViewHeight::Awake() {
    if (grid && vertical) {
        Log::Warning("Both Grid and Vertical layouts are assigned. Using Grid Layout.");
        vertical = nullptr;
    }
    if (!grid && !vertical)
        Log::Error("Neither GridLayoutGroup nor VerticalLayoutGroup reference is set.");
    if (!scrollView)
        Log::Error("ScrollRect reference 'scrollView' is not set.");
}

void ClampScrollViewHeight::Update() {
    if (ChildCount() != _lastChildCount)
        UpdateLayout();
}

int ClampScrollViewHeight::ChildCount() const {
    return grid ? grid->transform->ChildCount() : vertical ? vertical->transform->ChildCount() : 0;
}

void ClampScrollViewHeight::UpdateLayout() {
    const int count = _lastChildCount = ChildCount();
    if (grid)
        FitRows(CeilToInt(static_cast<double>(count) / std::max(columns, 1)), grid->cellSize.y, grid->spacing.y,
                grid->padding.Total(1));
    else if (count > 0)
        FitRows(count, GetAverageChildHeight(), vertical->spacing, vertical->padding.Total(1));
}

float ClampScrollViewHeight::GetAverageChildHeight() const {
    float total = 0, count = 0;
    for (Transform* child : vertical->transform->ChildList()) {
        if (const RectTransform* rect = child->AsRect()) {
            total += rect->Size().y;
            ++count;
        }
    }
    return count > 0 ? total / count : 0;
}

void ClampScrollViewHeight::FitRows(int rows, float rowHeight, float spacing, float padding) {
    const auto heightOf = [&](int count) {
        return rowHeight * static_cast<float>(count) + spacing * static_cast<float>(std::max(count - 1, 0)) + padding;
    };
    const float height = std::min(heightOf(rows), heightOf(maxRows) + rowHeight / 2) + extraTopBottom;
    GetRect()->SetSizeDelta({GetRect()->SizeDelta().x, height});

    if (!scrollView)
        return;
    scrollView->SetEnabled(rows > maxRows);
    if (rows > maxRows)
        scrollView->SetVerticalNormalizedPosition(1);
}

void SyncScrollRects::Start() {
    scrollRect1->onValueChanged.Add(this, &SyncScrollRects::OnScrollRect1Changed);
    scrollRect2->onValueChanged.Add(this, &SyncScrollRects::OnScrollRect2Changed);
}

void SyncScrollRects::Follow(Ref<ScrollView> follower, Vector2 position) {
    if (!follower || (echo && echo->first != follower && echo->second == position))
        return;
    follower->SetNormalizedPosition(position);
    echo = {follower, follower->NormalizedPosition()};
}

void ForceLayoutRebuild::OnEnable() {
    if (forceRebuildOnEnable && !std::exchange(_isRebuilding, true))
        CallAfter(0, [this] { Rebuild(); }, {.timing = Timing::Unscaled});
}

void ForceLayoutRebuild::Rebuild() {
    if (sceneObject->IsActive()) {
        Effects::SetActive(objectToRebuild, false);
        Effects::SetActive(objectToRebuild, true);
        Layout::Rebuild(GetRect());
    }
    _isRebuilding = false;
}
