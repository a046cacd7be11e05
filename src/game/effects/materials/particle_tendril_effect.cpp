#include "game/effects/materials/particle_tendril_effect.h"

#include "engine/particles/particle_system.h"
#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/register.h"

#include <cmath>

REGISTER_COMPONENT(ParticleTendrilEffect);
REGISTER_CALLABLE(ParticleTendrilEffect, UpdateParticleSystem);

namespace {

constexpr std::string_view ParticleShaderName = "Custom/AdditiveParticle";

struct ParticlePreset {
    Color inner, outer;
    float uiRate, rate, lifetime, uiIntensity, intensity, uiSpeed, speed, noise, force, uiEmission, emission;
};

constexpr std::array<ParticlePreset, 4> Presets = {{
    {{1, 0.9f, 0.2f, 1}, {1, 0.5f, 0, 0}, 200, 120, 1.5f, 2.5f, 1.5f, 3, 2, 0.7f, 0.8f, 4, 2},
    {{0.6f, 0.8f, 1, 1}, {0.2f, 0.5f, 1, 0}, 80, 80, 0.8f, 1.5f, 1.5f, 2.5f, 2.5f, 0.8f, 0.7f, 2, 2},
    {{0.8f, 0.4f, 1, 1}, {0.5f, 0, 1, 0}, 40, 40, 2, 1, 1, 0.8f, 0.8f, 0.3f, 0.3f, 1.2f, 1.2f},
    {{1, 1, 0.8f, 0.8f}, {1, 1, 0.5f, 0}, 30, 30, 2.5f, 0.8f, 0.8f, 0.5f, 0.5f, 0.2f, 0.4f, 1, 1},
}};

Vector2 Force(float outwardForce, float intensity) {
    return outwardForce > 0 ? Vector2(outwardForce * intensity) : Vector2(0);
}

} // namespace

Bitmap ParticleTendrilEffect::DotPixels(bool sharper) {
    constexpr int Side = 64;
    Bitmap dot(Side, Side);
    for (int i = 0; i < Side * Side; ++i) {
        const int x = i % Side, y = i / Side;
        const float u = 2.0f * x / (Side - 1) - 1, v = 2.0f * y / (Side - 1) - 1;
        float alpha = std::clamp(1 - (u * u + v * v), 0.0f, 1.0f);
        if (sharper)
            alpha = std::pow(alpha, 1.5f);
        dot.At(x, y) = {255, 255, 255, static_cast<uint8_t>(std::lround(alpha * 255))};
    }
    return dot;
}

void ParticleTendrilEffect::Awake() {
    Initialise();
}

void ParticleTendrilEffect::OnEnable() {
    if (!isInitialized) {
        Initialise();
        return;
    }
    if (particleSystem)
        particleSystem->Play();
}

void ParticleTendrilEffect::OnDisable() {
    if (particleSystem)
        particleSystem->Stop();
}

void ParticleTendrilEffect::OnDestroy() {
    if (particleSystem)
        DestroyImmediate(particleSystem->sceneObject);
    if (particleMaterial)
        Assets::Release(particleMaterial);
    if (particleTexture)
        Assets::Release(particleTexture);
}

void ParticleTendrilEffect::Update() {
    if (isInitialized)
        UpdateParticleSystem();
}

void ParticleTendrilEffect::Initialise() {
    if (isInitialized)
        return;
    targetRenderer = GetComponent<Renderer>();
    spriteRenderer = GetComponent<SpriteRenderer>();
    targetImage = GetComponent<Image>();
    isUIElement = static_cast<bool>(targetImage);
    if (!targetRenderer && !spriteRenderer && !targetImage) {
        Log::Warning("ParticleTendrilEffect on {0} needs a Renderer, a SpriteRenderer or an Image to spray around.",
                     Name());
        SetEnabled(false);
        return;
    }
    if (isUIElement) {
        if (const Ref<Canvas> canvas = sceneObject->GetComponentInParent<Canvas>())
            Log::Info("ParticleTendrilEffect: Found Canvas with render mode: {0}", canvas->Mode());
        else
            Log::Warning("ParticleTendrilEffect on UI element requires a Canvas parent. Effect may not be visible.");
    }
    if (colorOverLifetime.Evaluate(0).a <= 0)
        BuildDefaultGradient();
    BuildParticleSystem();
    ApplyPreset(effectType);
    particleSystem->Play();
    const Vector3 position = particleSystem->transform->LocalPosition();
    Log::Info("ParticleTendrilEffect: Particle system created and started. isUIElement: {0}, emissionRate: {1}, "
              "position: ({2}, {3}, {4})",
              isUIElement ? "True" : "False", emissionRate, position.x, position.y, position.z);
    isInitialized = true;
}

void ParticleTendrilEffect::BuildDefaultGradient() {
    // Fades in over the first fifth of a particle's life and out over the rest.
    colorOverLifetime.keys = {{0, innerColor.WithAlpha(0)},
                              {0.2f, Lerp(innerColor, outerColor, 0.2f).WithAlpha(1)},
                              {1, outerColor.WithAlpha(0)}};
}

