/*
 * Moves a rainbow material from one preset's look to another's, writing to the overrides of the
 * object's own renderer when it has one and to the material otherwise. Requests come from the game
 * manager's announcements, from direct calls or from an edited field; a routine freezes the old
 * look, sets up the new one at progress 0, and the per-frame step eases the progress to 1. A
 * request that comes during a blend is switched in without easing, and still later ones wait in
 * requestedPreset until the running work has ended. All listeners share one clock and one cache of
 * rainbow targets, so resetting the clock reaches each cached target at once.
 */
#include "game/effects/materials/rainbow_listener.h"

#include "engine/base/guard.h"
#include "engine/render/graphic.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/scene/register.h"
#include "engine/scene/scenes.h"
#include "game/hub/game_manager.h"

#include <cmath>

REGISTER_COMPONENT(RainbowListener);
REGISTER_CALLABLE(RainbowListener, ApplyShader);
REGISTER_CALLABLE(RainbowListener, RegisterWithGameManager);
REGISTER_CALLABLE(RainbowListener, UnregisterFromGameManager);
REGISTER_CALLABLE(RainbowListener, VerifyEmanationType);

namespace {

/// The shader's properties that the listeners set, looked up once.
namespace Named {
const PropertyId BlendOverlap("_BlendOverlap");
const PropertyId ColorStepOffset("_ColorStepOffset");
const PropertyId Direction("_Direction");
const PropertyId EmanBlend("_EmanBlend");
const PropertyId EmanationType("_EmanationType");
const PropertyId EmanationTypeA("_EmanationTypeA");
const PropertyId EmanationTypeB("_EmanationTypeB");
const PropertyId PrevDirection("_PrevDirection");
const PropertyId PrevPreset("_PrevPreset");
const PropertyId PrevRainbowDensity("_PrevRainbowDensity");
const PropertyId PrevTimeOffset("_PrevTimeOffset");
const PropertyId RainbowDensity("_RainbowDensity");
const PropertyId RainbowSpeed("_RainbowSpeed");
const PropertyId TimeOffset("_TimeOffset");
const PropertyId TimeScale("_TimeScale");
const PropertyId TransitionProgress("_TransitionProgress");
const PropertyId TransitionSpeed("_TransitionSpeed");
const PropertyId CustomTime(RainbowListener::CustomTimeProperty);
} // namespace Named

// Both the eased blend and the switch in mid-blend write this offset, so a preset starts from the
// same _TimeOffset whichever way it came in.
constexpr float RestartedOffset = -12345;
// Lower bound for transitionDuration. An announced duration of 0, as RestartPresetFromBeginning
// sends, therefore still blends for half a second.
constexpr float MinimumBlendSeconds = 0.5f;

bool IsInterfaceGraphic(const Ref<Renderer>& renderer) {
    return static_cast<bool>(renderer.As<Graphic>());
}

/// A renderer of this object that is not an interface graphic.
Ref<Renderer> OwnRenderer(const Component& component) {
    for (const Ref<Renderer>& renderer : component.sceneObject->GetComponents<Renderer>())
        if (!IsInterfaceGraphic(renderer))
            return renderer;
    // Null is a normal result for an object with interface graphics only: the listener then writes
    // to the material instead of to overrides.
    return nullptr;
}

// Asked before each use of Instance() here, so a listener that is enabled or destroyed while there
// is no game manager skips the announcements.
bool Announces() {
    return GameManagerVavuzZevod3::Exists();
}

} // namespace

// Entry n is the preset whose number is n, so the enum has to run from 0 to PresetCount − 1
// without gaps for each entry to name a preset.
const std::array<RainbowPresetType, RainbowShader::PresetCount> RainbowListener::allPresets = [] {
    std::array<RainbowPresetType, RainbowShader::PresetCount> presets{};
    for (int number = 0; number < RainbowShader::PresetCount; ++number)
        presets[number] = static_cast<RainbowPresetType>(number);
    return presets;
}();

// Gives the pattern number that goes with a preset. ApplyKeywordAndPattern uses the same number
// for the shader's values and for its keyword, so the two cannot disagree.
float RainbowListener::EmanationOf(PresetType presetType) {
    switch (presetType) {
    case PresetType::Neon:
    case PresetType::RainbowPulse: return 1;
    case PresetType::Fire:
    case PresetType::Rainbow:
    case PresetType::EvergreenEventPayout: return 2;
    case PresetType::Pastel: return 4;
    case PresetType::Default:
    case PresetType::Ice:
    case PresetType::Sunset: return 0;
    default:
        // Presets without a case of their own share pattern 5. The range test matters because
        // announced presets are cast from plain numbers: one below 1 or from PresetCount up gets
        // pattern 0.
        return static_cast<int>(presetType) >= 1 && static_cast<int>(presetType) < RainbowShader::PresetCount ? 5 : 0;
    }
}

