#pragma once

#include "game/effects/materials/rainbow_white_shader_applier.h"

#include <map>

namespace Engine {
class Graphic;
class Image;
class PropertyBlock;
} // namespace Engine

/// Gives one sprite or interface graphic the rainbow look that the game scene announces, blending from the look it
/// shows. The listeners advance the animation clock that all rainbow materials share, once a frame however many of them
/// there are.
class RainbowListener : public Component {
public:
    NESTED_ENUM(TargetType, Renderer, MPImage, Image);
    using PresetType = RainbowPresetType;
    NESTED_ENUM(EasingType, Linear, SmoothStep, EaseInOut, EaseIn, EaseOut, Bounce);

    FIELDS(targetType, targetRenderer, targetMPImage, targetImage, preset, transitionDuration, transitionEasing,
           autoRegister, updateFrequency, batchPropertyUpdates)

    TargetType targetType = TargetType::Renderer;
    Ref<Renderer> targetRenderer;
    Ref<Graphic> targetMPImage;
    Ref<Image> targetImage;
    PresetType preset = PresetType::Default;
    PresetType lastPreset = PresetType::RainbowPulse; ///< Set to `preset` when the material is initialised.
    PresetType lastAppliedPreset = PresetType::Default;
    PresetType lastAppliedPresetChangePreset = PresetType::Default;
    float transitionDuration = 3;
    EasingType transitionEasing = EasingType::SmoothStep;
    bool autoRegister = true;
    Ref<Material> materialInstance;
    float transitionProgress = 1;
    double transitionStartTime = 0;
    bool isTransitioning = false;
    bool handledMidTransition = false;
    float currentEmanationType = 0;
    float previousEmanationType = 0;
    Ref<Renderer> cachedRenderer; ///< A renderer that is no interface graphic, on this object.
    int updateFrequency = 2;      ///< The blend advances on every n-th frame.
    bool batchPropertyUpdates = true;

    static constexpr std::string_view CustomTimeProperty = "_CustomTime";
    /// The 29 presets in value order.
    static const std::array<PresetType, RainbowShader::PresetCount> allPresets;

    void OnRainbowPresetChanged(RainbowWhiteShaderApplier::PresetType presetType, float duration);
    void ChangePreset(PresetType newPreset);
    void StartTransition(PresetType newPreset);
    void ChangePresetWithBlend(PresetType newPreset);
    void PrewarmPreset(PresetType preset);
    void ApplyShader();
    void RegisterWithGameManager();
    void UnregisterFromGameManager();
    void RestartPresetFromBeginning(PresetType preset);
    void SynchronizeShaderParameters(float forceTimeOffset, float forceColorStepOffset);
    void VerifyEmanationType();
    /// After a field has been changed by hand.
    void OnValidate();

    static void SetCustomTimeToZero(float duration);
    static void ResetCustomTime();
    static void SetCustomTime(float time);
    static void PauseTimeAnimation() { _isCustomTimeAnimating = false; }
    static void ResumeTimeAnimation() { _isCustomTimeAnimating = true; }
    static void RefreshShaderCache();
    static float CustomTime() { return _customTime; }
    static float Ease(float t, EasingType easing);
    /// The emanation pattern that a preset shows.
    static float EmanationOf(PresetType preset);

private:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;

    bool FindMaterial();
    void InitialiseMaterial();
    void ApplyKeywordAndPattern(PresetType presetType);
    /// Starts the blend to a preset that has passed the filters of the requests.
    void BeginBlend(PresetType newPreset);
    void FinishTransition();
    void QueueFloat(PropertyId property, float value);
    void FlushPropertyUpdates();
    /// Writes into the target's property block, or onto the material of an interface graphic.
    void WriteFloats(std::initializer_list<std::pair<PropertyId, float>> values);
    void BlendToLatestRequest();

    Routine SettleAndBlend(PresetType newPreset);
    Routine MidTransitionSwitch(PresetType newPreset);
    Routine CleanSwitch(PresetType newPreset, Color color, float speed, float density);
    Routine GlobalOffsetReset();
    Routine AnimationReset();

    static void WriteCustomTimeToCache();
    static std::vector<Ref<Renderer>> RainbowRenderers();

    int activeSwitches = 0; ///< Set-ups and mid-blend switches under way.
    bool hasInitialised = false;
    int _frameCounter = 0;
    /// The queue keeps its memory.
    using PendingFloat = std::pair<PropertyId, float>;
    std::vector<PendingFloat> _pendingFloats;
    float _lastTransitionProgress = -1;
    float _lastCustomTime = -1;
    /// The preset asked for last; the listener blends on to it when a running blend ends.
    PresetType requestedPreset = PresetType::Default;

    /// The look announced last, which a listener that comes later joins.
    static inline std::optional<PresetType> latestAnnouncement;
    static inline float _customTime = 0;
    /// The frame in which the shared clock last advanced.
    static inline int64_t _customTimeFrame = -1;
    static inline bool _isCustomTimeAnimating = true;
    static inline std::vector<Ref<Renderer>> cachedRenderers;
    static inline std::vector<Ref<Graphic>> cachedGraphics;
    static inline bool isCacheInitialized = false;
    static inline bool isDecreasingToZero = false;
};
