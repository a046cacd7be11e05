/*
 * Checks visual effect components by building an object from a template, running simulated time
 * and reading back its scale, colour, position, text or active state. The fixture keeps the object
 * made last in root, and its helpers read that one, so they follow whatever was built most
 * recently. Most checks sample an effect in the middle and again after its end, which pins its
 * length without following its curve. Several tests play an effect twice, because these objects
 * are hidden and shown again rather than made anew, and state left from the first run would show
 * in the second.
 */
#include "engine/animation/animator.h"
#include "engine/data/content.h"
#include "engine/render/image.h"
#include "engine/render/sprite_renderer.h"
#include "engine/text/label.h"
#include "engine/ui/layout_groups.h"
#include "engine/ui/scroll_view.h"
#include "game/effects/fades/group_fades.h"
#include "game/effects/fades/image_fader_foreground_ui.h"
#include "game/effects/fades/image_faders.h"
#include "game/effects/fades/sprite_faders.h"
#include "game/effects/gameplay/small_gameplay_effects.h"
#include "game/effects/movers/coin_rain.h"
#include "game/effects/movers/random_vibration.h"
#include "game/effects/particles/follower_particle_effect.h"
#include "game/effects/punches/pulse_effect.h"
#include "game/effects/punches/scale_lerp_with_punch.h"
#include "game/effects/punches/stepped_punches.h"
#include "game/effects/sequences/progressive_shop_animator.h"
#include "game/effects/sequences/ui_tween.h"
#include "game/effects/text/character_edits.h"
#include "game/effects/text/text_changers.h"
#include "game/effects/timing/activate_sprite_renderer.h"
#include "support/frames.h"

#include <gtest/gtest.h>

namespace {

class EffectsTest : public testing::Test {
protected:
    void SetUp() override { RunFrames(); }
    // An exception thrown inside a frame does not stop the loop and never reaches the test body,
    // so the count is what reveals it.
    void TearDown() override { EXPECT_EQ(Log::ExceptionCount(), 0); }

    /// Makes `root` from a shipped template, or from JSON.
    template <class T = Transform>
    Ref<T> Make(const std::string& source) {
        // A source that opens with a brace is JSON and is registered under a fresh name, Made1,
        // then Made2; anything else is taken as the address of an existing template. The counter
        // starts again with each test, since gtest builds a new fixture for each.
        const std::string address = source.starts_with('{') ? Format("Made{0}", ++madeCount) : source;
        if (address != source)
            Content::Provide("templates/" + address + ".json", source);
        // The previous root is not destroyed here; it is merely no longer the one that the helpers
        // read.
        root = Instantiate(Assets::Load<Template>(address));
        return root->GetComponent<T>();
    }
    /// An object with these components and a row of cells.
    template <class T = Transform>
    Ref<T> MakeRow(const std::string& components, int cells) {
        // The comma goes before every cell but the first, as JSON allows none at the end; zero
        // cells give an empty array.
        std::string children;
        for (int i = 0; i < cells; ++i)
            children += std::string(i ? "," : "") + R"({"name": "Cell)" + std::to_string(i) +
                        R"(", "rect": {"size": [30, 30]}})";
        return Make<T>(R"({"rect": {"size": [100, 100]}, "components": {)" + components + R"(}, "children": [)" +
                       children + "]}");
    }
    // Turns the anchored centre of a 30 by 30 cell into its top-left corner with y counted
    // downward. A centre at (45, -15) becomes (45, 15), and less half a cell that is (30, 0), the
    // second place in the first row.
    Vector2 Corner(int cell) const {
        return root->transform->GetChild(cell)->GetRect()->AnchoredPosition() * Vector2(1, -1) - 15.f;
    }
    float Scale() const { return root->transform->LocalScale().x; }
    // Both switches happen between two frames, so a component has to reset itself in its disable
    // and enable handling and cannot rely on an update while it is hidden.
    void Reactivate() const {
        root->SetActive(false);
        root->SetActive(true);
    }

    Ref<SceneObject> root;
    int madeCount = 0;
};

