#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Material;
class Shader;
} // namespace Engine

/// Scrolls up to four pictures sideways in one additive image, in real time.
class MultiTiledSpritePanner : public Component {
public:
    void Awake() override;
    void OnEnable() override { currentDelay = initialDelay; }
    void Update() override;
    void OnDestroy() override;

    void FadeIn() { targetAlpha = 1; }
    void FadeOut() { targetAlpha = 0; }
    void SetAlpha(float value);

    Ref<Shader> multiTextureShader;
    std::vector<Ref<Sprite>> sprites;
    std::vector<float> panXSpeeds; ///< Thousandths of the width a second.
    float alpha = 1;
    float fadeInDuration = 1;
    float fadeOutDuration = 1;
    float targetAlpha = 1;
    float initialDelay = 0; ///< Before it fades.
    FIELDS(multiTextureShader, sprites, panXSpeeds, alpha, fadeInDuration, fadeOutDuration, targetAlpha, initialDelay)

private:
    bool HasValidSettings() const;
    void Fade(float seconds);

    float currentDelay = 0;
    Ref<Material> materialInstance;
    Vector4 offsets{0};
};
