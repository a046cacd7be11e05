/*
 * Turns each frame's raw input into pointer events for the objects under the fingers or the mouse.
 * `ReadInput` runs in the input phase and calls `Dispatch`, which hands each pointer event to the
 * `Gesture` of its pointer id. A gesture keeps its press, drag and hover state between events, and
 * each press, release or scroll first goes through `MoveTo`, so that its handlers see the current
 * position and hit.
 */
#include "engine/ui/pointer_events.h"

#include "engine/input/input.h"
#include "engine/input/input_action.h"
#include "engine/render/canvas.h"
#include "engine/render/screen.h"
#include "engine/scene/frame_loop.h"
#include "engine/ui/selectable.h"

namespace Engine {
namespace {

using namespace Pointers;

/// How far a finger may wander and still tap, as a share of the screen's height.
constexpr float DragThreshold = 0.01f;

/// Turns one finger's presses, moves and releases into pointer events.
class Gesture {
public:
    explicit Gesture(int pointerId) { event.pointerId = pointerId; }

    int Id() const { return event.pointerId; }

    // A press still open from before is ended first. The event is then rebuilt with only the hit
    // kept, so a cleared `useDragThreshold` lasts for one gesture. While `blocked`, hovering goes
    // on, but with no targets and no click allowed the release does nothing more.
    void Press(Vector2 position) {
        Cancel();
        MoveTo(position);
        event = {.pointerId = Id(), .position = position, .pressPosition = position, .pointerOver = event.pointerOver};
        if (blocked)
            return;
        event.eligibleForClick = true;
        onPressed.Invoke(event);

        const Ref<SceneObject> hit = event.pointerOver;
        clickTarget = FindHandler<IPointerClickHandler>(hit);
        pressOnTarget = clickTarget ? LocalPoint(*clickTarget, position) : std::nullopt;
        event.pointerDrag = FindHandler<IDragHandler>(hit);
        const Ref<SceneObject> pressed = FindHandler<IPointerDownHandler>(hit);
        // An object that takes only clicks still counts as pressed, which `BeginDrag` compares
        // with the drag's target.
        event.pointerPress = pressed ? pressed : clickTarget;
        Send(pressed, &IPointerDownHandler::OnPointerDown, event);
        Send(event.pointerDrag, &IPotentialDragHandler::OnPotentialDrag, event);
    }

    void MoveTo(Vector2 position) {
        event.delta = position - event.position;
        event.position = position;
        Hover(HitTest(position));
        if (!event.pointerDrag || event.delta == Vector2(0))
            return;
        if (!event.dragging && IsPastThreshold())
            BeginDrag();
        if (event.dragging)
            Send(event.pointerDrag, &IDragHandler::OnDrag, event);
    }

    // The order matters to handlers: up, click, drop, then end of drag. `OnPointerUp` can still
    // clear `eligibleForClick`, and a drop handler still finds the dragged object in
    // `pointerDrag`. A lifted finger hovers over nothing, while the mouse stays where it is.
    void Release(Vector2 position) {
        MoveTo(position);
        ReleasePress();
        if (event.eligibleForClick && IsReleaseOverTarget())
            Send(clickTarget, &IPointerClickHandler::OnPointerClick, event);
        if (event.dragging && event.pointerDrag)
            SendUpwards(event.pointerOver, &IDropHandler::OnDrop, event);
        Cancel();
        if (Id() != Input::MouseId)
            Hover(nullptr);
    }

    /// Ends the press and the drag with neither click nor drop.
    void Cancel() {
        event.eligibleForClick = false;
        ReleasePress();
        if (event.dragging)
            Send(event.pointerDrag, &IEndDragHandler::OnEndDrag, event);
        // Cleared only after the handlers ran, so they still see the drag; a second call then
        // sends nothing.
        event.dragging = false;
        event.pointerDrag = nullptr;
    }

    void Scroll(Vector2 position, Vector2 notches) {
        MoveTo(position);
        event.scrollDelta = notches;
        if (!blocked)
            SendUpwards(event.pointerOver, &IScrollHandler::OnScroll, event);
    }

private:
    static std::optional<Vector2> LocalPoint(const SceneObject& object, Vector2 screenPoint) {
        return ScreenToLocalPoint(*object.transform, screenPoint, CameraOf(object));
    }

    /// Whether the finger lifts over the handler it pressed: over it where it is now, or, for a handler that moved or
    /// grew under the finger (as a popup's buttons do while it grows in), where the press landed on it, moved on by
    /// the finger's own way. A finger that slides off a handler still cancels its click.
    bool IsReleaseOverTarget() const {
        if (!clickTarget)
            return false;
        const auto isOver = [this](Ref<SceneObject> hit) {
            return clickTarget == FindHandler<IPointerClickHandler>(hit);
        };
        if (isOver(event.pointerOver))
            return true;
        if (!pressOnTarget)
            return false;
        // Pressed at x = 100 and released at 104, on a button whose pressed point has since moved
        // to 120, the hit is tested at 124.
        const Vector3 pressed = clickTarget->transform->TransformPoint({*pressOnTarget, 0});
        const Vector2 carried = WorldToScreenPoint(CameraOf(*clickTarget), pressed);
        return isOver(HitTest(carried + event.position - event.pressPosition));
    }