// Expects t within 0 to 1, which Update ensures by clamping. Each curve runs from 0 to 1, apart
// from rounding; Update relies on this, since it ends a blend only when the eased value reaches 1.
float RainbowListener::Ease(float t, EasingType easing) {
    switch (easing) {
    case EasingType::Linear: return t;
    // The slope is 0 at both ends, so the blend starts and stops without a jerk; t = 0.5 gives
    // 0.5.
    case EasingType::SmoothStep: return t * t * t * (t * (6 * t - 15) + 10);
    // The two halves meet at t = 0.5, where both formulas give 0.5.
    case EasingType::EaseInOut: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(2 - 2 * t, 3.0f) / 2;
    case EasingType::EaseIn: return t * t * t;
    case EasingType::EaseOut: return 1 - std::pow(1 - t, 3.0f);
    // Four parabolas, of which the last three dip and climb back, so progress does not only rise:
    // it nears 1 at t = 0.36, is 0.7656 at t = 0.5 and nears 1 again at t = 0.727.
    case EasingType::Bounce:
        if (t < 0.363636f)
            return 7.5625f * t * t;
        if (t < 0.727272f)
            return 7.5625f * (t - 0.545454f) * (t - 0.545454f) + 0.75f;
        if (t < 0.90909f)
            return 7.5625f * (t - 0.818181f) * (t - 0.818181f) + 0.9375f;
        return 7.5625f * (t - 0.954545f) * (t - 0.954545f) + 0.984375f;
    }
    return t;
}

// The result decides where later writes go. If nothing is found, Update looks again while a blend
// runs.
void RainbowListener::Awake() {
    cachedRenderer = OwnRenderer(*this);
}

void RainbowListener::OnEnable() {
    // Comes first because both joining the board's look and blending to a waiting request need
    // materialInstance.
    InitialiseMaterial();
    if (!isCacheInitialized)
        RefreshShaderCache();
    if (autoRegister)
        RegisterWithGameManager();
    // A listener that comes after the announcement, such as a slot tile taken from its pool, joins the board's look.
    if (autoRegister && Announces() && latestAnnouncement && materialInstance) {
        // Easing and duration are set before the request because Update reads them on each step of
        // the blend. ChangePreset drops the request if this listener already shows the announced
        // preset.
        transitionEasing = EasingType::EaseInOut;
        transitionDuration = MinimumBlendSeconds;
        ChangePreset(*latestAnnouncement);
    }
    // A request that came while the object was inactive is shown now.
    BlendToLatestRequest();
}

void RainbowListener::OnDestroy() {
    UnregisterFromGameManager();
}

void RainbowListener::RegisterWithGameManager() {
    if (!Announces())
        return;
    // Once: a pooled glow is enabled again each time it is reused, and the announcements would pile up copies of it.
    auto& announcements = GameManagerVavuzZevod3::Instance()->onRainbowPresetChanges;
    announcements.Remove(this, &RainbowListener::OnRainbowPresetChanged);
    announcements.Add(this, &RainbowListener::OnRainbowPresetChanged);
}

void RainbowListener::UnregisterFromGameManager() {
    if (Announces())
        GameManagerVavuzZevod3::Instance()->onRainbowPresetChanges.RemoveAll(this);
}

// Fills materialInstance from the component that targetType selects, looking that component up
// only if its field is empty. With no component it returns early and leaves materialInstance as it
// was; a component without a material sets it to null. Both cases return false.
bool RainbowListener::FindMaterial() {
    switch (targetType) {
    case TargetType::Renderer:
        if (!targetRenderer)
            targetRenderer = GetComponent<Renderer>();
        if (!targetRenderer) {
            Log::Error("RainbowListener: No Renderer component found when using Renderer target type.");
            return false;
        }
        // A renderer is asked for its own material, and only when it has one at all. The two
        // interface cases below take the component's material as it stands, so writes land on that
        // very material.
        materialInstance = targetRenderer->material ? targetRenderer->OwnMaterial() : nullptr;
        break;
    case TargetType::MPImage:
        if (!targetMPImage)
            targetMPImage = GetComponent<Graphic>();
        if (!targetMPImage) {
            Log::Error("RainbowListener: No MP Image component found when using MPImage target type.");
            return false;
        }
        materialInstance = targetMPImage->material;
        break;
    case TargetType::Image:
        if (!targetImage)
            targetImage = GetComponent<Image>();
        if (!targetImage) {
            Log::Error("RainbowListener: No Image component found when using Image target type.");
            return false;
        }
        materialInstance = targetImage->material;
        break;
    }
    return static_cast<bool>(materialInstance);
}

