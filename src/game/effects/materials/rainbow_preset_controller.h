#pragma once

#include "game/effects/materials/rainbow_listener.h"

#include <map>

namespace Engine {
class Shader;
} // namespace Engine

/// Chooses the rainbow look of the board from the game's events, announces it to every rainbow listener, and keeps the
/// animations of all rainbow materials in step. `Ocean` is the look the board rests on.
class RainbowPresetController : public Component {
public:
    using PresetType = RainbowWhiteShaderApplier::PresetType;
    NESTED_ENUM(RainbowPresetControllerState, None = 0, Default = 1, VaultHeist = 2, TripleFlip = 4, CasinoCashout = 8,
                EvergreenEventPayout = 16, BoostActivate = 32, IdleGameboardState = 64);

    FIELDS(transitionDuration, cyclePresetsOnStart)

    float transitionDuration = 1;
    bool cyclePresetsOnStart = true;
    PresetType currentPreset = PresetType::Default;
    RainbowPresetControllerState currentState = RainbowPresetControllerState::None;
    bool isStateTransitioning = false;
    float stateTransitionDelay = 0.25f;
    std::vector<Ref<Renderer>> rainbowRenderers;
    int64_t targetShaderID = -1;

    static const std::array<RainbowListener::PresetType, RainbowShader::PresetCount>& allPresets;

    void SetPreset(PresetType preset);
    void SetPreset(PresetType preset, float duration);
    void RestartPreset(PresetType preset);
    void RestartPresetFromBeginning(RainbowListener::PresetType preset);
    void ForceRestartPresetFromBeginning(PresetType preset, float initialDelay);
    void ForceSynchronizeAllMaterials();
    void RefreshRendererCache();
    void RequestState(RainbowPresetControllerState newState, bool restartFromBeginning);
    void SetStateFlag(RainbowPresetControllerState state, bool enabled);
    bool HasStateFlag(RainbowPresetControllerState state) const;
    void StopAndStartResetCoroutine(RainbowPresetControllerState state, float delay);

    /// The priority of the request path; 0 for none, for `Default` and for any combination.
    static int PriorityOf(RainbowPresetControllerState state);
    /// The preset of a slots-collect event, by its internal name.
    static PresetType PresetOfEvent(const std::string& eventName);

    // The handlers of the scene's events.
    void onGameboardStarted();
    void onGameboardUnpressed();
    void onGameboardIdleEntered();
    void CheckGameboardDefaultStatus();
    void onVaultHeistArrival();
    void onTripleFlipArrival();
    void onCasinoCashoutArrival();
    void onVaultHeistDeparture();
    void onTripleFlipDeparture();
    void onCasinoCashoutDeparture();
    void onBonusReelStateChanged(bool isActive);
    void onColorEliminatorActive(bool isActive);
    void ActivateShortBoostGlow();
    void onBoostAnimationActivated(bool isActive);
    void onEvergreenDooberCollectStart(bool isActive, const std::string& eventName);

private:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void ScanRainbowRenderers();
    bool IsMinigameQueued() const;
    void DelayPresetApply();
    void SynchronizeSoon();

    Routine Synchronization();
    Routine DelayedApplication(PresetType preset, float initialDelay);
    Routine ForcedBlend(float initialDelay, float blendTime);
    Routine ResetAfter(RainbowPresetControllerState state, float delay);
    Routine ApplyRequestedState(RainbowPresetControllerState state, float delay, bool restartFromBeginning);
    Routine Prewarm();

    std::map<RainbowPresetControllerState, RoutineHandle> activeResetCoroutines;
};
