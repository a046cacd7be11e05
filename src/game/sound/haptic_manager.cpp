/*
 * Carries vibration requests from game code to the device. The manager's overloads build a
 * HapticRequest and pass it through one gate into the queue; Update empties the queue into
 * OnHapticFeedback, and the listener plays what arrives there. The listener relies on the manager
 * in Awake and OnEnable, so the manager must have woken first. Both switches are stored in the
 * preferences and read back when the manager wakes.
 */
#include "game/sound/haptic_manager.h"

#include "engine/base/log.h"
#include "engine/scene/register.h"
#include "engine/scene/scenes.h"
#include "services/device/storage.h"

namespace Tarv {

using Services::Haptics;
using Services::Prefs;

REGISTER_COMPONENT(HapticManager);
REGISTER_CALLABLE(HapticManager, ToggleHaptics);
REGISTER_COMPONENT(HapticListener);
REGISTER_COMPONENT(HapticToggleButtonController);

void HapticManager::Awake() {
    // The first manager stays. A later one removes its object and returns before it reads
    // preferences or replaces the shared instance.
    if (instance) {
        Destroy(sceneObject);
        return;
    }
    instance = this;
    Scenes::KeepAcrossScenes(sceneObject);
    GetPlayerPrefs();
    // The request queue holds its own window, so the component's value has to be handed over, or
    // the queue would keep its default.
    SetDeduplicationWindow(_deduplicationWindow);
}

void HapticManager::Update() {
    _hapticRequestManager.ProcessPendingRequests(
        [this](const HapticRequest& request) { OnHapticFeedback.Invoke(request); });
}

void HapticManager::TriggerHapticFeedback(const HapticRequest& request) {
    // Both switches are checked on entry, not again at delivery. With no listener the request is
    // dropped rather than queued.
    if (_hapticsCanPlay && _hapticsEnabled && OnHapticFeedback.HasListeners())
        _hapticRequestManager.RequestHapticFeedback(request);
}

void HapticManager::TriggerHapticFeedback(HapticPreset preset, HapticPreset fallback) {
    TriggerHapticFeedback(HapticRequest::PresetRequest(preset, fallback));
}

void HapticManager::TriggerHapticFeedback(float amplitude, float frequency, float duration, HapticPreset fallback) {
    TriggerHapticFeedback(HapticRequest::ConstantRequest(amplitude, frequency, duration, fallback));
}

void HapticManager::TriggerHapticFeedback(float amplitude, float frequency, HapticPreset fallback) {
    TriggerHapticFeedback(HapticRequest::EmphasisRequest(amplitude, frequency, fallback));
}

void HapticManager::TriggerHapticFeedback(std::string clip, HapticPreset fallback) {
    TriggerHapticFeedback(HapticRequest::ClipRequest(std::move(clip), fallback));
}

void HapticManager::TriggerHapticFeedback(std::vector<HapticRequest::HapticStep> steps) {
    TriggerHapticFeedback(HapticRequest::PatternRequest(std::move(steps)));
}

void HapticManager::SetHapticsEnabled(bool value) {
    _hapticsEnabled = value;
    SetEnabled();
}

void HapticManager::SetHapticsCanPlay(bool value) {
    _hapticsCanPlay = value;
    SetCanPlay();
}

void HapticManager::SetDeduplicationWindow(float seconds) {
    _deduplicationWindow = std::max(seconds, HapticRequestManager::ShortestWindow);
    _hapticRequestManager.SetDeduplicationWindow(seconds);
}

void HapticManager::SetEnabled() {
    Prefs().SetInt(HapticsEnabledKey, _hapticsEnabled ? 1 : 0);
    Log::Info("Haptics Enabled: {0}", _hapticsEnabled);
}

void HapticManager::SetCanPlay() {
    Prefs().SetInt(HapticsCanPlayKey, _hapticsCanPlay ? 1 : 0);
    Log::Info("Device Supports Haptics: {0}", _hapticsCanPlay);
}

void HapticManager::GetPlayerPrefs() {
    _hapticsEnabled = PlayerPrefsEnabled();
    _hapticsCanPlay = PlayerPrefsCanPlay();
}

bool HapticManager::PlayerPrefsEnabled() {
    // A missing key counts as on, and a stored value other than 1 as off.
    return Prefs().GetInt(HapticsEnabledKey, 1) == 1;
}

bool HapticManager::PlayerPrefsCanPlay() {
    return Prefs().GetInt(HapticsCanPlayKey, 1) == 1;
}

void HapticListener::Awake() {
    const bool isSupported = Haptics().IsSupported();
    // An unsupported device also turns the player's switch off and stores that, while a supported
    // one leaves the player's choice as it was.
    if (!isSupported)
        HapticManager::Instance()->SetHapticsEnabled(false);
    HapticManager::Instance()->SetHapticsCanPlay(isSupported);
}

void HapticListener::OnEnable() {
    HapticManager::Instance()->OnHapticFeedback.Add(this, &HapticListener::PlayHapticFeedback);
}

void HapticListener::OnDisable() {
    // Unlike OnEnable, this tolerates a manager that has already gone.
    if (const Ref<HapticManager> manager = HapticManager::Instance())
        manager->OnHapticFeedback.RemoveAll(this);
}

void HapticListener::PlayHapticFeedback(const HapticRequest& request) {
    if (request.Type == HapticRequest::RequestType::Pattern)
        RestartRoutine(pattern, PlayPatternCoroutine(request));
    else
        PlayEffect(request);
}

// Takes the request by value because the coroutine outlives the call: the queue's copy is
// destroyed once delivery returns, while later steps are still waiting.
Routine HapticListener::PlayPatternCoroutine(HapticRequest request) {
    if (!request.Steps.empty())
        Haptics().Stop();
    for (const HapticRequest::HapticStep& step : request.Steps) {
        // Only the delay is awaited, not the length of the effect, so delays add up from start to
        // start: 0, 0.05 and 0.45 play at 0, 0.05 and 0.5.
        if (step.Delay > 0)
            co_await RealSeconds(step.Delay);
        PlayEffect(step);
    }
}

void HapticListener::PlayEffect(const HapticEffect& effect) {
    using enum HapticEffect::RequestType;
    switch (effect.Type) {
    case Preset: RequestHapticPresetFeedback(effect.Preset, effect.FallbackPreset); break;
    case Constant:
        RequestHapticConstantFeedback(effect.Amplitude, effect.Frequency, effect.Duration, effect.FallbackPreset);
        break;
    case Emphasis: RequestHapticEmphasisFeedback(effect.Amplitude, effect.Frequency, effect.FallbackPreset); break;
    case Clip: RequestHapticClipFeedback(effect.Clip, effect.FallbackPreset); break;
    // A pattern inside a pattern is not unfolded; such a step plays nothing.
    case Pattern: break;
    }
}

void HapticListener::RequestHapticPresetFeedback(HapticPreset presetType, HapticPreset fallbackPreset) {
    // The fallback is state on the shared haptics service, so it must be set before the play call,
    // or the one from an earlier effect would still be in place.
    Haptics().fallbackPreset = fallbackPreset;
    Haptics().PlayPreset(presetType);
}

void HapticListener::RequestHapticConstantFeedback(float amplitude, float frequency, float duration,
                                                   HapticPreset fallbackPreset) {
    Haptics().fallbackPreset = fallbackPreset;
    Haptics().PlayConstant(amplitude, frequency, duration);
}

void HapticListener::RequestHapticEmphasisFeedback(float amplitude, float frequency, HapticPreset fallbackPreset) {
    Haptics().fallbackPreset = fallbackPreset;
    Haptics().PlayEmphasis(amplitude, frequency);
}

void HapticListener::RequestHapticClipFeedback(const std::string& clip, HapticPreset fallbackPreset) {
    Haptics().fallbackPreset = fallbackPreset;
    Haptics().PlayClip(clip);
}

void HapticToggleButtonController::Start() {
    const Ref<HapticManager> manager = HapticManager::Instance();
    if (!manager || !manager->HapticsCanPlay())
        sceneObject->SetActive(false);
}

} // namespace Tarv
