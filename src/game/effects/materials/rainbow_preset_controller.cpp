/*
 * Turns the game's events into one current rainbow preset and announces it through the game
 * manager's `onRainbowPresetChanges`. Three paths lead there: SetPreset announces at once but
 * ignores the preset already current, ForceRestartPresetFromBeginning announces after a delay
 * without that comparison, and RequestState waits and weighs competing states by priority.
 * `currentPreset` is what SetPreset compares with, so the other paths have to keep it up to date.
 * After an announcement a routine writes to the renderers of the latest scan, either to
 * synchronise them or to run a forced blend. `currentState` holds flags that guard against
 * repeated boosts and is shared with the request path.
 */
#include "game/effects/materials/rainbow_preset_controller.h"

#include "engine/render/graphic.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/register.h"
#include "engine/scene/scenes.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/hub/game_manager.h"

REGISTER_COMPONENT(RainbowPresetController);
REGISTER_CALLABLE(RainbowPresetController, ForceSynchronizeAllMaterials);
REGISTER_CALLABLE(RainbowPresetController, RefreshRendererCache);

namespace {

using State = RainbowPresetController::RainbowPresetControllerState;
using Preset = RainbowPresetType;

// The applier's ApplyFireSettings writes the same number to the same `_TimeOffset`, so change both
// together to keep them equal.
constexpr float RestartedOffset = -12345;
constexpr std::string_view NoManagerToRestart = "GameManagerVavuzZevod3 not found. Cannot restart preset animation.";

/// The preset that the request path shows for a state.
Preset PresetOfState(State state) {
    // Three states do not lead to the preset of their own name: EvergreenEventPayout gives
    // RainbowSpectrum, BoostActivate gives Fire and IdleGameboardState gives Ocean. A combination
    // matches no case and gives Default, for example VaultHeist with TripleFlip, 2 | 4 = 6.
    switch (state) {
    case State::VaultHeist: return Preset::VaultHeist;
    case State::TripleFlip: return Preset::TripleFlip;
    case State::CasinoCashout: return Preset::CasinoCashout;
    case State::EvergreenEventPayout: return Preset::RainbowSpectrum;
    case State::BoostActivate: return Preset::Fire;
    case State::IdleGameboardState: return Preset::Ocean;
    default: return Preset::Default;
    }
}

/// Whether the renderer's own material draws with the rainbow shader.
bool DrawsRainbow(const Ref<Renderer>& renderer) {
    return renderer && RainbowShader::Uses(renderer->material.Get());
}

} // namespace

const std::array<RainbowListener::PresetType, RainbowShader::PresetCount>& RainbowPresetController::allPresets =
    RainbowListener::allPresets;

// The priorities run against the flag values: VaultHeist has flag 2 and priority 60,
// IdleGameboardState flag 64 and priority 10. Comparing the states as numbers would therefore turn
// the order round.
int RainbowPresetController::PriorityOf(RainbowPresetControllerState state) {
    switch (state) {
    case State::VaultHeist: return 60;
    case State::TripleFlip: return 50;
    case State::CasinoCashout: return 40;
    case State::EvergreenEventPayout: return 30;
    case State::BoostActivate: return 20;
    case State::IdleGameboardState: return 10;
    default: return 0;
    }
}

// The name has to match exactly, capitals included. An unknown or empty name gives
// RainbowSpectrum, so a new event still gets a look before it has an entry here.
RainbowPresetType RainbowPresetController::PresetOfEvent(const std::string& eventName) {
    static const std::map<std::string, Preset, std::less<>> Presets = {
        {"MagicOrb", Preset::RainbowTeal},       {"AncientRelic", Preset::RainbowViolet},
        {"GoldenCrown", Preset::RainbowYellow},  {"TreasureChest", Preset::RainbowOrange},
        {"GoldenCougar", Preset::RainbowYellow}, {"Flamingo", Preset::RainbowPink},
    };
    const auto found = Presets.find(eventName);
    return found != Presets.end() ? found->second : Preset::RainbowSpectrum;
}