// Puts the material at rest on the preset in the field. It runs on each enable, not just the
// first, and a material with another shader is left without any write.
void RainbowListener::InitialiseMaterial() {
    if (!FindMaterial()) {
        Log::Error("RainbowListener: Failed to get material from target component.");
        return;
    }
    if (!RainbowShader::Uses(materialInstance.Get())) {
        Log::Error("RainbowListener: Material is not using the RainbowWhiteMobileExclusive shader.");
        return;
    }
    // ChangePreset compares against this at rest, and the next blend passes it to the shader as
    // the preset it comes from.
    lastAppliedPreset = preset;
    // Without this, a first request for the preset that the field starts at would be taken for a repeat. A request
    // recorded while the object was inactive stays, to be shown now.
    if (!std::exchange(hasInitialised, true)) {
        lastPreset = preset;
        requestedPreset = preset;
    }
    ApplyKeywordAndPattern(preset);
    // Progress 1 with the previous preset equal to the current one means that no blend is pending.
    materialInstance->SetFloat(Named::TransitionProgress, 1);
    materialInstance->SetFloat(Named::PrevPreset, static_cast<float>(preset));
}

void RainbowListener::ApplyShader() {
    InitialiseMaterial();
}

// Makes the current pattern the previous one before storing the new one, so from Ice to Fire the
// pair becomes 0 and 2. A second call for the same preset would make both 2 and lose the pattern
// to blend from, so a switch calls this once.
void RainbowListener::ApplyKeywordAndPattern(PresetType presetType) {
    if (!materialInstance)
        return;
    previousEmanationType = currentEmanationType;
    // Keywords go on the material even when a renderer's overrides take the numbers.
    RainbowShader::ApplyPresetKeyword(*materialInstance, presetType);
    const float pattern = EmanationOf(presetType);
    currentEmanationType = pattern;
    if (cachedRenderer) {
        PropertyBlock& block = cachedRenderer->overrides;
        block.SetFloat(Named::EmanationType, pattern);
        // Outside a blend both ends hold the new pattern and the mix is 1. During one, A keeps the
        // old pattern and B takes the new one.
        block.SetFloat(Named::EmanationTypeA, isTransitioning ? previousEmanationType : pattern);
        block.SetFloat(Named::EmanationTypeB, isTransitioning ? currentEmanationType : pattern);
        block.SetFloat(Named::EmanBlend, isTransitioning ? transitionProgress : 1);
    }
    RainbowShader::ApplyEmanationKeyword(*materialInstance, pattern);
}

// Applies the keywords and pattern of a preset without touching preset, requestedPreset or the
// other records of what was asked for, so a later request for that preset still counts as new.
void RainbowListener::PrewarmPreset(PresetType presetType) {
    if (!materialInstance)
        InitialiseMaterial();
    ApplyKeywordAndPattern(presetType);
}

void RainbowListener::OnRainbowPresetChanged(RainbowWhiteShaderApplier::PresetType presetType, float duration) {
    // Kept for listeners enabled later, which read it in OnEnable. The cast goes through the
    // number, so both preset enums must number their presets alike.
    latestAnnouncement = static_cast<PresetType>(static_cast<int>(presetType));
    // Each registered listener repeats this reset during one announcement; the result is the same,
    // as the clock is shared and ends at 0.
    SetCustomTimeToZero(1);
    transitionEasing = EasingType::EaseInOut;
    // A negative duration asks for the default: −1 gives 0.75, 0 gives 0.5 and 2 stays 2.
    transitionDuration = duration < 0 ? 0.75f : std::max(duration, MinimumBlendSeconds);
    ChangePreset(static_cast<PresetType>(static_cast<int>(presetType)));
}

// Filters out repeats before StartTransition, which has a check of its own against the last preset
// asked for.
void RainbowListener::ChangePreset(PresetType newPreset) {
    if (!materialInstance && !FindMaterial()) {
        Log::Error("🦄🦄🦄🦄🦄RainbowListener: No material instance available");
        return;
    }
    // While a blend runs, the preset it started from may be asked for again, and must then win.
    const bool switching = isTransitioning || activeSwitches > 0;
    // In a blend from Ice to Fire, lastAppliedPreset can still be Ice, so the test used at rest
    // would drop a new request for Ice. Compared with requestedPreset, which is Fire, it passes.
    if (switching ? newPreset == requestedPreset
                  : newPreset == lastAppliedPreset || newPreset == lastAppliedPresetChangePreset)
        return;
    lastAppliedPresetChangePreset = newPreset;
    StartTransition(newPreset);
}

