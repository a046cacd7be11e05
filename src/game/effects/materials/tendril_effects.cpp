/*
 * Two effects here each put a material of their own on an element, remember the one it had and
 * give it back when disabled. In both, a preset only fills public fields, and
 * UpdateMaterialProperties carries the fields to the shader at every frame, so other components
 * change the look by writing fields. CharacterTendrilEffect compares against its last call and
 * writes only what changed, while TendrilOutlineEffect writes everything each time. TendrilBooster
 * and TendrilEffectUIExample work on the first kind, and set their fields after the preset because
 * a preset overwrites them.
 */
#include "game/effects/materials/tendril_effects.h"

#include "game/effects/materials/graphic_material.h"

#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/ui/selectable.h"

#include <bit>
#include <cmath>

REGISTER_COMPONENT(CharacterTendrilEffect);
REGISTER_COMPONENT(TendrilBooster);
REGISTER_COMPONENT(TendrilEffectUIExample);
REGISTER_COMPONENT(TendrilOutlineEffect);
REGISTER_CALLABLE(CharacterTendrilEffect, UpdateMaterialProperties);
REGISTER_CALLABLE(TendrilOutlineEffect, UpdateMaterialProperties);

namespace {

constexpr std::string_view TendrilShaderName = "Custom/CharacterTendrilShader";
constexpr std::string_view TendrilUIShaderName = "Custom/CharacterTendrilShader_UI";
constexpr std::string_view OutlineShaderName = "Custom/TendrilOutlineShader";

/// What `CharacterTendrilEffect` gives its material, in order. Those after the first ten are for interface elements,
/// and are written only where the shader has them.
constexpr std::array<std::string_view, 21> TendrilProperties = {
    "_TendrilIntensity",  "_TendrilSpeed",      "_TendrilLength",    "_TendrilDetail",   "_TendrilDensity",
    "_OutlineThreshold",  "_GlowDistance",      "_EmissionStrength", "_TendrilColor1",   "_TendrilColor2",
    "_UIEdgeSensitivity", "_UIBaseGlow",        "_UITendrilWidth",   "_UITendrilOffset", "_EdgeDetectionMode",
    "_UseExteriorEdges",  "_FlameFalloffPower", "_NoiseScale",       "_FlameHeight",     "_EmberAmount",
    "_EmberSize"};
// Splits the list above: properties 0 to 9 are written for any target without asking the shader,
// the rest only for interface elements. A new common property must go before this point, and the
// masks in UpdateMaterialProperties must move with it.
constexpr size_t CommonTendrilProperties = 10;

// Built once, on the first call, so the names are not turned into ids at every write. The indices
// match those of TendrilProperties.
const std::vector<PropertyId>& TendrilPropertyIds() {
    static const std::vector<PropertyId> ids(TendrilProperties.begin(), TendrilProperties.end());
    return ids;
}

// The rows below are filled by position, so a member moved or inserted here shifts the meaning of
// every number after it.
struct TendrilPreset {
    Color inner, outer;
    float intensity, speed, length, detail, density, emission;
    // For interface elements; a negative value leaves the field alone.
    float edgeSensitivity, baseGlow, width, offset, uiDensity, uiDetail;
};

// Indexed by the number of the effect type, so the rows must stay in the order of that enum. On an
// interface element the first row raises the density from 8 to 10 and keeps its detail of 10; the
// second keeps its density of 12 and raises the detail from 15 to 18.
constexpr std::array<TendrilPreset, 4> TendrilPresets = {{
    {{1, 0.8f, 0, 1}, {1, 0.4f, 0, 0}, 1.5f, 1.5f, 0.15f, 10, 8, 2, 1.5f, 0.2f, 0.1f, 0.05f, 10, -1},
    {{0.6f, 0.8f, 1, 1}, {0.2f, 0.5f, 1, 0}, 1.8f, 2.5f, 0.12f, 15, 12, 2.5f, 1.8f, 0.15f, 0.08f, 0.04f, -1, 18},
    {{0.8f, 0.4f, 1, 1}, {0.5f, 0, 1, 0}, 1.4f, 0.8f, 0.18f, 8, 6, 1.8f, 1.2f, 0.25f, 0.12f, 0.06f, 8, -1},
    {{1, 1, 0.8f, 0.8f}, {1, 1, 0.5f, 0}, 1.2f, 0.5f, 0.22f, 5, 4, 1.6f, 1, 0.3f, 0.15f, 0.08f, 5, -1},
}};

struct OutlinePreset {
    Color inner, outer;
    int count;
    float intensity, length, width, sharpness, taper, speed, noiseScale, turbulence, emission;
};

// Indexed by the effect type as well; a type with no row here leaves the fields as they are.
constexpr std::array<OutlinePreset, 4> OutlinePresets = {{
    {{1, 0.8f, 0, 1}, {1, 0.4f, 0, 0}, 24, 3.5f, 0.2f, 0.07f, 2.5f, 1.7f, 2, 2.5f, 1, 3},
    {{0.6f, 0.8f, 1, 1}, {0.2f, 0.5f, 1, 0}, 32, 3.8f, 0.22f, 0.04f, 5, 1.2f, 2.8f, 3.5f, 1.5f, 3.5f},
    {{0.8f, 0.4f, 1, 1}, {0.5f, 0, 1, 0}, 20, 3, 0.25f, 0.08f, 2, 2.2f, 1.5f, 2, 0.8f, 2.8f},
    {{1, 1, 0.8f, 0.8f}, {1, 1, 0.5f, 0}, 36, 3, 0.25f, 0.1f, 1.5f, 2.5f, 1.2f, 1.8f, 0.6f, 2.5f},
}};

} // namespace

