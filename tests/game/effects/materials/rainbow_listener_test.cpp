// Rainbow listeners blending by themselves, outside the game scene.

#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "game/effects/materials/rainbow_listener.h"
#include "game/effects/materials/rainbow_white_shader_applier.h"
#include "support/frames.h"

#include <gtest/gtest.h>

namespace {

using Preset = RainbowPresetType;
using Easing = RainbowListener::EasingType;

// Each call creates a separate material, so a keyword switched on one does not show on another;
// the keyword test relies on this to compare two.
Ref<Material> RainbowMaterial() {
    return Material::Create(Shader::Find(RainbowShader::Name));
}

// Frames run before each test body, and an exception counted by the end fails the test. A blend
// that throws inside a frame is therefore noticed even when the checks in the body hold.
class Listener : public testing::Test {
protected:
    void SetUp() override { RunFrames(); }
    void TearDown() override { EXPECT_EQ(Log::ExceptionCount(), 0); }

    Ref<RainbowListener> OnSprite() {
        const Ref<SceneObject> object = SceneObject::Create("Glow");
        // The material goes on before the listener is added, so the listener finds the rainbow
        // shader on its renderer from the start.
        object->AddComponent<SpriteRenderer>()->material = RainbowMaterial();
        return object->AddComponent<RainbowListener>();
    }

    /// On an interface image, whose material it drives for want of a renderer's block.
    Ref<RainbowListener> OnImage() {
        const Ref<SceneObject> object = SceneObject::CreateRect("Glow");
        object->AddComponent<Image>()->material = RainbowMaterial();
        const Ref<RainbowListener> listener = object->AddComponent<RainbowListener>();
        // The target type can only be set once the component exists, so ApplyShader is called by
        // hand afterwards to set the listener up for the image.
        listener->targetType = RainbowListener::TargetType::Image;
        listener->ApplyShader();
        return listener;
    }