TEST_F(EffectsTest, APayoutCaptionShowsForASecondAndAgainWhenReused) {
    const auto caption = Make<UniversalSuperTextMeshProChanger>("PayoutRewardTextDoober");
    const auto label = root->GetComponent<Label>();
    for (const auto& [digits, text] : {std::pair("1234", "+1,234"), {"999", "+999"}, {"1000000", "+1,000,000"}}) {
        // The round before left the object inactive, so it has to be shown again before the next
        // text starts.
        root->SetActive(true);
        caption->StartText(digits);
        RunSeconds(0.5);
        EXPECT_EQ(label->Text(), text);
        EXPECT_EQ(label->color.a, 1);
        EXPECT_NEAR(Scale(), 1, 1e-3f);
        // This brings the total to 1.05 seconds, just past the caption's one second, and nothing
        // here hides it: the caption does so itself.
        RunSeconds(0.55);
        EXPECT_FALSE(root->IsActive());
    }
}

TEST_F(EffectsTest, RichTextTagsNestInOrder) {
    TextEffectSettings effect{
        .displayText = "Hi", .useWave = true, .useBold = true, .textSize = 1.5f, .textColor = Color::Red};
    // Tags close in the reverse of the order in which they open. The colour is written as eight
    // hex digits with alpha last, so opaque red is FF0000FF.
    EXPECT_EQ(UniversalSuperTextMeshProPlayer::BuildRichText(effect), "<b><w><s=1.5><c=#FF0000FF>Hi</c></s></w></b>");
}

TEST_F(EffectsTest, PooledBurstsGoBackByThemselves) {
    for (const char* name :
         {"FireworksUI", "FireworksUI_2xScale", "GoldCoinBlast_Vavuz", "BurstRed", "LogoFireworks"}) {
        Make(name);
        // The two samples bound a burst's life: still active at 0.3 seconds, and deactivated by
        // its own doing before 1.3.
        RunSeconds(0.3);
        EXPECT_TRUE(root->IsActive()) << name;
        RunSeconds(1);
        EXPECT_FALSE(root->IsActive()) << name;
    }
}

TEST_F(EffectsTest, ATrailLetsGoOfATargetThatIsReusedOrDestroyed) {
    const auto trail = Make<FollowerParticleEffect>("YellowMissileTrail");
    for (const bool isDestroyed : {false, true}) {
        const auto coin = SceneObject::Create("Coin");
        root->SetActive(true);
        trail->SetTarget(coin);
        coin->transform->SetPosition({3, 0, 0});
        RunSeconds(0.5);
        // The first round hides the target as a pool would, the second destroys it. After the
        // destruction the Ref tests false, so the block that shows the coin again runs in the
        // first round alone.
        isDestroyed ? DestroyImmediate(coin) : coin->SetActive(false);
        // The trail needs frames in which the target is gone; hidden and shown between two frames,
        // the coin would look as if it had never left.
        RunFrames();
        if (coin) {
            coin->SetActive(true);
            // The coin comes back at 9, as if reused for something else. A trail that still
            // followed it would fail the check for x = 3 below.
            coin->transform->SetPosition({9, 0, 0});
        }
        // The trail outlives its target by about four seconds: active after 3.9, hidden after 4.1.
        RunSeconds(3.9);
        EXPECT_TRUE(root->IsActive());
        EXPECT_EQ(root->transform->Position().x, 3);
        RunSeconds(0.2);
        EXPECT_FALSE(root->IsActive());
    }
}