// CharacterTendrilEffect

void CharacterTendrilEffect::Awake() {
    Initialise();
}

// When Initialise failed it also disabled the component, so enabling it again is a fresh attempt.
// After a success, this only puts the existing tendril material back.
void CharacterTendrilEffect::OnEnable() {
    if (!isInitialized) {
        Initialise();
        return;
    }
    PutOnTarget(tendrilMaterial);
}

// Without a finished Initialise there may be no remembered material, and putting back an empty one
// would strip the element.
void CharacterTendrilEffect::OnDisable() {
    if (isInitialized)
        PutOnTarget(originalMaterial);
}

// The tendril material was created here and is released here; originalMaterial is only borrowed.
void CharacterTendrilEffect::OnDestroy() {
    if (tendrilMaterial)
        Assets::Release(tendrilMaterial);
}

// Must choose the target in the same order as Initialise, or the remembered material would go back
// to a different component from the one it came from.
void CharacterTendrilEffect::PutOnTarget(Ref<Material> material) {
    if (isUIElement && targetImage)
        targetImage->material = material;
    else if (spriteRenderer)
        spriteRenderer->material = material;
    else if (targetRenderer)
        targetRenderer->material = material;
}

void CharacterTendrilEffect::Initialise() {
    if (isInitialized)
        return;
    spriteRenderer = GetComponent<SpriteRenderer>();
    targetRenderer = GetComponent<Renderer>();
    targetImage = GetComponent<Image>();
    // An image always takes the interface shader; forceUIShader makes other renderers use it too.
    isUIElement = targetImage ? true : forceUIShader;
    // This test has to come before the material is read: the last choice below uses targetRenderer
    // without checking it.
    if (!spriteRenderer && !targetRenderer && !targetImage) {
        Log::Warning("CharacterTendrilEffect on {0} needs a Renderer, a SpriteRenderer or an Image to show its "
                     "tendrils.",
                     Name());
        SetEnabled(false);
        return;
    }
    // Read before the tendril material goes on, as afterwards the element would only give back the
    // tendril material.
    originalMaterial = isUIElement && targetImage ? targetImage->material
                       : spriteRenderer           ? spriteRenderer->material
                                                  : targetRenderer->material;
    // A shader already assigned wins over the lookup by name. Both are looked up, but only the one
    // this element needs has to exist.
    if (!tendrilShader)
        tendrilShader = Shader::Find(TendrilShaderName);
    if (!tendrilUIShader)
        tendrilUIShader = Shader::Find(TendrilUIShaderName);
    const Ref<Shader> shader = isUIElement ? tendrilUIShader : tendrilShader;
    if (!shader) {
        Log::Error("Required shader not found. Make sure the shader is in your project.");
        SetEnabled(false);
        return;
    }
    tendrilMaterial = Material::Create(shader);
    if (!tendrilMaterial) {
        Log::Error("Failed to create tendril material");
        SetEnabled(false);
        return;
    }
    // The new material does not carry the element's picture, so it is handed over as _MainTex.
    // Images and sprite renderers take it from their sprite, other renderers from the material
    // they had.
    if (isUIElement && targetImage) {
        targetImage->material = tendrilMaterial;
        if (targetImage->sprite)
            tendrilMaterial->SetTexture("_MainTex", targetImage->sprite->OwnTexture());
    } else if (spriteRenderer) {
        spriteRenderer->material = tendrilMaterial;
        if (spriteRenderer->sprite)
            tendrilMaterial->SetTexture("_MainTex", spriteRenderer->sprite->OwnTexture());
    } else {
        targetRenderer->material = tendrilMaterial;
        if (originalMaterial && originalMaterial->GetTexture("_MainTex"))
            tendrilMaterial->SetTexture("_MainTex", originalMaterial->GetTexture("_MainTex"));
    }
    // The preset overwrites the fields it covers, whatever they held before; others, such as
    // outlineThreshold and glowDistance, keep their values. As isInitialized is still false,
    // ApplyPreset does not write to the material itself, and the next line does it.
    ApplyPreset(effectType);
    UpdateMaterialProperties();
    if (isUIElement)
        EnhanceUIEdges(forceExteriorTendrils);
    // Set last, so Update and OnDisable act only on a complete setup and a failed attempt can be
    // repeated.
    isInitialized = true;
}

