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
    Refresh(true);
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
    const float hiddenAfter = hidden - hiddenBefore;
    const float step = fade && fadeSeconds > 0 ? Time::UnscaledDelta() / fadeSeconds : 1;
    // Above a hair, so that a list at rest on its end shows none.
    const float enough = std::max(hiddenEnough, 1.f);
    Show(before, beforeFader, hiddenBefore > enough, step);
    Show(after, afterFader, hiddenAfter > enough, step);
}

} // namespace Engine
