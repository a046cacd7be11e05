#pragma once

#include "engine/physics/collider.h"
#include "engine/tween/tween.h"
#include "game/core/prelude.h"

namespace Engine {
class Image;
}

/// The bombarda bar. It follows the account's progress; once full, it empties and queues the bombarda minigame.
class BoostProgressBar : public Component, public ITriggerHandler {
public:
    /// Something has flown into it.
    void PublicUpdateProgressBar();
    void OnTriggerEnter(Ref<Collider2D> other) override;

    FIELDS(bombardaBar, progressBar, fadeDuration)

    /// What pulses.
    Ref<SceneObject> bombardaBar;
    Ref<Image> progressBar;
    float fadeDuration = 0.2f;

private:
    void OnEnable() override;
    void OnDisable() override;
    void UpdateProgressBar();
    Routine ResetWhenFull();

    Tween filling;
    /// Where `filling` is going.
    float targetFill = 0;
};