void RainbowPresetController::Awake() {
    ScanRainbowRenderers();
}

// Both branches end in Ocean. Prewarm asks for it itself once the listeners have been through the
// presets, so the timer is needed only when the prewarming is switched off.
void RainbowPresetController::Start() {
    if (cyclePresetsOnStart)
        StartRoutine(Prewarm());
    else
        CallAfter(0.1, [this] { DelayPresetApply(); }, {.name = "DelayPresetApply"});
}

void RainbowPresetController::DelayPresetApply() {
    SetPreset(Preset::Ocean);
}

// The handlers are added only if the manager exists at this moment; there is no further attempt
// until the component is enabled again. An event added here also needs its removal in OnDisable.
void RainbowPresetController::OnEnable() {
    if (!GameManagerVavuzZevod3::Exists())
        return;
    GameManagerVavuzZevod3& manager = *GameManagerVavuzZevod3::Instance();
    manager.onGameboardStarted.Add(this, &RainbowPresetController::onGameboardStarted);
    manager.onGameboardUnpressed.Add(this, &RainbowPresetController::onGameboardUnpressed);
    manager.gameboardGlowIdleStateEntered.Add(this, &RainbowPresetController::onGameboardIdleEntered);
    manager.onZevodMade.Add(this, &RainbowPresetController::CheckGameboardDefaultStatus);
    manager.onVaultHeistArrival.Add(this, &RainbowPresetController::onVaultHeistArrival);
    manager.onTripleFlipArrival.Add(this, &RainbowPresetController::onTripleFlipArrival);
    manager.onCasinoCashoutArrival.Add(this, &RainbowPresetController::onCasinoCashoutArrival);
    manager.onVaultHeistDeparture.Add(this, &RainbowPresetController::onVaultHeistDeparture);
    manager.onTripleFlipDeparture.Add(this, &RainbowPresetController::onTripleFlipDeparture);
    manager.onCasinoCashoutDeparture.Add(this, &RainbowPresetController::onCasinoCashoutDeparture);
    manager.onBonusReelStateChanged.Add(this, &RainbowPresetController::onBonusReelStateChanged);
    manager.onColorEliminatorActiveEvent.Add(this, &RainbowPresetController::onColorEliminatorActive);
    manager.onShortBoostGlowEntered.Add(this, &RainbowPresetController::ActivateShortBoostGlow);
    manager.onBoostAnimationActivated.Add(this, &RainbowPresetController::onBoostAnimationActivated);
    manager.onEvergreenDooberCollectStart.Add(this, &RainbowPresetController::onEvergreenDooberCollectStart);
}

void RainbowPresetController::OnDisable() {
    if (!GameManagerVavuzZevod3::Exists())
        return;
    GameManagerVavuzZevod3& manager = *GameManagerVavuzZevod3::Instance();
    // A braced list needs elements of one type, so it holds the events whose handlers take no
    // argument. The four events that pass a value are removed one by one below.
    for (auto* event :
         {&manager.onGameboardStarted, &manager.onGameboardUnpressed, &manager.gameboardGlowIdleStateEntered,
          &manager.onZevodMade, &manager.onVaultHeistArrival, &manager.onTripleFlipArrival,
          &manager.onCasinoCashoutArrival, &manager.onVaultHeistDeparture, &manager.onTripleFlipDeparture,
          &manager.onCasinoCashoutDeparture, &manager.onShortBoostGlowEntered})
        event->RemoveAll(this);
    manager.onBonusReelStateChanged.RemoveAll(this);
    manager.onColorEliminatorActiveEvent.RemoveAll(this);
    manager.onBoostAnimationActivated.RemoveAll(this);
    manager.onEvergreenDooberCollectStart.RemoveAll(this);
}

// Handlers.

void RainbowPresetController::onGameboardStarted() {
    // SetPreset returns before its own scan when Ocean is already current, so the renderers of a
    // newly started board are collected here.
    ScanRainbowRenderers();
    SetPreset(Preset::Ocean, transitionDuration);
}