// Records the request and picks one of three ways: an eased blend when nothing runs, one immediate
// switch when a blend runs, or waiting when that switch has already been started.
void RainbowListener::StartTransition(PresetType newPreset) {
    if (newPreset == lastPreset)
        return;
    lastPreset = newPreset;
    if (!materialInstance && !FindMaterial()) {
        Log::Error("RainbowListener: No material instance available");
        return;
    }
    transitionDuration = std::max(transitionDuration, MinimumBlendSeconds);
    // This is the record that BlendToLatestRequest compares with preset, so it must be set even
    // when the request cannot start now.
    requestedPreset = newPreset;
    if (isTransitioning) {
        // Allows one switch per blend. The flag is cleared when CleanSwitch completes, when the
        // blend finishes, or when MidTransitionSwitch finds nothing to write to.
        if (!handledMidTransition) {
            handledMidTransition = true;
            StartRoutine(MidTransitionSwitch(newPreset));
        }
        // Otherwise it waits: the listener blends on to the latest request once this blend has ended.
        return;
    }
    BeginBlend(newPreset);
}

// On an inactive object no routine starts; the request stays in requestedPreset, and OnEnable
// picks it up.
void RainbowListener::BeginBlend(PresetType newPreset) {
    if (sceneObject->IsActive())
        StartRoutine(SettleAndBlend(newPreset));
}

// Called wherever a blend or switch ends. Say B is shown and C and then D are asked for during its
// blend: C is switched in, and when that is over preset is C but requestedPreset is D, so a blend
// to D begins. Once the two are equal it does nothing, which ends the chain.
void RainbowListener::BlendToLatestRequest() {
    if (!materialInstance || isTransitioning || activeSwitches > 0 || requestedPreset == preset)
        return;
    transitionDuration = std::max(transitionDuration, MinimumBlendSeconds);
    BeginBlend(requestedPreset);
}

void RainbowListener::ChangePresetWithBlend(PresetType newPreset) {
    if (!materialInstance && !FindMaterial()) {
        Log::Error("RainbowListener: No material instance available");
        return;
    }
    // Runs before the announcement, so that if this listener is registered too, its own echo finds
    // lastPreset already set and starts no second blend. The echo still sets its easing to
    // EaseInOut and its duration to 0.5.
    StartTransition(newPreset);
    if (Announces())
        GameManagerVavuzZevod3::Instance()->onRainbowPresetChanges.Invoke(newPreset, 0.5f);
}

// Works in three stages: stop the old look, write the new preset at progress 0, then start the
// clock that Update eases by. Update keeps running during the waits, still with the previous
// transitionStartTime.
Routine RainbowListener::SettleAndBlend(PresetType newPreset) {
    // Marks the listener as busy even if Update clears isTransitioning during the waits; without
    // the count, FinishTransition could start another blend from inside this one.
    ++activeSwitches;
    bool counted = true;
    // Gives the count back on each way out, including a routine destroyed at one of its waits. A
    // count left above 0 would block BlendToLatestRequest for good.
    Finally uncount([this, &counted] {
        if (counted)
            --activeSwitches;
    });
    isTransitioning = true;
    Material& material = *materialInstance;
    const float previousOffset = material.GetFloat(Named::TimeOffset);
    // Read before the speed is set to 0 below. On the material path a later read would return that
    // 0, and the pattern would never move again.
    const float speedToRestore = material.GetFloat(Named::RainbowSpeed);
    // Held for the whole routine: Update may fill in cachedRenderer during a wait, but a speed
    // stopped on the material must be restored on the material.
    const bool onRenderer = static_cast<bool>(cachedRenderer);
    if (onRenderer) {
        PropertyBlock& block = cachedRenderer->overrides;
        RainbowShader::KeepLook(block);
        block.SetFloat(Named::PrevTimeOffset, block.GetFloat(Named::TimeOffset));
        block.SetFloat(Named::RainbowSpeed, 0);
    } else {
        material.SetFloat(Named::RainbowSpeed, 0);
    }
    co_await RealSeconds(0.02);
    // The material may have gone during the wait.
    if (!materialInstance)
        co_return;

    // lastAppliedPreset still names the outgoing preset here; it changes only after the three
    // frames below.
    WriteFloats({{Named::PrevPreset, static_cast<float>(lastAppliedPreset)}, {Named::PrevTimeOffset, previousOffset}});
    preset = newPreset;
    ApplyKeywordAndPattern(newPreset);
    if (onRenderer && cachedRenderer) {
        PropertyBlock& block = cachedRenderer->overrides;
        block.SetFloat(Named::TimeOffset, RestartedOffset);
        block.SetFloat(Named::ColorStepOffset, 0);
        block.SetFloat(Named::PrevRainbowDensity, material.GetFloat(Named::RainbowDensity));
        block.SetFloat(Named::TransitionSpeed, 0.7f);
        block.SetFloat(Named::BlendOverlap, 2);
        if (block.HasValue("_Direction") && block.HasValue("_PrevDirection"))
            block.SetFloat(Named::PrevDirection, block.GetFloat(Named::Direction));
        block.SetFloat(Named::TransitionProgress, 0);
        // Written again because ApplyKeywordAndPattern sets A to the old pattern only while
        // isTransitioning holds, and Update may have cleared that during the wait.
        block.SetFloat(Named::EmanationTypeA, previousEmanationType);
        block.SetFloat(Named::EmanationTypeB, currentEmanationType);
        block.SetFloat(Named::EmanBlend, 0);
        block.SetFloat(Named::CustomTime, _customTime);
        block.SetFloat(Named::RainbowSpeed, speedToRestore);
        block.SetFloat(Named::TimeScale, 1);
    } else {
        material.SetFloat(Named::TimeOffset, RestartedOffset);
        material.SetFloat(Named::ColorStepOffset, 0);
        material.SetFloat(Named::PrevRainbowDensity, material.GetFloat(Named::RainbowDensity));
        material.SetFloat(Named::TransitionProgress, 0);
        material.SetFloat(Named::RainbowSpeed, speedToRestore);
        material.SetFloat(Named::TransitionSpeed, 0.7f);
        material.SetFloat(Named::BlendOverlap, 2);
        material.SetFloat(Named::TimeScale, 1);
        material.SetFloat(Named::CustomTime, _customTime);
    }
    for (int frame = 0; frame < 3; ++frame)
        co_await NextFrame();

    // Taken after the three frames, so they do not use up any of transitionDuration.
    transitionStartTime = Time::Now();
    transitionProgress = 0;
    // Lies outside 0 to 1, so the first step of the new blend always differs by more than 0.01 and
    // is written.
    _lastTransitionProgress = -1;
    lastAppliedPreset = newPreset;
    // When the previous clock had already ended the blend and nothing has finished it since (the preset controller
    // does so only for renderers, and only after its own announcements), blend on the new clock, so that the blend
    // ends at progress 1 and not on the old look.
    const float written = !onRenderer      ? material.GetFloat(Named::TransitionProgress)
                          : cachedRenderer ? cachedRenderer->overrides.GetFloat(Named::TransitionProgress)
                                           : 1.0f;
    // If the old clock ended the blend in the first wait, the progress was set back to 0
    // afterwards, so it reads below 1 and easing resumes. If it reads 1, the new look is already
    // complete and nothing is restarted.
    if (!isTransitioning && written < 1)
        isTransitioning = true;
    // The count has to drop before the call below, which refuses to act while it is above 0;
    // clearing the flag keeps the guard from subtracting a second time.
    counted = false;
    --activeSwitches;
    BlendToLatestRequest();
}

