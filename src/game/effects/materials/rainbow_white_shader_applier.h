#pragma once

#include "engine/render/material.h"
#include "game/core/prelude.h"

#include <array>

namespace Engine {
class Material;
class Renderer;
class Toggle;
class Slider;
} // namespace Engine

class RainbowListener;

/// The looks of the rainbow shader, each one shader keyword.
ENUM(RainbowPresetType, Default, Fire, Neon, Ice, Rainbow, Pastel, Sunset, Ocean, VaultHeist, TripleFlip, CasinoCashout,
     EvergreenEventPayout, BoostActivate, IdleGameboardState, RainbowRed, RainbowOrange, RainbowYellow, RainbowGreen,
     RainbowBlue, RainbowIndigo, RainbowViolet, RainbowSpectrum, RainbowPulse, RainbowPink, RainbowTeal, RainbowMint,
     RainbowLavender, RainbowCoral, RainbowTurquoise);

/// What every driver of the rainbow shader shares: its name, its preset and emanation keywords.
namespace RainbowShader {

constexpr std::string_view Name = "Custom/RainbowWhiteMobileExclusive";
constexpr int PresetCount = 29;

/// "_PRESET_NONE" for `Default` and for any number outside 1 to 28.
std::string_view PresetKeyword(RainbowPresetType preset);
const std::array<std::string_view, PresetCount>& PresetKeywords();
/// Switches off every preset keyword but that of `preset`.
void ApplyPresetKeyword(Material& material, RainbowPresetType preset);
bool Uses(const Material* material);

/// 1 centre, 2 radial, 3 stripe, 4 single stripe, 5 uniform; anything else is linear.
std::string_view EmanationKeyword(float pattern);
const std::array<std::string_view, 7>& EmanationKeywords();
/// Switches off every emanation keyword but that of `pattern`.
void ApplyEmanationKeyword(Material& material, float pattern);

/// The properties that make a look. A blend copies each to its "_Prev" twin before it starts.
inline constexpr std::array<std::string_view, 20> LookProperties = {
    "_Threshold",
    "_RainbowSpeed",
    "_RainbowDensity",
    "_UseCustomColors",
    "_Color1",
    "_Color2",
    "_Color3",
    "_Color4",
    "_Color5",
    "_Color6",
    "_ColorSteps",
    "_UseNeonEffect",
    "_NeonGlow",
    "_NeonWidth",
    "_UseOuterGlow",
    "_OuterGlowColor",
    "_UseRainbowOuterGlow",
    "_OuterGlowSizeX",
    "_OuterGlowSizeY",
    "_OuterGlowOpacity",
};
/// "_Prev" and the property's name without its underscore: where a blend keeps the look it started from.
inline std::string Previous(std::string_view property) {
    return "_Prev" + std::string(property.substr(1));
}
/// Each of `LookProperties` with its twin, as ids.
const std::vector<std::pair<PropertyId, PropertyId>>& LookPropertiesWithPrevious();
/// Copies each of `LookProperties` to its twin.
void KeepLook(PropertyBlock& block);

} // namespace RainbowShader

/// Drives one renderer's rainbow material: switches its preset keyword and blends linearly from the look it had. When
/// it starts in the game scene it also tells every rainbow listener to show its preset.
class RainbowWhiteShaderApplier : public Component {
public:
    using PresetType = RainbowPresetType;

    FIELDS(targetRenderer, preset, transitionDuration, showDebugMessages)

    Ref<Renderer> targetRenderer; ///< None is the renderer on this object.
    PresetType preset = PresetType::Default;
    float transitionDuration = 3;
    bool showDebugMessages = false;

    Ref<Material> materialInstance;
    PresetType lastAppliedPreset = PresetType::Default;
    float transitionProgress = 1;
    double transitionStartTime = 0;
    bool isTransitioning = false;

    void ApplyShader();
    void ChangePreset(PresetType newPreset);
    void StartTransition(PresetType newPreset);
    /// Announces the preset to every listener of the game scene; outside it, nothing.
    void ApplyPreset(PresetType presetType, float transitionDuration);
    void UpdateShaderProperties();
    void RemoveShader();
    void PrintCurrentSettings();
    /// After `preset` has been changed by hand.
    void OnValidate();

    static std::vector<Ref<RainbowListener>> GetAllRainbowListeners();
    static void ApplyPresetToTarget(Ref<SceneObject> target, PresetType presetType, float transitionDuration);

private:
    void Start() override;
    void Update() override;

    /// Steps 1 to 3 of starting; false when there is no material to drive.
    bool InitialiseMaterial(bool checkShader, std::string_view noMaterialError);
    void ApplyKeyword(PresetType presetType);
    Routine ApplyFireSettings();
};

/// Tries the first eight rainbow presets on a few objects.
class RainbowPresetExample : public Component {
public:
    FIELDS(targetObjects, rainbowWhiteMaterial)

    /// The names of the presets it offers, in the order of their numbers.
    static constexpr std::array<std::string_view, 8> PresetOptions = {"Default", "Fire",   "Neon",   "Ice",
                                                                      "Rainbow", "Pastel", "Sunset", "Ocean"};

    std::vector<Ref<SceneObject>> targetObjects;
    Ref<Material> rainbowWhiteMaterial;
    std::vector<Ref<RainbowWhiteShaderApplier>> shaderAppliers;

    void SetPreset(int presetIndex);
    void ApplyShaderToAllTargets();
    void RemoveShaderFromAllTargets();

private:
    void Start() override;
};

/// Switches the rainbow look of a few objects on and off, with sliders for its speed and density.
class RainbowWhiteShaderExample : public Component {
public:
    FIELDS(rainbowWhiteMaterial, targetObjects, effectToggle, speedSlider, densitySlider)

    Ref<Material> rainbowWhiteMaterial;
    std::vector<Ref<SceneObject>> targetObjects;
    Ref<Toggle> effectToggle;
    Ref<Slider> speedSlider;
    Ref<Slider> densitySlider;
    std::vector<Ref<RainbowWhiteShaderApplier>> shaderAppliers;

private:
    void Start() override;
    void OnToggled(bool on);
    void OnSliderMoved();
};