// A type without a row changes nothing; a negative number becomes a huge index in the cast and is
// refused too. effectType itself is not changed.
void CharacterTendrilEffect::ApplyPreset(EffectType type) {
    const auto index = static_cast<size_t>(type);
    if (index >= TendrilPresets.size())
        return;
    const TendrilPreset& preset = TendrilPresets[index];
    innerColor = preset.inner;
    outerColor = preset.outer;
    tendrilIntensity = preset.intensity;
    tendrilSpeed = preset.speed;
    tendrilLength = preset.length;
    tendrilDetail = preset.detail;
    tendrilDensity = preset.density;
    emissionStrength = preset.emission;
    // Interface elements take four more fields, and their own density or detail where the row has
    // one. This comes after the common values so that it replaces them.
    if (isUIElement) {
        uiEdgeSensitivity = preset.edgeSensitivity;
        uiBaseGlow = preset.baseGlow;
        uiTendrilWidth = preset.width;
        uiTendrilOffset = preset.offset;
        if (preset.uiDensity >= 0)
            tendrilDensity = preset.uiDensity;
        if (preset.uiDetail >= 0)
            tendrilDetail = preset.uiDetail;
    }
    if (isInitialized)
        UpdateMaterialProperties();
}

// Changes are found by comparing fields with the last call, not by reading the material. A value
// written straight to tendrilMaterial therefore stays until the field behind it changes.
void CharacterTendrilEffect::UpdateMaterialProperties() {
    if (!tendrilMaterial)
        return;
    // Asked every frame, and the fields mostly stay as they were (a booster pulses one): only the properties whose
    // inputs differ from the last call's are compared below. The inputs are compared as numbers, so that a value that
    // is not one is looked at again, as before.
    const std::array inputs{tendrilIntensity,  tendrilSpeed,      tendrilLength,
                            tendrilDetail,     tendrilDensity,    outlineThreshold,
                            glowDistance,      emissionStrength,  innerColor.r,
                            innerColor.g,      innerColor.b,      innerColor.a,
                            outerColor.r,      outerColor.g,      outerColor.b,
                            outerColor.a,      uiEdgeSensitivity, uiBaseGlow,
                            uiTendrilWidth,    uiTendrilOffset,   forceExteriorTendrils ? 1.0f : 0.0f,
                            flameFalloffPower, noiseScale,        flameHeight,
                            emberAmount,       emberSize,         isUIElement ? 1.0f : 0.0f};
    // Stops the build when an input is added to one array but not to the other. The mask table
    // below needs an entry at the same position as well.
    static_assert(inputs.size() == std::tuple_size_v<decltype(lastInputs)>);
    // Which of the properties each input goes into; the last, whether it is an interface element, decides which of
    // them are written at all.
    static constexpr std::array<uint32_t, 27> PropertiesOfInput = {
        1u << 0,  1u << 1,  1u << 2,  1u << 3,  1u << 4,  1u << 5,  1u << 6,  1u << 7,  1u << 8,
        1u << 8,  1u << 8,  1u << 8,  1u << 9,  1u << 9,  1u << 9,  1u << 9,  1u << 10, 1u << 11,
        1u << 12, 1u << 13, 3u << 14, 1u << 16, 1u << 17, 1u << 18, 1u << 19, 1u << 20, ~0u};
    // The first call has nothing to compare with, so every property counts as changed.
    uint32_t changed = hasWrittenInputs ? 0 : ~0u;
    for (size_t i = 0; i < inputs.size(); ++i) {
        // Several inputs may lead to one property and one input to several. The four parts of
        // innerColor, inputs 8 to 11, all mark bit 8, which is _TendrilColor1;
        // forceExteriorTendrils, input 20, marks bits 14 and 15 through 3u << 14.
        if (!(inputs[i] == lastInputs[i]))
            changed |= PropertiesOfInput[i];
    }
    if (changed == 0)
        return;
    // Only the properties whose inputs changed are made, in order, each from its fields.
    const auto valueOf = [this](size_t property) {
        // Single numbers travel in the first component of a vector, so that numbers and colours
        // share one cache and one way of writing.
        const auto number = [](float value) { return Vector4(value, 0, 0, 0); };
        switch (property) {
        case 0: return number(tendrilIntensity);
        case 1: return number(tendrilSpeed);
        case 2: return number(tendrilLength);
        case 3: return number(tendrilDetail);
        case 4: return number(tendrilDensity);
        case 5: return number(outlineThreshold);
        case 6: return number(glowDistance);
        case 7: return number(emissionStrength);
        case 8: return innerColor.ToVector();
        case 9: return outerColor.ToVector();
        case 10: return number(uiEdgeSensitivity);
        case 11: return number(uiBaseGlow);
        case 12: return number(uiTendrilWidth);
        case 13: return number(uiTendrilOffset);
        // The edge detection mode and the exterior edge switch both follow the one flag.
        case 14:
        case 15: return number(forceExteriorTendrils ? 1.0f : 0.0f);
        case 16: return number(flameFalloffPower);
        case 17: return number(noiseScale);
        case 18: return number(flameHeight);
        case 19: return number(emberAmount);
        default: return number(emberSize);
        }
    };
    static_assert(TendrilProperties.size() == 21);
    // Asked every frame: a property is looked up by its name only when its value changed since it was last written.
    const size_t count = isUIElement ? TendrilProperties.size() : CommonTendrilProperties;
    // A property whose inputs are all as they were holds the value last written.
    for (uint32_t pending = changed & ((1u << count) - 1); pending != 0; pending &= pending - 1) {
        // Takes the lowest bit that is left, and the loop then clears it, so properties are
        // written in list order. With bits 4 and 5 set it handles the density, then the outline
        // threshold, then stops. The mask in the loop keeps bits 0 to 9 for a count of 10, and
        // bits 0 to 20 for 21.
        const auto i = static_cast<size_t>(std::countr_zero(pending));
        const Vector4 value = valueOf(i);
        // An input can be marked without its value having changed, as when isUIElement flips and
        // marks everything; such a property is not written again.
        if (written[i] == value)
            continue;
        // Stored even when the shader lacks the property, so the lookup by name below is not
        // repeated until the value changes.
        written[i] = value;
        if (i < CommonTendrilProperties || tendrilMaterial->HasProperty(TendrilProperties[i]))
            tendrilMaterial->SetVector(TendrilPropertyIds()[i], value);
    }
    // Inputs of interface properties are remembered even while those properties are masked out.
    // Nothing is lost by that, because a change of isUIElement marks every property again.
    lastInputs = inputs;
    hasWrittenInputs = true;
}

