// The rainbow glow of the board frame and the slot tiles, in the running game.

#include "engine/render/bitmap.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/scenes.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/effects/materials/rainbow_preset_controller.h"
#include "game/game_test.h"
#include "game/hub/game_manager.h"

namespace {

using Preset = RainbowPresetType;

// Rows are parted by slashes. Counting from zero, the star is at column 4 of row 3, the cell that
// the bomb test taps, so the two must be changed together.
constexpr std::string_view BombBoard =
    "set board GYPBYBYBY/PBYGBGRGR/GYBPGRBYB/PRPR*YRPR/YPGPYPGRY/GYRBGRYPB/YGYRYPGRY/BYBYRYRPR/YRGBPRGYG";

/// The bulbs down the left side of the board's frame, on the driver's 540 x 960 screen.
struct Strip {
    // The right and bottom edges are not included, so the strip has 22 x 430 = 9460 pixels. The
    // thresholds in the tests are counts out of these, and resizing the strip means setting them
    // anew.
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
    // Fiery needs blue under 90 and Bluish needs it over 150, so no pixel counts for both. A
    // picture cannot pass as both looks through the same pixels.
    return CountPixels(shot, [](const Pixel& p) { return p.r > 200 && p.g > 60 && p.b < 90; });
}

// Compares the two pictures pixel by pixel within the strip. A pixel counts when its three channel
// differences add up to more than 60: 20 in each makes 60 and is not enough, 21 in one of them is.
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
        // Listeners are told apart by the name of their parent, and the first one under Frame is
        // taken. One without a parent is passed over. The result is null when there is none, so
        // check it before use.
        for (const Ref<RainbowListener>& listener : Scenes::FindComponents<RainbowListener>())
            if (listener->transform->Parent() && listener->transform->Parent()->sceneObject->name == "Frame")
                return listener;
        return nullptr;
    }

    /// Keeps every announcement from now on, but the idle look that a quiet board takes after five seconds.
    void Record() {
        // Call this only after the start-up has settled, or its announcements end up in the list
        // as well. The handler is added under the recorder as its owner and writes into this
        // fixture.
        GameManagerVavuzZevod3::Instance()->onRainbowPresetChanges.Add(&recorder, [this](Preset preset, float seconds) {
            if (preset != Preset::IdleGameboardState)
                announced.emplace_back(preset, seconds);
        });
    }

    // Asks for both the listener's field and the keyword on its material, since a listener that
    // took the preset without passing it on would still draw the old look.
    bool Shows(const Ref<RainbowListener>& listener, Preset preset) {
        return listener->preset == preset &&
               listener->materialInstance->IsKeywordEnabled(RainbowShader::PresetKeyword(preset));
    }

    Object recorder;
    std::vector<std::pair<Preset, float>> announced;
};

using State = RainbowPresetController::RainbowPresetControllerState;
using Announced = std::vector<std::pair<Preset, float>>;

TEST_F(RainbowGlow, RestsOnOceanTurnsToFireForABombAndComesBack) {
    Run("start");
    Run("wait 1");
    const Ref<RainbowListener> frame = FrameListener();
    ASSERT_TRUE(frame);
    EXPECT_EQ(Controller()->currentPreset, Preset::Ocean);
    EXPECT_TRUE(Shows(frame, Preset::Ocean));
    // A progress of 1 means that the blend into ocean is complete. It is read from the renderer's
    // overrides, not from the material.
    EXPECT_FLOAT_EQ(frame->cachedRenderer->overrides.GetFloat("_TransitionProgress"), 1);
    // Compares the whole list, so a keyword left on from an earlier preset would show.
    EXPECT_EQ(frame->materialInstance->keywords, (std::vector<std::string>{"_EMANATIONTYPE_UNIFORM", "_PRESET_OCEAN"}));
    const Bitmap ocean = Driver().Screenshot();

    Run(BombBoard);
    Run("tap-cell 4 3");
    // Long enough for fire to show on the bulbs, and short enough that the board has not yet gone
    // back to ocean.
    Run("wait 0.4");
    EXPECT_EQ(Controller()->currentPreset, Preset::Fire);
    EXPECT_TRUE(Shows(frame, Preset::Fire));
    const Bitmap fire = Driver().Screenshot();

    Run("wait 1.5");
    EXPECT_EQ(Controller()->currentPreset, Preset::Ocean);
    EXPECT_TRUE(Shows(frame, Preset::Ocean));
    // The preset is ocean again already. The extra second lets the colours finish blending before
    // the picture is taken.
    Run("wait 1");
    const Bitmap oceanAgain = Driver().Screenshot();

    // Each look is checked for having its own colours, and fire also for lacking those of ocean. A
    // frame that simply glowed in both would fail.
    EXPECT_GT(Bluish(ocean), 150);
    EXPECT_LT(Bluish(fire), 20);
    EXPECT_GT(Fiery(fire), 150);
    EXPECT_GT(Differing(ocean, fire), 200);
    EXPECT_GT(Bluish(oceanAgain), 150);
    EXPECT_EQ(Driver().log.Unexpected(LogLevel::Error), std::vector<std::string>());
}

