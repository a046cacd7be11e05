/*
 * Switches one material between the keywords of the rainbow presets and blends from the old look
 * to the new one; the keyword tables in the RainbowShader namespace serve other classes too.
 * InitialiseMaterial has to succeed first, through Start or ApplyShader, because the other steps
 * work on the material it stores. ChangePreset then saves the current look as the previous one and
 * sets the progress to 0, and Update raises it to 1. ApplyPreset takes another way and announces
 * the preset through the game manager. The two example components at the end drive appliers on
 * lists of scene objects.
 */
#include "game/effects/materials/rainbow_white_shader_applier.h"

#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/register.h"
#include "engine/scene/scenes.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "game/effects/materials/rainbow_listener.h"
#include "game/hub/game_manager.h"

REGISTER_COMPONENT(RainbowWhiteShaderApplier);
REGISTER_COMPONENT(RainbowPresetExample);
REGISTER_COMPONENT(RainbowWhiteShaderExample);
REGISTER_CALLABLE(RainbowWhiteShaderApplier, ApplyShader);
REGISTER_CALLABLE(RainbowWhiteShaderApplier, UpdateShaderProperties);
REGISTER_CALLABLE(RainbowWhiteShaderApplier, RemoveShader);
REGISTER_CALLABLE(RainbowWhiteShaderApplier, PrintCurrentSettings);
REGISTER_CALLABLE(RainbowPresetExample, SetPreset);
REGISTER_CALLABLE(RainbowPresetExample, ApplyShaderToAllTargets);
REGISTER_CALLABLE(RainbowPresetExample, RemoveShaderFromAllTargets);

