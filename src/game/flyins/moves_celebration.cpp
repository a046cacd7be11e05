#include "game/flyins/moves_celebration.h"

#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/effects/effect_helpers.h"

REGISTER_COMPONENT(ScaleMovesCurrencyRewardCelebration);

void ScaleMovesCurrencyRewardCelebration::Awake() {
    for (const Ref<Renderer>& graphic : graphicsToFade)
        originalAlphas.push_back(Effects::AlphaOf(graphic));
}

void ScaleMovesCurrencyRewardCelebration::OnEnable() {
    SetOpacity(1);
    StopAllRoutines();
    StartRoutine(Effects::RampFromZero(scaleDuration, Timing::Scaled,
                                       [this](float fraction) { transform->SetLocalScale(targetScale * fraction); }));
    StartRoutine(FadeAway());
}

void ScaleMovesCurrencyRewardCelebration::SetText(const std::string& text) {
    for (const Ref<Label>& label : textLabels) {
        if (label)
            label->SetText(text);
    }
}

Routine ScaleMovesCurrencyRewardCelebration::FadeAway() {
    co_await Seconds(fadeDelay);
    co_await Effects::RampFromZero(fadeDuration, Timing::Scaled, [this](float fraction) { SetOpacity(1 - fraction); });
    if (deactivateAfterFade)
        sceneObject->SetActive(false);
}

void ScaleMovesCurrencyRewardCelebration::SetOpacity(float opacity) {
    for (size_t index = 0; index < originalAlphas.size(); ++index)
        Effects::SetAlpha(graphicsToFade[index], originalAlphas[index] * opacity);
}
