#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Button;
class Graphic;
class Image;
class Label;
class Material;
class Renderer;
class Shader;
class SpriteRenderer;
} // namespace Engine

/// Swaps the material of its sprite, renderer or interface image for one that draws animated tendrils around the
/// silhouette, and feeds it its settings every frame.
class CharacterTendrilEffect : public Component {
public:
    NESTED_ENUM(EffectType, Fire, Electric, Magic, Aura);

    FIELDS(tendrilIntensity, tendrilSpeed, tendrilLength, tendrilDetail, tendrilDensity, outlineThreshold, glowDistance,
           emissionStrength, uiEdgeSensitivity, uiBaseGlow, uiTendrilWidth, uiTendrilOffset, forceUIShader,
           forceExteriorTendrils, flameFalloffPower, noiseScale, flameHeight, emberAmount, emberSize, innerColor,
           outerColor, tendrilShader, tendrilUIShader, effectType)

    float tendrilIntensity = 1;
    float tendrilSpeed = 1;
    float tendrilLength = 0.15f;
    float tendrilDetail = 10;
    float tendrilDensity = 8;
    float outlineThreshold = 0.1f;
    float glowDistance = 0.05f;
    float emissionStrength = 1.5f;
    float uiEdgeSensitivity = 1.5f;
    float uiBaseGlow = 0.2f;
    float uiTendrilWidth = 0.1f;
    float uiTendrilOffset = 0.05f;
    bool forceUIShader = true;
    bool forceExteriorTendrils = true;
    float flameFalloffPower = 2;
    float noiseScale = 1;
    float flameHeight = 1;
    float emberAmount = 0.3f;
    float emberSize = 0.005f;
    Color innerColor{1, 0.8f, 0, 1};
    Color outerColor{1, 0.4f, 0, 0};
    Ref<Shader> tendrilShader;
    Ref<Shader> tendrilUIShader;
    EffectType effectType = EffectType::Fire;

    Ref<Material> tendrilMaterial;
    Ref<Renderer> targetRenderer;
    Ref<SpriteRenderer> spriteRenderer;
    Ref<Image> targetImage;
    Ref<Material> originalMaterial;
    bool isUIElement = false;
    bool isInitialized = false;

    void ApplyPreset(EffectType type);
    void UpdateMaterialProperties();
    void EnhanceUIEdges(bool forceExteriorEdges);

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    void Initialise();
    /// Onto the image of an interface element, else the sprite renderer, else the renderer.
    void PutOnTarget(Ref<Material> material);

    /// What `UpdateMaterialProperties` last gave the material, property by property in the order it writes them.
    std::array<std::optional<Vector4>, 21> written;
    /// The fields that those values came from, as numbers.
    std::array<float, 27> lastInputs{};
    bool hasWrittenInputs = false;
};

/// Strengthens the tendrils beside it once, then pulses their intensity.
class TendrilBooster : public Component {
public:
    FIELDS(pulseSpeed, pulseAmount)

    Ref<CharacterTendrilEffect> effect;
    float pulseSpeed = 1.5f; ///< Radians a second.
    float pulseAmount = 0.3f;

private:
    void Start() override;
    void Update() override;
};

/// Puts tendrils on an image, a button and a text, each with its own settings.
class TendrilEffectUIExample : public Component {
public:
    FIELDS(testImage, testButton, testText, effectType)

    Ref<Image> testImage;
    Ref<Button> testButton;
    Ref<Label> testText;
    CharacterTendrilEffect::EffectType effectType = CharacterTendrilEffect::EffectType::Fire;

private:
    void Start() override;
    /// None when the interface shader is missing.
    Ref<CharacterTendrilEffect> AddEffect(Ref<SceneObject> element);
};

/// Draws tendrils around an interface graphic with its own outline shader.
class TendrilOutlineEffect : public Component {
public:
    NESTED_ENUM(EffectType, Fire, Electric, Magic, Aura, Custom);

    FIELDS(tendrilIntensity, tendrilCount, tendrilLength, tendrilWidth, tendrilSharpness, tendrilTaper, tendrilSpeed,
           tendrilNoiseScale, tendrilTurbulence, innerColor, outerColor, emissionStrength, edgeWidth, debugEdges,
           effectType, tendrilOutlineShader)

    float tendrilIntensity = 3.5f;
    int tendrilCount = 24;
    float tendrilLength = 0.2f;
    float tendrilWidth = 0.07f;
    float tendrilSharpness = 2.5f;
    float tendrilTaper = 1.7f;
    float tendrilSpeed = 2;
    float tendrilNoiseScale = 2.5f;
    float tendrilTurbulence = 1;
    Color innerColor{1, 0.8f, 0, 1};
    Color outerColor{1, 0.4f, 0, 0};
    float emissionStrength = 3;
    float edgeWidth = 3;
    bool debugEdges = false;
    EffectType effectType = EffectType::Fire;
    Ref<Shader> tendrilOutlineShader;

    Ref<Material> tendrilMaterial;
    Ref<Graphic> targetGraphic;
    Ref<Material> originalMaterial;
    bool isInitialized = false;

    void ApplyPreset(EffectType type);
    void UpdateMaterialProperties();

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
};
