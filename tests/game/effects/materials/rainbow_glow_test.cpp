// The rainbow glow of the board frame and the slot tiles, in the running game.

#include "engine/render/bitmap.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/scenes.h"
#include "game/effects/materials/rainbow_preset_controller.h"
#include "game/game_test.h"

namespace {

using Preset = RainbowPresetType;

constexpr std::string_view BombBoard =
    "set board GYPBYBYBY/PBYGBGRGR/GYBPGRBYB/PRPR*YRPR/YPGPYPGRY/GYRBGRYPB/YGYRYPGRY/BYBYRYRPR/YRGBPRGYG";

/// The bulbs down the left side of the board's frame, on the driver's 540 x 960 screen.
struct Strip {
    int left = 8, top = 330, right = 30, bottom = 760;
};

int CountPixels(const Bitmap& shot, const std::function<bool(const Pixel&)>& test) {
    const Strip strip;
    int count = 0;
    for (int y = strip.top; y < strip.bottom; ++y)
        for (int x = strip.left; x < strip.right; ++x)
            count += test(shot.At(x, y)) ? 1 : 0;
    return count;
}

/// Bright and blue: the colours of the resting glow on the bulbs, which are cream without it.
int Bluish(const Bitmap& shot) {
    return CountPixels(shot, [](const Pixel& p) { return p.b > 150 && p.b > p.r + 60; });
}

/// Bright orange to yellow, with little blue.
int Fiery(const Bitmap& shot) {
    return CountPixels(shot, [](const Pixel& p) { return p.r > 200 && p.g > 60 && p.b < 90; });
}

int Differing(const Bitmap& a, const Bitmap& b) {
    const Strip strip;
    int count = 0;
    for (int y = strip.top; y < strip.bottom; ++y)
        for (int x = strip.left; x < strip.right; ++x) {
            const Pixel& p = a.At(x, y);
            const Pixel& q = b.At(x, y);
            count += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60 ? 1 : 0;
        }
    return count;
}

class RainbowGlow : public GameTest {
protected:
    Ref<RainbowPresetController> Controller() { return Scenes::FindComponent<RainbowPresetController>(); }

    /// The listener of the frame's bulbs.
    Ref<RainbowListener> FrameListener() {
        for (const Ref<RainbowListener>& listener : Scenes::FindComponents<RainbowListener>())
            if (listener->transform->Parent() && listener->transform->Parent()->sceneObject->name == "Frame")
                return listener;
        return nullptr;
    }

    bool Shows(const Ref<RainbowListener>& listener, Preset preset) {
        return listener->preset == preset &&
               listener->materialInstance->IsKeywordEnabled(RainbowShader::PresetKeyword(preset));
    }
};

TEST_F(RainbowGlow, RestsOnOceanTurnsToFireForABombAndComesBack) {
    Run("start");
    Run("wait 1");
    const Ref<RainbowListener> frame = FrameListener();
    ASSERT_TRUE(frame);
    EXPECT_EQ(Controller()->currentPreset, Preset::Ocean);
    EXPECT_TRUE(Shows(frame, Preset::Ocean));
    EXPECT_EQ(frame->materialInstance->keywords, (std::vector<std::string>{"_EMANATIONTYPE_UNIFORM", "_PRESET_OCEAN"}));
    const Bitmap ocean = Driver().Screenshot();

    Run(BombBoard);
    Run("tap-cell 4 3");
    Run("wait 0.4");
    EXPECT_EQ(Controller()->currentPreset, Preset::Fire);
    EXPECT_TRUE(Shows(frame, Preset::Fire));
    const Bitmap fire = Driver().Screenshot();

    Run("wait 1.5");
    EXPECT_EQ(Controller()->currentPreset, Preset::Ocean);
    EXPECT_TRUE(Shows(frame, Preset::Ocean));
    Run("wait 1");
    const Bitmap oceanAgain = Driver().Screenshot();

    EXPECT_GT(Bluish(ocean), 150);
    EXPECT_LT(Bluish(fire), 20);
    EXPECT_GT(Fiery(fire), 150);
    EXPECT_GT(Differing(ocean, fire), 200);
    EXPECT_GT(Bluish(oceanAgain), 150);
    EXPECT_EQ(Driver().log.Unexpected(LogLevel::Error), std::vector<std::string>());
}

TEST_F(RainbowGlow, GoesIdleFiveSecondsAfterTheAutoMatchIsLetGo) {
    Run("start");
    Run("tap MatchButton");
    Run("until idle within 30");
    EXPECT_NE(Controller()->currentPreset, Preset::IdleGameboardState);
    Run("wait 3");
    EXPECT_NE(Controller()->currentPreset, Preset::IdleGameboardState);
    Run("wait 3");
    EXPECT_EQ(Controller()->currentPreset, Preset::IdleGameboardState);
    Run("wait 1");
    EXPECT_TRUE(Shows(FrameListener(), Preset::IdleGameboardState));
}

} // namespace