// Cuts a running blend short in favour of newPreset, which is fixed when the routine starts.
// Requests that follow are left to the last line.
Routine RainbowListener::MidTransitionSwitch(PresetType newPreset) {
    ++activeSwitches;
    bool counted = true;
    Finally uncount([this, &counted] {
        if (counted)
            --activeSwitches;
    });
    co_await Seconds(0.05);
    // Colour and speed are read before CleanSwitch overwrites the speed with 0.
    Color color;
    float speed = 0, density = 0;
    if (cachedRenderer) {
        const PropertyBlock& block = cachedRenderer->overrides;
        color = block.GetColor("_Color1");
        speed = block.GetFloat(Named::RainbowSpeed);
        density = block.GetFloat(Named::RainbowDensity);
    } else if (materialInstance) {
        color = materialInstance->GetColor("_Color1");
        speed = materialInstance->GetFloat(Named::RainbowSpeed);
        density = materialInstance->GetFloat(Named::RainbowDensity);
    } else {
        // Nothing can be written, so the flag is released and a later request may try again.
        handledMidTransition = false;
        co_return;
    }
    co_await CleanSwitch(newPreset, color, speed, density);
    counted = false;
    --activeSwitches;
    BlendToLatestRequest();
}

// Shows the new preset directly at progress 1: it stops the pattern, writes the new state, waits
// three frames and lets it run again. The last argument is not used.
Routine RainbowListener::CleanSwitch(PresetType newPreset, Color color, float speed, float) {
    co_await RealSeconds(0.03);
    if (!materialInstance)
        co_return;
    preset = newPreset;
    ApplyKeywordAndPattern(newPreset);
    // Chooses the target anew on each call, so if the renderer goes during the three frames, the
    // closing values go to the material.
    const auto set = [this](auto&& write) {
        if (cachedRenderer)
            write(cachedRenderer->overrides);
        else
            write(static_cast<PropertyBlock&>(*materialInstance));
    };
    set([&](PropertyBlock& block) {
        block.SetFloat(Named::RainbowSpeed, 0);
        block.SetFloat(Named::TimeScale, 0);
        block.SetFloat(Named::TimeOffset, RestartedOffset);
        block.SetFloat(Named::ColorStepOffset, 0);
        block.SetFloat(Named::TransitionSpeed, 0.7f);
        block.SetFloat(Named::BlendOverlap, 2);
        // All four previous colours get the single colour read from the interrupted look.
        for (const std::string_view property : {"_PrevColor1", "_PrevColor2", "_PrevColor3", "_PrevColor4"})
            block.SetColor(property, color);
        block.SetFloat(Named::CustomTime, _customTime);
    });
    for (int frame = 0; frame < 3; ++frame)
        co_await NextFrame();
    if (!materialInstance)
        co_return;
    // With a renderer, only the overrides were stopped here, so the material still holds a speed
    // to return to. Without one the material itself was set to 0, and the value read beforehand is
    // needed.
    const float restoredSpeed = cachedRenderer ? materialInstance->GetFloat(Named::RainbowSpeed) : speed;
    set([&](PropertyBlock& block) {
        block.SetFloat(Named::TransitionProgress, 1);
        block.SetFloat(Named::EmanBlend, 1);
        if (cachedRenderer) {
            block.SetFloat(Named::EmanationTypeA, currentEmanationType);
            block.SetFloat(Named::EmanationTypeB, currentEmanationType);
        }
        block.SetFloat(Named::RainbowSpeed, restoredSpeed);
        block.SetFloat(Named::TimeScale, 1);
    });
    // Stops Update from easing the blend that this switch replaced.
    isTransitioning = false;
    handledMidTransition = false;
    lastAppliedPreset = newPreset;
}