TEST_F(EffectsTest, CoinRainThickensWithTheWinAndHidesWhenClosed) {
    const auto rain = Make<UIMovementSpawner>("CoinRain");
    std::string logged;
    // The listener keeps just the latest line and refers to a local, so it is read straight after
    // the call and removed before the test ends.
    const int listener = Log::Listen([&](LogLevel, std::string_view line) { logged = line; });
    // Wins of 475 and 900,000 give the same 0.01, so the interval has a floor. The small win comes
    // last to show that the interval can also grow again, and its 0.16 is what the rain below runs
    // with.
    for (const auto& [coins, interval] : {std::pair(475, "0.01"), {900'000, "0.01"}, {100, "0.16"}}) {
        rain->AdjustInterval(coins);
        EXPECT_EQ(logged, std::string("Adjusted Interval: ") + interval);
    }
    Log::StopListening(listener);

    RunSeconds(20);
    EXPECT_GT(root->GetComponentsInChildren<UIMovement>().size(), 10u);
    // At an interval of 0.16, twenty seconds have room for 20 / 0.16 = 125 coins, so fewer than 30
    // children means that finished ones are taken again.
    EXPECT_LT(root->transform->ChildCount(), 30) << "coins are reused";
    Reactivate();
    EXPECT_TRUE(root->GetComponentsInChildren<UIMovement>().empty());
}

TEST_F(EffectsTest, AReelShakesAlongOneLineAndRestsWhereItWasMovedTo) {
    const auto shake = Make<RandomVibration>(R"({"components": {"RandomVibration": {"$enabled": false}}})");
    // Direction 4 of sixteen, 22.5 degrees apart, is 90 degrees, which is why the expected offset
    // lies on the y axis alone.
    shake->SetInitialVibrationDirection(RandomVibration::GetAngleFromDirection(4));
    shake->StartMicroVibration();
    for (int frame = 1; frame <= 12; ++frame) {
        RunFrames();
        // Six swings a second at 60 frames a second make a period of 10 frames, so the 12 frames
        // cover more than one whole swing. The offset at frame 2 is 0.1 * sin(0.4 * Pi), about
        // 0.095, and at frame 5 it is back at 0.
        EXPECT_LT(Distance(root->transform->Position(), Vector3(0, 0.1f * std::sin(2 * Pi * 6 * frame / 60), 0)),
                  1e-4f);
    }
    // The object is moved in the middle of a swing, at an offset of about 0.095. To rest at
    // exactly (5, 0, 0) the shake must take out its own offset while it keeps the move; going back
    // to the place where it started would undo the move.
    root->transform->SetPosition(root->transform->Position() + Vector3(5, 0, 0));
    shake->StopVibration();
    RunFrames(3);
    EXPECT_LT(Distance(root->transform->Position(), Vector3(5, 0, 0)), 1e-4f);
}

TEST_F(EffectsTest, AnExplodedMachineComesBackWhole) {
    const auto fader =
        Make<SpriteFader>(R"({"components": {"SpriteRenderer": {}, "SpriteFader": {"spriteRenderer": "."}}})");
    fader->StartFadeAndLerpScale();
    RunSeconds(0.2);
    EXPECT_NEAR(Scale(), 0.5f, 0.05f);
    // The reset comes halfway through the fade and has to stop it as well as restore the look, or
    // the half second that follows would shrink the object again.
    fader->ResetState();
    RunSeconds(0.5);
    EXPECT_EQ(Scale(), 1);
    EXPECT_EQ(fader->spriteRenderer->color.a, 1);
}

TEST_F(EffectsTest, APickedTileShowsGreenLongerThanAPlainFlashShowsYellow) {
    const auto highlight = Make<ActivateSpriteRenderer>(
        R"({"components": {"SpriteRenderer": {}, "ActivateSpriteRenderer": {"spriteRenderer": "."}}})");
    const auto flashFrames = [&](float red) {
        highlight->ActivateSprite();
        EXPECT_EQ(highlight->spriteRenderer->color.r, red);
        int frames = 0;
        // The cap of 100 frames makes a highlight that never switches off fail the count instead
        // of hanging the test.
        for (; highlight->spriteRenderer->IsEnabled() && frames < 100; ++frames)
            RunFrames();
        return frames;
    };
    // The change of sprite holds for one flash: the next has no red and lasts 0.67 * 60, about 40
    // frames, while the one after is back to full red and 0.25 * 60 = 15 frames.
    highlight->ChangeSpriteRendererSprite();
    EXPECT_NEAR(flashFrames(0), 0.67 * 60, 1);
    EXPECT_NEAR(flashFrames(1), 0.25 * 60, 1);
}

TEST_F(EffectsTest, ABubbleCannotCloseWhileItGrowsAndThenHidesItsParent) {
    // The bubble is a child here because closing it deactivates its parent, which is root.
    Make(R"({"children": [{"name": "Bubble", "components": {"ScaleLerpWithPunch": {}}}]})");
    const auto bubble = root->GetComponentInChildren<ScaleLerpWithPunch>();
    // With game time stopped, growing and closing can progress only on unscaled time.
    Time::SetScale(0);
    bubble->StartPunch();
    // Called while the bubble has barely begun to grow, this must be ignored; otherwise the scale
    // would not reach 1.
    bubble->ResetScale();
    RunSeconds(1);
    EXPECT_EQ(bubble->transform->LocalScale().x, 1);
    bubble->ResetScaleModalDialogueBubble(true, nullptr);
    RunSeconds(0.2);
    EXPECT_FALSE(root->IsActive());
}

TEST_F(EffectsTest, ALoopingPulseEndsWithOneLastCycle) {
    const auto pulse = Make<PulseEffect>(R"({"components": {"PulseEffect": {}}})");
    std::string notes;
    pulse->onPulseStart.Add(root, [&] { notes += "start "; });
    pulse->onPulseComplete.Add(root, [&] { notes += "complete"; });
    pulse->Pulse(true);
    RunSeconds(2);
    EXPECT_NEAR(Scale(), 1.2f, 1e-3f);
    // Ending the loop does not cut the pulse short: it runs on to rest at scale 1. Start and
    // complete are each reported once for the whole run, however many cycles it held.
    pulse->SetLooping(false);
    RunSeconds(3);
    EXPECT_EQ(notes, "start complete");
    EXPECT_EQ(Scale(), 1);
}

TEST_F(EffectsTest, APunchCoolsDownButADeactivationDoesNotBlockItForGood) {
    const auto puncher =
        Make<TemporaryScalePuncher>(R"({"scale": [1.5, 1.5, 1], "components": {"TemporaryScalePuncher": {}}})");
    int halfways = 0;
    const auto punch = [&] {
        // The callback runs at the top of the punch, where the scale is (1.6, 1.6, 1.2) over a
        // rest of (1.5, 1.5, 1). It does not run for a refused punch, so halfways counts the
        // punches that were let through.
        puncher->PunchScale([&] {
            ++halfways;
            EXPECT_LT(Distance(root->transform->LocalScale(), Vector3(1.6f, 1.6f, 1.2f)), 1e-4f);
        });
        RunSeconds(0.45);
    };
    punch();
    // This one comes 0.45 seconds after the first and falls within the cooldown, so the count
    // stays at 1.
    punch();
    EXPECT_EQ(halfways, 1);
    Reactivate();
    punch();
    EXPECT_EQ(halfways, 2);
    // The punch returns to the scale that the object had before it, not to 1.
    EXPECT_EQ(Scale(), 1.5f);
}

TEST_F(EffectsTest, TheGlowIgnoresASecondEventAndCanPulseAgainAfterHiding) {
    const auto glow = Make<ImageFaderForegroundUI>(R"({"components": {"Image": {}, "ImageFaderForegroundUI": {}}})");
    const auto image = root->GetComponent<Image>();
    for (const Color color : {Color::Red, Color::Green}) {
        // In the second round the object is still hidden from the first, so the event itself has
        // to show it.
        glow->OnSparklesTriggered(color);
        glow->OnSparklesTriggered(Color::Blue);
        RunSeconds(2.5);
        // The alpha is still moving, so it is set to 1 for the comparison and checked apart from
        // the colour.
        EXPECT_EQ(image->color.WithAlpha(1), color);
        EXPECT_GT(image->color.a, 0.9f);
        RunSeconds(1.8);
        EXPECT_FALSE(root->IsActive());
    }
}

TEST_F(EffectsTest, ANamedSequenceScalesItsStepsAndDestroysItsElement) {
    const auto tween = Make<_Tarv::UITween>(R"({"components": {"UITween": {"namedSequences": [{"sequenceName": "Out",
        "tweenSteps": [{"tweenType": "Scale", "startValue": 1, "endValue": 3}, {"tweenType": "Fade"}]}]}}})");
    int completions = 0;
    tween->PlayInTween([&] { ++completions; });
    tween->PlayNamedSequence("Out", [&] { ++completions; }, 4, 1);
    RunSeconds(2);
    // The scale is midway from 1 to 3, and one of the two callbacks has run. A second later both
    // have, and the Ref is empty because the sequence destroyed its element.
    EXPECT_NEAR(Scale(), 2, 1e-3f);
    EXPECT_EQ(completions, 1);
    RunSeconds(1);
    EXPECT_EQ(completions, 2);
    EXPECT_FALSE(root);
}

