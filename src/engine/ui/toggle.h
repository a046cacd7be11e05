#pragma once

#include "engine/ui/selectable.h"

namespace Engine {

/// Whether setting a control's value raises its change event.
enum class Notify { Yes, No };

class ToggleGroup;

/// A switch or a tick box.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnPointerClick(PointerEvent& event) override;

    bool IsOn() const { return isOn; }
    void SetIsOn(bool value, Notify notify = Notify::Yes);

    /// Fades in when on.
    Ref<Graphic> onGraphic;
    /// Slides to this far right of its anchor when on, and as far left when off.
    Ref<RectTransform> knob;
    float knobTravel = 0;
    Ref<ToggleGroup> group;
    Event<bool> onValueChanged;
    DERIVED_FIELDS(Selectable, isOn, onGraphic, knob, knobTravel, group, onValueChanged)

private:
    void ShowValue(float amount);

    bool isOn = false;
    float shown = 0;
};

/// Of the enabled toggles that name a group, at most one is on.
class ToggleGroup : public Component {
public:
    std::vector<Ref<Toggle>> Toggles() const;
    Ref<Toggle> ActiveToggle() const;

    /// Whether a tap on the toggle that is on turns it off.
    bool allowSwitchOff = false;
    FIELDS(allowSwitchOff)
};

} // namespace Engine
