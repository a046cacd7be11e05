/*
 * Puts objects and interface elements where they belong: under a canvas, stretched to a parent,
 * inside the camera's view, or back at a recorded pose. Most of the components act once, when they
 * wake or are enabled, while the two stretching ones recompute in Update. Center and Fill hold the
 * shared anchor and pivot settings. UIParenting has the longest path: it finds the canvas,
 * attaches the element, lays it out, then sets its order among its siblings, at once or after a
 * delay.
 */
#include "game/effects/layout/placement_helpers.h"

#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/canvas.h"
#include "engine/scene/register.h"
#include "game/effects/effect_helpers.h"
#include "game/effects/scene_links.h"

REGISTER_COMPONENT(UIParenting);
REGISTER_CALLABLE(UIParenting, AttachToCanvasZevod3);
REGISTER_CALLABLE(UIParenting, SetChildIndex);
REGISTER_COMPONENT(StretchScaler);
REGISTER_COMPONENT(StretchWithParent);
REGISTER_COMPONENT(KeepInView);
REGISTER_COMPONENT(AdjustableYRectTransform);
REGISTER_COMPONENT(CenterRectTransformOnEnable);
REGISTER_COMPONENT(OnEnableResetRectTransform);
REGISTER_COMPONENT(OnEnableResetVectorPosition);
REGISTER_COMPONENT(OnEnableAdjustTransform);
REGISTER_COMPONENT(OnEnableOffsetRectTransform);
REGISTER_COMPONENT(RestoreTransform);
REGISTER_CALLABLE(RestoreTransform, Restore);
REGISTER_COMPONENT(OnEnableIncreaseCanvasSortOrter);
REGISTER_COMPONENT(CanvasAssignCamera);

namespace {

constexpr Vector2 Middle{0.5f, 0.5f};

void Center(RectTransform& rect) {
    // Anchors and pivot come first because the anchored position is measured between them; zero
    // then means the exact middle of the parent. The size is not set here.
    rect.SetAnchors(Middle, Middle);
    rect.SetPivot(Middle);
    rect.SetAnchoredPosition({0, 0});
}

void Fill(RectTransform& rect) {
    rect.SetPivot(Middle);
    rect.FillParent();
}

} // namespace

void UIParenting::AttachToCanvasZevod3() {
    if (!uiElement) {
        Log::Error("UI Element is not assigned in the Inspector.");
        return;
    }
    // Without a canvas the element stays under its present parent but is still laid out below, and
    // SetChildIndex does nothing.
    SelectTargetCanvas();
    if (targetCanvas)
        uiElement->transform->SetParent(targetCanvas->transform, Keep::Local);

    if (RectTransform* rect = uiElement->transform->AsRect()) {
        if (stretchCanvas) {
            Fill(*rect);
        } else {
            Center(*rect);
            rect->SetLocalPosition({0, 0, 0});
            rect->SetLocalRotation({});
        }
        rect->SetLocalScale(1);
    }

    SetChildIndex();
    // Repeats the placement half a second later, so siblings added in the meantime do not stay in
    // front of an element meant to be last.
    if (useDelayToPlaceAsLastChild)
        CallAfter(0.5, [this] { SetChildIndex(); });
    if (useCoroutineForLastChild)
        StartRoutine(MoveToFrontSoon());
}

void UIParenting::SelectTargetCanvas() {
    const Ref<SceneObject> object = Effects::Registered("CanvasPopupRewards");
    // Looked up again on each attach, replacing whatever canvas was held before.
    targetCanvas = object ? object->GetComponent<Canvas>() : nullptr;
}

void UIParenting::SetChildIndex() {
    if (!targetCanvas || !uiElement)
        return;
    // An explicit index applies only when neither placement flag is set, and a negative one
    // becomes 0. With useCoroutineForLastChild, a flagged placement is left to MoveToFrontSoon.
    if (!placeAsLastChild && !placeAsSecondToLastChild)
        uiElement->transform->SetSiblingIndex(std::max(childIndex, 0));
    else if (!useCoroutineForLastChild)
        MoveToFront();
}

Routine UIParenting::MoveToFrontSoon() {
    co_await RealSeconds(0.2);
    // Checked again because either object may have gone during the wait.
    if (targetCanvas && uiElement)
        MoveToFront();
}

void UIParenting::MoveToFront() {
    // The count includes the element itself once it is attached. Among five children, last is
    // index 4 and second to last is 3; an only child asked to be second to last gets 0 instead of
    // -1.
    uiElement->transform->SetSiblingIndex(
        std::max(targetCanvas->transform->ChildCount() - (placeAsSecondToLastChild ? 2 : 1), 0));
}

