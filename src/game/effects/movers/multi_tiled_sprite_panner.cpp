/*
 * Draws several sprites through one material that Awake builds and hands to the object's Image.
 * Update then fades the material and scrolls each layer by its own speed. If the settings are not
 * valid no material is made, and Update does nothing.
 */
#include "game/effects/movers/multi_tiled_sprite_panner.h"

#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/scene/register.h"

REGISTER_COMPONENT(MultiTiledSpritePanner);
REGISTER_CALLABLE(MultiTiledSpritePanner, FadeIn);
REGISTER_CALLABLE(MultiTiledSpritePanner, FadeOut);
REGISTER_CALLABLE(MultiTiledSpritePanner, SetAlpha);

namespace {

constexpr std::array TexturePropertyNames{"_MainTex", "_MainTex2", "_MainTex3", "_MainTex4"};

} // namespace

void MultiTiledSpritePanner::Awake() {
    if (!HasValidSettings())
        return;
    // Weights and offsets have one component for each of the four names, so the list must be cut
    // before the loops index them. Speeds beyond the fourth stay unused.
    if (sprites.size() > TexturePropertyNames.size()) {
        Log::Warning("More sprites provided than there are texture property names. Extra sprites will be ignored.");
        sprites.resize(TexturePropertyNames.size());
    }

    materialInstance = Material::Create(multiTextureShader);
    materialInstance->blend = BlendMode::Additive;
    Vector4 weights{0};
    for (int layer = 0; layer < std::ssize(sprites); ++layer) {
        if (!sprites[layer])
            continue;
        materialInstance->SetTexture(TexturePropertyNames[layer], sprites[layer]->OwnTexture());
        weights[layer] = 1;
    }
    materialInstance->SetVector("_Weights", weights);
    // Earlier calls could only store the number; this one passes it to the new material.
    SetAlpha(alpha);
    GetComponent<Image>()->material = materialInstance;
}

bool MultiTiledSpritePanner::HasValidSettings() const {
    if (!multiTextureShader)
        Log::Error("Multi-texture shader not assigned in the inspector for GameObject: {0}", Name());
    else if (sprites.empty())
        Log::Warning("No sprites assigned. Please assign at least one sprite.");
    else if (panXSpeeds.size() != sprites.size())
        Log::Error(
            "panXSpeeds length does not match the sprites length. Ensure each sprite has a corresponding speed.");
    else
        return true;
    return false;
}

void MultiTiledSpritePanner::Update() {
    if (!materialInstance)
        return;
    const float seconds = Time::UnscaledDelta();
    Fade(seconds);
    // A speed of 50 over 0.02 seconds adds 0.001 of the width. The fraction keeps offsets from 0
    // up to 1, also for negative speeds: -0.001 becomes 0.999.
    for (int layer = 0; layer < std::ssize(sprites); ++layer)
        offsets[layer] = glm::fract(offsets[layer] + panXSpeeds.at(layer) * seconds / 1000);
    materialInstance->SetVector("_Offsets", offsets);
}

// The durations are for the full range, so going from 0.5 to 1 takes half of fadeInDuration. A
// duration of 0 jumps straight to the target and avoids the division.
void MultiTiledSpritePanner::Fade(float seconds) {
    const float duration = alpha < targetAlpha ? fadeInDuration : fadeOutDuration;
    if (currentDelay > 0)
        currentDelay -= seconds;
    else if (alpha != targetAlpha)
        SetAlpha(duration > 0 ? MoveTowards(alpha, targetAlpha, seconds / duration) : targetAlpha);
}

void MultiTiledSpritePanner::SetAlpha(float value) {
    alpha = Clamp01(value);
    if (materialInstance)
        materialInstance->SetColor("_Color", Color::White.WithAlpha(alpha));
}

void MultiTiledSpritePanner::OnDestroy() {
    Assets::Release(materialInstance);
}