// Moves the shared clock, steps the blend and writes what is queued. The early returns inside the
// blend skip the final flush, so a queued clock value may wait for a later frame.
void RainbowListener::Update() {
    ++_frameCounter;
    // The first listener to step in a frame moves the clock for all: otherwise the glows would run the faster, the
    // more of them there are.
    if (_isCustomTimeAnimating && !isDecreasingToZero && _customTimeFrame != Time::FrameCount()) {
        _customTimeFrame = Time::FrameCount();
        _customTime += 0.001f;
    }
    // At 0.001 a frame the clock is passed on only about every eleventh frame. The absolute
    // difference also catches a reset, such as from 5 back to 0.
    if (std::abs(_customTime - _lastCustomTime) > 0.01f) {
        _lastCustomTime = _customTime;
        if (batchPropertyUpdates) {
            QueueFloat(Named::CustomTime, _customTime);
        } else {
            if (materialInstance)
                materialInstance->SetFloat(Named::CustomTime, _customTime);
            if (cachedRenderer)
                cachedRenderer->overrides.SetFloat(Named::CustomTime, _customTime);
        }
    }
    if (isTransitioning && materialInstance) {
        // With updateFrequency at 3, every third frame steps the blend. The lower bound of 1
        // prevents a division by zero.
        if (_frameCounter % std::max(updateFrequency, 1) != 0)
            return;
        if (!cachedRenderer)
            cachedRenderer = OwnRenderer(*this);
        const float t =
            transitionDuration > 0
                ? std::clamp(static_cast<float>((Time::Now() - transitionStartTime) / transitionDuration), 0.0f, 1.0f)
                : 1.0f;
        const float eased = Ease(t, transitionEasing);
        transitionProgress = eased;
        // Skips steps too small to matter, but never the last: from 0.995 to 1 the change is only
        // 0.005, and without the second test the blend would not finish.
        if (std::abs(eased - _lastTransitionProgress) < 0.01f && eased < 1)
            return;
        _lastTransitionProgress = eased;
        // Smooths the eased value once more for the pattern mix, which therefore lags at first and
        // leads later: 0.25 gives 0.156 and 0.75 gives 0.844.
        const float blend = eased * eased * (3 - 2 * eased);
        if (!batchPropertyUpdates && !cachedRenderer)
            WriteFloats({{Named::TransitionProgress, eased}, {Named::EmanBlend, blend}});
        else
            WriteFloats({{Named::TransitionProgress, eased},
                         {Named::EmanationTypeA, previousEmanationType},
                         {Named::EmanationTypeB, currentEmanationType},
                         {Named::EmanBlend, blend}});
        if (transitionProgress >= 1)
            FinishTransition();
    }
    if (batchPropertyUpdates)
        FlushPropertyUpdates();
}

// Sends the values to the overrides if there is a renderer, otherwise to the material. When
// batching, it flushes at once, so anything queued earlier goes out with them.
void RainbowListener::WriteFloats(std::initializer_list<std::pair<PropertyId, float>> values) {
    if (batchPropertyUpdates) {
        for (const auto& [property, value] : values)
            QueueFloat(property, value);
        FlushPropertyUpdates();
        return;
    }
    for (const auto& [property, value] : values) {
        if (cachedRenderer)
            cachedRenderer->overrides.SetFloat(property, value);
        else if (materialInstance)
            materialInstance->SetFloat(property, value);
    }
}

