#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Graphic;
class Material;
class Renderer;
class Shader;
class Texture;
} // namespace Engine

/// Burns its sprite or mesh with a fire material of its own.
class FireMaterialController : public Component {
public:
    FIELDS(fireIntensity, burnSpeed, fireSpread, distortionAmount, baseColor, midColor, tipColor, noiseTexture)

    float fireIntensity = 2;
    float burnSpeed = 1;
    float fireSpread = 1;
    float distortionAmount = 0.02f;
    Color baseColor{1, 0, 0, 1};
    Color midColor{1, 0.5f, 0, 1};
    Color tipColor{1, 1, 0, 1};
    Ref<Texture> noiseTexture;
    Ref<Material> fireMaterial;
    Ref<Renderer> targetRenderer;

private:
    void OnEnable() override;
    void Update() override;
    void UpdateMaterialProperties();
};

/// Lays flames over its sprite or mesh.
class FireOverlayController : public Component {
public:
    FIELDS(fireIntensity, burnSpeed, fireHeight, distortionAmount, baseColor, midColor, tipColor)

    float fireIntensity = 2;
    float burnSpeed = 2;
    float fireHeight = 0.5f;
    float distortionAmount = 0.03f;
    Color baseColor{1, 0, 0, 1};
    Color midColor{1, 0.5f, 0, 1};
    Color tipColor{1, 1, 0, 1};
    Ref<Material> fireMaterial;
    Ref<Renderer> targetRenderer;

private:
    void OnEnable() override;
    void Update() override;
    void UpdateMaterialProperties();
};

/// Sets an interface text or image on fire.
class UIFireTextEffect : public Component {
public:
    FIELDS(fireIntensity, burnSpeed, fireHeight, fireWidth, distortionAmount, emissionStrength, tendrilDetail,
           flameExpansion, baseColor, midColor, tipColor)

    float fireIntensity = 2;
    float burnSpeed = 2.5f;
    float fireHeight = 1.2f;
    float fireWidth = 1.1f;
    float distortionAmount = 0.05f;
    float emissionStrength = 1.5f;
    float tendrilDetail = 5;
    float flameExpansion = 0.5f;
    Color baseColor{1, 0.1f, 0, 1};
    Color midColor{1, 0.5f, 0, 1};
    Color tipColor{1, 0.9f, 0, 1};
    Ref<Material> fireMaterial;
    Ref<Graphic> targetGraphic;
    Ref<Material> originalMaterial;

    void UpdateMaterialProperties();

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
};

/// Draws a flickering outline of tendrils around an interface graphic.
class SimpleOutlineEffect : public Component {
public:
    NESTED_ENUM(EffectType, Fire, Electric, Magic, Aura, Custom);

    FIELDS(tendrilLength, tendrilSpeed, tendrilIntensity, innerColor, outerColor, emissionStrength, effectType,
           outlineShader)

    float tendrilLength = 0.1f;
    float tendrilSpeed = 2;
    float tendrilIntensity = 3;
    Color innerColor{1, 0.8f, 0, 1};
    Color outerColor{1, 0.4f, 0, 0};
    float emissionStrength = 3;
    EffectType effectType = EffectType::Fire;
    Ref<Shader> outlineShader;
    Ref<Material> outlineMaterial;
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