TEST_F(EffectsTest, AChainOfOffersMovesUpAndIsPaddedAtThree) {
    // Registered before the row is made, as the row's template refers to it by name.
    Content::Provide("templates/EmptyUIElement.json", R"({"rect": {"size": [30, 30]}})");
    const auto row = MakeRow<_Tarv::ProgressiveShopAnimator>(R"("DynamicGridLayoutGroup": {},
        "ProgressiveShopAnimator": {"content": ".", "layoutGroup": ".", "emptyElementPrefab": "EmptyUIElement"})",
                                                             7);
    // Seven children drop to 6, 5 and 4 as purchases remove one each. On the fourth purchase an
    // empty element makes up for the one removed, so the count stays at 4.
    for (const int left : {6, 5, 4, 4, 2}) {
        RunFrames();
        row->AnimatePurchaseSequence();
        RunSeconds(1.05);
        EXPECT_EQ(root->transform->ChildCount(), left);
        // The second child is back at one cell from the left after each purchase, which shows that
        // the row has closed its gap.
        EXPECT_EQ(Corner(1), Vector2(30, 0));
    }
}

TEST_F(EffectsTest, GridsSnakeAndCascade) {
    // Three 30-wide cells fit in a width of 100. Cell 3 opens the second row, and a snake runs
    // that row backwards, so it sits at x = 60, or 70 when the spare 10 is moved to the left. Of
    // seven cells, cell 6 is alone in the third row, so centring puts it at (100 - 30) / 2 = 35
    // and y = 2 * 30 = 60.
    const std::tuple<const char*, int, Vector2> cases[] = {
        {R"("DynamicGridLayoutGroup": {"layoutPattern": "SnakeRows"})", 3, {60, 30}},
        {R"("DynamicGridLayoutGroup": {"layoutPattern": "SnakeRows", "childAlignment": "UpperRight"})", 3, {70, 30}},
        {R"("DynamicGridLayoutGroup": {"childAlignment": "MiddleCenter"})", 6, {35, 60}},
        {R"("CascadingGridLayoutGroup": {})", 5, {60, 70}}};
    for (const auto& [group, cell, corner] : cases) {
        MakeRow(group, 7);
        RunFrames();
        EXPECT_EQ(Corner(cell), corner) << group;
    }
}

