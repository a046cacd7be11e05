/*
 * Grows an object from nothing, holds it and fades it out each time it is enabled. Growth and fade
 * run side by side, so `fadeDelay` counts from enabling: with the default times it is full size at
 * 0.5 seconds, starts fading at 1 and is put away at 1.5.
 */
#include "game/flyins/moves_celebration.h"

#include "engine/render/graphic.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/effects/effect_helpers.h"

REGISTER_COMPONENT(ScaleMovesCurrencyRewardCelebration);

void ScaleMovesCurrencyRewardCelebration::Awake() {
    // An empty entry still gets a 0, which keeps both lists at matching indexes.
    for (const Ref<Graphic>& graphic : graphicsToFade)
        originalGraphicAlphas.push_back(graphic ? Effects::AlphaOf(graphic) : 0);
    for (const Ref<SpriteRenderer>& sprite : spritesToFade)
        originalSpriteAlphas.push_back(sprite ? Effects::AlphaOf(sprite) : 0);
}

void ScaleMovesCurrencyRewardCelebration::OnEnable() {
    // The last fade left everything at 0.
    SetOpacity(1);
    StopAllRoutines();
    StartRoutine(Effects::RampFromZero(scaleDuration, Timing::Scaled,
                                       [this](float fraction) { transform->SetLocalScale(targetScale * fraction); }));
    StartRoutine(FadeAway());
}

void ScaleMovesCurrencyRewardCelebration::SetText(const std::string& text) {
    Effects::SetText(uiTextLabels, text);
    Effects::SetText(worldTextLabels, text);
}

Routine ScaleMovesCurrencyRewardCelebration::FadeAway() {
    co_await Seconds(fadeDelay);
    co_await Effects::RampFromZero(fadeDuration, Timing::Scaled, [this](float fraction) { SetOpacity(1 - fraction); });
    if (deactivateAfterFade)
        sceneObject->SetActive(false);
}

// Scales the recorded alphas, not the current ones, so repeated calls do not add up: 0.8 at half
// opacity is 0.4.
void ScaleMovesCurrencyRewardCelebration::SetOpacity(float opacity) {
    for (size_t index = 0; index < originalGraphicAlphas.size(); ++index) {
        if (graphicsToFade[index])
            Effects::SetAlpha(graphicsToFade[index], originalGraphicAlphas[index] * opacity);
    }
    for (size_t index = 0; index < originalSpriteAlphas.size(); ++index) {
        if (spritesToFade[index])
            Effects::SetAlpha(spritesToFade[index], originalSpriteAlphas[index] * opacity);
    }
}