void ParticleTendrilEffect::BuildParticleSystem() {
    const Ref<SceneObject> child = SceneObject::Create(std::string(ChildName), transform);
    child->transform->SetLocalPosition(isUIElement ? Vector3(0, 0, -10) : Vector3(0, 0, -0.1f));
    child->transform->SetLocalScale(1);
    particleSystem = child->AddComponent<ParticleSystem>();
    particleRenderer = particleSystem;
    ParticleSystem& system = *particleSystem;
    system.StopAndClear();
    system.playOnEnable = false;
    system.duration = 1;
    system.loop = true;
    system.lifetime = particleLifetime;
    system.speed = startSpeed;
    system.size = startSize;
    system.radial = true;
    if (isUIElement) {
        system.space = ParticleSpace::World;
        system.maxParticles = 2000;
        system.rotation = {0, 360};
    } else {
        system.space = ParticleSpace::Local;
        system.maxParticles = 1000;
    }
    system.rate = emissionRate * (isUIElement ? 1.5f : 1);

    const Ref<RectTransform> rect = GetRect();
    if (isUIElement && rect) {
        system.shape = EmitterShape::Frame;
        system.area = rect->Size() * 0.95f;
    } else if (isUIElement) {
        system.shape = EmitterShape::Ring;
        system.radius = 0.5f;
    } else {
        const Ref<Renderer> bounded = spriteRenderer ? Ref<Renderer>(spriteRenderer) : targetRenderer;
        const Rect bounds = bounded ? bounded->Bounds() : Rect();
        system.shape = EmitterShape::Ring;
        system.radius = bounded ? std::min(bounds.width, bounds.height) / 2 : 0.5f;
    }

    if (isUIElement) {
        system.sortingLayerName = "UI";
        system.sortingOrder = 10000;
        if (const Ref<Canvas> canvas = sceneObject->GetComponentInParent<Canvas>();
            canvas && canvas->Mode() == RenderMode::ScreenSpaceOverlay) {
            system.sortingLayerName = canvas->sortingLayerName;
            system.sortingOrder = canvas->sortingOrder + 100;
        }
    } else if (spriteRenderer) {
        system.sortingLayerName = spriteRenderer->sortingLayerName;
        system.sortingOrder = spriteRenderer->sortingOrder + 1;
    }

    system.sizeOverLifetime = KeyCurve::Linear(0, 1, 1, startSize > 0 ? endSize / startSize : 1);
    system.colorOverLifetime = colorOverLifetime;
    system.noiseStrength = noiseStrength;
    system.noiseFrequency = tendrilSpeed;
    system.force = Force(outwardForce, tendrilIntensity);

    const Ref<Shader> shader = Shader::Find(ParticleShaderName);
    particleMaterial = Material::Create(shader);
    particleMaterial->SetFloat("_Mode", 1);
    particleMaterial->SetFloat("_SrcBlend", 5);
    particleMaterial->SetFloat("_DstBlend", 1);
    particleMaterial->DisableKeyword("_ALPHATEST_ON");
    particleMaterial->EnableKeyword("_ALPHABLEND_ON");
    particleMaterial->DisableKeyword("_ALPHAPREMULTIPLY_ON");
    if (!isUIElement)
        particleMaterial->SetFloat("_ZWrite", 0);
    particleMaterial->blend = BlendMode::Additive;
    particleMaterial->SetColor("_EmissionColor", innerColor * emissionStrength * (isUIElement ? 5.0f : 2.0f));
    particleMaterial->EnableKeyword("_EMISSION");
    particleTexture = Texture::Create(DotPixels(isUIElement), {.mipLevels = 1});
    particleMaterial->SetTexture("_MainTex", particleTexture);
    system.sprites = {Sprite::Create(particleTexture)};
    system.material = particleMaterial;
    system.blend = BlendMode::Additive;
}

void ParticleTendrilEffect::ApplyPreset(EffectType type) {
    const auto index = static_cast<size_t>(type);
    if (index >= Presets.size())
        return;
    const ParticlePreset& preset = Presets[index];
    innerColor = preset.inner;
    outerColor = preset.outer;
    emissionRate = isUIElement ? preset.uiRate : preset.rate;
    particleLifetime = preset.lifetime;
    tendrilIntensity = isUIElement ? preset.uiIntensity : preset.intensity;
    tendrilSpeed = isUIElement ? preset.uiSpeed : preset.speed;
    noiseStrength = preset.noise;
    outwardForce = preset.force;
    emissionStrength = isUIElement ? preset.uiEmission : preset.emission;
    BuildDefaultGradient();
    if (isInitialized)
        UpdateParticleSystem();
}

void ParticleTendrilEffect::UpdateParticleSystem() {
    if (!particleSystem)
        return;
    // The settings change under the live particles, which live on.
    ParticleSystem& system = *particleSystem;
    system.lifetime = particleLifetime;
    system.speed = startSpeed * tendrilIntensity;
    system.size = startSize * tendrilIntensity;
    system.rate = emissionRate * tendrilIntensity;
    system.noiseFrequency = tendrilSpeed;
    system.noiseStrength = noiseStrength * tendrilIntensity;
    system.force = Force(outwardForce, tendrilIntensity);
    system.colorOverLifetime = colorOverLifetime;
    if (system.material)
        system.material->SetColor("_EmissionColor", innerColor * emissionStrength * 2.0f);
}