namespace RainbowShader {

// The pairs are made on the first call and kept, so a transition builds no property names.
const std::vector<std::pair<PropertyId, PropertyId>>& LookPropertiesWithPrevious() {
    static const auto pairs = [] {
        std::vector<std::pair<PropertyId, PropertyId>> made;
        for (const std::string_view property : LookProperties)
            made.emplace_back(PropertyId(property), PropertyId(Previous(property)));
        return made;
    }();
    return pairs;
}

// Has to run before the new look is written, or the blend would start from the new values instead
// of the old ones.
void KeepLook(PropertyBlock& block) {
    for (const auto& [property, previous] : LookPropertiesWithPrevious())
        block.SetVector(previous, block.GetVector(property));
}

namespace {

// PresetKeyword uses the number of the preset as the index, so the order has to follow the
// enumeration. An entry too few would still compile and leave an empty keyword at the end.
constexpr std::array<std::string_view, PresetCount> Keywords = {
    "_PRESET_NONE",
    "_PRESET_FIRE",
    "_PRESET_NEON",
    "_PRESET_ICE",
    "_PRESET_RAINBOW",
    "_PRESET_PASTEL",
    "_PRESET_SUNSET",
    "_PRESET_OCEAN",
    "_PRESET_VAULTHEIST",
    "_PRESET_TRIPLEFLIP",
    "_PRESET_CASINOCASHOUT",
    "_PRESET_EVERGREENEVENTPAYOUT",
    "_PRESET_BOOSTACTIVATE",
    "_PRESET_IDLEGAMEBOARDSTATE",
    "_PRESET_RAINBOWRED",
    "_PRESET_RAINBOWORANGE",
    "_PRESET_RAINBOWYELLOW",
    "_PRESET_RAINBOWGREEN",
    "_PRESET_RAINBOWBLUE",
    "_PRESET_RAINBOWINDIGO",
    "_PRESET_RAINBOWVIOLET",
    "_PRESET_RAINBOWSPECTRUM",
    "_PRESET_RAINBOWPULSE",
    "_PRESET_RAINBOWPINK",
    "_PRESET_RAINBOWTEAL",
    "_PRESET_RAINBOWMINT",
    "_PRESET_RAINBOWLAVENDER",
    "_PRESET_RAINBOWCORAL",
    "_PRESET_RAINBOWTURQUOISE",
};

// In the order of the pattern numbers after the linear one.
constexpr std::array<std::string_view, 7> Emanations = {
    "_EMANATIONTYPE_NONE",   "_EMANATIONTYPE_LINEAR",       "_EMANATIONTYPE_CENTER",  "_EMANATIONTYPE_RADIAL",
    "_EMANATIONTYPE_STRIPE", "_EMANATIONTYPE_STRIPESINGLE", "_EMANATIONTYPE_UNIFORM",
};

bool IsPresetKeyword(std::string_view keyword) {
    // The prefix turns away unrelated keywords without a search. The search is still needed, so
    // that a `_PRESET_` keyword missing from the table is not taken for one of the group.
    return keyword.starts_with("_PRESET_") && std::ranges::find(Keywords, keyword) != Keywords.end();
}

bool IsEmanationKeyword(std::string_view keyword) {
    return keyword.starts_with("_EMANATIONTYPE_") && std::ranges::find(Emanations, keyword) != Emanations.end();
}

/// As switching off every keyword of a group and then switching on `kept`, in one pass over the material's keywords
/// in place of one for each keyword of the group.
void KeepOneOfGroup(Material& material, bool (*inGroup)(std::string_view), std::string_view kept) {
    // `kept` must not be a view into the material's own keywords, because the erasure could
    // destroy its text. The callers pass entries of the constant tables.
    std::erase_if(material.keywords, [inGroup](const std::string& keyword) { return inGroup(keyword); });
    material.EnableKeyword(kept);
}

} // namespace

std::string_view PresetKeyword(RainbowPresetType preset) {
    const int number = static_cast<int>(preset);
    // Numbers outside the table give `_PRESET_NONE`, which matters because RainbowPresetExample
    // casts a plain integer to a preset. So 7 gives `_PRESET_OCEAN`, while -1 and 29 give
    // `_PRESET_NONE`.
    return number >= 1 && number < PresetCount ? Keywords[number] : Keywords[0];
}

const std::array<std::string_view, PresetCount>& PresetKeywords() {
    return Keywords;
}

void ApplyPresetKeyword(Material& material, RainbowPresetType preset) {
    KeepOneOfGroup(material, IsPresetKeyword, PresetKeyword(preset));
}

void ApplyEmanationKeyword(Material& material, float pattern) {
    KeepOneOfGroup(material, IsEmanationKeyword, EmanationKeyword(pattern));
}

// A null material gives false, so callers can pass a renderer's material without testing it first.
bool Uses(const Material* material) {
    return material && material->ShaderName() == Name;
}

std::string_view EmanationKeyword(float pattern) {
    const int number = static_cast<int>(pattern);
    // Only whole numbers from 1 to 5 have a pattern of their own, one place further on in the
    // table: 2 gives `_EMANATIONTYPE_RADIAL` and 5 gives `_EMANATIONTYPE_UNIFORM`. Anything else
    // is linear, for example 0 or 2.5, which differs from its whole part 2. `_EMANATIONTYPE_NONE`
    // is never returned.
    return number >= 1 && number <= 5 && static_cast<float>(number) == pattern ? Emanations[number + 1] : Emanations[1];
}

const std::array<std::string_view, 7>& EmanationKeywords() {
    return Emanations;
}

} // namespace RainbowShader

// Insists on the rainbow shader, which ApplyShader does not, and announces the preset once the
// material is ready.
void RainbowWhiteShaderApplier::Start() {
    if (!InitialiseMaterial(true, "RainbowWhiteShaderApplier: Material is not using the RainbowWhiteMobileExclusive "
                                  "shader."))
        return;
    if (GameManagerVavuzZevod3::Exists())
        ApplyPreset(preset, transitionDuration);
}

void RainbowWhiteShaderApplier::ApplyShader() {
    if (InitialiseMaterial(false, "RainbowWhiteShaderApplier: No material found on the renderer.") && showDebugMessages)
        Log::Info("RainbowShader: Material initialized for preset control");
}

