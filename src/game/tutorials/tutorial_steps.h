#pragma once

#include "game/core/prelude.h"

// TODO: the building screen's first-visit narration. Nothing makes it yet.

/// The narrator of the building view's first tutorial.
class DialoguePopupText : public Component {
public:
    void CheckFTUE(bool /*ignoreExperiment*/) {}
};
