/*
 * Switches on a tap and animates the picture afterwards. SetIsOn changes the state at once and
 * turns off the rest of the group, while LateUpdate moves `shown` towards 0 or 1. A group holds no
 * list of members: it searches the enabled toggles, which join and leave a shared list in OnEnable
 * and OnDisable.
 */
#include "engine/ui/toggle.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"

namespace Engine {

REGISTER_COMPONENT(Toggle);
REGISTER_COMPONENT(ToggleGroup);

namespace {

constexpr float SwitchSeconds = 0.12f;

// These are raw pointers, so a toggle must pass through OnDisable before it is destroyed.
std::vector<Toggle*> enabledToggles;

} // namespace

void Toggle::OnEnable() {
    Selectable::OnEnable();
    enabledToggles.push_back(this);
    // Starts at the end position, without a slide.
    ShowValue(isOn ? 1 : 0);
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    std::erase(enabledToggles, this);
}

void Toggle::LateUpdate() {
    Selectable::LateUpdate();
    const float wanted = isOn ? 1 : 0;
    // A frame of 0.03 seconds moves it by 0.03 / 0.12 = 0.25. A change midway turns back from
    // where it is.
    if (shown != wanted)
        ShowValue(MoveTowards(shown, wanted, Time::UnscaledDelta() / SwitchSeconds));
}

void Toggle::OnPointerClick(PointerEvent&) {
    const bool mustStayOn = isOn && group && !group->allowSwitchOff;
    if (IsInteractable() && !mustStayOn)
        SetIsOn(!isOn);
}

void Toggle::SetIsOn(bool value, Notify notify) {
    if (isOn == value)
        return;
    isOn = value;
    if (isOn && group) {
        // Toggles returns a new vector, so listeners that enable or disable toggles do not disturb
        // this loop. The others are switched off before this toggle raises its own event.
        for (const Ref<Toggle>& other : group->Toggles()) {
            if (other && other != this)
                other->SetIsOn(false, notify);
        }
    }
    if (notify == Notify::Yes)
        onValueChanged.Invoke(value);
}

void Toggle::ShowValue(float amount) {
    shown = amount;
    if (onGraphic)
        onGraphic->stateTint.a = amount;
    if (knob)
        knob->SetAnchoredPosition({SmoothStep(-knobTravel, knobTravel, amount), knob->AnchoredPosition().y});
}

std::vector<Ref<Toggle>> ToggleGroup::Toggles() const {
    std::vector<Ref<Toggle>> members;
    for (Toggle* toggle : enabledToggles) {
        if (toggle->group == this)
            members.emplace_back(toggle);
    }
    return members;
}

Ref<Toggle> ToggleGroup::ActiveToggle() const {
    const std::vector<Ref<Toggle>> members = Toggles();
    const auto found = std::ranges::find_if(members, &Toggle::IsOn);
    return found != members.end() ? *found : nullptr;
}

} // namespace Engine