TEST_F(RainbowGlow, SlotTilesJoinTheLookOfTheBoard) {
    Run("start");
    // A move is made first and given a second to play out, and only then are the slots looked
    // through for glowing tiles.
    Run("swap-any");
    Run("wait 1");
    int slots = 0;
    for (const Ref<RainbowListener>& listener : Scenes::FindComponents<RainbowListener>())
        if (listener->transform->Parent()->sceneObject->name == "Glow") {
            ++slots;
            EXPECT_TRUE(Shows(listener, Preset::Ocean)) << listener->sceneObject->Path();
            EXPECT_FLOAT_EQ(listener->cachedRenderer->overrides.GetFloat("_TransitionProgress"), 1);
        }
    // Without this the test would pass with no glowing tile at all, as the loop would then check
    // nothing.
    EXPECT_GT(slots, 0);
}

TEST_F(RainbowGlow, AGlowEnabledAgainHearsEachAnnouncementOnce) {
    Run("start");
    Run("wait 1");
    const Ref<RainbowListener> frame = FrameListener();
    ASSERT_TRUE(frame);
    const EventBase& announcements = GameManagerVavuzZevod3::Instance()->onRainbowPresetChanges;
    // The count includes whatever else listens to the event, so everything below is compared with
    // this number and not with a fixed one.
    const int listeners = announcements.ListenerCount();
    // Off and on three times. If turning off did not take the listener out, or turning on put it
    // in twice, the count would grow with each round.
    for (int reuse = 0; reuse < 3; ++reuse) {
        frame->sceneObject->SetActive(false);
        frame->sceneObject->SetActive(true);
    }
    EXPECT_EQ(announcements.ListenerCount(), listeners);
    // Asked by hand, too: once in, however often it is asked, and out and in again.
    frame->RegisterWithGameManager();
    EXPECT_EQ(announcements.ListenerCount(), listeners);
    frame->UnregisterFromGameManager();
    EXPECT_EQ(announcements.ListenerCount(), listeners - 1);
    // The first round puts the listener back and the second finds it already in, so both must end
    // at the same count.
    for (int again = 0; again < 2; ++again) {
        frame->RegisterWithGameManager();
        EXPECT_EQ(announcements.ListenerCount(), listeners);
    }
}

TEST_F(RainbowGlow, GoesIdleFiveSecondsAfterTheAutoMatchIsLetGo) {
    Run("start");
    Run("tap MatchButton");
    Run("until idle within 30");
    EXPECT_NE(Controller()->currentPreset, Preset::IdleGameboardState);
    // Brackets the five seconds: not yet idle at 3 after the board came to rest, idle at 6.
    Run("wait 3");
    EXPECT_NE(Controller()->currentPreset, Preset::IdleGameboardState);
    Run("wait 3");
    EXPECT_EQ(Controller()->currentPreset, Preset::IdleGameboardState);
    // The controller has changed by now. The listener gets another second before its own look is
    // checked.
    Run("wait 1");
    EXPECT_TRUE(Shows(FrameListener(), Preset::IdleGameboardState));
}

