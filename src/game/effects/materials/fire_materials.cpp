#include "game/effects/materials/fire_materials.h"

#include "game/effects/materials/graphic_material.h"

#include "engine/render/graphic.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"

REGISTER_COMPONENT(FireMaterialController);
REGISTER_COMPONENT(FireOverlayController);
REGISTER_COMPONENT(UIFireTextEffect);
REGISTER_COMPONENT(SimpleOutlineEffect);
REGISTER_CALLABLE(UIFireTextEffect, UpdateMaterialProperties);
REGISTER_CALLABLE(SimpleOutlineEffect, UpdateMaterialProperties);

namespace {

void SetFireColors(Material& material, Color base, Color mid, Color tip) {
    material.SetColor("_FireColor1", base);
    material.SetColor("_FireColor2", mid);
    material.SetColor("_FireColor3", tip);
}

/// Puts a new material of the shader, with the renderer's main texture, on the object's renderer, and releases the
/// material of an earlier enabling, which is no longer shown. Without a renderer or the shader it warns, and the
/// component is left without a material.
bool PutRendererMaterial(Component& component, std::string_view shaderName, Ref<Renderer>& renderer,
                         Ref<Material>& material) {
    if (material)
        Assets::Release(material);
    material = nullptr;
    renderer = component.GetComponent<Renderer>();
    const Ref<Shader> shader = Shader::Find(shaderName);
    if (!renderer || !shader) {
        Log::Warning("{0} on {1} needs a renderer and the shader {2}.", component.TypeName(), component.Name(),
                     shaderName);
        return false;
    }
    material = Material::Create(shader);
    if (renderer->material && renderer->material->GetTexture("_MainTex"))
        material->SetTexture("_MainTex", renderer->material->GetTexture("_MainTex"));
    renderer->material = material;
    return true;
}

struct OutlinePreset {
    Color inner, outer;
    float intensity, length, speed, emission;
};

constexpr std::array<OutlinePreset, 4> OutlinePresets = {{
    {{1, 0.8f, 0, 1}, {1, 0.4f, 0, 0}, 3, 0.1f, 2, 3},
    {{0.6f, 0.8f, 1, 1}, {0.2f, 0.5f, 1, 0}, 3.5f, 0.12f, 3, 3.5f},
    {{0.8f, 0.4f, 1, 1}, {0.5f, 0, 1, 0}, 2.8f, 0.15f, 1.5f, 2.5f},
    {{1, 1, 0.8f, 0.8f}, {1, 1, 0.5f, 0}, 2.5f, 0.2f, 1, 2.2f},
}};

} // namespace

// FireMaterialController

void FireMaterialController::OnEnable() {
    if (!PutRendererMaterial(*this, "Custom/FireTextureShader", targetRenderer, fireMaterial))
        return;
    if (noiseTexture)
        fireMaterial->SetTexture("_NoiseTex", noiseTexture);
    UpdateMaterialProperties();
}

void FireMaterialController::Update() {
    UpdateMaterialProperties();
}

void FireMaterialController::UpdateMaterialProperties() {
    if (!fireMaterial)
        return;
    SetFireColors(*fireMaterial, baseColor, midColor, tipColor);
    fireMaterial->SetFloat("_FireIntensity", fireIntensity);
    fireMaterial->SetFloat("_BurnSpeed", burnSpeed);
    fireMaterial->SetFloat("_FireSpread", fireSpread);
    fireMaterial->SetFloat("_DistortionAmount", distortionAmount);
}

// FireOverlayController

void FireOverlayController::OnEnable() {
    if (PutRendererMaterial(*this, "Custom/FireOverlayShader", targetRenderer, fireMaterial))
        UpdateMaterialProperties();
}

void FireOverlayController::Update() {
    UpdateMaterialProperties();
}

void FireOverlayController::UpdateMaterialProperties() {
    if (!fireMaterial)
        return;
    SetFireColors(*fireMaterial, baseColor, midColor, tipColor);
    fireMaterial->SetFloat("_FireIntensity", fireIntensity);
    fireMaterial->SetFloat("_BurnSpeed", burnSpeed);
    fireMaterial->SetFloat("_FireHeight", fireHeight);
    fireMaterial->SetFloat("_DistortionAmount", distortionAmount);
}

