// The effects that give a sprite or an interface element a material of their own, drawn for real.

#include "engine/data/content.h"
#include "engine/particles/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/canvas.h"
#include "engine/render/display.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/template.h"
#include "engine/window/headless_window.h"
#include "game/effects/materials/fire_materials.h"
#include "game/effects/materials/particle_tendril_effect.h"
#include "game/effects/materials/rainbow_listener.h"
#include "game/effects/materials/sprite_shader_updater.h"
#include "game/effects/materials/sprite_shimmer_controller.h"
#include "game/effects/materials/tendril_effects.h"
#include "game/effects/materials/ui_scale_fader.h"
#include "game/effects/shimmers.h"
#include "support/frames.h"

#include <gtest/gtest.h>

namespace {

using Velvorn::Game::Common::UIScaleFader;

/// A 120 x 200 screen with an overlay canvas in pixels and a camera that shows ten pixels to the unit.
class MaterialEffects : public testing::Test {
protected:
    // The camera and canvas come first, so that whatever the later steps and the tests log is
    // recorded while their own making is not. The closing frames already run under the listener.
    void SetUp() override {
        Screen::SetWindowSize(120, 200);
        const Ref<Camera> camera = SceneObject::Create("Camera")->AddComponent<Camera>();
        // The size is half the height of the view. The 200 pixels therefore show 20 units, ten
        // pixels to the unit, which matches the scale in Dot, so a dot of 40 pixels also covers 40
        // pixels of the screen.
        camera->orthographicSize = 10;
        // Moved back along z, so that sprites left at z 0 lie in front of the camera and not on
        // it.
        camera->transform->SetPosition({0, 0, -10});
        canvas = SceneObject::CreateRect("Canvas")->AddComponent<Canvas>();
        // Lines of level Error and above go to errors, which must be empty when the test ends. The
        // rest go to lines, which Logged searches. The handler holds this fixture by pointer, so
        // it must be taken off before the fixture goes.
        listening = Log::Listen([this](LogLevel level, std::string_view line) {
            (level >= LogLevel::Error ? errors : lines).emplace_back(line);
        });
        RunFrames();
    }
    // The final gate of every test here: no exception was counted and no error is left over. A
    // test that provokes an error on purpose must compare it and then clear errors itself.
    void TearDown() override {
        Log::StopListening(listening);
        EXPECT_EQ(Log::ExceptionCount(), 0);
        EXPECT_EQ(errors, std::vector<std::string>());
    }

    /// An object made from JSON, under the canvas when it has a rectangle.
    template <class T>
    Ref<T> Make(const std::string& json) {
        // The counter goes up before use, giving Made1, Made2 and so on, so two objects in one
        // test never share a template address.
        const std::string address = Format("Made{0}", ++made);
        Content::Provide("templates/" + address + ".json", json);
        // This is a search of the text, not a parse. A quoted rect key at any depth puts the
        // object under the canvas, and without one it gets no parent.
        const bool onCanvas = json.find("\"rect\"") != std::string::npos;
        return Instantiate(Assets::Load<Template>(address), onCanvas ? canvas->transform : nullptr)->GetComponent<T>();
    }

    // The window is made on the first call and kept, so tests that never draw open none. Its size
    // is taken at that moment, and a later change of the screen size would not reach it.
    Bitmap Draw() {
        if (!window)
            window.emplace(Screen::WindowSize());
        return window->Capture([&] { display.Draw(); });
    }
    /// Y is up from the centre of the screen.
    static Pixel At(const Bitmap& frame, int x, int y) {
        // Bitmap rows run downwards, so y is subtracted. On the 120 x 200 screen (0, 0) reads
        // column 60, row 99, and (0, 22) reads row 77, which is higher up.
        return frame.At(frame.width / 2 + x, frame.height / 2 - 1 - y);
    }

