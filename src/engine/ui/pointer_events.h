#pragma once

#include "engine/base/guard.h"
#include "engine/scene/transform.h"

namespace Engine {

/// One finger's gesture so far. Positions are screen pixels from the bottom left.
struct PointerEvent {
    int pointerId = 0;
    Vector2 position{0};
    Vector2 pressPosition{0};
    /// Since the last event; for the start of a drag, since the press.
    Vector2 delta{0};
    Vector2 scrollDelta{0};
    bool dragging = false;
    /// Clear it to keep the release from being a click.
    bool eligibleForClick = false;
    /// Clear it in `OnPotentialDrag` for a drag that begins with the first movement.
    bool useDragThreshold = true;

    /// What is under the finger now.
    Ref<SceneObject> pointerOver;
    /// What took the press, and so gets the release.
    Ref<SceneObject> pointerPress;
    /// What gets the drag events. Clear it to end the drag: no end or drop follows.
    Ref<SceneObject> pointerDrag;

    /// Where the finger is in the space of `rect`; nothing if that is scaled to 0.
    std::optional<Vector2> LocalPoint(const RectTransform& rect) const;
};

// A component takes pointer events by also deriving from these. An event goes to the enabled handlers on the object
// that was hit, or else on its nearest parent that has one.

struct IPointerHandler {
    virtual ~IPointerHandler() = default;
};
struct IPointerDownHandler : virtual IPointerHandler {
    virtual void OnPointerDown(PointerEvent& event) = 0;
};
struct IPointerUpHandler : virtual IPointerHandler {
    virtual void OnPointerUp(PointerEvent& event) = 0;
};
/// A press and a release over the same handler, unless another object took the drag in between.
struct IPointerClickHandler : virtual IPointerHandler {
    virtual void OnPointerClick(PointerEvent& event) = 0;
};
/// Enter and exit go to the object that was hit and to all its parents.
struct IPointerEnterHandler : virtual IPointerHandler {
    virtual void OnPointerEnter(PointerEvent& event) = 0;
};
struct IPointerExitHandler : virtual IPointerHandler {
    virtual void OnPointerExit(PointerEvent& event) = 0;
};
/// The object that would take a drag was pressed.
struct IPotentialDragHandler : virtual IPointerHandler {
    virtual void OnPotentialDrag(PointerEvent& event) = 0;
};
struct IBeginDragHandler : virtual IPointerHandler {
    virtual void OnBeginDrag(PointerEvent& event) = 0;
};
/// Decides which object takes a drag; the other drag events go to that same object.
struct IDragHandler : virtual IPointerHandler {
    virtual void OnDrag(PointerEvent& event) = 0;
};
struct IEndDragHandler : virtual IPointerHandler {
    virtual void OnEndDrag(PointerEvent& event) = 0;
};
/// A drag was released over this object.
struct IDropHandler : virtual IPointerHandler {
    virtual void OnDrop(PointerEvent& event) = 0;
};
struct IScrollHandler : virtual IPointerHandler {
    virtual void OnScroll(PointerEvent& event) = 0;
};

/// Something under a screen point.
struct PointerHit {
    Ref<SceneObject> object;
    bool isInterface = false; ///< A graphic of a canvas, not a collider.
};

/// While it is disabled, the graphics below it take no touches. A canvas needs one only to be switched off so.
class GraphicRaycaster : public Component {
public:
    GraphicRaycaster();
    ~GraphicRaycaster() override;

    /// Whether any raycaster that lives is disabled: while none is, no graphic is kept from touches by one.
    static bool AnyDisabled();
};

namespace Pointers {

/// The graphics that take touches at a screen point and the colliders there that have a handler, front to back.
std::vector<PointerHit> HitTestAll(Vector2 screenPoint);
/// The frontmost of them; empty when there is none.
Ref<SceneObject> HitTest(Vector2 screenPoint);
bool IsOverInterface(Vector2 screenPoint);
/// At the oldest finger, or at the mouse.
bool IsOverInterface();
/// Whether a press that hits `object` reaches any handler, a button that is not interactable excepted.
bool IsTappable(Ref<SceneObject> object);

/// Sends this frame's input events to their handlers. The frame loop calls it.
void Dispatch();
/// While it is set, no new press reaches any handler.
inline bool blocked = false;
/// Raised for every press, before its handlers run.
inline Event<const PointerEvent&> onPressed;

/// `object` or its nearest parent with an enabled `Handler`.
template <class Handler>
Ref<SceneObject> FindHandler(Ref<SceneObject> object) {
    for (Ref<Transform> level = object ? object->transform : nullptr; level; level = level->Parent()) {
        for (Component* component : level->sceneObject->Components()) {
            // Asked at every touch of each object up the tree: the components' short cast, not a dynamic one.
            if (component->IsActiveAndEnabled() && ComponentCast<Handler>(*component))
                return level->sceneObject;
        }
    }
    return nullptr;
}

/// Calls the enabled handlers on `object` alone: `Send(parent, &IDragHandler::OnDrag, event)`.
template <class Handler>
void Send(Ref<SceneObject> object, void (Handler::*method)(PointerEvent&), PointerEvent& event) {
    if (!object)
        return;
    for (const Ref<Handler>& handler : object->GetComponents<Handler>()) {
        if (handler && dynamic_cast<Component&>(*handler).IsActiveAndEnabled())
            Guarded("A pointer handler", [&] { ((*handler).*method)(event); });
    }
}

/// `Send` to `FindHandler(object)`, which it returns.
template <class Handler>
Ref<SceneObject> SendUpwards(Ref<SceneObject> object, void (Handler::*method)(PointerEvent&), PointerEvent& event) {
    const Ref<SceneObject> target = FindHandler<Handler>(object);
    Send(target, method, event);
    return target;
}

} // namespace Pointers
} // namespace Engine
