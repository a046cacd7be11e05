// The gallery of material effects, as the game draws it.

#include "engine/particles/particle_system.h"
#include "engine/render/bitmap.h"
#include "engine/render/material.h"
#include "engine/scene/scenes.h"
#include "game/effects/materials/particle_tendril_effect.h"
#include "game/effects/materials/rainbow_white_shader_applier.h"
#include "game/effects/materials/ui_scale_fader.h"
#include "game/game_test.h"

namespace {

class EffectsGallery : public GameTest {};

// The star's field, its material keyword and its transition flag are checked together, so a tap
// that changed only one of them would fail.
TEST_F(EffectsGallery, DrawsEveryEffectAndItsButtonsChangeTheRainbow) {
    Run("scene EffectsGallery");
    Run("wait 1");
    Driver().Screenshot();
    const Ref<RainbowWhiteShaderApplier> star =
        Scenes::FindObject("RainbowStar")->GetComponent<RainbowWhiteShaderApplier>();
    EXPECT_TRUE(star->materialInstance->IsKeywordEnabled("_PRESET_RAINBOW"));
    EXPECT_GT(Scenes::FindComponent<ParticleTendrilEffect>()->particleSystem->ParticleCount(), 0);

    Run("tap Fire");
    EXPECT_EQ(star->preset, RainbowPresetType::Fire);
    EXPECT_TRUE(star->materialInstance->IsKeywordEnabled("_PRESET_FIRE"));
    EXPECT_TRUE(star->isTransitioning);
    // The blend is running as soon as the tap returns and must be over one second later. The
    // density is read only then, once fire has settled.
    Run("wait 1");
    EXPECT_FALSE(star->isTransitioning);
    EXPECT_FLOAT_EQ(star->materialInstance->GetFloat("_RainbowDensity"), 3) << "the fixed settings of fire";

    const Ref<Velvorn::Game::Common::UIScaleFader> pulse =
        Scenes::FindObject("Pulse")->GetComponent<Velvorn::Game::Common::UIScaleFader>();
    // This wait lets the pulse fall back to scale 1 before Again replays it. At 0.6 seconds it
    // must stand at its full 1.4 by 1.2.
    Run("wait 3");
    EXPECT_EQ(pulse->transform->LocalScale(), Vector3(1));
    Run("tap Again");
    Run("wait 0.6");
    EXPECT_EQ(pulse->transform->LocalScale(), Vector3(1.4f, 1.2f, 1));
    Driver().Screenshot();
    // Read last, so that warnings from both screenshots and every tap count too.
    EXPECT_EQ(Driver().log.Unexpected(LogLevel::Warning), std::vector<std::string>());
}

} // namespace