// Has no effect on elements that do not use the interface shader. The flag is an ordinary field,
// so it stays set for later updates.
void CharacterTendrilEffect::EnhanceUIEdges(bool forceExteriorEdges) {
    if (!isUIElement || !tendrilMaterial)
        return;
    forceExteriorTendrils = forceExteriorEdges;
    UpdateMaterialProperties();
}

// Picks up fields that other components have changed since the last frame.
void CharacterTendrilEffect::Update() {
    if (!isInitialized)
        return;
    UpdateMaterialProperties();
}

// TendrilBooster

void TendrilBooster::Start() {
    effect = GetComponent<CharacterTendrilEffect>();
    if (!effect || !effect->tendrilUIShader)
        return;
    // Written to the fields only; the effect's next update shows them. Applying a preset to the
    // effect later replaces them.
    effect->tendrilIntensity = 2.5f;
    effect->tendrilDetail = 18;
    effect->tendrilDensity = 16;
    effect->emissionStrength = 3.5f;
    effect->uiTendrilWidth = 0.07f;
    effect->uiTendrilOffset = 0.02f;
}

void TendrilBooster::Update() {
    if (!effect)
        return;
    // Swings around 2.5, the value set in Start: a pulseAmount of 0.2 gives 2 to 3. It assigns the
    // intensity outright, so a value set elsewhere lasts only until the next frame.
    effect->tendrilIntensity = (1 + pulseAmount * std::sin(static_cast<float>(Time::Now()) * pulseSpeed)) * 2.5f;
    // Called here so that the pulse shows in this frame, whichever of the two components updates
    // first.
    effect->UpdateMaterialProperties();
}

