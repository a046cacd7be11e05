/*
 * Routes drags between nested scroll views and scrolls lists to a keyed entry. The nester picks a
 * receiver when a drag begins and keeps to it until the drag ends. The targeter gathers the list's
 * children, snaps to the stored key, then listens for later changes to it until OnDestroy.
 */
#include "game/menus/widgets/scroll_helpers.h"

#include "engine/scene/register.h"
#include "engine/ui/layout.h"

namespace Tarv {

REGISTER_COMPONENT(ScrollRectNester);
REGISTER_COMPONENT(ScrollSnapGenericTarget);

void ScrollRectNester::OnPotentialDrag(PointerEvent& event) {
    // The direction is still unknown here, so both the ancestors and this view prepare for the
    // drag.
    DoForParents(&IPotentialDragHandler::OnPotentialDrag, event);
    ScrollView::OnPotentialDrag(event);
}

void ScrollRectNester::OnBeginDrag(PointerEvent& event) {
    const Vector2 moved = glm::abs(event.delta);
    // In a view that only scrolls vertically, a first movement of (8, 3) goes to the ancestors and
    // (3, 8) stays. Equal movement on both axes stays too.
    routeToParent = (!horizontal && moved.x > moved.y) || (!vertical && moved.x < moved.y);
    routeToParent ? DoForParents(&IBeginDragHandler::OnBeginDrag, event) : ScrollView::OnBeginDrag(event);
}

void ScrollRectNester::OnDrag(PointerEvent& event) {
    routeToParent ? DoForParents(&IDragHandler::OnDrag, event) : ScrollView::OnDrag(event);
}

void ScrollRectNester::OnEndDrag(PointerEvent& event) {
    routeToParent ? DoForParents(&IEndDragHandler::OnEndDrag, event) : ScrollView::OnEndDrag(event);
    routeToParent = false;
}

void ScrollSnapGenericTargeter::Start() {
    GatherChildren();
    // Snapping searches Children, so they must be gathered first.
    TrySnapAlready();
    PersistentData::Instance().Subscribe<std::string>(this);
}

void ScrollSnapGenericTargeter::OnDestroy() {
    PersistentData::Instance().Unsubscribe<std::string>(this);
}

void ScrollSnapGenericTargeter::GatherChildren() {
    if (!ContentParent)
        return;
    Children.clear();
    for (const Transform* child : ContentParent->transform->ChildList())
        Children.push_back({child->GetComponent<ScrollSnapGenericTarget>(), child->sceneObject});
}

void ScrollSnapGenericTargeter::TrySnapAlready() {
    SnapToGenericTarget(PersistentData::Instance().Get(PersistentDataKey));
}

bool ScrollSnapGenericTargeter::SnapToGenericTarget(std::string_view key) {
    const auto child =
        std::ranges::find_if(Children, [&](const ChildObject& each) { return each.Target && each.Target->Key == key; });
    if (key.empty() || child == Children.end() || !ContainerScrollRect)
        return false;

    // Pending layout has to be settled before positions and sizes are read below.
    Layout::Flush();
    const Ref<RectTransform> content = ContainerScrollRect->content;
    const Vector2 view = ContainerScrollRect->Viewport()->Size();
    const Vector2 place = Vector2(content->InverseTransformPoint(child->Object->transform->Position()));
    // Subtracting half the view centres the entry. With content 1000 long, a view of 200 and an
    // entry at 600, the share is (600 - 100) / 800 = 0.625. The lower bound of 1 avoids dividing
    // by zero when the content is no larger than the view.
    const Vector2 share = (place - content->LocalRect().Min() - view / 2.f) / glm::max(content->Size() - view, 1.f);
    ContainerScrollRect->SetNormalizedPosition(glm::clamp(share, 0.f, 1.f));
    return true;
}

void ScrollSnapGenericTargeter::ConsumePersistentData() {
    PersistentData::Instance().Remove(PersistentDataKey);
}

void ScrollSnapGenericTargeter::OnPersistentDataChange(const PersistentDataNode<std::string>& node) {
    if (node.Key == PersistentDataKey)
        SnapToGenericTarget(node.Data);
}

} // namespace Tarv