void RainbowListener::FinishTransition() {
    WriteFloats({{Named::TransitionProgress, 1},
                 {Named::EmanBlend, 1},
                 {Named::EmanationTypeA, currentEmanationType},
                 {Named::EmanationTypeB, currentEmanationType}});
    // Both flags are cleared before the call below, which would return at once while
    // isTransitioning is set.
    isTransitioning = false;
    handledMidTransition = false;
    BlendToLatestRequest();
}

// Keeps one entry per property: a second value for the same property replaces the first, so only
// the latest reaches the shader.
void RainbowListener::QueueFloat(PropertyId property, float value) {
    const auto queued = std::ranges::find(_pendingFloats, property, &PendingFloat::first);
    if (queued != _pendingFloats.end())
        queued->second = value;
    else
        _pendingFloats.emplace_back(property, value);
}

void RainbowListener::FlushPropertyUpdates() {
    if (_pendingFloats.empty())
        return;
    PropertyBlock* target = cachedRenderer     ? &cachedRenderer->overrides
                            : materialInstance ? static_cast<PropertyBlock*>(materialInstance.Get())
                                               : nullptr;
    if (target) {
        for (const auto& [property, value] : _pendingFloats)
            target->SetFloat(property, value);
    }
    // Cleared even when there was no target, so such values are dropped and not written later.
    _pendingFloats.clear();
}

// Forces the current preset to its finished state at the given offsets. It leaves isTransitioning
// alone, so a blend still running goes on writing its own progress.
void RainbowListener::SynchronizeShaderParameters(float forceTimeOffset, float forceColorStepOffset) {
    if (!materialInstance && !FindMaterial()) {
        Log::Error("RainbowListener: No material instance available");
        return;
    }
    if (!cachedRenderer)
        cachedRenderer = OwnRenderer(*this);
    const auto write = [&](PropertyBlock& block) {
        block.SetFloat(Named::TimeOffset, forceTimeOffset);
        block.SetFloat(Named::ColorStepOffset, forceColorStepOffset);
        block.SetFloat(Named::TimeScale, 1);
        block.SetFloat(Named::TransitionProgress, 1);
        block.SetFloat(Named::EmanationTypeA, currentEmanationType);
        block.SetFloat(Named::EmanationTypeB, currentEmanationType);
        block.SetFloat(Named::EmanBlend, 1);
    };
    // Written to the material as well as to the overrides, unlike the blend, which uses one or the
    // other.
    write(*materialInstance);
    RainbowShader::ApplyPresetKeyword(*materialInstance, preset);
    if (cachedRenderer)
        write(cachedRenderer->overrides);
}

// Only makes sure that a material can be found, storing it in materialInstance as a side effect;
// no pattern is compared.
void RainbowListener::VerifyEmanationType() {
    if (!materialInstance && !FindMaterial())
        Log::Error("RainbowListener: No material instance available for verification");
}

// Keeps just the reference that fits targetType, so FindMaterial cannot meet a leftover from
// another type, and then shows an edited preset.
void RainbowListener::OnValidate() {
    if (targetType != TargetType::Renderer)
        targetRenderer = nullptr;
    if (targetType != TargetType::MPImage)
        targetMPImage = nullptr;
    if (targetType != TargetType::Image)
        targetImage = nullptr;
    if (targetType == TargetType::Renderer && !targetRenderer)
        targetRenderer = GetComponent<Renderer>();
    if (targetType == TargetType::MPImage && !targetMPImage)
        targetMPImage = GetComponent<Graphic>();
    if (targetType == TargetType::Image && !targetImage)
        targetImage = GetComponent<Image>();
    if (preset == lastAppliedPreset || !materialInstance)
        return;
    if (IsActiveAndEnabled()) {
        StartTransition(preset);
    } else {
        // A blend needs a routine on an active object, so here the preset is applied without one.
        ApplyKeywordAndPattern(preset);
        lastAppliedPreset = preset;
    }
}

// The shared clock and the cache of rainbow targets.

void RainbowListener::SetCustomTimeToZero(float) {
    // While this is set, Update does not advance the clock. The argument has no effect: the clock
    // drops to 0 at once.
    isDecreasingToZero = true;
    _customTime = 0;
    WriteCustomTimeToCache();
    isDecreasingToZero = false;
}

void RainbowListener::ResetCustomTime() {
    _customTime = 0;
    WriteCustomTimeToCache();
}

void RainbowListener::SetCustomTime(float time) {
    _customTime = time;
    WriteCustomTimeToCache();
}

void RainbowListener::WriteCustomTimeToCache() {
    if (!isCacheInitialized)
        RefreshShaderCache();
    // Runs from the back, because erasing an entry shifts only those behind it, which have already
    // been visited. With three entries and a dead one at index 1, it visits 2, erases 1 and goes
    // on to 0.
    for (size_t i = cachedRenderers.size(); i-- > 0;) {
        if (!cachedRenderers[i])
            cachedRenderers.erase(cachedRenderers.begin() + static_cast<std::ptrdiff_t>(i));
        else
            cachedRenderers[i]->overrides.SetFloat(Named::CustomTime, _customTime);
    }
    for (size_t i = cachedGraphics.size(); i-- > 0;) {
        if (!cachedGraphics[i])
            cachedGraphics.erase(cachedGraphics.begin() + static_cast<std::ptrdiff_t>(i));
        else if (cachedGraphics[i]->material)
            cachedGraphics[i]->material->SetFloat(Named::CustomTime, _customTime);
    }
}

