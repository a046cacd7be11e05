#pragma once

#include "engine/base/curves.h"
#include "engine/render/bitmap.h"
#include "game/core/prelude.h"

namespace Engine {
class Image;
class Material;
class ParticleSystem;
class Renderer;
class SpriteRenderer;
class Texture;
} // namespace Engine

/// Sprays glowing particles around its sprite, renderer or interface image from a particle system of its own, made in
/// code with its material and its texture.
class ParticleTendrilEffect : public Component {
public:
    NESTED_ENUM(EffectType, Fire, Electric, Magic, Aura);

    FIELDS(emissionRate, particleLifetime, startSize, endSize, startSpeed, tendrilIntensity, tendrilSpeed,
           noiseStrength, outwardForce, emissionStrength, innerColor, outerColor, colorOverLifetime, effectType)

    static constexpr std::string_view ChildName = "TendrilParticles";

    float emissionRate = 150;
    float particleLifetime = 1.5f;
    float startSize = 0.3f;
    float endSize = 0.1f;
    float startSpeed = 2.5f;
    float tendrilIntensity = 2;
    float tendrilSpeed = 2.5f;
    float noiseStrength = 0.8f;
    float outwardForce = 0.8f;
    float emissionStrength = 3;
    Color innerColor{1, 0.8f, 0, 1};
    Color outerColor{1, 0.4f, 0, 0};
    Gradient colorOverLifetime;
    EffectType effectType = EffectType::Fire;

    Ref<ParticleSystem> particleSystem;
    Ref<ParticleSystem> particleRenderer; ///< The system draws its own particles.
    Ref<Renderer> targetRenderer;
    Ref<SpriteRenderer> spriteRenderer;
    Ref<Image> targetImage;
    bool isUIElement = false;
    bool isInitialized = false;

    void ApplyPreset(EffectType type);
    void UpdateParticleSystem();
    /// The round soft dot of every particle: alpha 1 − r², sharper for interface elements.
    static Bitmap DotPixels(bool sharper);

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    void Initialise();
    void BuildDefaultGradient();
    void BuildParticleSystem();

    Ref<Material> particleMaterial;
    Ref<Texture> particleTexture;
};