    // On a screen 1080 pixels high the finger has to move 10.8 pixels.
    bool IsPastThreshold() const {
        return !event.useDragThreshold ||
               Distance(event.position, event.pressPosition) >= DragThreshold * Screen::Size().y;
    }

    void BeginDrag() {
        // A list that starts to scroll takes the finger away from the button it landed on.
        if (event.pointerPress != event.pointerDrag) {
            event.eligibleForClick = false;
            ReleasePress();
        }
        // The whole way since the press, so the distance used up by the threshold isn't lost. The
        // `OnDrag` that follows in `MoveTo` gets the same delta.
        event.delta = event.position - event.pressPosition;
        Send(event.pointerDrag, &IBeginDragHandler::OnBeginDrag, event);
        event.dragging = true;
    }

    void ReleasePress() {
        Send(event.pointerPress, &IPointerUpHandler::OnPointerUp, event);
        event.pointerPress = nullptr;
    }

    // Compares the old and new chains of parents, so that what they share gets neither event:
    // going from one button to another in the same panel, the first exits, the second enters and
    // the panel hears nothing. Exits go out before enters, each from the innermost object
    // outwards.
    void Hover(Ref<SceneObject> hit) {
        if (hit == event.pointerOver)
            return;
        event.pointerOver = hit;
        std::vector<Ref<SceneObject>> chain;
        for (Ref<Transform> level = hit ? hit->transform : nullptr; level; level = level->Parent())
            chain.push_back(level->sceneObject);
        // From here `chain` holds the objects entered before and `entered` the new ones.
        std::swap(chain, entered);

        for (const Ref<SceneObject>& object : chain) {
            if (std::ranges::find(entered, object) == entered.end())
                Send(object, &IPointerExitHandler::OnPointerExit, event);
        }
        for (const Ref<SceneObject>& object : entered) {
            if (std::ranges::find(chain, object) == chain.end())
                Send(object, &IPointerEnterHandler::OnPointerEnter, event);
        }
    }

    PointerEvent event;
    Ref<SceneObject> clickTarget;
    /// Where the press landed, in the space of `clickTarget`; none if that was scaled to 0.
    std::optional<Vector2> pressOnTarget;
    std::vector<Ref<SceneObject>> entered;
};

std::vector<Gesture> gestures;

// Makes a gesture for an id not seen yet, as the mouse hovers without a press. The reference holds
// only until `gestures` next grows or shrinks.
Gesture& GestureOf(int pointerId) {
    const auto found = std::ranges::find(gestures, pointerId, &Gesture::Id);
    return found != gestures.end() ? *found : gestures.emplace_back(pointerId);
}

void ReadInput() {
    Selectable::LiftSquashes();
    Input::BeginFrame();
    Dispatch();
    InputAction::RaiseAll();
}

} // namespace

EVERY_FRAME(Phase::Input, ReadInput);

void Pointers::Dispatch() {
    for (const InputEvent& input : Input::Events()) {
        switch (input.type) {
        case InputEvent::Type::PointerDown: GestureOf(input.pointerId).Press(input.position); break;
        case InputEvent::Type::PointerMove: GestureOf(input.pointerId).MoveTo(input.position); break;
        case InputEvent::Type::PointerUp:
            GestureOf(input.pointerId).Release(input.position);
            // A finger's gesture goes with it, so an id used again starts afresh. The mouse keeps
            // its own for hovering.
            if (input.pointerId != Input::MouseId)
                std::erase_if(gestures, [&](const Gesture& gesture) { return gesture.Id() == input.pointerId; });
            break;
        // Ends the gestures of all pointers, whichever id the event carries.
        case InputEvent::Type::PointerCancel: std::ranges::for_each(gestures, &Gesture::Cancel); break;
        case InputEvent::Type::Scroll: GestureOf(input.pointerId).Scroll(input.position, input.scroll); break;
        default: break;
        }
    }
}

bool Pointers::IsOverInterface() {
    return IsOverInterface(Input::PointerPosition());
}

// Looks for the common base of the handlers, so any kind will do. Only a `Selectable` on the
// object found can refuse; without one it counts as tappable.
bool Pointers::IsTappable(Ref<SceneObject> object) {
    const Ref<SceneObject> target = FindHandler<IPointerHandler>(object);
    const Ref<Selectable> control = target ? target->GetComponent<Selectable>() : nullptr;
    return target && (!control || control->IsInteractable());
}

} // namespace Engine