void RainbowPresetController::onGameboardUnpressed() {
    SetPreset(Preset::Ocean, transitionDuration);
}

void RainbowPresetController::onGameboardIdleEntered() {
    // This shows the preset IdleGameboardState itself, whereas the request path shows Ocean for
    // the state of that name.
    SetPreset(Preset::IdleGameboardState, transitionDuration);
}

void RainbowPresetController::CheckGameboardDefaultStatus() {
    SetPreset(Preset::Ocean, transitionDuration);
}

// The forced path makes no comparison with the current preset, so a second arrival announces and
// blends again. The 0.25 is the wait in seconds before the announcement, not the length of the
// blend.
void RainbowPresetController::onVaultHeistArrival() {
    ForceRestartPresetFromBeginning(Preset::VaultHeist, 0.25f);
}

void RainbowPresetController::onTripleFlipArrival() {
    ForceRestartPresetFromBeginning(Preset::TripleFlip, 0.25f);
}

void RainbowPresetController::onCasinoCashoutArrival() {
    ForceRestartPresetFromBeginning(Preset::CasinoCashout, 0.25f);
}

void RainbowPresetController::onVaultHeistDeparture() {
    SetPreset(Preset::Ocean, transitionDuration);
}

void RainbowPresetController::onTripleFlipDeparture() {
    SetPreset(Preset::Ocean, transitionDuration);
}

void RainbowPresetController::onCasinoCashoutDeparture() {
    SetPreset(Preset::Ocean, transitionDuration);
}

void RainbowPresetController::onBonusReelStateChanged(bool isActive) {
    SetPreset(isActive ? Preset::RainbowYellow : Preset::Ocean, transitionDuration);
}

// Without a board nothing counts as queued, and the callers go on as usual.
bool RainbowPresetController::IsMinigameQueued() const {
    const Ref<Velvorn::Game::Common::GameBoard> board = Velvorn::Game::Common::BoardScene::Board();
    return board && board->minigameQueueCount != 0;
}

void RainbowPresetController::onColorEliminatorActive(bool isActive) {
    // While a minigame is queued both the start and the end are dropped, so neither Neon nor Ocean
    // replaces the look shown then.
    if (IsMinigameQueued())
        return;
    SetPreset(isActive ? Preset::Neon : Preset::Ocean, transitionDuration);
}

void RainbowPresetController::ActivateShortBoostGlow() {
    // A boost animation under way has the longer claim: its flag stays set until its reset runs,
    // and the short glow gives way to it.
    if (HasStateFlag(State::BoostActivate))
        return;
    currentPreset = Preset::Fire;
    ForceRestartPresetFromBeginning(Preset::Fire, 0);
    // None has no bits, so this reset clears no flag and only brings Ocean back after a second.
    // Being a key of its own, it does not stop a pending BoostActivate reset.
    StopAndStartResetCoroutine(State::None, 1);
}

void RainbowPresetController::onBoostAnimationActivated(bool isActive) {
    // The end of the animation leaves the flag and its timer alone; the flag is cleared when
    // ResetAfter runs.
    if (!isActive) {
        SetPreset(Preset::Ocean, transitionDuration);
        return;
    }
    if (HasStateFlag(State::BoostActivate))
        return;
    // The flag is set before the restart and keeps out further activations until the reset clears
    // it a second later, so a burst of events starts one animation.
    SetStateFlag(State::BoostActivate, true);
    ForceRestartPresetFromBeginning(Preset::BoostActivate, 0.25f);
    StopAndStartResetCoroutine(State::BoostActivate, 1);
}

void RainbowPresetController::onEvergreenDooberCollectStart(bool isActive, const std::string& eventName) {
    if (isActive) {
        // Assigns the whole state where SetStateFlag would add a bit, so flags set before are
        // dropped: BoostActivate, 32, becomes 16.
        currentState = State::EvergreenEventPayout;
        SetPreset(PresetOfEvent(eventName), transitionDuration);
        return;
    }
    // With a minigame queued, the state stays at EvergreenEventPayout and Ocean is not asked for.
    if (IsMinigameQueued())
        return;
    currentState = State::IdleGameboardState;
    SetPreset(Preset::Ocean, transitionDuration);
}

