/*
 * Draws a number as a filled bar and lets a pointer drag one between two limits. FillBar keeps its
 * target apart from the share on screen and closes the gap in LateUpdate, whereas Slider jumps. A
 * press or drag on a Slider becomes a share of the track, then a value in SetValue, which redraws
 * before it raises the event.
 */
#include "engine/ui/slider.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"

namespace Engine {

REGISTER_COMPONENT(FillBar);
REGISTER_CALLABLE(FillBar, SetValue);
REGISTER_COMPONENT(Slider);

namespace {

void ShowFill(Ref<RectTransform> fill, float share) {
    if (!fill)
        return;
    if (const Ref<Image> image = fill->GetComponent<Image>(); image && image->type == ImageType::Filled)
        image->fillAmount = share;
    else
        fill->SetAnchorMax({share, fill->AnchorMax().y});
}

} // namespace

void FillBar::OnEnable() {
    SetValueImmediately(value);
}

void FillBar::LateUpdate() {
    constexpr float CloseEnough = 0.001f;
    if (shown == value)
        return;
    // Landing exactly on the target lets the test above skip later frames, and an ease time of
    // zero never reaches SmoothDamp.
    if (easeSeconds <= 0 || std::abs(shown - value) < CloseEnough)
        return SetValueImmediately(value);
    shown = SmoothDamp(shown, value, speed, easeSeconds, Time::UnscaledDelta());
    ShowFill(fill, shown);
}

void FillBar::SetValue(float share) {
    // A NaN target would never equal `shown`, so LateUpdate could not come to rest.
    value = std::isnan(share) ? 0 : Clamp01(share);
}

void FillBar::SetValueImmediately(float share) {
    SetValue(share);
    shown = value;
    speed = 0;
    ShowFill(fill, shown);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    SetValue(value, Notify::No);
}

void Slider::OnPointerDown(PointerEvent& event) {
    Selectable::OnPointerDown(event);
    OnDrag(event);
}

void Slider::OnPotentialDrag(PointerEvent& event) {
    // A gauge must not keep the list it is in from scrolling.
    if (!IsInteractable() && transform->Parent())
        event.pointerDrag = Pointers::FindHandler<IDragHandler>(transform->Parent()->sceneObject);
    else
        event.useDragThreshold = false;
}

void Slider::OnDrag(PointerEvent& event) {
    // The pointer is measured against the parent, because the part itself moves with the value.
    const Ref<RectTransform> moving = handle ? handle : fill;
    const Ref<RectTransform> track = moving ? moving->Parent().As<RectTransform>() : GetRect();
    if (!IsInteractable() || !track)
        return;
    if (const std::optional<Vector2> point = event.LocalPoint(*track))
        SetNormalizedValue(InverseLerp(track->LocalRect().Min().x, track->LocalRect().Max().x, point->x));
}

void Slider::SetValue(float wanted, Notify notify) {
    const float before = value;
    // Rounding comes before clamping, so a fractional limit wins: with a maximum of 2.5, a wanted
    // 2.6 rounds to 3 and is held at 2.5.
    value = std::isnan(wanted) ? minValue : Clamp(wholeNumbers ? std::round(wanted) : wanted, minValue, maxValue);
    ShowValue();
    if (value != before && notify == Notify::Yes)
        onValueChanged.Invoke(value);
}

void Slider::SetMinValue(float limit) {
    minValue = limit;
    // Setting the value again pulls it inside the new limit, redraws its share and raises the
    // event if it had to move.
    SetValue(value);
}

void Slider::SetMaxValue(float limit) {
    maxValue = limit;
    SetValue(value);
}

void Slider::ShowValue() {
    const float share = NormalizedValue();
    ShowFill(fill, share);
    if (handle)
        handle->SetAnchors({share, handle->AnchorMin().y}, {share, handle->AnchorMax().y});
}

} // namespace Engine
