#pragma once

#include "game/core/prelude.h"

// TODO: the tutorials' steps and narration. Nothing makes either of these yet.

/// A tutorial step that holds until the player may act.
class WaitForInputActionAllowed {
public:
    void OnInputActionAllowed() {}
};

/// The narrator of the building view's first tutorial.
class DialoguePopupText : public Component {
public:
    void CheckFTUE(bool /*ignoreExperiment*/) {}
};
