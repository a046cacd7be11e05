#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Label;
class Renderer;
} // namespace Engine

/// The "+12" that grows over the board, holds and fades when a payout brings moves.
class ScaleMovesCurrencyRewardCelebration : public Component {
public:
    FIELDS(targetScale, scaleDuration, graphicsToFade, fadeDelay, fadeDuration, deactivateAfterFade, textLabels)

    void SetText(const std::string& text);

    Vector3 targetScale{1, 1, 1};
    float scaleDuration = 0.5f;
    std::vector<Ref<Renderer>> graphicsToFade; ///< Sprites and labels too.
    float fadeDelay = 1;
    float fadeDuration = 0.5f;
    bool deactivateAfterFade = true;
    std::vector<Ref<Label>> textLabels;

    void Awake() override;
    void OnEnable() override;

private:
    Routine FadeAway();
    void SetOpacity(float opacity);

    std::vector<float> originalAlphas;
};