TEST_F(EffectsTest, AClampedListScrollsAgainOnceItGrows) {
    const auto view = MakeRow<ScrollView>(
        R"("GridLayout": {}, "ScrollView": {}, "ClampScrollViewHeight": {"grid": ".", "scrollView": "."})", 15);
    RunFrames();
    EXPECT_EQ(view->GetRect()->Size().y, 300);
    EXPECT_FALSE(view->IsEnabled());
    // Fifteen cells leave the view 300 high with scrolling off. The sixteenth takes it to 350, and
    // the component must switch back on the view that it had switched off.
    SceneObject::Create("Extra", root->transform);
    RunFrames();
    EXPECT_EQ(view->GetRect()->Size().y, 350);
    EXPECT_TRUE(view->IsEnabled());
}

TEST_F(EffectsTest, CharacterEffectsMoveTheTextAndLeaveItAsItWasLaidOut) {
    for (const std::string effect :
         {R"("CharacterPunchOnEnable": {"textMeshPros": ["."], "numberOfBounces": 5, "bounceDurations": [0.1]})",
          R"("TextMeshProAnimator": {"textMeshProComponents": ["."], "animationType": "SpinIn"})",
          R"("TextMeshProFlyIn": {"textMeshPros": ["."]})", R"("TextMorphBounceEffect": {"textMeshProArray": ["."]})",
          R"("ScaleAndArcTextCharactersWithUnscaledTime": {"textComponents": ["."]})"}) {
        const auto label = Make<Label>(R"({"components": {"Label": {"text": "AB C"}, )" + effect + "}}");
        const auto displacement = [&] {
            // The space counts as a character, so index 3 of "AB C" is the C. The distance runs
            // from its drawn corner to the same corner as laid out.
            return Distance(label->EditCharacters()[3].corners[0], label->RestCharacters()[3].corners[0]);
        };
        RunSeconds(0.1);
        EXPECT_GT(displacement(), 0.01f) << effect;
        RunSeconds(1.3);
        EXPECT_LT(displacement(), 1e-4f) << effect;
    }
}