    // Finds a part of a line, not only a whole one. Errors are kept elsewhere, so their text is
    // never found here.
    bool Logged(std::string_view text) const {
        return std::ranges::any_of(lines,
                                   [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    Ref<Canvas> canvas;
    std::optional<HeadlessWindow> window;
    Display display;
    std::vector<std::string> lines, errors;
    int listening = 0;
    int made = 0;
};

/// A white dot of this diameter in pixels, at ten pixels to the unit, on a clear square twice as wide.
Ref<Sprite> Dot(int diameter) {
    // A diameter of 40 gives a square of 80 with the centre at (40, 40) and a radius of 20. The
    // clear margin is part of the sprite, which leaves an effect room to draw outside the white.
    const int side = diameter * 2;
    Bitmap bitmap(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (Distance(Vector2(x + 0.5f, y + 0.5f), Vector2(side / 2.0f)) < diameter / 2.0f)
                bitmap.At(x, y) = {255, 255, 255, 255};
    // The pivot is the middle, so the dot is centred on its object. At ten pixels to the unit the
    // square of 80 covers 8 units.
    return Sprite::Create(Texture::Create(std::move(bitmap)), {0.5f, 0.5f}, 10);
}

/// A white box of 100 x 100 pixels with these fields for its image, and more components.
std::string Box(const std::string& imageFields, const std::string& components = "") {
    // Both arguments are the inside of a JSON object, without outer braces or a leading comma. The
    // comma before the further components is added here, and only when there are some, so that the
    // text stays valid JSON.
    return R"({"rect": {"size": [100, 100]}, "components": {"Image": {)" + imageFields + "}" +
           (components.empty() ? "" : ", " + components) + "}}";
}

// The pictures are compared with nothing. What fails the test is an error line or an exception
// raised while drawing, which TearDown looks for.
TEST_F(MaterialEffects, EveryShaderCompilesWithEachOfItsKeywords) {
    const Ref<Image> image = Make<Image>(Box(""));
    for (const std::string_view shader :
         {"Custom/CharacterTendrilShader", "Custom/CharacterTendrilShader_UI", "Custom/TendrilOutlineShader",
          "Custom/FireTextureShader", "Custom/FireOverlayShader", "Custom/UIFireShader", "Custom/SimpleOutlineEffect",
          "Custom/AdditiveParticle", "Custom/SpriteShimmer"}) {
        image->material = Material::Create(Shader::Find(shader));
        // Stops the test at an unknown shader name, and names it, before anything is drawn with
        // it.
        ASSERT_TRUE(image->material->shader) << shader;
        Draw();
    }
    image->material = Material::Create(Shader::Find(RainbowShader::Name));
    for (const RainbowPresetType preset : RainbowListener::allPresets) {
        RainbowShader::ApplyPresetKeyword(*image->material, preset);
        // The same material serves every preset, so the emanation of the one before must be
        // switched off first. Otherwise two would be on at once and the draw would try the wrong
        // combination.
        for (const std::string_view emanation : RainbowShader::EmanationKeywords())
            image->material->DisableKeyword(emanation);
        image->material->EnableKeyword(RainbowShader::EmanationKeyword(RainbowListener::EmanationOf(preset)));
        Draw();
    }
    // The loop above reaches only emanations that some preset maps to. This one goes through the
    // whole list, so one that no preset uses is drawn as well.
    for (const std::string_view emanation : RainbowShader::EmanationKeywords()) {
        // Replaces the whole list of keywords, so nothing the presets left on can mix in.
        image->material->keywords = {"_PRESET_RAINBOW", std::string(emanation)};
        Draw();
    }
}

TEST_F(MaterialEffects, TheRainbowShaderPaintsWhiteInThePresetsColours) {
    const Ref<Image> image = Make<Image>(Box(""));
    image->material = Material::Create(Shader::Find(RainbowShader::Name));
    // Draws with exactly this preset and an even emanation, and gives the middle pixel. Only the
    // keywords are replaced on each call. Floats set on the material stay, which the blend at the
    // end of the test depends on.
    const auto centre = [&](RainbowPresetType preset) {
        image->material->keywords = {std::string(RainbowShader::PresetKeyword(preset)), "_EMANATIONTYPE_UNIFORM"};
        return At(Draw(), 0, 0);
    };
    // The default preset must leave white as it is, which gives the two tinted presets below a
    // known starting point.
    EXPECT_EQ(centre(RainbowPresetType::Default), (Pixel{255, 255, 255, 255}));
    const Pixel ocean = centre(RainbowPresetType::Ocean);
    EXPECT_GT(ocean.b, ocean.r + 100);
    const Pixel fire = centre(RainbowPresetType::Fire);
    EXPECT_GT(fire.r, fire.b + 100);

    // Halfway through a blend from fire, part of the picture still burns.
    image->material->SetFloat("_PrevPreset", 1);
    image->material->SetFloat("_TransitionProgress", 0);
    // A settled ocean could not pass this. Its blue was more than 100 above its red, so its red
    // was at most 154, and a red over 200 has to come from the preset being left.
    EXPECT_GT(centre(RainbowPresetType::Ocean).r, 200);
}

TEST_F(MaterialEffects, ShimmerSweepsItsBandAcrossTheElementAndOff) {
    const Ref<SpriteShimmerController> shimmer = Make<SpriteShimmerController>(
        Box(R"("material": "ShimmerSweep")",
            R"("SpriteShimmerController": {"shimmerColor": "#ff0000", "shimmerIntensity": 1})"));
    // Gives the controller its first frames, in which it finds the image and readies its material.
    // The assertion after it guards the reference taken to that material.
    RunFrames();
    ASSERT_EQ(shimmer->componentType, SpriteShimmerController::ComponentType::UIImage);
    // This refers to the controller's own instance and not a copy, so the later reads see the
    // offset as it moves.
    const Material& material = *shimmer->materialInstance;
    EXPECT_FLOAT_EQ(material.GetFloat("_ShimmerOffset"), -2);
    EXPECT_FLOAT_EQ(material.GetFloat("_ShimmerManualControl"), 1);
    EXPECT_EQ(At(Draw(), 0, 0), (Pixel{0, 0, 0, 255})) << "only the band is drawn, and it is off";

    shimmer->PlayShimmer();
    // Playing puts the band at its starting point at once, without waiting for a frame.
    EXPECT_NEAR(material.GetFloat("_ShimmerOffset"), -0.55f, 1e-4);
    EXPECT_TRUE(shimmer->IsShimmering());
    RunSeconds(0.5);
    // The band goes from -0.55 to 1.65 in a duration of 1 second. Halfway at a steady pace is
    // 0.55, and the tolerance, 0.44 to 0.56, also leaves room for whole frames.
    EXPECT_NEAR(material.GetFloat("_ShimmerOffset"), 0.5f, 0.06f);
    const Pixel middle = At(Draw(), 0, 0);
    EXPECT_GT(middle.r, 200);
    EXPECT_LT(middle.g, 60);
    // Makes 1.1 seconds in all, just past the duration. The band stays at its end point and does
    // not jump back to -2.
    RunSeconds(0.6);
    EXPECT_FALSE(shimmer->IsShimmering());
    EXPECT_NEAR(material.GetFloat("_ShimmerOffset"), 1.65f, 1e-3);

    // Colour plays keep the intensity unless given one, which they do not clamp; the property clamps.
    shimmer->PlayShimmer(Color::Blue);
    EXPECT_FLOAT_EQ(shimmer->shimmerIntensity, 1);
    // The intensity given with a play goes into the field as it is, so 1.5 is kept. The same 1.5
    // through the property comes out as 1.
    shimmer->PlayShimmer(Color::Green, 1.5f);
    EXPECT_FLOAT_EQ(shimmer->shimmerIntensity, 1.5f);
    shimmer->ShimmerIntensity(1.5f);
    EXPECT_FLOAT_EQ(shimmer->ShimmerIntensity(), 1);
    shimmer->AnimationOnly(true);
    // While only the animation is allowed, the colour passed to a play is ignored, so the green of
    // the earlier play remains.
    shimmer->PlayShimmer(Color::Red);
    EXPECT_EQ(shimmer->ShimmerColor(), Color::Green);
    // The 0.2 seconds hold for this play alone. It is over after 0.3, while the duration the
    // controller keeps is still 1.
    shimmer->PlayShimmerAnimationOnly(0.2f);
    RunSeconds(0.3);
    EXPECT_FALSE(shimmer->IsShimmering());
    EXPECT_FLOAT_EQ(shimmer->shimmerDuration, 1);

    shimmer->sceneObject->SetActive(false);
    // A play asked of an inactive object is dropped, so the controller does not claim to shimmer
    // when nothing would move the band.
    shimmer->PlayShimmer();
    EXPECT_FALSE(shimmer->IsShimmering());
}

TEST_F(MaterialEffects, AnImagesShimmerBandTakesItsMaterialOnlyAsTheFirstPassBegins) {
    const Ref<Image> image = Make<Image>(
        Box(R"("material": "ShimmerBand")",
            R"("SimpleImageShimmer": {"delayBeforeShimmer": 0.5, "shimmerCount": -1, "timeBetweenShimmers": 0.5})"));
    RunFrames();
    EXPECT_FALSE(image->material) << "the band is off the picture until its first pass";
    // The untouched picture, drawn before the delay ends, is what the band's passing and leaving
    // are both judged against.
    const Pixel plain = At(Draw(), 0, 0);
    // The delay of 0.5 is partly used up by the frames already run, so this wait carries the
    // effect into its first pass.
    RunSeconds(0.5);
    ASSERT_TRUE(image->material);
    EXPECT_EQ(image->material->shader, Shader::Find("Custom/ShimmerBand"));
    // The band crosses the middle within the pass, and the picture is as it was once it has gone.
    bool lit = false;
    // Draws frame by frame, because the band covers the middle only for part of the pass and a
    // single picture could miss it. The limit of 60 frames ends the search if it never comes.
    for (int frame = 0; frame < 60 && !lit; ++frame, RunFrames())
        lit = At(Draw(), 0, 0) != plain;
    EXPECT_TRUE(lit);
    RunSeconds(1);
    // Sets the offset by hand and draws with no frame in between, so the comparison does not hang
    // on where the effect has taken the band by now.
    image->material->SetFloat("_ShimmerOffset", 0);
    EXPECT_EQ(At(Draw(), 0, 0), plain);

    // A material given to the image in the meantime is kept.
    const Ref<Image> other =
        Make<Image>(Box(R"("material": "ShimmerBand")", R"("SimpleImageShimmer": {"delayBeforeShimmer": 0.1})"));
    // Assigned before the delay of 0.1 is over. By the end of the 0.2 seconds below the effect has
    // had its turn, and must have left this material in place.
    other->material = Material::Create(Shader::Find("Custom/Greyscale"));
    const Ref<Material> given = other->material;
    RunSeconds(0.2);
    EXPECT_EQ(other->material, given);
}

TEST_F(MaterialEffects, AnElementWithoutAMaterialCannotShimmer) {
    const Ref<SpriteShimmerController> shimmer =
        Make<SpriteShimmerController>(Box("", R"("SpriteShimmerController": {"playShimmerOnStart": true})"));
    RunFrames();
    // Comparing the whole list also proves that the complaint comes once and not on every frame.
    // It is cleared afterwards, as TearDown accepts no leftover error.
    EXPECT_EQ(errors, std::vector<std::string>{"UIImage has no material assigned!"});
    errors.clear();
    EXPECT_FALSE(shimmer->IsShimmering());
}

TEST_F(MaterialEffects, TendrilsTakeTheShaderAndPresetOfTheirTarget) {
    // The object is inactive while it is put together. The effect starts only at the last
    // SetActive, so it sees the sprite, the type and the shader choice set here and not its
    // defaults. The values checked below are in place without running a frame.
    const auto make = [&](bool forceUIShader) {
        const Ref<SceneObject> object = SceneObject::Create("Character");
        object->SetActive(false);
        object->AddComponent<SpriteRenderer>()->sprite = Dot(40);
        const Ref<CharacterTendrilEffect> effect = object->AddComponent<CharacterTendrilEffect>();
        effect->effectType = CharacterTendrilEffect::EffectType::Electric;
        effect->forceUIShader = forceUIShader;
        object->SetActive(true);
        return effect;
    };
    // A sprite treated as an interface element. The same Electric type gives different numbers for
    // each kind of target: width 0.08 and detail 18 here, 0.1 and 15 for the plain sprite.
    const Ref<CharacterTendrilEffect> asInterface = make(true);
    EXPECT_TRUE(asInterface->isUIElement);
    EXPECT_EQ(asInterface->tendrilMaterial->ShaderName(), "Custom/CharacterTendrilShader_UI");
    EXPECT_FLOAT_EQ(asInterface->uiTendrilWidth, 0.08f);
    EXPECT_FLOAT_EQ(asInterface->tendrilDetail, 18);
    EXPECT_FLOAT_EQ(asInterface->tendrilMaterial->GetFloat("_UITendrilWidth"), 0.08f);

    const Ref<CharacterTendrilEffect> plain = make(false);
    EXPECT_FALSE(plain->isUIElement);
    EXPECT_EQ(plain->tendrilMaterial->ShaderName(), "Custom/CharacterTendrilShader");
    EXPECT_FLOAT_EQ(plain->uiTendrilWidth, 0.1f);
    EXPECT_FLOAT_EQ(plain->tendrilDetail, 15);
    EXPECT_EQ(plain->GetComponent<SpriteRenderer>()->material, plain->tendrilMaterial);
    // The dot has a radius of 20 pixels, so 22 above the centre is just outside the white but well
    // inside the sprite's square of 80. Blue there cannot be the dot itself.
    const Pixel beside = At(Draw(), 0, 22);
    EXPECT_GT(beside.b, 40) << "arcs around the dot";

    // The booster does not strengthen an effect without an interface shader, but pulses it.
    plain->tendrilUIShader = nullptr;
    plain->sceneObject->AddComponent<TendrilBooster>();
    RunFrames(2);
    // The pulse moves the intensity all the time, so only a range of 1.7 to 3.3 is checked. The
    // density does not pulse and must still be exactly 12.
    EXPECT_NEAR(plain->tendrilIntensity, 2.5f, 0.8f);
    EXPECT_FLOAT_EQ(plain->tendrilDensity, 12);
    EXPECT_FLOAT_EQ(plain->tendrilMaterial->GetFloat("_TendrilIntensity"), plain->tendrilIntensity);

    // A setting changed between frames reaches the material in the next, also once the others stand still.
    asInterface->uiBaseGlow = 0.6f;
    asInterface->innerColor.g = 0.25f;
    RunFrames();
    EXPECT_FLOAT_EQ(asInterface->tendrilMaterial->GetFloat("_UIBaseGlow"), 0.6f);
    EXPECT_FLOAT_EQ(asInterface->tendrilMaterial->GetColor("_TendrilColor1").g, 0.25f);

    // Each setting reaches the property of its own name.
    const std::vector<std::pair<std::string_view, float CharacterTendrilEffect::*>> settings = {
        {"_TendrilIntensity", &CharacterTendrilEffect::tendrilIntensity},
        {"_TendrilSpeed", &CharacterTendrilEffect::tendrilSpeed},
        {"_TendrilLength", &CharacterTendrilEffect::tendrilLength},
        {"_TendrilDetail", &CharacterTendrilEffect::tendrilDetail},
        {"_TendrilDensity", &CharacterTendrilEffect::tendrilDensity},
        {"_OutlineThreshold", &CharacterTendrilEffect::outlineThreshold},
        {"_GlowDistance", &CharacterTendrilEffect::glowDistance},
        {"_EmissionStrength", &CharacterTendrilEffect::emissionStrength},
        {"_UIEdgeSensitivity", &CharacterTendrilEffect::uiEdgeSensitivity},
        {"_UIBaseGlow", &CharacterTendrilEffect::uiBaseGlow},
        {"_UITendrilWidth", &CharacterTendrilEffect::uiTendrilWidth},
        {"_UITendrilOffset", &CharacterTendrilEffect::uiTendrilOffset},
        {"_FlameFalloffPower", &CharacterTendrilEffect::flameFalloffPower},
        {"_NoiseScale", &CharacterTendrilEffect::noiseScale},
        {"_FlameHeight", &CharacterTendrilEffect::flameHeight},
        {"_EmberAmount", &CharacterTendrilEffect::emberAmount},
        {"_EmberSize", &CharacterTendrilEffect::emberSize}};
    // Each setting gets a number of its own, from 10 for the intensity up to 26 for the ember
    // size. Two settings swapped on their way to the material would then show up as wrong values.
    for (size_t i = 0; i < settings.size(); ++i)
        (*asInterface).*settings[i].second = 10.0f + static_cast<float>(i);
    asInterface->forceExteriorTendrils = false;
    asInterface->outerColor.b = 0.75f;
    RunFrames();
    for (size_t i = 0; i < settings.size(); ++i) {
        // The interface shader need not have all of these properties. One it lacks is passed over,
        // so this loop says nothing about that setting.
        if (asInterface->tendrilMaterial->HasProperty(settings[i].first))
            EXPECT_FLOAT_EQ(asInterface->tendrilMaterial->GetFloat(settings[i].first), 10.0f + static_cast<float>(i))
                << settings[i].first;
    }
    EXPECT_FLOAT_EQ(asInterface->tendrilMaterial->GetColor("_TendrilColor2").b, 0.75f);
    if (asInterface->tendrilMaterial->HasProperty("_UseExteriorEdges"))
        EXPECT_FLOAT_EQ(asInterface->tendrilMaterial->GetFloat("_UseExteriorEdges"), 0);

    // The renderer had no material before the effect, so turning the effect off must leave it with
    // none again.
    plain->SetEnabled(false);
    EXPECT_FALSE(plain->GetComponent<SpriteRenderer>()->material);
}

TEST_F(MaterialEffects, OutlinesOfTypeCustomKeepTheirSettings) {
    // The type is Custom, so the count of 7 from the JSON survives and reaches the material.
    // Applying Aura by hand afterwards overwrites it with 36.
    const Ref<TendrilOutlineEffect> tendrils =
        Make<TendrilOutlineEffect>(Box("", R"("TendrilOutlineEffect": {"effectType": "Custom", "tendrilCount": 7})"));
    EXPECT_EQ(tendrils->tendrilCount, 7);
    EXPECT_FLOAT_EQ(tendrils->tendrilMaterial->GetFloat("_TendrilCount"), 7);
    tendrils->ApplyPreset(TendrilOutlineEffect::EffectType::Aura);
    EXPECT_EQ(tendrils->tendrilCount, 36);

    const Ref<SimpleOutlineEffect> outline =
        Make<SimpleOutlineEffect>(Box("", R"("SimpleOutlineEffect": {"effectType": "Electric"})"));
    // This one names a preset instead, so its length comes from Electric without anything being
    // set in the JSON.
    EXPECT_FLOAT_EQ(outline->tendrilLength, 0.12f);
    EXPECT_EQ(outline->outlineMaterial->ShaderName(), "Custom/SimpleOutlineEffect");
    // Nothing is compared here. The draw is for the errors it might log, with both outlines on the
    // canvas.
    Draw();
}

TEST_F(MaterialEffects, ParticleTendrilsSprayFromABuiltSystem) {
    const Ref<ParticleTendrilEffect> onImage = Make<ParticleTendrilEffect>(Box("", R"("ParticleTendrilEffect": {})"));
    // Held on to, so that the rate of the same system can be read before and after the first
    // frames: 225 as built, then 500 once the preset has been applied.
    const Ref<ParticleSystem> system = onImage->particleSystem;
    ASSERT_TRUE(system);
    EXPECT_EQ(system->sceneObject->name, "TendrilParticles");
    EXPECT_FLOAT_EQ(system->rate, 225) << "built before the preset";
    EXPECT_EQ(system->sortingOrder, 100) << "on an overlay canvas of order 0";
    RunFrames();
    EXPECT_FLOAT_EQ(system->rate, 500);
    EXPECT_GT(system->ParticleCount(), 0);
    EXPECT_TRUE(Logged("ParticleTendrilEffect: Found Canvas with render mode: ScreenSpaceOverlay"));

    // The force is passed on again on later frames and not only when the system is built, so a
    // zero set now has to stop the outward push.
    onImage->outwardForce = 0;
    RunFrames();
    EXPECT_EQ(system->force, Vector2(0));
    Draw();

    const Ref<SceneObject> wide = SceneObject::Create("Wide");
    wide->SetActive(false);
    // 30 x 20 pixels at ten to the unit make 3 x 2 units. The expected radius of 1 is half the
    // shorter side, where half the longer one would be 1.5.
    wide->AddComponent<SpriteRenderer>()->sprite = Sprite::Create(Texture::Create(Bitmap(30, 20)), {0.5f, 0.5f}, 10);
    wide->AddComponent<ParticleTendrilEffect>()->effectType = ParticleTendrilEffect::EffectType::Aura;
    wide->SetActive(true);
    const Ref<ParticleTendrilEffect> onSprite = wide->GetComponent<ParticleTendrilEffect>();
    EXPECT_FLOAT_EQ(onSprite->particleSystem->radius, 1);
    // The preset's rate is in the effect's field as soon as the object is active, with no frame
    // run in between.
    EXPECT_FLOAT_EQ(onSprite->emissionRate, 30);

    // Reads the middle and two opposite corners: nearly opaque inside and fully clear at the
    // corners, so that a particle shows no square edge.
    const Bitmap dot = ParticleTendrilEffect::DotPixels(false);
    EXPECT_GT(dot.At(32, 32).a, 250);
    EXPECT_EQ(dot.At(0, 0).a, 0);
    EXPECT_EQ(dot.At(63, 63).a, 0);

    // The system must stop emitting together with the object that owns the effect.
    onSprite->sceneObject->SetActive(false);
    EXPECT_FALSE(onSprite->particleSystem->IsEmitting());
}

TEST_F(MaterialEffects, ScaleFaderGrowsFadesInStaysAndGoesBack) {
    const Ref<UIScaleFader> fader = Make<UIScaleFader>(
        Box(R"("color": "#ffffff00")", R"("UIScaleFader": {"scaleMultiplier": [2, 2, 1], "visibleDuration": 1})"));
    const Ref<Image> image = fader->GetComponent<Image>();
    // The checks fall 0.6, 1.4 and 2.1 seconds after the start. The element is first full-sized
    // and opaque, then still opaque within its visible second, and at last back at scale 1 and the
    // alpha of 0 from its colour.
    RunSeconds(0.6);
    EXPECT_FLOAT_EQ(image->color.a, 1);
    EXPECT_EQ(fader->transform->LocalScale(), Vector3(2, 2, 1));
    RunSeconds(0.8);
    EXPECT_FLOAT_EQ(image->color.a, 1);
    RunSeconds(0.7);
    EXPECT_FLOAT_EQ(image->color.a, 0);
    EXPECT_EQ(fader->transform->LocalScale(), Vector3(1));

    // Turned off halfway, it starts again from the element's own scale and alpha.
    fader->sceneObject->SetActive(false);
    fader->sceneObject->SetActive(true);
    // Short enough to stop the growth on its way. Turning it off has to put back scale 1 and alpha
    // 0 at once, or the halfway values would pass for the element's own at the next start.
    RunSeconds(0.25);
    fader->sceneObject->SetActive(false);
    EXPECT_EQ(fader->transform->LocalScale(), Vector3(1));
    EXPECT_FLOAT_EQ(image->color.a, 0);

    // A growth that takes no time must land on the full scale within the next frames, without a
    // division by the zero duration spoiling the scale.
    fader->scaleDuration = 0;
    fader->sceneObject->SetActive(true);
    RunFrames();
    EXPECT_EQ(fader->transform->LocalScale(), Vector3(2, 2, 1));
}

TEST_F(MaterialEffects, SpriteUpdaterSharesOneMaterialAndSuggestsAtlasesForLargeGroups) {
    Content::Provide("materials/PlainSprites.json", "{}");
    Content::Provide("materials/Instanced.json", "{}");
    // Makes sprites that share one texture, each on an object named after that texture. The shared
    // texture is what makes them a group, and the object names are what the detailed log lists.
    const auto sprites = [&](int count, const std::string& textureName, const std::string& material) {
        const Ref<Texture> texture = Texture::Create(Bitmap(8, 8));
        texture->name = textureName;
        for (int i = 0; i < count; ++i) {
            const Ref<SpriteRenderer> renderer = SceneObject::Create(textureName)->AddComponent<SpriteRenderer>();
            renderer->sprite = Sprite::Create(texture);
            renderer->material = Assets::Load<Material>(material);
        }
    };
    // The groups of 10 and 11 sit on either side of the limit: an atlas is suggested for eleven
    // sprites and not yet for ten.
    sprites(10, "ten", "PlainSprites");
    sprites(11, "eleven", "PlainSprites");
    // These three have a shimmer material and must keep out of the count, as must the renderer
    // below that has no sprite. That leaves 10 + 11 = 21 updated.
    sprites(3, "shimmering", "ShimmerSweep");
    SceneObject::Create("Empty")->AddComponent<SpriteRenderer>()->material = Assets::Load<Material>("PlainSprites");
    const Ref<SpriteShaderUpdater> updater = Make<SpriteShaderUpdater>(
        R"({"components": {"SpriteShaderUpdater": {"instancedSpriteMaterial": "Instanced", "showDetailedLogs": true}}})");
    updater->UpdateAllSpriteMaterials();
    EXPECT_TRUE(Logged("Updated 21 sprites to use instanced material."));
    EXPECT_TRUE(Logged("Consider creating a sprite atlas for eleven with its 11 sprites for better batching."));
    EXPECT_FALSE(Logged("Consider creating a sprite atlas for ten "));
    EXPECT_TRUE(Logged("Texture 'ten' has 10 sprites that can be batched together:\n  ten\n  ten"));

    // Without a material to hand out, the updater has to report one error and stop. That error is
    // expected, so it is cleared before TearDown looks.
    updater->instancedSpriteMaterial = nullptr;
    updater->UpdateAllSpriteMaterials();
    EXPECT_EQ(errors, std::vector<std::string>{"Please assign the instanced sprite material!"});
    errors.clear();
}

} // namespace
