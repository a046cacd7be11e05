/*
 * Applies one condition to four lists of objects, two following it and two its opposite.
 */
#include "game/binding/list_enabler.h"

#include "engine/ui/slider.h"
#include "game/core/debug_logs.h"

void AdaptorHelperListEnabler::Update(bool isTrue) const {
    const auto apply = [](const Objects& objects, std::string_view listName, auto change, bool value) {
        for (const Ref<SceneObject>& object : objects) {
            if (object)
                change(object, value);
            else
                DebugLogs::AddWarning("Adaptors", "An object of {0} is missing", listName);
        }
    };
    const auto setActive = [](Ref<SceneObject> object, bool active) { object->SetActive(active); };
    // The lists run in this order and the last change wins: an object in both EnableIfTrue and
    // EnableIfFalse ends up hidden when isTrue is true.
    apply(EnableIfTrue, "EnableIfTrue", setActive, isTrue);
    apply(EnableIfFalse, "EnableIfFalse", setActive, !isTrue);
    apply(InteractableIfTrue, "InteractableIfTrue", &SetControlInteractable, isTrue);
    apply(InteractableIfFalse, "InteractableIfFalse", &SetControlInteractable, !isTrue);
}

bool AdaptorHelperListEnabler::Empty() const {
    // An empty reference still counts as an entry.
    return EnableIfTrue.empty() && EnableIfFalse.empty() && InteractableIfTrue.empty() && InteractableIfFalse.empty();
}

void SetControlInteractable(Ref<SceneObject> object, bool interactable) {
    // The object itself must exist. With both controls only the button changes, and with neither
    // nothing happens.
    if (const Ref<Button> button = object->GetComponent<Button>())
        button->interactable = interactable;
    else if (const Ref<Slider> slider = object->GetComponent<Slider>())
        slider->interactable = interactable;
}