// A pose moves its character by the offset and turns and scales it about its own centre; the others stay at rest.
TEST_F(EffectsTest, APoseMovesTurnsAndScalesOneCharacterAboutItsCentre) {
    const auto label = Make<Label>(R"({"components": {"Label": {"text": "AB"}}})");
    Effects::PoseCharacter(label, 1, {.offset = {3, -4}, .scale = 2, .degrees = 90});
    const LabelCharacter first = label->RestCharacters()[0], rest = label->RestCharacters()[1];
    const std::span<const LabelCharacter> drawn = label->EditCharacters();
    for (size_t i = 0; i < rest.corners.size(); ++i) {
        const Vector3 fromCentre = rest.corners[i] - rest.Center();
        // A quarter turn takes (x, y) to (-y, x), which is then doubled and moved by the offset. A
        // corner at (4, 1) from the centre goes to (-1, 4), then (-2, 8), and ends at (1, 4) from
        // the old centre.
        const Vector3 expected = rest.Center() + Vector3(3, -4, 0) + Vector3(-fromCentre.y, fromCentre.x, 0) * 2.0f;
        EXPECT_LT(Distance(drawn[1].corners[i], expected), 1e-3f) << i;
        EXPECT_EQ(drawn[0].corners[i], first.corners[i]) << i;
    }
}

