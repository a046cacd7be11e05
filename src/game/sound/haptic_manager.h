#pragma once

#include "engine/scene/component.h"
#include "game/core/prelude.h"
#include "game/sound/haptic_request.h"

namespace Tarv {

/// Takes requests for vibrations and hands them to its listeners once a frame, if the player and the device allow.
class HapticManager : public Component {
    FIELDS(_deduplicationWindow)

public:
    using HapticEvent = Event<const HapticRequest&>;

    static constexpr const char* HapticsEnabledKey = "haptics_enabled";
    static constexpr const char* HapticsCanPlayKey = "haptics_can_play";

    /// Empty when there is none.
    static Ref<HapticManager> Instance() { return instance; }

    void TriggerHapticFeedback(const HapticRequest& request);
    void TriggerHapticFeedback(HapticPreset preset, HapticPreset fallback = HapticPreset::None);
    void TriggerHapticFeedback(float amplitude, float frequency, float duration,
                               HapticPreset fallback = HapticPreset::HeavyImpact);
    void TriggerHapticFeedback(float amplitude, float frequency, HapticPreset fallback = HapticPreset::MediumImpact);
    void TriggerHapticFeedback(std::string clip, HapticPreset fallback = HapticPreset::MediumImpact);
    void TriggerHapticFeedback(std::vector<HapticRequest::HapticStep> steps);

    /// The player's switch.
    bool HapticsEnabled() const { return _hapticsEnabled; }
    void SetHapticsEnabled(bool value);
    void ToggleHaptics() { SetHapticsEnabled(!_hapticsEnabled); }
    /// Whether the device can vibrate.
    bool HapticsCanPlay() const { return _hapticsCanPlay; }
    void SetHapticsCanPlay(bool value);
    void SetDeduplicationWindow(float seconds);

    // These two store the present values, and the next reads them back.
    void SetEnabled();
    void SetCanPlay();
    void GetPlayerPrefs();
    static bool PlayerPrefsEnabled();
    static bool PlayerPrefsCanPlay();
    using Component::SetEnabled;

    void Awake() override;
    void Update() override;

    HapticEvent OnHapticFeedback;

private:
    static inline Ref<HapticManager> instance;

    bool _hapticsEnabled = true;
    bool _hapticsCanPlay = false;
    HapticRequestManager _hapticRequestManager;
    float _deduplicationWindow = 0.1f;
};

/// Plays the manager's requests on the device. It must wake after the manager.
class HapticListener : public Component {
public:
    void PlayHapticFeedback(const HapticRequest& request);
    static void RequestHapticPresetFeedback(HapticPreset presetType, HapticPreset fallbackPreset = HapticPreset::None);
    static void RequestHapticConstantFeedback(float amplitude, float frequency, float duration,
                                              HapticPreset fallbackPreset = HapticPreset::HeavyImpact);
    static void RequestHapticEmphasisFeedback(float amplitude, float frequency,
                                              HapticPreset fallbackPreset = HapticPreset::MediumImpact);
    static void RequestHapticClipFeedback(const std::string& clip,
                                          HapticPreset fallbackPreset = HapticPreset::MediumImpact);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static void PlayEffect(const HapticEffect& effect);
    Routine PlayPatternCoroutine(HapticRequest request);

    RoutineHandle pattern;
};

/// Hides the haptics switch on a device that cannot vibrate.
class HapticToggleButtonController : public Component {
public:
    void Start() override;
};

} // namespace Tarv