// Finds the renderer if none was assigned, stores its own material and puts it into the state of a
// finished blend. A false result means that the set-up broke off and an error was logged.
bool RainbowWhiteShaderApplier::InitialiseMaterial(bool checkShader, std::string_view noMaterialError) {
    if (!targetRenderer)
        targetRenderer = GetComponent<Renderer>();
    if (!targetRenderer) {
        Log::Error("RainbowWhiteShaderApplier: No Renderer component found. Please assign one in the inspector.");
        return false;
    }
    materialInstance = targetRenderer->material ? targetRenderer->OwnMaterial() : nullptr;
    if (!materialInstance) {
        Log::Error("{0}", noMaterialError);
        return false;
    }
    if (checkShader && !RainbowShader::Uses(materialInstance.Get())) {
        Log::Error("RainbowWhiteShaderApplier: Material is not using the RainbowWhiteMobileExclusive shader.");
        return false;
    }
    // Brought level with `preset` so that OnValidate sees no change and starts no blend of its
    // own.
    lastAppliedPreset = preset;
    ApplyKeyword(preset);
    // Full progress and a previous preset equal to the current one: nothing is left to blend until
    // StartTransition runs.
    materialInstance->SetFloat("_TransitionProgress", 1);
    materialInstance->SetFloat("_PrevPreset", static_cast<float>(preset));
    return true;
}

void RainbowWhiteShaderApplier::Update() {
    if (!isTransitioning || !materialInstance)
        return;
    const double elapsed = Time::Now() - transitionStartTime;
    // A duration of 0 or less finishes at once and avoids the division. Otherwise the progress is
    // linear: 0.5 s of a 2 s blend gives 0.25. The duration is read in each frame, so changing it
    // during a blend changes the pace at once.
    transitionProgress =
        transitionDuration > 0 ? std::clamp(static_cast<float>(elapsed / transitionDuration), 0.0f, 1.0f) : 1.0f;
    materialInstance->SetFloat("_TransitionProgress", transitionProgress);
    // The flag falls only after the 1 has been written, so the material is not left just short of
    // the end.
    if (transitionProgress >= 1)
        isTransitioning = false;
}

void RainbowWhiteShaderApplier::ChangePreset(PresetType newPreset) {
    if (!materialInstance) {
        Log::Error("RainbowWhiteShaderApplier: No material instance available");
        return;
    }
    StartTransition(newPreset);
}

void RainbowWhiteShaderApplier::StartTransition(PresetType newPreset) {
    if (!materialInstance) {
        Log::Error("RainbowWhiteShaderApplier: No material instance available");
        return;
    }
    Material& material = *materialInstance;
    // The look is copied before anything of the new preset is set, since the previous values are
    // what the blend starts from.
    RainbowShader::KeepLook(material);
    // Takes `lastAppliedPreset` and not `preset`, because OnValidate calls this after `preset` has
    // already been changed. For the same reason `lastAppliedPreset` moves on only at the end.
    material.SetFloat("_PrevPreset", static_cast<float>(lastAppliedPreset));
    preset = newPreset;
    transitionStartTime = Time::Now();
    transitionProgress = 0;
    isTransitioning = true;
    material.SetFloat("_TransitionProgress", 0);
    ApplyKeyword(newPreset);
    lastAppliedPreset = newPreset;
}

// Announces the look with the given duration and does not touch this material itself. Without a
// manager nothing happens, and `preset` keeps its value too.
void RainbowWhiteShaderApplier::ApplyPreset(PresetType presetType, float duration) {
    if (!GameManagerVavuzZevod3::Exists())
        return;
    GameManagerVavuzZevod3::Instance()->onRainbowPresetChanges.Invoke(presetType, duration);
    preset = presetType;
}

// Sets the keyword of the current preset again, at once and without a blend.
void RainbowWhiteShaderApplier::UpdateShaderProperties() {
    ApplyKeyword(preset);
    if (showDebugMessages)
        Log::Info("RainbowShader: UpdateShaderProperties called");
}