void RainbowListener::RefreshShaderCache() {
    // The first call always scans. Later ones do so only on frames divisible by 300, so a call on
    // frame 600 scans and one on 601 returns.
    if (isCacheInitialized && Time::FrameCount() % 300 != 0)
        return;
    cachedRenderers.clear();
    cachedGraphics.clear();
    for (const Ref<Renderer>& renderer : Scenes::FindComponents<Renderer>()) {
        if (!RainbowShader::Uses(renderer->material.Get()))
            continue;
        if (const Ref<Graphic> graphic = renderer.As<Graphic>())
            cachedGraphics.push_back(graphic);
        else
            cachedRenderers.push_back(renderer);
    }
    isCacheInitialized = true;
}

// Searches the scenes anew instead of using the cache, so the restart routines also reach
// renderers that appeared after the cache was filled.
std::vector<Ref<Renderer>> RainbowListener::RainbowRenderers() {
    std::vector<Ref<Renderer>> found;
    for (const Ref<Renderer>& renderer : Scenes::FindComponents<Renderer>())
        if (!IsInterfaceGraphic(renderer) && RainbowShader::Uses(renderer->material.Get()))
            found.push_back(renderer);
    return found;
}

void RainbowListener::RestartPresetFromBeginning(PresetType presetType) {
    if (!Announces()) {
        Log::Warning("GameManagerVavuzZevod3 not found. Cannot restart preset animation.");
        return;
    }
    // Listeners raise the 0 to the minimum blend time. Those already showing this preset drop the
    // request, but the steps below still restart their clock and offsets.
    GameManagerVavuzZevod3::Instance()->onRainbowPresetChanges.Invoke(presetType, 0);
    ResetCustomTime();
    StartRoutine(GlobalOffsetReset());
}

Routine RainbowListener::GlobalOffsetReset() {
    co_await NextFrame();
    co_await NextFrame();
    for (const Ref<Renderer>& renderer : RainbowRenderers()) {
        PropertyBlock& block = renderer->overrides;
        block.SetFloat(Named::TimeOffset, -10000);
        // Tests such as this one replace only overrides that already exist, so a renderer without
        // one keeps taking the value from its material.
        if (block.HasValue("_ColorStepOffset"))
            block.SetFloat(Named::ColorStepOffset, 0);
        if (block.HasValue("_Direction"))
            block.SetFloat(Named::Direction, 0);
    }
    co_await AnimationReset();
}

Routine RainbowListener::AnimationReset() {
    co_await NextFrame();
    co_await NextFrame();
    // Set to 0 again because listeners may have advanced the clock during the frames waited since
    // the restart.
    _customTime = 0;
    WriteCustomTimeToCache();
    std::vector<std::pair<Ref<Renderer>, float>> speeds;
    for (const Ref<Renderer>& renderer : RainbowRenderers()) {
        // The speed to return to comes from the material, as only the override is set to 0. It is
        // stored with its renderer because the searches before and after the wait may find
        // different ones.
        if (renderer->material->HasProperty("_RainbowSpeed"))
            speeds.emplace_back(renderer, renderer->material->GetFloat(Named::RainbowSpeed));
        if (renderer->overrides.HasValue("_RainbowSpeed"))
            renderer->overrides.SetFloat(Named::RainbowSpeed, 0);
    }
    co_await Seconds(0.03);
    for (const Ref<Renderer>& renderer : RainbowRenderers()) {
        PropertyBlock& block = renderer->overrides;
        // The negative of the current time, so at 42.5 seconds the offset is −42.5; it replaces
        // the −10000 written by GlobalOffsetReset.
        block.SetFloat(Named::TimeOffset, -static_cast<float>(Time::Now()));
        for (const std::string_view property : {"_ColorStepOffset", "_Direction"})
            if (block.HasValue(property))
                block.SetFloat(property, 0);
        // _OffsetX stands for all three: when it is overridden, Y and Z are written too.
        if (block.HasValue("_OffsetX"))
            for (const std::string_view property : {"_OffsetX", "_OffsetY", "_OffsetZ"})
                block.SetFloat(property, 0);
    }
    co_await Seconds(0.03);
    for (const auto& [renderer, speed] : speeds)
        if (renderer && renderer->overrides.HasValue("_RainbowSpeed"))
            renderer->overrides.SetFloat(Named::RainbowSpeed, speed);
}