// Switching.

void RainbowPresetController::SetPreset(PresetType preset) {
    SetPreset(preset, transitionDuration);
}

void RainbowPresetController::SetPreset(PresetType preset, float duration) {
    // A repeated request ends here, before the scan, the announcement and the synchronisation.
    // Whoever wants the same preset to play again has to use one of the restart methods.
    if (preset == currentPreset)
        return;
    currentPreset = preset;
    ScanRainbowRenderers();
    if (!GameManagerVavuzZevod3::Exists()) {
        Log::Warning("GameManagerVavuzZevod3 not found. Cannot broadcast preset change.");
        return;
    }
    GameManagerVavuzZevod3::Instance()->onRainbowPresetChanges.Invoke(preset, duration);
    SynchronizeSoon();
}

void RainbowPresetController::SynchronizeSoon() {
    StartRoutine(Synchronization());
}

// Calls are not merged: two within 0.05 s lead to two synchronisations, the second of which writes
// the same constants again.
Routine RainbowPresetController::Synchronization() {
    co_await Seconds(0.05);
    ForceSynchronizeAllMaterials();
}

void RainbowPresetController::RestartPreset(PresetType preset) {
    // Assigned directly, because SetPreset would return for the preset already shown and never
    // restart it.
    currentPreset = preset;
    if (preset == Preset::Fire) {
        ForceRestartPresetFromBeginning(Preset::Fire, 0);
        return;
    }
    RestartPresetFromBeginning(preset);
    SynchronizeSoon();
}

// Leaves `currentPreset` untouched, so a caller sets it first, as RestartPreset does; otherwise
// SetPreset would go on comparing with the earlier preset.
void RainbowPresetController::RestartPresetFromBeginning(RainbowListener::PresetType preset) {
    if (!GameManagerVavuzZevod3::Exists()) {
        Log::Warning("{0}", NoManagerToRestart);
        return;
    }
    GameManagerVavuzZevod3::Instance()->onRainbowPresetChanges.Invoke(preset, 0.25f);
    SynchronizeSoon();
}

void RainbowPresetController::ForceSynchronizeAllMaterials() {
    ScanRainbowRenderers();
    if (rainbowRenderers.empty()) {
        Log::Warning("RainbowController: No rainbow renderers found to synchronize");
        return;
    }
    for (const Ref<Renderer>& renderer : rainbowRenderers) {
        if (!DrawsRainbow(renderer))
            continue;
        Material& material = *renderer->OwnMaterial();
        // The offset, colour step and time scale go to the material and to the property block
        // alike, so that the two cannot disagree and each renderer gets the same starting point.
        material.SetFloat("_TimeOffset", RestartedOffset);
        material.SetFloat("_ColorStepOffset", 0);
        material.SetFloat("_TimeScale", 1);
        PropertyBlock& block = renderer->overrides;
        block.SetFloat("_TimeOffset", RestartedOffset);
        block.SetFloat("_ColorStepOffset", 0);
        block.SetFloat("_TimeScale", 1);
        // Progress runs from 0 to 1, so 1 marks a finished blend.
        block.SetFloat("_TransitionProgress", 1);
        // Both patterns are written back as read; only the blend between them is moved to its end.
        block.SetFloat("_EmanationTypeA", block.GetFloat("_EmanationTypeA"));
        block.SetFloat("_EmanationTypeB", block.GetFloat("_EmanationTypeB"));
        block.SetFloat("_EmanBlend", 1);
    }
}

void RainbowPresetController::RefreshRendererCache() {
    ScanRainbowRenderers();
}