void RainbowWhiteShaderApplier::RemoveShader() {
    if (showDebugMessages)
        Log::Info("RainbowShader: RemoveShader called (no action needed with new implementation)");
}

void RainbowWhiteShaderApplier::OnValidate() {
    // `lastAppliedPreset` tells a change of the preset from a change of some other field. Before
    // the set-up there is no material to change, and InitialiseMaterial picks up the new preset
    // later.
    if (preset == lastAppliedPreset || !materialInstance)
        return;
    if (IsActiveAndEnabled()) {
        StartTransition(preset);
    } else {
        // An inactive component takes the keyword directly, without a blend.
        ApplyKeyword(preset);
        lastAppliedPreset = preset;
    }
}

void RainbowWhiteShaderApplier::ApplyKeyword(PresetType presetType) {
    if (!materialInstance)
        return;
    RainbowShader::ApplyPresetKeyword(*materialInstance, presetType);
    // Fire needs more than its keyword. The speed is held at 0 while ApplyFireSettings writes the
    // fixed starting values over the next frames. The routine is started only on an active
    // component.
    if (presetType == PresetType::Fire && targetRenderer && IsActiveAndEnabled()) {
        materialInstance->SetFloat("_RainbowSpeed", 0);
        StartRoutine(ApplyFireSettings());
    }
}

Routine RainbowWhiteShaderApplier::ApplyFireSettings() {
    co_await NextFrame();
    // The material is tested after each wait, as it may have gone between frames.
    if (!materialInstance)
        co_return;
    materialInstance->SetFloat("_TimeOffset", -12345);
    materialInstance->SetFloat("_ColorStepOffset", 0);
    materialInstance->SetFloat("_Direction", 0);
    materialInstance->SetFloat("_TransitionProgress", 1);
    materialInstance->SetFloat("_RainbowDensity", 3);
    co_await NextFrame();
    if (!materialInstance)
        co_return;
    // The speed comes a frame after the other values, so the animation sets off from them and not
    // from what the material held before.
    materialInstance->SetFloat("_RainbowSpeed", 1);
    if (showDebugMessages)
        Log::Info("RainbowShader: Applied fixed Fire preset settings for consistent behavior");
}

void RainbowWhiteShaderApplier::PrintCurrentSettings() {
    if (!materialInstance)
        return;
    const Material& material = *materialInstance;
    // Switches are stored as numbers in the material; values above 0.5 count as on, so 1 prints
    // True and 0.5 prints False.
    const auto on = [&](std::string_view property) { return material.GetFloat(property) > 0.5f ? "True" : "False"; };
    Log::Info("=== RAINBOW SHADER CURRENT SETTINGS ===");
    Log::Info("Current Preset: {0}", preset);
    Log::Info("Transition Duration: {0}s", transitionDuration);
    Log::Info("White Threshold: {0}", material.GetFloat("_Threshold"));
    Log::Info("Rainbow Speed: {0}", material.GetFloat("_RainbowSpeed"));
    Log::Info("Rainbow Density: {0}", material.GetFloat("_RainbowDensity"));
    Log::Info("Using Custom Colors: {0}", on("_UseCustomColors"));
    Log::Info("Using Neon Effect: {0}", on("_UseNeonEffect"));
    Log::Info("Using Outer Glow: {0}", on("_UseOuterGlow"));
    for (const std::string_view line : {
             "\n=== AVAILABLE PRESETS & KEYBOARD SHORTCUTS ===",
             "Standard Presets:",
             "1: Default   2: Fire   3: Neon   4: Ice",
             "5: Rainbow   6: Pastel   7: Sunset   8: Ocean",
             "9: VaultHeist   0: TripleFlip",
             "\nRainbow Color Presets (F keys):",
             "F1: RainbowRed   F2: RainbowOrange   F3: RainbowYellow",
             "F4: RainbowGreen   F5: RainbowBlue   F6: RainbowIndigo",
             "F7: RainbowViolet   F8: RainbowSpectrum   F9: RainbowPulse",
             "\nAdvanced Presets (Shift + Number):",
             "Shift+1: CasinoCashout   Shift+2: EvergreenEventPayout",
             "Shift+3: BoostActivate   Shift+4: IdleGameboardState",
             "\nOther Controls:",
             "+ / -: Adjust transition duration",
             "P: Print these settings",
             "===================================",
         })
        Log::Info("{0}", line);
}