TEST_F(RainbowGlow, TurnsTheGamesEventsIntoPresets) {
    Run("start");
    Run("wait 1");
    const Ref<RainbowPresetController> controller = Controller();
    GameManagerVavuzZevod3& manager = *GameManagerVavuzZevod3::Instance();
    Record();

    manager.onZevodMade.Invoke();
    manager.onZevodMade.Invoke();
    EXPECT_EQ(announced, Announced{}) << "already on Ocean";

    // The start of the collecting brings the preset of its event and the end brings back ocean,
    // each over one second.
    manager.onEvergreenDooberCollectStart.Invoke(true, "Flamingo");
    manager.onEvergreenDooberCollectStart.Invoke(false, "");
    EXPECT_EQ(announced, (Announced{{Preset::RainbowPink, 1}, {Preset::Ocean, 1}}));
    EXPECT_EQ(controller->currentState, State::IdleGameboardState);

    announced.clear();
    // The same event is sent with one minigame queued and then with none. Only the first may
    // announce neon, so the list must hold one entry and not two.
    Velvorn::Game::Common::BoardScene::Board()->minigameQueueCount = 1;
    manager.onColorEliminatorActiveEvent.Invoke(true);
    Velvorn::Game::Common::BoardScene::Board()->minigameQueueCount = 0;
    manager.onColorEliminatorActiveEvent.Invoke(true);
    EXPECT_EQ(announced, (Announced{{Preset::Neon, 1}}));

    announced.clear();
    manager.onVaultHeistArrival.Invoke();
    // The arrival is announced after a delay that ends between 0.2 and 0.3 seconds. The departure
    // below goes back to ocean without any wait.
    Run("wait 0.2");
    EXPECT_EQ(announced, Announced{});
    Run("wait 0.1");
    EXPECT_EQ(announced, (Announced{{Preset::VaultHeist, 1}}));
    manager.onVaultHeistDeparture.Invoke();
    EXPECT_EQ(announced.back(), std::pair(Preset::Ocean, 1.0f));

    // A boost that starts twice within a second restarts its look once, and the board rests again after a second.
    controller->currentState = State::None;
    announced.clear();
    manager.onBoostAnimationActivated.Invoke(true);
    Run("wait 0.5");
    manager.onBoostAnimationActivated.Invoke(true);
    EXPECT_EQ(announced, (Announced{{Preset::BoostActivate, 1}}));
    EXPECT_TRUE(controller->HasStateFlag(State::BoostActivate));
    manager.onShortBoostGlowEntered.Invoke();
    // Brings the time since the first boost to 1.1 seconds, past the one second after which the
    // flag is dropped and ocean is announced.
    Run("wait 0.6");
    EXPECT_EQ(announced, (Announced{{Preset::BoostActivate, 1}, {Preset::Ocean, 1}}));
    EXPECT_FALSE(controller->HasStateFlag(State::BoostActivate));
}

TEST_F(RainbowGlow, RequestsGoByPriority) {
    Run("start");
    Run("wait 1");
    const Ref<RainbowPresetController> controller = Controller();
    Record();

    controller->RequestState(State::TripleFlip, false);
    // Asked for second but lower in priority, so it does not displace the triple flip, neither in
    // the state nor in what is announced.
    controller->RequestState(State::CasinoCashout, false);
    EXPECT_EQ(controller->currentState, State::TripleFlip);
    // A request first goes through the default look, over 0.1 seconds. The preset itself must
    // follow between 0.25 and 0.27 seconds, which the short second wait pins down.
    Run("wait 0.25");
    EXPECT_EQ(announced, (Announced{{Preset::Default, 0.1f}}));
    Run("wait 0.02");
    EXPECT_EQ(announced, (Announced{{Preset::Default, 0.1f}, {Preset::TripleFlip, 1}}));

    announced.clear();
    controller->RequestState(State::TripleFlip, false);
    // Here the later request wins, as the vault ranks higher. The state changes at once, yet
    // neither the default look nor a preset is announced in the half second that follows.
    controller->RequestState(State::VaultHeist, false);
    EXPECT_EQ(controller->currentState, State::VaultHeist);
    Run("wait 0.5");
    EXPECT_EQ(announced, Announced{});
    EXPECT_FALSE(controller->isStateTransitioning);

    // Going back to rest passes through the default look too, and then blends into ocean over 2
    // seconds instead of 1.
    controller->RequestState(State::IdleGameboardState, false);
    Run("wait 0.5");
    EXPECT_EQ(announced, (Announced{{Preset::Default, 0.1f}, {Preset::Ocean, 2}}));
    EXPECT_EQ(RainbowPresetController::PresetOfEvent("GoldenCougar"), Preset::RainbowYellow);
    EXPECT_EQ(RainbowPresetController::PresetOfEvent(""), Preset::RainbowSpectrum);
}

} // namespace
