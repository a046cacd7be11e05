/*
 * Fades two hint objects in and out by how much of a scroll view's content lies hidden on either
 * side, and turns a click on one into a timed glide. A click only records a goal and a speed; late
 * updates carry the glide out until it arrives or a drag cancels it. Each late update moves the
 * glide first and then reads the view again, so the hints follow the position just set. One axis
 * is served, the vertical one whenever the view scrolls vertically.
 */
#include "engine/ui/scroll_hints.h"

#include "engine/base/time.h"
#include "engine/render/canvas.h"
#include "engine/scene/register.h"
#include "engine/ui/scroll_view.h"

#include <algorithm>

namespace Engine {

REGISTER_COMPONENT(ScrollHints);

void ScrollHints::Show(const Ref<SceneObject>& hint, Fader& fader, bool shown, float step) {
    if (!hint)
        return;
    if (fader.hint != hint.GetHandle() || fader.componentsVersion != hint->ComponentsVersion()) {
        fader = {.hint = hint.GetHandle(),
                 .componentsVersion = hint->ComponentsVersion(),
                 .group = hint->GetComponent<CanvasGroup>()};
    }
    const Ref<CanvasGroup>& group = fader.group;
    if (!group) {
        if (hint->IsActiveSelf() != shown)
            hint->SetActive(shown);
        return;
    }
    if (shown && !hint->IsActiveSelf()) {
        // Cleared before the hint is switched on, or the fade would start from whatever alpha the
        // group last had.
        group->alpha = 0;
        hint->SetActive(true);
    }
    if (!hint->IsActiveSelf())
        return;
    group->alpha = MoveTowards(group->alpha, shown ? 1.f : 0.f, step);
    if (group->alpha <= 0)
        hint->SetActive(false);
}

void ScrollHints::OnEnable() {
    Refresh(false);
}

void ScrollHints::LateUpdate() {
    Glide();
    Refresh(true);
}

void ScrollHints::OnPointerClick(PointerEvent& event) {
    if (!scrollView || !event.pointerOver)
        return;
    const auto within = [&](const Ref<SceneObject>& hint) {
        return hint && hint->IsActive() && event.pointerOver->transform->IsChildOf(hint->transform);
    };
    const bool towardsEnd = within(after);
    if (!towardsEnd && !within(before))
        return;
    const int axis = scrollView->vertical ? 1 : 0;
    const ScrollView::Spans spans = scrollView->HiddenSizeAndPosition();
    const float hidden = spans.hidden[axis];
    const Ref<RectTransform> view = scrollView->Viewport();
    if (hidden <= 0 || !view)
        return;
    // Dividing by the hidden length turns canvas units into normalised ones: a 400 unit view over
    // 1000 units of content hides 600, so a share of 0.8 gives 320 / 600, about 0.53.
    const float page = pageShare * view->Size()[axis] / hidden;
    // Vertically the end lies at 0; across, at 1.
    const float direction = (axis == 1) == towardsEnd ? -1.f : 1.f;
    // A tap during a glide counts on from its goal, so quick taps add up; the speed is still
    // measured from where the content really is.
    const float from = glideTo.value_or(spans.position[axis]);
    glideTo = std::clamp(from + direction * page, 0.f, 1.f);
    glideSpeed = std::abs(*glideTo - spans.position[axis]) / std::max(glideSeconds, 0.01f);
    // A throw still running would pull against the glide.
    scrollView->StopMovement();
}

void ScrollHints::Glide() {
    if (!glideTo || !scrollView)
        return;
    if (scrollView->IsDragging()) {
        glideTo.reset();
        return;
    }
    const int axis = scrollView->vertical ? 1 : 0;
    const float now = scrollView->NormalizedPosition()[axis];
    const float next = MoveTowards(now, *glideTo, glideSpeed * Time::UnscaledDelta());
    if (axis == 1)
        scrollView->SetVerticalNormalizedPosition(next);
    else
        scrollView->SetHorizontalNormalizedPosition(next);
    if (next == *glideTo)
        glideTo.reset();
}

void ScrollHints::Refresh(bool fade) {
    if (!scrollView)
        return;
    const int axis = scrollView->vertical ? 1 : 0;
    const ScrollView::Spans spans = scrollView->HiddenSizeAndPosition();
    const float hidden = spans.hidden[axis];
    const float position = hidden > 0 ? spans.position[axis] : 0;
    // Vertically 1 shows the top of the content; across, 0 shows its left.
    const float hiddenBefore = axis == 1 ? hidden * (1 - position) : hidden * position;
    // With 600 hidden vertically and a position of 0.75, 150 lie above and 450 below.
    const float hiddenAfter = hidden - hiddenBefore;
    const float step = fade && fadeSeconds > 0 ? Time::UnscaledDelta() / fadeSeconds : 1;
    // Above a hair, so that a list at rest on its end shows none.
    const float enough = std::max(hiddenEnough, 1.f);
    Show(before, beforeFader, hiddenBefore > enough, step);
    Show(after, afterFader, hiddenAfter > enough, step);
}

} // namespace Engine