void RainbowPresetController::ScanRainbowRenderers() {
    // The id is looked up once and kept. As long as the shader is not found it stays -1, and each
    // scan tries again.
    if (targetShaderID == -1)
        if (const Ref<Shader> shader = Shader::Find(RainbowShader::Name))
            targetShaderID = static_cast<int64_t>(shader->GetHandle().Id());
    std::vector<Ref<Renderer>> found;
    const std::vector<Ref<Renderer>> renderers = Scenes::FindComponents<Renderer>();
    // A guess at the size that saves reallocations: 300 renderers reserve 30 places, 1000 reserve
    // the upper limit of 50. The list can still grow beyond it.
    if (renderers.size() > 100)
        found.reserve(std::min<size_t>(renderers.size() / 10, 50));
    // Interface graphics blend on their materials, which their listeners finish themselves. Few renderers draw with
    // the shader, so that is asked before the kind of renderer.
    for (const Ref<Renderer>& renderer : renderers)
        if (renderer && renderer->material && renderer->material->shader &&
            static_cast<int64_t>(renderer->material->shader->GetHandle().Id()) == targetShaderID &&
            !renderer.As<Graphic>())
            found.push_back(renderer);
    // The list is replaced as a whole, so renderers that have gone or changed their shader drop
    // out. ForcedBlend works on its own copy and is not disturbed by a scan during its waits.
    rainbowRenderers = std::move(found);
}

void RainbowPresetController::ForceRestartPresetFromBeginning(PresetType preset, float initialDelay) {
    if (!GameManagerVavuzZevod3::Exists()) {
        Log::Warning("{0}", NoManagerToRestart);
        return;
    }
    // Recorded at once although the announcement waits for `initialDelay`. A SetPreset to the same
    // preset in the meantime therefore does nothing.
    currentPreset = preset;
    StartRoutine(DelayedApplication(preset, initialDelay));
}