// TendrilEffectUIExample

Ref<CharacterTendrilEffect> TendrilEffectUIExample::AddEffect(Ref<SceneObject> element) {
    // An effect already on the element is reused as it is, so repeated calls do not stack several
    // on one element.
    if (const Ref<CharacterTendrilEffect> existing = element->GetComponent<CharacterTendrilEffect>())
        return existing;
    const Ref<CharacterTendrilEffect> added = element->AddComponent<CharacterTendrilEffect>();
    if (!added->tendrilUIShader)
        added->tendrilUIShader = Shader::Find(TendrilUIShaderName);
    if (!added->tendrilUIShader) {
        Log::Error("UI Tendril shader not found. Make sure the shader is in your project.");
        return nullptr;
    }
    return added;
}

void TendrilEffectUIExample::Start() {
    using Type = CharacterTendrilEffect::EffectType;
    // Each of the three blocks applies the preset first and then its own values, since the other
    // order would let the preset overwrite them. An element that is not assigned, or that gets no
    // effect, is passed over.
    if (testImage)
        if (const Ref<CharacterTendrilEffect> effect = AddEffect(testImage->sceneObject)) {
            effect->effectType = effectType;
            effect->ApplyPreset(effectType);
            // These assignments come after the preset and reach the shader with the effect's next
            // update.
            effect->tendrilIntensity = 1.5f;
            effect->tendrilLength = 0.12f;
            effect->tendrilDensity = 12;
            effect->outlineThreshold = 0.15f;
            effect->glowDistance = 0.04f;
            Log::Info("Applied {0} tendril effect to image {1}", effectType, testImage->Name());
        }
    if (testButton)
        if (const Ref<CharacterTendrilEffect> effect = AddEffect(testButton->sceneObject)) {
            effect->effectType = Type::Electric;
            effect->ApplyPreset(Type::Electric);
            effect->tendrilIntensity = 1.8f;
            effect->tendrilLength = 0.1f;
            effect->tendrilDensity = 10;
            effect->outlineThreshold = 0.1f;
            effect->emissionStrength = 2;
            // Scales the speed the preset has just set; as ApplyPreset resets it first, the factor
            // does not build up when this runs again.
            effect->tendrilSpeed *= 1.2f;
            Log::Info("Applied {0} tendril effect to button {1}", Type::Electric, testButton->Name());
        }
    if (testText)
        if (const Ref<CharacterTendrilEffect> effect = AddEffect(testText->sceneObject)) {
            effect->effectType = Type::Magic;
            effect->ApplyPreset(Type::Magic);
            effect->tendrilIntensity = 1.2f;
            effect->tendrilLength = 0.08f;
            effect->tendrilDensity = 14;
            effect->outlineThreshold = 0.25f;
            effect->emissionStrength = 1.5f;
            effect->tendrilDetail = 12;
            Log::Info("Applied {0} tendril effect to text {1}", Type::Magic, testText->Name());
        }
}

