#pragma once

#include "engine/ui/toggle.h"

namespace Engine {

/// Shows a share of a whole, as the fill amount of a filled image or else by stretching `fill` across its parent.
class FillBar : public Component {
public:
    void OnEnable() override;
    void LateUpdate() override;

    float Value() const { return value; }
    /// From 0 to 1. The bar eases there.
    void SetValue(float share);
    void SetValueImmediately(float share);

    Ref<RectTransform> fill;
    float easeSeconds = 0.15f;
    FIELDS(value, fill, easeSeconds)

private:
    float value = 0;
    float shown = 0;
    float speed = 0;
};

/// A value between two limits, dragged from left to right. One that is not interactable serves as a gauge.
class Slider : public Selectable, public IPotentialDragHandler, public IDragHandler {
public:
    void OnEnable() override;
    void OnPointerDown(PointerEvent& event) override;
    void OnPotentialDrag(PointerEvent& event) override;
    void OnDrag(PointerEvent& event) override;

    float Value() const { return value; }
    /// Held within the limits.
    void SetValue(float wanted, Notify notify = Notify::Yes);
    float NormalizedValue() const { return InverseLerp(minValue, maxValue, value); }
    void SetNormalizedValue(float share) { SetValue(Lerp(minValue, maxValue, share)); }
    float MinValue() const { return minValue; }
    float MaxValue() const { return maxValue; }
    void SetMinValue(float limit);
    void SetMaxValue(float limit);

    /// Filled like that of a `FillBar`.
    Ref<RectTransform> fill;
    /// Moves across its parent.
    Ref<RectTransform> handle;
    bool wholeNumbers = false;
    Event<float> onValueChanged;
    DERIVED_FIELDS(Selectable, value, minValue, maxValue, wholeNumbers, fill, handle, onValueChanged)

private:
    void ShowValue();

    float value = 0;
    float minValue = 0;
    float maxValue = 1;
};

} // namespace Engine
