#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Graphic;
class Label;
class SpriteRenderer;
} // namespace Engine

/// The "+12" that grows over the board, holds and fades when a payout brings moves.
class ScaleMovesCurrencyRewardCelebration : public Component {
public:
    FIELDS(targetScale, scaleDuration, graphicsToFade, spritesToFade, fadeDelay, fadeDuration, deactivateAfterFade,
           uiTextLabels, worldTextLabels)

    void SetText(const std::string& text);

    Vector3 targetScale{1, 1, 1};
    float scaleDuration = 0.5f;
    /// Faded out together; an empty entry is skipped.
    std::vector<Ref<Graphic>> graphicsToFade;
    std::vector<Ref<SpriteRenderer>> spritesToFade;
    float fadeDelay = 1;
    float fadeDuration = 0.5f;
    bool deactivateAfterFade = true;
    /// Where the amount shows, on an interface canvas and in the world.
    std::vector<Ref<Label>> uiTextLabels, worldTextLabels;

    void Awake() override;
    void OnEnable() override;

private:
    Routine FadeAway();
    void SetOpacity(float opacity);

    /// As designed, at the same index as their graphic and sprite.
    std::vector<float> originalGraphicAlphas, originalSpriteAlphas;
};