// Bounces of one character overlap when a counter starts one a frame, from a routine and from outside one, with
// series of different lengths: the older bounces that skip their poses leave every frame drawn as before.
TEST_F(EffectsTest, OverlappingBouncesDrawWhatEveryBounceWouldHavePosed) {
    const auto labels = Make(R"({"children": [
        {"name": "Each", "rect": {"size": [200, 50]}, "components": {"Label": {"text": "10"}}},
        {"name": "Newest", "rect": {"size": [200, 50]}, "components": {"Label": {"text": "10"}}}]})");
    const Ref<Label> each = labels->GetChild(0)->GetComponent<Label>(),
                     newest = labels->GetChild(1)->GetComponent<Label>();
    Effects::OverlappingBounces bouncing;
    const std::vector<std::vector<Effects::Bounce>> series = {{{0.1f, 10}, {0.1f, 5}}, {{0.05f, 8}}, {{0.2f, 3}}};
    int started = 0;
    // Starts the same bounce on both labels. One label poses every bounce, the other goes through
    // the shared object that lets older ones skip, and the series is picked once so that both get
    // the same lengths.
    const auto bounce = [&](int index) {
        const auto& bounces = series[started++ % series.size()];
        each->StartRoutine(Effects::BounceCharacter(each, index, bounces, Timing::Scaled));
        newest->StartRoutine(bouncing.BounceCharacter(newest, index, bounces, Timing::Scaled));
    };
    // A coroutine made from a lambda reads its captures from the lambda object, so count has to
    // stay alive while the routine runs.
    const auto count = [&]() -> Routine {
        // The text goes from 10 to 39 and keeps two characters, so index 1 stays valid. Multiples
        // of 7 bounce the second digit, the rest the first.
        for (int value = 11; value < 40; ++value) {
            each->SetText(std::to_string(value));
            newest->SetText(std::to_string(value));
            bounce(value % 7 == 0 ? 1 : 0);
            co_await NextFrame();
        }
    };
    // A routine that counts runs before the bounces it starts, and those from outside any routine before all.
    each->StartRoutine(count());
    for (int frame = 0; frame < 60; ++frame) {
        // Frames 2, 7, 12 and so on add a bounce from outside, alternating between the two
        // characters, since five frames on is an odd step.
        if (frame % 5 == 2)
            bounce(frame % 2);
        RunFrames();
        const std::span<const LabelCharacter> expected = each->EditCharacters(), drawn = newest->EditCharacters();
        ASSERT_EQ(expected.size(), drawn.size()) << frame;
        for (size_t i = 0; i < drawn.size(); ++i)
            EXPECT_EQ(drawn[i].corners, expected[i].corners) << frame << " " << i;
    }
}

TEST_F(EffectsTest, AManualFadeBeforeAnyIntroChangesNothing) {
    // The component starts disabled, so no intro has run that the manual fade could undo, and the
    // image must keep its full alpha.
    const auto intro = Make<UIFadeAndScale>(
        R"({"components": {"Image": {}, "UIFadeAndScale": {"$enabled": false, "targetImages": ["."]}}})");
    intro->ManualFadeOut();
    RunSeconds(0.5);
    EXPECT_EQ(root->GetComponent<Image>()->color.a, 1);
}

TEST_F(EffectsTest, TheBlackScreenIgnoresItsFirstFadeAndThenFadesAfterItsDelay) {
    const auto fader = Make<ImageFaderBlackScreenBQY>(
        R"({"components": {"Image": {"color": "#00000000"}, "ImageFaderBlackScreenBQY": {}}})");
    int completed = 0;
    fader->OnFadeComplete.Add(fader, [&] { ++completed; });
    const auto alpha = [&] { return root->GetComponent<Image>()->color.a; };
    using enum ImageFaderBlackScreenBQY::FadeType;

    // The first request is swallowed whole: the alpha does not move in three seconds and no
    // completion is reported.
    fader->StartFade(FadeIn, 1);
    RunSeconds(3);
    EXPECT_EQ(alpha(), 0);
    EXPECT_EQ(completed, 0);

    fader->StartFade(FadeIn, 1);
    // An alpha of 0.5 after 1.5 seconds fits one second of delay followed by a fade of one second,
    // which is over by 2.1.
    RunSeconds(1.5);
    EXPECT_NEAR(alpha(), 0.5f, 0.05f);
    RunSeconds(0.6);
    EXPECT_EQ(alpha(), 1);
    EXPECT_EQ(completed, 1);
}

TEST_F(EffectsTest, AnAnimatedObjectStartsFromItsFirstStateEachTimeItIsShown) {
    const auto animator = Make<Animator>(R"({"components": {
        "Animator": {"controller": {"start": "Idle", "states": {
            "Idle": {".:scale": [[0, 1], [1, 2]]}, "New State": {".:scale": [[0, 0.5], [1, 1]]}}}},
        "AnimatorResetter": {}}})");
    animator->Play("Idle");
    RunSeconds(0.5);
    // The controller starts in Idle and the test leaves it halfway through that state, so finding
    // "New State" near time 0 shows that the resetter chose the state and rewound it.
    Reactivate();
    EXPECT_EQ(animator->CurrentState(), "New State");
    EXPECT_NEAR(animator->NormalizedTime(), 0, 0.05f);
}

} // namespace
