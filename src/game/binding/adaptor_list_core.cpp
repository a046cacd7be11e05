/*
 * Scrolls a view until a chosen list item is in sight. SnapToSelection starts a routine that finds
 * the item among the content's direct children and passes it to ScrollRectJumpTo, which handles
 * each enabled axis separately. Each axis converts the item's position to a fraction of the
 * scrollable distance and writes it back with the other axis unchanged. Filling the list is left
 * to derived classes.
 */
#include "game/binding/adaptor_list_core.h"

#include "engine/ui/scroll_view.h"

namespace Tarv {

void AdaptorListCore::Populate(const DataList&, const std::string&, Ref<SceneObject>&) {}

Ref<SceneObject> AdaptorListCore::GetElement(int) const {
    return {};
}

// True means only that the routine was started: an item that isn't a direct child of contentParent
// is still not scrolled to.
bool AdaptorListCore::SnapToSelection(Ref<ScrollView> scrollView, Ref<Transform> contentParent,
                                      Ref<SceneObject> selected, bool immediate) {
    if (!scrollView || !contentParent || !selected)
        return false;
    StartRoutine(SnapRoutine(scrollView, contentParent, selected, immediate));
    return true;
}

Routine AdaptorListCore::SnapRoutine(Ref<ScrollView> scrollView, Ref<Transform> contentParent,
                                     Ref<SceneObject> selected, bool immediate) {
    if (!immediate)
        co_await NextFrame(); // The list's layout settles after a fill.
    // Checked again because a refill or a closing screen may destroy these objects during the
    // wait.
    if (selected && contentParent && scrollView) {
        const int index = GetChildIndex(contentParent, selected->transform);
        if (index >= 0) {
            Log::Info("Jumping to child index {0}", index);
            if (const Ref<RectTransform> child = contentParent->GetChild(index).As<RectTransform>())
                ScrollRectJumpTo(child, scrollView);
        }
    }
    co_await NextFrame();
}

void AdaptorListCore::ScrollRectJumpTo(Ref<RectTransform> target, Ref<ScrollView> scrollView) {
    if (!target || !scrollView || !scrollView->content)
        return;
    if (scrollView->horizontal)
        ScrollToHorizontal(target, scrollView);
    if (scrollView->vertical)
        ScrollToVertical(target, scrollView);
}

/// Content that fits its viewport along an axis cannot scroll along it: it stays at the start.
static float ScrollFraction(float position, float content, float viewport) {
    // Content of 1000 in a viewport of 400 leaves 600 to scroll, so a position of 150 gives 0.25.
    // Testing for room first also avoids dividing by zero.
    const float room = content - viewport;
    return room > 0 ? std::clamp(position / room, 0.f, 1.f) : 0.f;
}

void AdaptorListCore::ScrollToHorizontal(Ref<RectTransform> target, Ref<ScrollView> scrollView) {
    if (!target || !scrollView || !scrollView->content)
        return;
    const float content = scrollView->content->Size().x;
    const float viewport = scrollView->Viewport()->Size().x;
    const float x = target->AnchoredPosition().x;
    const float width = target->Size().x;
    const float t = ScrollFraction(viewport * 0.5f + (x - width * 0.5f), content, viewport);
    // Both axes are set in one call, so the current vertical value is passed back to keep it.
    scrollView->SetNormalizedPosition({t, scrollView->VerticalNormalizedPosition()});
}

void AdaptorListCore::ScrollToVertical(Ref<RectTransform> target, Ref<ScrollView> scrollView) {
    if (!target || !scrollView || !scrollView->content)
        return;
    Log::Info("Trying to scroll to vertical: {0}", target->sceneObject->name);
    const float content = scrollView->content->Size().y;
    const float viewport = scrollView->Viewport()->Size().y;
    const float y = target->AnchoredPosition().y;
    const float height = target->Size().y;
    Log::Info("[Vertical] Content Height: {0}, Viewport Height: {1}", content, viewport);
    Log::Info("[Vertical] Target Element Position Y: {0}", y);
    Log::Info("[Vertical] Target Element Height: {0}", height);
    // Positions run downwards as negative y, hence the sign change. For y -500, height 100 and
    // viewport 400 this is 450 - 200 = 250; content of 1000 then gives t of about 0.42. Items near
    // the top come out negative and are clamped to 0.
    const float position = -(y + height * 0.5f) - viewport * 0.5f;
    Log::Info("[Vertical] Calculated Target Position Y: {0}", position);
    const float t = ScrollFraction(position, content, viewport);
    Log::Info("[Vertical] Normalized Position Y: {0}", t);
    // The vertical value runs the other way, 1 at the start and 0 at the end, so 0.42 is written
    // as 0.58 and content that fits gets 1.
    scrollView->SetNormalizedPosition({scrollView->HorizontalNormalizedPosition(), 1 - t});
    Log::Info("[Vertical] Final Scroll Rect Normalized Position: {0}", scrollView->NormalizedPosition());
}

// Compares object identity and doesn't descend, so a grandchild gives -1. Callers must test for
// that before using the result as an index.
int AdaptorListCore::GetChildIndex(Ref<Transform> parent, Ref<Transform> child) {
    if (!parent || !parent->sceneObject || !child)
        return -1;
    const std::vector<Transform*>& children = parent->ChildList();
    const auto found = std::ranges::find(children, child.Get());
    return found == children.end() ? -1 : static_cast<int>(found - children.begin());
}

} // namespace Tarv