// TendrilOutlineEffect

void TendrilOutlineEffect::OnEnable() {
    // The helper receives the four fields together, in the same order as in OnDisable, and a false
    // result leaves the rest of the setup undone.
    if (!PutMaterialOnGraphic(*this, {targetGraphic, originalMaterial, tendrilOutlineShader, tendrilMaterial},
                              OutlineShaderName, "TendrilOutlineShader not found. Make sure it's in your project.",
                              "Failed to create tendril material"))
        return;
    // Runs at every enabling, so a preset type resets fields that were changed meanwhile. Custom
    // is the type that keeps them.
    if (effectType != EffectType::Custom)
        ApplyPreset(effectType);
    // Needed for Custom, where no preset has written the fields to the material yet.
    UpdateMaterialProperties();
    isInitialized = true;
}

void TendrilOutlineEffect::OnDisable() {
    RestoreGraphicMaterial({targetGraphic, originalMaterial, tendrilOutlineShader, tendrilMaterial});
}

void TendrilOutlineEffect::OnDestroy() {
    if (tendrilMaterial)
        Assets::Release(tendrilMaterial);
}

void TendrilOutlineEffect::Update() {
    if (isInitialized)
        UpdateMaterialProperties();
}

// Does not store the type, so the next enabling goes back to effectType. Before there is a
// material, it only fills the fields. The edge width and the debug switch belong to no preset and
// keep their values.
void TendrilOutlineEffect::ApplyPreset(EffectType type) {
    const auto index = static_cast<size_t>(type);
    if (index < OutlinePresets.size()) {
        const OutlinePreset& preset = OutlinePresets[index];
        innerColor = preset.inner;
        outerColor = preset.outer;
        tendrilCount = preset.count;
        tendrilIntensity = preset.intensity;
        tendrilLength = preset.length;
        tendrilWidth = preset.width;
        tendrilSharpness = preset.sharpness;
        tendrilTaper = preset.taper;
        tendrilSpeed = preset.speed;
        tendrilNoiseScale = preset.noiseScale;
        tendrilTurbulence = preset.turbulence;
        emissionStrength = preset.emission;
    }
    // Runs for a type without a row too, and then writes the current fields.
    UpdateMaterialProperties();
}

// Called at every frame with no comparison, so a value written straight to the material is
// replaced at the next update.
void TendrilOutlineEffect::UpdateMaterialProperties() {
    if (!tendrilMaterial)
        return;
    Material& material = *tendrilMaterial;
    material.SetFloat("_TendrilIntensity", tendrilIntensity);
    material.SetFloat("_TendrilCount", static_cast<float>(tendrilCount));
    material.SetFloat("_TendrilLength", tendrilLength);
    material.SetFloat("_TendrilWidth", tendrilWidth);
    material.SetFloat("_TendrilSharpness", tendrilSharpness);
    material.SetFloat("_TendrilTaper", tendrilTaper);
    material.SetFloat("_TendrilSpeed", tendrilSpeed);
    material.SetFloat("_TendrilNoiseScale", tendrilNoiseScale);
    material.SetFloat("_TendrilTurbulence", tendrilTurbulence);
    material.SetColor("_InnerColor", innerColor);
    material.SetColor("_OuterColor", outerColor);
    material.SetFloat("_EmissionStrength", emissionStrength);
    material.SetFloat("_EdgeWidth", edgeWidth);
    material.SetFloat("_DebugEdges", debugEdges ? 1.0f : 0.0f);
}