// UIFireTextEffect

void UIFireTextEffect::Awake() {
    targetGraphic = GetComponent<Graphic>();
    const Ref<Shader> shader = Shader::Find("Custom/UIFireShader");
    if (!targetGraphic || !shader) {
        Log::Warning("UIFireTextEffect on {0} needs an interface graphic and the shader Custom/UIFireShader.", Name());
        return;
    }
    originalMaterial = targetGraphic->material;
    fireMaterial = Material::Create(shader);
    targetGraphic->material = fireMaterial;
    if (const Ref<Label> label = targetGraphic.As<Label>()) {
        // Its colour gradient would paint over the flames, which need room around each glyph.
        label->gradient = nullptr;
        label->extraPadding = true;
        label->material = fireMaterial;
        label->SetMeshDirty();
    }
    UpdateMaterialProperties();
}

void UIFireTextEffect::OnEnable() {
    if (targetGraphic && fireMaterial)
        targetGraphic->material = fireMaterial;
}

void UIFireTextEffect::OnDisable() {
    if (targetGraphic && originalMaterial)
        targetGraphic->material = originalMaterial;
}

void UIFireTextEffect::OnDestroy() {
    if (fireMaterial)
        Assets::Release(fireMaterial);
}

void UIFireTextEffect::Update() {
    if (fireMaterial)
        UpdateMaterialProperties();
}

void UIFireTextEffect::UpdateMaterialProperties() {
    if (!fireMaterial)
        return;
    Material& material = *fireMaterial;
    material.SetFloat("_FireIntensity", fireIntensity);
    material.SetFloat("_BurnSpeed", burnSpeed);
    material.SetFloat("_FireHeight", fireHeight);
    material.SetFloat("_FireWidth", fireWidth);
    material.SetFloat("_DistortionAmount", distortionAmount);
    material.SetFloat("_EmissionStrength", emissionStrength);
    material.SetFloat("_TendrilDetail", tendrilDetail);
    material.SetFloat("_FlameExpansion", flameExpansion);
    SetFireColors(material, baseColor, midColor, tipColor);
}

// SimpleOutlineEffect

void SimpleOutlineEffect::OnEnable() {
    if (!PutMaterialOnGraphic(*this, {targetGraphic, originalMaterial, outlineShader, outlineMaterial},
                              "Custom/SimpleOutlineEffect",
                              "SimpleOutlineEffect shader not found. Make sure it's in your project.",
                              "Failed to create outline material"))
        return;
    if (effectType != EffectType::Custom)
        ApplyPreset(effectType);
    UpdateMaterialProperties();
    isInitialized = true;
}

void SimpleOutlineEffect::OnDisable() {
    RestoreGraphicMaterial({targetGraphic, originalMaterial, outlineShader, outlineMaterial});
}

void SimpleOutlineEffect::OnDestroy() {
    if (outlineMaterial)
        Assets::Release(outlineMaterial);
}

void SimpleOutlineEffect::Update() {
    if (isInitialized)
        UpdateMaterialProperties();
}

void SimpleOutlineEffect::ApplyPreset(EffectType type) {
    const auto index = static_cast<size_t>(type);
    if (index < OutlinePresets.size()) {
        const OutlinePreset& preset = OutlinePresets[index];
        innerColor = preset.inner;
        outerColor = preset.outer;
        tendrilIntensity = preset.intensity;
        tendrilLength = preset.length;
        tendrilSpeed = preset.speed;
        emissionStrength = preset.emission;
    }
    UpdateMaterialProperties();
}

void SimpleOutlineEffect::UpdateMaterialProperties() {
    if (!outlineMaterial)
        return;
    Material& material = *outlineMaterial;
    material.SetFloat("_TendrilLength", tendrilLength);
    material.SetFloat("_TendrilSpeed", tendrilSpeed);
    material.SetFloat("_TendrilIntensity", tendrilIntensity);
    material.SetColor("_InnerColor", innerColor);
    material.SetColor("_OuterColor", outerColor);
    material.SetFloat("_EmissionStrength", emissionStrength);
}