    // True when the listener's field and its material agree on the preset. Counting the enabled
    // preset keywords catches one left over from an earlier preset, which a check for the wanted
    // keyword alone would miss. The emanation keyword is checked for presence only.
    static bool Shows(const RainbowListener& listener, Preset preset) {
        const Material& material = *listener.materialInstance;
        int presetKeywords = 0;
        for (const std::string_view keyword : RainbowShader::PresetKeywords())
            presetKeywords += material.IsKeywordEnabled(keyword) ? 1 : 0;
        return listener.preset == preset && presetKeywords == 1 &&
               material.IsKeywordEnabled(RainbowShader::PresetKeyword(preset)) &&
               material.IsKeywordEnabled(RainbowShader::EmanationKeyword(RainbowListener::EmanationOf(preset)));
    }
};

TEST_F(Listener, AnnouncementsSetTheBlendTimeAndEasing) {
    const Ref<RainbowListener> listener = OnSprite();
    // A negative announcement stands for no wish and gives 0.75 seconds, a short one such as 0.2
    // is raised to 0.5, and a longer one such as 2 is taken as it is.
    for (const auto& [announced, blend] : {std::pair{-1.0f, 0.75f}, {0.2f, 0.5f}, {2.0f, 2.0f}}) {
        // Set to something else on each round, so that the EaseInOut expected below must come from
        // the announcement and not from the round before.
        listener->transitionEasing = Easing::Bounce;
        listener->OnRainbowPresetChanged(Preset::Default, announced);
        EXPECT_FLOAT_EQ(listener->transitionDuration, blend) << announced;
        EXPECT_EQ(listener->transitionEasing, Easing::EaseInOut);
    }
}

TEST_F(Listener, EasesAlongItsCurves) {
    struct Case {
        Easing easing;
        float t, expected;
    };
    // SmoothStep is the fifth-degree curve 6t^5 - 15t^4 + 10t^3: at 0.25 it gives 0.1035, where
    // the usual cubic would give 0.15625. The other eases are cubic: EaseIn is 0.5^3 = 0.125,
    // EaseOut mirrors it to 0.875, and EaseInOut at 0.25 is 4 * 0.25^3 = 0.0625. Bounce at 0.2 is
    // still on its first arc, 7.5625 * 0.2^2 = 0.3025.
    for (const Case& test : {Case{Easing::Linear, 0.3f, 0.3f},
                             {Easing::SmoothStep, 0.5f, 0.5f},
                             {Easing::SmoothStep, 0.25f, 0.103515625f},
                             {Easing::EaseInOut, 0.25f, 0.0625f},
                             {Easing::EaseInOut, 0.75f, 0.9375f},
                             {Easing::EaseIn, 0.5f, 0.125f},
                             {Easing::EaseOut, 0.5f, 0.875f},
                             {Easing::Bounce, 0.2f, 0.3025f},
                             {Easing::Bounce, 1.0f, 1.0f}})
        EXPECT_NEAR(RainbowListener::Ease(test.t, test.easing), test.expected, 1e-4)
            << static_cast<int>(test.easing) << " " << test.t;
}

TEST_F(Listener, MapsPresetsToKeywordsAndPatterns) {
    EXPECT_EQ(RainbowShader::PresetKeyword(Preset::Default), "_PRESET_NONE");
    EXPECT_EQ(RainbowShader::PresetKeyword(Preset::RainbowTurquoise), "_PRESET_RAINBOWTURQUOISE");
    // Numbers outside the enum, above or below, fall back to the keyword of Default, so a bad
    // stored value still yields a keyword that exists.
    EXPECT_EQ(RainbowShader::PresetKeyword(static_cast<Preset>(29)), "_PRESET_NONE");
    EXPECT_EQ(RainbowShader::PresetKeyword(static_cast<Preset>(-3)), "_PRESET_NONE");
    // The pattern is a float because it is also written to shader properties; the same number
    // picks the keyword. Several presets may share a pattern, as the last three do.
    for (const auto& [preset, pattern, keyword] : {std::tuple{Preset::Ice, 0.0f, "_EMANATIONTYPE_LINEAR"},
                                                   {Preset::RainbowPulse, 1.0f, "_EMANATIONTYPE_CENTER"},
                                                   {Preset::Fire, 2.0f, "_EMANATIONTYPE_RADIAL"},
                                                   {Preset::Pastel, 4.0f, "_EMANATIONTYPE_STRIPESINGLE"},
                                                   {Preset::Ocean, 5.0f, "_EMANATIONTYPE_UNIFORM"},
                                                   {Preset::RainbowSpectrum, 5.0f, "_EMANATIONTYPE_UNIFORM"},
                                                   {Preset::RainbowTurquoise, 5.0f, "_EMANATIONTYPE_UNIFORM"}}) {
        EXPECT_EQ(RainbowListener::EmanationOf(preset), pattern) << static_cast<int>(preset);
        EXPECT_EQ(RainbowShader::EmanationKeyword(pattern), keyword) << static_cast<int>(preset);
    }
}

TEST_F(Listener, SwitchesKeywordsAsTurningEachOfTheGroupOffAndOneOn) {
    // Others' keywords stay in their places, duplicates and lists out of order too; names that only look like the
    // group's are not its own.
    const std::vector<std::vector<std::string>> starts = {
        {},
        {"_PRESET_FIRE", "_EMANATIONTYPE_RADIAL"},
        {"ALPHA", "_EMANATIONTYPE_CENTER", "_PRESET_ICE", "_PRESET_NEON", "ZETA"},
        {"_PRESET_OCEAN", "_PRESET_OCEAN", "_EMANATIONTYPE_UNIFORM", "_EMANATIONTYPE_UNIFORM"},
        {"ZETA", "_PRESET_PASTEL", "ALPHA", "_EMANATIONTYPE_STRIPE", "MID"},
        {"_PRESET_", "_PRESET_FIREWORKS", "_EMANATIONTYPE_", "_EMANATIONTYPE_LINEARX", "_PRESET_NONE"},
    };
    // Each start list is tried with each preset, so the wanted keyword is sometimes already there,
    // sometimes there twice and sometimes absent.
    for (const std::vector<std::string>& start : starts) {
        for (const Preset preset : {Preset::Default, Preset::Fire, Preset::Ocean, Preset::RainbowTurquoise}) {
            const float pattern = RainbowListener::EmanationOf(preset);
            const Ref<Material> expected = RainbowMaterial(), material = RainbowMaterial();
            expected->keywords = material->keywords = start;
            // The expected list is built the plain way: turn the whole group off, then one keyword
            // on. Presets come before emanations here because the calls under test run in that
            // order, and the order decides where the new keywords end up.
            for (const std::string_view keyword : RainbowShader::PresetKeywords())
                expected->DisableKeyword(keyword);
            expected->EnableKeyword(RainbowShader::PresetKeyword(preset));
            for (const std::string_view keyword : RainbowShader::EmanationKeywords())
                expected->DisableKeyword(keyword);
            expected->EnableKeyword(RainbowShader::EmanationKeyword(pattern));
            RainbowShader::ApplyPresetKeyword(*material, preset);
            RainbowShader::ApplyEmanationKeyword(*material, pattern);
            // Whole lists are compared, so a keyword in the wrong place or a surviving duplicate
            // fails as well as a missing one.
            EXPECT_EQ(material->keywords, expected->keywords) << static_cast<int>(preset) << " " << start.size();
        }
    }
}

// Nothing has been blended before this request, so it must not be taken for a repeat of what is
// already shown. Four seconds are ample for the blend, after which the transition flag has to be
// down again.
TEST_F(Listener, BlendsOnTheFirstRequestAlsoForRainbowPulse) {
    const Ref<RainbowListener> listener = OnSprite();
    RunFrames();
    listener->ChangePreset(Preset::RainbowPulse);
    RunSeconds(4);
    EXPECT_TRUE(Shows(*listener, Preset::RainbowPulse));
    EXPECT_FALSE(listener->isTransitioning);
}

// Each of the first requests arrives while the one-second blend begun for Fire may still be
// running. Only the final state is checked: whatever happens to Neon and Ice on the way, Sunset
// must win.
TEST_F(Listener, EndsOnTheLatestRequestOfABusyBlend) {
    const Ref<RainbowListener> listener = OnSprite();
    RunFrames();
    listener->transitionDuration = 1;
    listener->ChangePreset(Preset::Fire);
    RunFrames(2);
    listener->ChangePreset(Preset::Neon);
    RunFrames(2);
    listener->ChangePreset(Preset::Ice);
    RunSeconds(0.5);
    listener->ChangePreset(Preset::Sunset);
    RunSeconds(4);
    EXPECT_TRUE(Shows(*listener, Preset::Sunset));

    // The presets asked for along the way can be shown again afterwards.
    listener->ChangePreset(Preset::Neon);
    RunSeconds(4);
    EXPECT_TRUE(Shows(*listener, Preset::Neon));
    // Going back to Sunset checks the same for the preset that won: having been reached once must
    // not make a later request for it count as already done.
    listener->ChangePreset(Preset::Sunset);
    RunSeconds(4);
    EXPECT_TRUE(Shows(*listener, Preset::Sunset));
}

TEST_F(Listener, OnAnInterfaceGraphicEndsTheBlendAtFullProgress) {
    const Ref<RainbowListener> listener = OnImage();
    // Long after the last blend, whose clock has run out by the time the new one is set up.
    RunSeconds(4);
    listener->ChangePreset(Preset::Fire);
    RunSeconds(0.1);
    EXPECT_TRUE(listener->isTransitioning);
    // A clock left over from the earlier blend would put the progress at its end straight away. A
    // value below half after 0.1 seconds shows that the clock was started anew.
    EXPECT_LT(listener->materialInstance->GetFloat("_TransitionProgress"), 0.5f);
    RunSeconds(4);
    EXPECT_TRUE(Shows(*listener, Preset::Fire));
    // The material keeps the last value written, so the blend must write a full 1 when it ends;
    // stopping at the last frame's fraction would leave a trace of the old look.
    EXPECT_FLOAT_EQ(listener->materialInstance->GetFloat("_TransitionProgress"), 1);
    EXPECT_FLOAT_EQ(listener->materialInstance->GetFloat("_EmanBlend"), 1);
}

// With a renderer the blend's values are read from its property block, while the keywords are
// still read from the material instance.
TEST_F(Listener, OnARendererWritesTheBlendIntoItsBlock) {
    const Ref<RainbowListener> listener = OnSprite();
    RunFrames();
    listener->ChangePreset(Preset::Ocean);
    RunSeconds(0.2);
    const PropertyBlock& block = listener->cachedRenderer->overrides;
    EXPECT_FLOAT_EQ(block.GetFloat("_TimeOffset"), -12345);
    // A is the pattern blended from and B the one blended to: 0 for the look before the request, 5
    // for Ocean, as EmanationOf gives it.
    EXPECT_FLOAT_EQ(block.GetFloat("_EmanationTypeA"), 0);
    EXPECT_FLOAT_EQ(block.GetFloat("_EmanationTypeB"), 5);
    EXPECT_FLOAT_EQ(block.GetFloat("_TransitionSpeed"), 0.7f);
    EXPECT_FLOAT_EQ(block.GetFloat("_BlendOverlap"), 2);
    EXPECT_FLOAT_EQ(block.GetFloat("_PrevPreset"), 0);
    // The keywords are those of the new preset as early as 0.2 seconds in; they do not wait for a
    // blend to finish.
    EXPECT_TRUE(Shows(*listener, Preset::Ocean));
}

TEST_F(Listener, RecordsARequestWhileInactiveAndShowsItWhenBack) {
    const Ref<RainbowListener> listener = OnSprite();
    RunFrames();
    listener->sceneObject->SetActive(false);
    listener->ChangePreset(Preset::Neon);
    RunSeconds(1);
    // The preset field stays as it was while the object is inactive, even after a second of
    // frames, so it cannot be used to read back a waiting request.
    EXPECT_EQ(listener->preset, Preset::Default);
    listener->sceneObject->SetActive(true);
    RunSeconds(1);
    EXPECT_TRUE(Shows(*listener, Preset::Neon));
}

// The clock is static and moves by 0.001 a frame, so 20 frames give 0.02. Were each of 40
// listeners to advance it, it would stand at 0.8.
TEST_F(Listener, AdvancesTheSharedClockOnceAFrameHoweverManyListenersThereAre) {
    std::vector<Ref<RainbowListener>> listeners;
    for (const int count : {1, 40}) {
        // The listener of the first round stays, so the second round adds 39 to it.
        while (listeners.size() < static_cast<size_t>(count))
            listeners.push_back(OnSprite());
        // Lets the new listeners get going before the clock is set to 0, so that only the 20
        // counted frames show in it.
        RunFrames();
        RainbowListener::SetCustomTime(0);
        RunFrames(20);
        EXPECT_NEAR(RainbowListener::CustomTime(), 0.02f, 1e-4) << count << " listeners";
        // Each writes the clock into its own block as it moves on.
        for (const Ref<RainbowListener>& listener : listeners)
            EXPECT_NEAR(listener->cachedRenderer->overrides.GetFloat(RainbowListener::CustomTimeProperty), 0.02f,
                        0.011f);
    }
    // While paused the clock holds its value; frames go on running.
    RainbowListener::PauseTimeAnimation();
    RunFrames();
    EXPECT_NEAR(RainbowListener::CustomTime(), 0.02f, 1e-4);
    // The pause is as static as the clock, so without this it would carry over into later tests of
    // the same run.
    RainbowListener::ResumeTimeAnimation();
}

TEST_F(Listener, AnApplierBlendsItsRendererLinearlyAndFixesFire) {
    const Ref<SceneObject> object = SceneObject::Create("Sample");
    object->AddComponent<SpriteRenderer>()->material = RainbowMaterial();
    const Ref<RainbowWhiteShaderApplier> applier = object->AddComponent<RainbowWhiteShaderApplier>();
    applier->transitionDuration = 1;
    RunFrames();
    // Held by reference through the whole test, so the checks below also rely on the applier
    // changing this one instance instead of replacing it.
    const Material& material = *applier->materialInstance;
    EXPECT_TRUE(material.IsKeywordEnabled("_PRESET_NONE"));

    applier->ChangePreset(RainbowPresetType::Fire);
    // The keywords change within the call itself, before a frame has run. The numbers for Fire
    // follow later: the speed is still 0 here and reaches 1 in the next frames.
    EXPECT_TRUE(material.IsKeywordEnabled("_PRESET_FIRE"));
    EXPECT_FALSE(material.IsKeywordEnabled("_PRESET_NONE"));
    EXPECT_FLOAT_EQ(material.GetFloat("_RainbowSpeed"), 0);
    RunFrames(2);
    EXPECT_FLOAT_EQ(material.GetFloat("_RainbowSpeed"), 1);
    EXPECT_FLOAT_EQ(material.GetFloat("_RainbowDensity"), 3);
    RunSeconds(0.5);
    // Half of a one-second blend gives about 0.5; the tolerance takes up the two frames run
    // before. Another 0.6 seconds then carry it past its end.
    EXPECT_NEAR(applier->transitionProgress, 0.5f, 0.05f);
    RunSeconds(0.6);
    EXPECT_FALSE(applier->isTransitioning);

    // The same preset again still blends, from the look of that moment.
    applier->ChangePreset(RainbowPresetType::Fire);
    EXPECT_TRUE(applier->isTransitioning);
    // The values of the moment become the starting side of the new blend: 1 is Fire's number, and
    // 3 the density it had just set.
    EXPECT_FLOAT_EQ(material.GetFloat("_PrevPreset"), 1);
    EXPECT_FLOAT_EQ(material.GetFloat("_PrevRainbowDensity"), 3);

    // A listener is needed on the target.
    RainbowWhiteShaderApplier::ApplyPresetToTarget(object, RainbowPresetType::Ocean, 1);
    // The target has an applier but no listener, so the call leaves it alone and Fire stays.
    EXPECT_EQ(applier->preset, RainbowPresetType::Fire);
}

TEST_F(Listener, AnApplierOnAnotherShaderLogsAndKeepsItsMaterial) {
    std::vector<std::string> errors;
    // Collects lines of level Error and above, so that the test can check that there is exactly
    // one complaint.
    const int listening = Log::Listen([&](LogLevel level, std::string_view line) {
        if (level >= LogLevel::Error)
            errors.emplace_back(line);
    });
    const Ref<SceneObject> object = SceneObject::Create("Sample");
    object->AddComponent<SpriteRenderer>()->material = Material::Create(Shader::Find("Custom/SpriteShimmer"));
    const Ref<RainbowWhiteShaderApplier> applier = object->AddComponent<RainbowWhiteShaderApplier>();
    RunFrames();
    // The callback refers to a local list, so it must be taken off before the test returns.
    Log::StopListening(listening);
    EXPECT_EQ(errors, std::vector<std::string>{
                          "RainbowWhiteShaderApplier: Material is not using the RainbowWhiteMobileExclusive shader."});
    ASSERT_TRUE(applier->materialInstance);
    // An instance of the material is still made, but no rainbow keyword is put on a shader that is
    // not the rainbow one. The complaint is an error line and not an exception, since TearDown
    // still expects none.
    EXPECT_TRUE(applier->materialInstance->keywords.empty());
}

} // namespace
