#include "engine/ui/scroll_view.h"

#include "engine/scene/register.h"
#include "engine/ui/layout.h"

namespace Engine {

REGISTER_COMPONENT(ScrollView);

namespace {

/// Canvas units, and canvas units a second, below which the content counts as at rest.
constexpr float RestDistance = 0.01f;
constexpr float RestSpeed = 4;
/// How quickly the speed of a throw follows the finger, per second.
constexpr float ThrowResponse = 20;

/// How far content follows a finger that pulls it `stretch` past its end: ever less, and never a whole view.
float Rubber(float stretch, float viewSize) {
    constexpr float Give = 0.55f;
    return viewSize > 0 ? (1 - 1 / (std::abs(stretch) * Give / viewSize + 1)) * viewSize * Sign(stretch) : 0;
}

} // namespace

void ScrollView::OnDisable() {
    dragging = false;
    StopMovement();
}

void ScrollView::LateUpdate() {
    const float seconds = Time::UnscaledDelta();
    if (!CanMove() || seconds <= 0)
        return;
    // Most lists lie at rest in most frames.
    if (StillAtRest(*Viewport()))
        return;
    rest.reset();

    if (!dragging) {
        Coast(seconds);
    } else if (inertia) {
        const Vector2 fingerSpeed = (content->AnchoredPosition() - lastContentPosition) / seconds;
        velocity = Lerp(velocity, fingerSpeed, seconds * ThrowResponse);
    }

    if (content->AnchoredPosition() != lastContentPosition || content->Size() != lastContentSize) {
        lastContentPosition = content->AnchoredPosition();
        lastContentSize = content->Size();
        onValueChanged.Invoke(NormalizedPosition());
    }
}

void ScrollView::Coast(float seconds) {
    const Vector2 overshoot = Overshoot();
    if (overshoot == Vector2(0) && velocity == Vector2(0)) {
        // The bounds as they stand, which an unrestricted list's `Overshoot` does not ask for.
        ContentBounds();
        rest = Rest{.seen = bounds->seen, .movement = movement, .horizontal = horizontal, .vertical = vertical};
        return;
    }

    Vector2 move{0};
    for (int axis = 0; axis < 2; ++axis) {
        if (movement == Movement::Elastic && overshoot[axis] != 0) {
            move[axis] = SmoothDamp(0, overshoot[axis], velocity[axis], elasticity, seconds);
        } else {
            velocity[axis] *= inertia ? std::pow(decelerationRate, seconds) : 0;
            move[axis] = velocity[axis] * seconds;
        }
        if (std::abs(velocity[axis]) < RestSpeed && std::abs(overshoot[axis]) < 1) {
            velocity[axis] = 0;
            move[axis] = overshoot[axis];
        }
    }
    MoveContent(movement == Movement::Clamped ? move + Overshoot(move) : move);
}

void ScrollView::OnPotentialDrag(PointerEvent&) {
    StopMovement();
}

void ScrollView::OnBeginDrag(PointerEvent& event) {
    const std::optional<Vector2> pointer = event.LocalPoint(*Viewport());
    if (!content || !pointer)
        return;
    dragging = true;
    dragStartPointer = *pointer;
    dragStartContent = content->AnchoredPosition();
}

void ScrollView::OnDrag(PointerEvent& event) {
    const std::optional<Vector2> pointer = event.LocalPoint(*Viewport());
    if (!dragging || !pointer || !CanMove())
        return;
    Vector2 move = dragStartContent + *pointer - dragStartPointer - content->AnchoredPosition();
    const Vector2 overshoot = Overshoot(move);
    move += overshoot;
    if (movement == Movement::Elastic)
        move -= Vector2(Rubber(overshoot.x, Viewport()->Size().x), Rubber(overshoot.y, Viewport()->Size().y));
    MoveContent(move);
}

void ScrollView::OnEndDrag(PointerEvent&) {
    dragging = false;
}

void ScrollView::OnScroll(PointerEvent& event) {
    if (!CanMove())
        return;
    const Vector2 notches = event.scrollDelta;
    const Vector2 move = Vector2(vertical ? -notches.x : notches.y - notches.x, -notches.y) * scrollSensitivity;
    StopMovement();
    MoveContent(move + Overshoot(move));
}

Vector2 ScrollView::NormalizedPosition() const {
    Vector2 position{0};
    if (!CanMove())
        return position;
    const Rect view = Viewport()->LocalRect();
    const Rect bounds = ContentBounds();
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden = bounds.Size()[axis] - view.Size()[axis];
        if (hidden > RestDistance)
            position[axis] = (view.Min()[axis] - bounds.Min()[axis]) / hidden;
    }
    return position;
}

Vector2 ScrollView::HiddenSize() const {
    if (!content)
        return {0, 0};
    return glm::max(ContentBounds().Size() - Viewport()->LocalRect().Size(), 0.f);
}