// Searches the scene anew on each call, so a caller that needs the list repeatedly fetches it
// once, as the controller's Prewarm does.
std::vector<Ref<RainbowListener>> RainbowWhiteShaderApplier::GetAllRainbowListeners() {
    return Scenes::FindComponents<RainbowListener>();
}

// The third argument has no effect, since the listener's ChangePreset takes the preset alone. A
// target without a listener is left as it is.
void RainbowWhiteShaderApplier::ApplyPresetToTarget(Ref<SceneObject> target, PresetType presetType, float) {
    if (!target)
        return;
    if (const Ref<RainbowListener> listener = target->GetComponent<RainbowListener>())
        listener->ChangePreset(presetType);
}

void RainbowPresetExample::Start() {
    for (const Ref<SceneObject>& target : targetObjects) {
        // Empty entries are skipped, so positions in `shaderAppliers` need not match those in
        // `targetObjects`.
        if (!target)
            continue;
        Ref<RainbowWhiteShaderApplier> applier = target->GetComponent<RainbowWhiteShaderApplier>();
        // An applier already on the object is used again, so that no two of them work on one
        // renderer's material.
        if (!applier)
            applier = target->AddComponent<RainbowWhiteShaderApplier>();
        shaderAppliers.push_back(applier);
    }
    ApplyShaderToAllTargets();
}

// The index is not checked here; PresetKeyword answers an unknown number with `_PRESET_NONE`. An
// applier whose material is not set up logs an error and changes nothing.
void RainbowPresetExample::SetPreset(int presetIndex) {
    for (const Ref<RainbowWhiteShaderApplier>& applier : shaderAppliers)
        if (applier)
            applier->ChangePreset(static_cast<RainbowPresetType>(presetIndex));
}

void RainbowPresetExample::ApplyShaderToAllTargets() {
    for (const Ref<RainbowWhiteShaderApplier>& applier : shaderAppliers)
        if (applier)
            applier->ApplyShader();
}

void RainbowPresetExample::RemoveShaderFromAllTargets() {
    for (const Ref<RainbowWhiteShaderApplier>& applier : shaderAppliers)
        if (applier)
            applier->RemoveShader();
}

void RainbowWhiteShaderExample::Start() {
    for (const Ref<SceneObject>& target : targetObjects)
        if (target)
            shaderAppliers.push_back(target->AddComponent<RainbowWhiteShaderApplier>());
    // Without a toggle the effect counts as on. The toggle's state is read directly here, because
    // its handler is added only afterwards and reports later changes.
    if (!effectToggle || effectToggle->IsOn())
        OnToggled(true);
    if (effectToggle)
        effectToggle->onValueChanged.Add(this, &RainbowWhiteShaderExample::OnToggled);
    for (const Ref<Slider>& slider : {speedSlider, densitySlider})
        if (slider)
            slider->onValueChanged.Add(this, [this] { OnSliderMoved(); });
}

void RainbowWhiteShaderExample::OnToggled(bool on) {
    // The appliers are kept from Start on and may have gone since, so each is tested before use.
    for (const Ref<RainbowWhiteShaderApplier>& applier : shaderAppliers) {
        if (!applier)
            continue;
        if (on)
            applier->ApplyShader();
        else
            applier->RemoveShader();
    }
}

// Sets the keyword of each applier's current preset again; on an active applier showing Fire this
// also starts ApplyFireSettings anew.
void RainbowWhiteShaderExample::OnSliderMoved() {
    for (const Ref<RainbowWhiteShaderApplier>& applier : shaderAppliers)
        if (applier)
            applier->UpdateShaderProperties();
}