Routine RainbowPresetController::DelayedApplication(PresetType preset, float initialDelay) {
    if (initialDelay > 0)
        co_await Seconds(initialDelay);
    ScanRainbowRenderers();
    // Tested again, because the manager may have gone during the wait.
    if (GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->onRainbowPresetChanges.Invoke(preset, 1);
    // With the two frames that ForcedBlend waits, at least three pass between the announcement and
    // the reading of the colours and speeds, which gives the listeners time to write theirs.
    co_await NextFrame();
    co_await ForcedBlend(0, 0.5f);
}

Routine RainbowPresetController::ForcedBlend(float initialDelay, float blendTime) {
    if (initialDelay > 0)
        co_await Seconds(initialDelay);
    co_await NextFrame();
    co_await NextFrame();
    // The values are taken once before the blend. The list lives across frames, so each reference
    // is tested again before use.
    struct Remembered {
        Ref<Renderer> renderer;
        bool hasColor = false;
        Color color;
        float speed = 0;
    };
    std::vector<Remembered> remembered;
    for (const Ref<Renderer>& renderer : rainbowRenderers) {
        if (!DrawsRainbow(renderer))
            continue;
        const PropertyBlock& block = renderer->overrides;
        remembered.push_back({renderer, true, block.GetColor("_Color1"), block.GetFloat("_RainbowSpeed")});
    }
    const double start = Time::Now();
    while (true) {
        const double elapsed = Time::Now() - start;
        // Tested before the division below, so a blend time of 0 leaves the loop at once and never
        // divides by zero.
        if (elapsed >= blendTime)
            break;
        const float x = static_cast<float>(elapsed / blendTime);
        // A quintic ease, 6x^5 - 15x^4 + 10x^3, which starts and ends without a jolt. With a blend
        // time of 0.5 s, 0.125 s gives x = 0.25 and s of about 0.104, and half the time gives
        // exactly 0.5.
        const float s = x * x * x * (x * (6 * x - 15) + 10);
        for (const Remembered& entry : remembered) {
            if (!entry.renderer)
                continue;
            PropertyBlock& block = entry.renderer->overrides;
            block.SetFloat("_TransitionProgress", s);
            if (entry.hasColor) {
                // Both previous colours get the one remembered `_Color1`. They are written in
                // every frame of the blend, so a value set elsewhere in the meantime does not
                // last.
                block.SetColor("_PrevColor1", entry.color);
                block.SetColor("_PrevColor2", entry.color);
            }
        }
        co_await NextFrame();
    }
    for (const Remembered& entry : remembered) {
        if (!entry.renderer)
            continue;
        PropertyBlock& block = entry.renderer->overrides;
        // The speed goes back only where the block holds one, so a renderer without a speed of its
        // own is not given one.
        if (block.HasValue("_RainbowSpeed"))
            block.SetFloat("_RainbowSpeed", entry.speed);
        block.SetFloat("_TimeScale", 1);
    }
}

// States.

void RainbowPresetController::SetStateFlag(RainbowPresetControllerState state, bool enabled) {
    const int bits = static_cast<int>(state);
    currentState =
        static_cast<State>(enabled ? static_cast<int>(currentState) | bits : static_cast<int>(currentState) & ~bits);
}

bool RainbowPresetController::HasStateFlag(RainbowPresetControllerState state) const {
    const int bits = static_cast<int>(state);
    // All bits asked for have to be set, so half of a combination is not enough. For None the
    // answer is always true, since it asks for no bit.
    return (static_cast<int>(currentState) & bits) == bits;
}

// Keeps one pending reset for each state. A new call stops the earlier one, so the delay counts
// from the latest call.
void RainbowPresetController::StopAndStartResetCoroutine(RainbowPresetControllerState state, float delay) {
    if (const auto running = activeResetCoroutines.find(state); running != activeResetCoroutines.end())
        running->second.Stop();
    activeResetCoroutines[state] = StartRoutine(ResetAfter(state, delay));
}

Routine RainbowPresetController::ResetAfter(RainbowPresetControllerState state, float delay) {
    co_await Seconds(delay);
    SetStateFlag(state, false);
    // Taken out once it is due, so the map holds only resets that still wait.
    activeResetCoroutines.erase(state);
    SetPreset(Preset::Ocean, transitionDuration);
}

void RainbowPresetController::RequestState(RainbowPresetControllerState newState, bool restartFromBeginning) {
    if (!isStateTransitioning) {
        currentState = newState;
        isStateTransitioning = true;
        StartRoutine(ApplyRequestedState(newState, stateTransitionDelay, restartFromBeginning));
        return;
    }
    // A request during the wait starts no routine of its own. It replaces the state only with an
    // equal or higher priority: VaultHeist, 60, displaces BoostActivate, 20, but not the other way
    // round.
    if (PriorityOf(newState) >= PriorityOf(currentState))
        currentState = newState;
}

Routine RainbowPresetController::ApplyRequestedState(RainbowPresetControllerState state, float delay,
                                                     bool restartFromBeginning) {
    co_await Seconds(delay);
    if (state == currentState) {
        // The short step through Default changes `currentPreset`, so the SetPreset below is not
        // ignored when the wanted preset was already showing.
        SetPreset(Preset::Default, 0.1f);
        co_await NextFrame();
        const Preset preset = PresetOfState(state);
        if (restartFromBeginning)
            RestartPreset(preset);
        else if (state == State::IdleGameboardState)
            SetPreset(Preset::Ocean, 2);
        else
            SetPreset(preset, transitionDuration);
    }
    // Cleared whether or not the state was applied. If it stayed set, RequestState would never
    // start a routine again.
    isStateTransitioning = false;
}

// The listeners are fetched once and go through all presets without a wait in between; Ocean is
// asked for one frame later.
Routine RainbowPresetController::Prewarm() {
    const std::vector<Ref<RainbowListener>> listeners = RainbowWhiteShaderApplier::GetAllRainbowListeners();
    for (const RainbowListener::PresetType preset : allPresets)
        for (const Ref<RainbowListener>& listener : listeners)
            if (listener)
                listener->PrewarmPreset(preset);
    co_await NextFrame();
    SetPreset(Preset::Ocean, transitionDuration);
}
