#pragma once

#include "game/core/prelude.h"

/// Shows, hides and greys out lists of objects by one condition.
struct AdaptorHelperListEnabler {
    FIELDS(EnableIfTrue, EnableIfFalse, InteractableIfTrue, InteractableIfFalse)

    using Objects = std::vector<Ref<SceneObject>>;

    void Update(bool isTrue) const;
    bool Empty() const;

    Objects EnableIfTrue, EnableIfFalse, InteractableIfTrue, InteractableIfFalse;
};

/// Of the object's button, or else of its slider.
void SetControlInteractable(Ref<SceneObject> object, bool interactable);