ScrollView::Spans ScrollView::HiddenSizeAndPosition() const {
    Spans spans;
    if (!content)
        return spans;
    // Asked by the hints in every frame, and worked out from the bounds and the viewport's rectangle alone.
    const Ref<RectTransform> viewport = Viewport();
    if (BoundsStand(*viewport) && bounds->spans)
        return *bounds->spans;
    const Rect view = viewport->LocalRect();
    const Rect contentBounds = ContentBounds();
    spans.hidden = glm::max(contentBounds.Size() - view.Size(), 0.f);
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden = contentBounds.Size()[axis] - view.Size()[axis];
        if (hidden > RestDistance)
            spans.position[axis] = (view.Min()[axis] - contentBounds.Min()[axis]) / hidden;
    }
    bounds->spans = spans;
    return spans;
}

void ScrollView::SetNormalizedPosition(Vector2 position) {
    ScrollTo(0, position.x);
    ScrollTo(1, position.y);
}

void ScrollView::ScrollTo(int axis, float position) {
    if (!content || !std::isfinite(position))
        return;
    Layout::Flush(); // Rows added in this frame count.
    const Rect view = Viewport()->LocalRect();
    const Rect bounds = ContentBounds();
    Vector2 move{0};
    move[axis] = view.Min()[axis] - position * (bounds.Size()[axis] - view.Size()[axis]) - bounds.Min()[axis];
    if (std::abs(move[axis]) > RestDistance) {
        content->SetAnchoredPosition(content->AnchoredPosition() + move);
        velocity[axis] = 0;
    }
}

ScrollView::Seen ScrollView::Seen::Now(const Ref<RectTransform>& content, const RectTransform& view) {
    return {.content = content.GetHandle(),
            .view = view.GetHandle(),
            .contentVersion = content->WorldVersion(),
            .contentShapes = content->ShapesVersion(),
            .viewShapes = view.ShapesVersion()};
}

bool ScrollView::Seen::Stand(const Ref<RectTransform>& now, const RectTransform& view) const {
    // The caller has made sure the content is there.
    const RectTransform& at = *now.Get();
    return content == now.GetHandle() && this->view == view.GetHandle() && contentVersion == at.WorldVersion() &&
           contentShapes == at.ShapesVersion() && viewShapes == view.ShapesVersion();
}

bool ScrollView::BoundsStand(const RectTransform& view) const {
    return bounds && content.Get() && bounds->seen.Stand(content, view);
}

bool ScrollView::StillAtRest(const RectTransform& view) const {
    // The speed and the fields are public, and compared as they stand; the content's place and size are compared
    // with what the last late update saw, as a change to them is told to the listeners.
    const RectTransform* at = content.Get();
    if (!rest || !at || dragging || velocity != Vector2(0))
        return false;
    const Rest& last = *rest;
    return last.movement == movement && last.horizontal == horizontal && last.vertical == vertical &&
           last.seen.Stand(content, view) && at->AnchoredPosition() == lastContentPosition &&
           at->Size() == lastContentSize;
}

Rect ScrollView::ContentBounds() const {
    // Asked several times a frame by the view and its hints, while the content mostly keeps still.
    const Ref<RectTransform> view = Viewport();
    if (BoundsStand(*view))
        return bounds->rect;
    bounds = Bounds{.seen = Seen::Now(content, *view), .rect = ContentBoundsNow(*view), .spans = std::nullopt};
    return bounds->rect;
}

Rect ScrollView::ContentBoundsNow(const RectTransform& view) const {
    // By local transforms, so that it holds while the whole screen is scaled to nothing.
    Vector2 first = content->LocalRect().Min();
    Vector2 second = content->LocalRect().Max();
    for (Ref<Transform> level = content; level && level != &view; level = level->Parent()) {
        first = first * Vector2(level->LocalScale()) + Vector2(level->LocalPosition());
        second = second * Vector2(level->LocalScale()) + Vector2(level->LocalPosition());
    }
    const Vector2 lacking = glm::max(view.Size() - glm::abs(second - first), 0.f);
    return Rect::FromCorners(glm::min(first, second) - lacking * content->Pivot(),
                             glm::max(first, second) + lacking * (1.f - content->Pivot()));
}

Vector2 ScrollView::Overshoot(Vector2 move) const {
    Vector2 overshoot{0};
    if (movement == Movement::Unrestricted)
        return overshoot;
    const Rect view = Viewport()->LocalRect();
    const Rect bounds = ContentBounds();
    const Vector2 gapBefore = bounds.Min() + move - view.Min();
    const Vector2 gapAfter = view.Max() - bounds.Max() - move;
    for (int axis = 0; axis < 2; ++axis) {
        if (gapBefore[axis] > RestDistance)
            overshoot[axis] = -gapBefore[axis];
        else if (gapAfter[axis] > RestDistance)
            overshoot[axis] = gapAfter[axis];
    }
    return overshoot * AxisMask();
}

bool ScrollView::CanMove() const {
    return content && Viewport();
}

void ScrollView::MoveContent(Vector2 move) {
    content->SetAnchoredPosition(content->AnchoredPosition() + move * AxisMask());
}

} // namespace Engine