void StretchScaler::Update() {
    if (!sourceRect || !targetRect) {
        Log::Warning("Source or Target RectTransform is not assigned.");
        return;
    }
    // If the source was 200 by 100 and is now 300 by 100, a target of 80 by 40 becomes 120 by 40.
    // Neither component of sourceOriginalSize may be zero.
    const Vector2 ratio = sourceRect->Size() / sourceOriginalSize;
    targetRect->SetSizeDelta(targetOriginalSize * ratio);
    Log::Info("Width Ratio: {0}, Height Ratio: {1}", ratio.x, ratio.y);
}

void StretchWithParent::Update() {
    if (!Effects::FindIfUnset(targetRect, *this) || !targetRect->Parent() || !targetRect->Parent()->AsRect())
        return;
    targetRect->SetAnchors({0, 0}, {1, 1});
    // The upper offset is negated, so positive values in both fields inset the element from its
    // parent's edges.
    targetRect->SetOffsets(offsetMin, -offsetMax);
}

void KeepInView::Start() {
    if (!Effects::FindIfUnset(boxCollider, *this))
        Log::Warning("KeepInView: BoxCollider2D component not found on the GameObject.");
}

void KeepInView::KeepObjectInView() {
    if (!Camera::Main())
        return;
    // Half the collider's size comes off the room, so its edges stay in view and not just its
    // centre. With a half width of 5 and a box 2 wide, x is kept within -4 to 4. The range is
    // centred on the world origin, not on the camera's position. Without a collider, only the
    // object's position is kept in view.
    const Vector2 room = Camera::Main()->HalfSize() - (boxCollider ? boxCollider->Bounds().Size() / 2.f : Vector2(0));
    const Vector3 position = transform->Position();
    const Vector3 inView{Clamp(position.x, -room.x, room.x), Clamp(position.y, -room.y, room.y), position.z};
    if (inView != position)
        transform->SetPosition(inView);
}

void CenterRectTransformOnEnable::OnEnable() {
    Center(*GetRect());
}

void OnEnableResetRectTransform::OnEnable() {
    Fill(*GetRect());
    transform->SetLocalScale(1);
    transform->SetLocalRotation({});
}

void OnEnableAdjustTransform::OnEnable() {
    if (targetTransform)
        targetTransform->SetPosition(newPosition);
    else
        Log::Warning("Target Transform not assigned!");
}

void OnEnableOffsetRectTransform::OnEnable() {
    const Vector3 offset{Random::Range(minOffset.x, maxOffset.x), Random::Range(minOffset.y, maxOffset.y), 0};
    // With restoring on, offsets are measured from originalPosition. With it off, they start from
    // the current position and so add up over repeated enables.
    SetPosition((restorePositionOnDisable ? originalPosition : Position()) + offset);
}

void OnEnableOffsetRectTransform::OnDisable() {
    if (restorePositionOnDisable)
        SetPosition(originalPosition);
}

Vector3 OnEnableOffsetRectTransform::Position() const {
    // The choice of space must match SetPosition, or a value read in one space would be written
    // back in another.
    if (useRectTransform && GetRect())
        return {GetRect()->AnchoredPosition(), 0};
    return useLocalPosition ? transform->LocalPosition() : transform->Position();
}

void OnEnableOffsetRectTransform::SetPosition(Vector3 position) {
    if (useRectTransform && GetRect())
        GetRect()->SetAnchoredPosition(Vector2(position));
    else if (useLocalPosition)
        transform->SetLocalPosition(position);
    else
        transform->SetPosition(position);
}

void RestoreTransform::Awake() {
    // Position is not recorded. Until this has run, original is empty and Restore changes nothing.
    original = {transform->LocalScale(), transform->LocalRotation()};
}

void RestoreTransform::Restore() {
    if (original && restoreScale)
        transform->SetLocalScale(original->first);
    if (original && restoreRotation)
        transform->SetLocalRotation(original->second);
}

void OnEnableIncreaseCanvasSortOrter::OnEnable() {
    constexpr int Lowest = 32000, Highest = 32767;
    int& order = GetComponent<Canvas>()->sortingOrder;
    // An order of 0 becomes 32000, the next enable makes it 32001, and 32767 wraps back to 32000.
    // The count belongs to this canvas alone, and the object must have a Canvas.
    order = order >= Lowest && order < Highest ? order + 1 : Lowest;
}

void CanvasAssignCamera::Awake() {
    // The camera is looked up by object name, so renaming that object breaks the link. When a
    // check below fails, the canvas keeps the camera setting it had.
    const Ref<SceneObject> object = Scenes::FindObject("Main Camera");
    if (!object)
        Log::Warning("Main Camera GameObject not found");
    else if (!object->GetComponent<Camera>())
        Log::Warning("Camera component not found on Main Camera GameObject");
    else if (!GetComponent<Canvas>())
        Log::Warning("Canvas component not found on {0}", Name());
    else
        GetComponent<Canvas>()->SetWorldCamera(object->GetComponent<Camera>());
}
