/*
 * Runs effects inside the live game scene, where they find their goals, pools, camera and music,
 * instead of on objects built for them. Steps that a player or the console could take go through
 * text commands, while finer checks call the components directly and read their fields. The
 * fixture starts a board before each test, and waiting advances the game from there. Changes of
 * time scale reach the whole game, so the tests that make them put the scale back to 1. Event
 * listeners here can outlast the test that added them, and a shared flag keeps them from touching
 * its locals.
 */
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scenes.h"
#include "engine/text/label.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/tiles/tile.h"
#include "game/effects/fades/circle_wipe.h"
#include "game/effects/gameplay/small_gameplay_effects.h"
#include "game/effects/movers/missile_flights.h"
#include "game/effects/movers/random_vibration.h"
#include "game/effects/timing/activate_sprite_renderer.h"
#include "game/effects/timing/audio_reactive.h"
#include "game/game_test.h"
#include "game/hub/game_manager.h"
#include "game/slots/bonus/free_reel.h"
#include "game/slots/pooled_objects.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/specials/projectiles.h"

namespace {

using namespace Tarv::BQY;
using namespace Velvorn::Game::Common;
using YourGame::GameplayFeatures::PopupBlackScreenTransitionCircleEffect;

/// The effects as the game scene holds them, on a board that takes input.
class InGameEffects : public GameTest {
protected:
    void SetUp() override {
        Run("stage veteran");
        Run("start");
    }
    static GameManagerVavuzZevod3& Manager() { return BoardScene::Manager(); }
    /// Counts the calls of the listener that it gives, for as long as the test runs.
    std::function<void()> Counter(int& count) {
        // The listeners are added with Owner::Forever and hold a reference to a local of the test.
        // The flag is captured as its own shared pointer, so it can still be read after the
        // fixture is gone.
        return [alive = alive, &count] {
            if (*alive)
                ++count;
        };
    }
    // The flag is cleared before the base teardown, so an event raised while the game shuts down
    // no longer writes to counters that ended with the test body.
    void TearDown() override {
        *alive = false;
        GameTest::TearDown();
    }

    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    void Wait(float seconds) { Run(Format("wait {0}", seconds)); }
};

TEST_F(InGameEffects, TheCircleWipeClosesAndReopensInRealTimeAsOftenAsALevelLoads) {
    const Ref<SceneObject> object = Manager().GetRegisteredGameObject("PopupBlackScreenTransitionCircleEffect");
    ASSERT_TRUE(object);
    EXPECT_FALSE(object->IsActive());
    const auto wipe = object->GetComponent<PopupBlackScreenTransitionCircleEffect>();
    int closed = 0;
    Manager().onPopupBlackScreenTransitionCircleEffectFadeToBlackComplete.Add(Owner::Forever(), Counter(closed));

    // The second pass runs with game time stopped and expects the same timings, so the wipe has to
    // run on real time. It also shows that the object can be used again after it has hidden
    // itself.
    for (const float timeScale : {1.f, 0.f}) {
        Time::SetScale(timeScale);
        object->SetActive(true);
        Wait(0.25f);
        // A quarter of a second in, the circle is between its end sizes; after 0.55 seconds it is
        // at exactly 5000 and has reported that the screen is black.
        EXPECT_GT(wipe->blackScreen->SizeDelta().x, 10);
        EXPECT_LT(wipe->blackScreen->SizeDelta().x, 5000);
        Wait(0.3f);
        EXPECT_EQ(wipe->blackScreen->SizeDelta(), Vector2(5000));
        EXPECT_EQ(closed, timeScale == 1 ? 1 : 2);

        // The reopening waits for this event. It swaps the closing circle for the inverse one, and
        // after the second half the whole object is inactive, ready for the next level.
        Manager().onGameboardLevelsNewLevelLoaded.Invoke();
        Wait(0.02f);
        EXPECT_FALSE(wipe->blackScreen->sceneObject->IsActiveSelf());
        EXPECT_TRUE(wipe->inverseBlackScreen->sceneObject->IsActive());
        Wait(0.55f);
        EXPECT_FALSE(object->IsActive());
        EXPECT_FALSE(wipe->inverseBlackScreen->sceneObject->IsActiveSelf());
    }
    Time::SetScale(1);
}

TEST_F(InGameEffects, AHelperReelScrollsMaskedGemsOfTheLevelsColoursOnlyEveryTimeItIsReused) {
    const auto colorsShown = [](Ref<FreeReel> reel) {
        std::set<std::string> names;
        for (int i = 0; i < reel->transform->ChildCount(); ++i) {
            const auto gem = reel->transform->GetChild(i)->GetComponent<SpriteRenderer>();
            if (gem && gem->sceneObject->name.starts_with("Gem")) {
                EXPECT_EQ(gem->maskInteraction, MaskInteraction::VisibleInsideMask);
                // A gem with no sprite goes in as "none", which makes the set too large and fails
                // the count of colours.
                names.insert(gem->sprite ? gem->sprite->name : "none");
            }
        }
        return names;
    };
    const auto spawn = [&](std::vector<CandyColor> colors) {
        // The level's colours are set before the reel is taken, and its window height before the
        // restart, so the restarted reel works with both.
        BoardScene::Board()->level->availableColors = std::move(colors);
        const auto reel = Velvorn::Game::Common::SpawnPooled<FreeReel>("FreeReelHelper", {0, 0, 0});
        reel->SetWindowHeight(2);
        reel->Restart();
        return reel;
    };
    const std::vector<CandyColor> blueAndRed{CandyColor::Blue, CandyColor::Red};
    Ref<FreeReel> reel = spawn(blueAndRed);
    ASSERT_TRUE(reel);
    // The top gem rolls down at the reel's speed.
    const Ref<Transform> top = reel->transform->GetChild(reel->transform->ChildCount() - 1);
    const float startHeight = top->LocalPosition().y;
    Run("wait 0.1");
    // In a tenth of a second the gem falls by a tenth of the scroll speed; the tolerance leaves
    // room for whole frames.
    EXPECT_NEAR(top->LocalPosition().y, startHeight - reel->scrollSpeed * 0.1f, 0.2f);
    // Twenty seconds of scrolling give each colour time to turn up, since the set holds just the
    // gems present at the moment of counting.
    Run("wait 20");
    const std::set<std::string> shown = colorsShown(reel);
    EXPECT_EQ(shown.size(), 2u) << Join(", ", shown);

    reel->sceneObject->SetActive(false);
    // The pool hands its reels out in turn, so the first comes round again once the others have had theirs.
    Ref<FreeReel> again;
    // Each reel goes back before the next is taken. The limit of 100 ends the search if the first
    // never returns, and the comparison below then fails.
    for (int taken = 0; taken < 100 && again != reel; ++taken) {
        if (again)
            again->sceneObject->SetActive(false);
        again = spawn({CandyColor::Green, CandyColor::Yellow, CandyColor::Blue});
    }
    EXPECT_EQ(again, reel);
    Run("wait 20");
    const std::set<std::string> shownAgain = colorsShown(again);
    EXPECT_EQ(shownAgain.size(), 3u) << Join(", ", shownAgain);
    // Blue alone is in both levels.
    std::vector<std::string> common;
    // set_intersection needs both ranges sorted, which std::set provides. {Blue, Red} and {Green,
    // Yellow, Blue} share one colour, so a sprite left from the first level would make the count
    // 2.
    std::ranges::set_intersection(shown, shownAgain, std::back_inserter(common));
    EXPECT_EQ(common.size(), 1u);
}

TEST_F(InGameEffects, AGemMissileFliesToTheGoalOfItsColourOnlyAtNormalSpeedAndHopsUntilItsBoomsAreSpent) {
    VavuzScoreKeeper& keeper = BoardScene::ScoreKeeper();
    keeper.GoalColorString1 = "red";
    // The goal's target is made up only if the board has none, so the missile has somewhere to fly
    // on any level.
    if (!keeper.DooberTargetPoint) {
        keeper.DooberTargetPoint = SceneObject::Create("GoalTarget");
        keeper.DooberTargetPoint->transform->SetPosition({2, 5, 0});
    }
    const auto missile = SceneObject::Create("GemMissile")->AddComponent<MissileMovement>();
    int explosions = 0, completions = 0;
    missile->MissileExplosion.Add(Owner::Forever(), Counter(explosions));
    missile->MissileCompletion.Add(Owner::Forever(), Counter(completions));

    // The goal colour was set to "red" above; "Red gem" is reduced to that, and the match gives
    // the missile the goal's position as its target.
    missile->ChangeDooberColor("Red gem");
    EXPECT_EQ(missile->colorRef, "red");
    EXPECT_EQ(missile->targetPoint, keeper.DooberTargetPoint->transform->Position());
    // Unlike the circle wipe, the missile flies on game time: half a second at scale 0 leaves its
    // own clock at 0.
    Time::SetScale(0);
    Wait(0.5f);
    EXPECT_EQ(missile->time, 0);
    Time::SetScale(1);
    Wait(1.1f);
    EXPECT_EQ(completions, 1);
    EXPECT_LE(Distance(missile->transform->Position(), missile->targetPoint), 0.5f);

    // The colour's burst goes off where the missile is; coins have none.
    EXPECT_FALSE(Scenes::FindObject("BurstRed"));
    MissileMovement::InitDooberColorPFX("Red gem", missile->sceneObject);
    MissileMovement::InitDooberColorPFX("goldcoin", missile->sceneObject);
    const Ref<SceneObject> burst = Scenes::FindObject("BurstRed");
    ASSERT_TRUE(burst);
    EXPECT_EQ(burst->transform->Position(), missile->transform->Position());

    // Blue is not the goal's colour here, so the target falls back to the origin.
    missile->ChangeDooberColor("blue");
    EXPECT_EQ(missile->targetPoint, Vector3(0));

    // Three booms allow three explosions. The first sets the speed to 3.5 for the next hop; the
    // last sets it to 0 and completes, which with the earlier flight makes two completions.
    missile->SetBooms(3);
    missile->MakeMissileExplode();
    EXPECT_EQ(missile->speed, 3.5f);
    missile->MakeMissileExplode();
    missile->MakeMissileExplode();
    EXPECT_EQ(explosions, 3);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(missile->speed, 0);

    // The coin missile takes over from its float, keeps its one flight, and completes on the call after its booms.
    const auto coin = SceneObject::Create("CoinMissile")->AddComponent<MissileMovement1>();
    const Vector3 launchedTo = coin->targetPoint;
    EXPECT_TRUE(coin->hasLaunched);
    EXPECT_EQ(launchedTo, keeper.CoinDooberTargetPoint->transform->Position());
    coin->transform->SetPosition({3, 3, 0});
    // The coin launched when it was added, so a second launch must do nothing. Had it been
    // accepted, the start would now be (3, 3, 0), where the coin was just put.
    coin->LaunchAtTarget();
    EXPECT_NE(coin->startPosition, Vector3(3, 3, 0));
    int coinExplosions = 0, coinCompletions = 0;
    coin->MissileExplosion.Add(Owner::Forever(), Counter(coinExplosions));
    coin->MissileCompletion.Add(Owner::Forever(), Counter(coinCompletions));
    coin->SetBooms(3);
    for (int i = 0; i < 3; ++i)
        coin->MakeMissileExplode();
    EXPECT_EQ(coinExplosions, 3);
    EXPECT_EQ(coinCompletions, 0);
    coin->MakeMissileExplode();
    EXPECT_EQ(coinCompletions, 1);
}

TEST_F(InGameEffects, TheGemGoalPicksAColourAndACountAndTheShrinkRunsInRealTime) {
    // The controller is wired by hand with an image, a sprite and a label, since it does not come
    // from a template here.
    const auto goal = SceneObject::CreateRect("GemGoal")->AddComponent<VavuzGemGoalController>();
    goal->CandyImageRef = goal->sceneObject->AddComponent<Image>();
    goal->BlueSprite = Assets::Load<Sprite>("gem_blue");
    goal->textGameobject = SceneObject::CreateRect("Count", goal->transform);
    const auto count = goal->textGameobject->AddComponent<Label>();
    goal->ChangeDooberColor("BLUE");
    EXPECT_EQ(goal->CandyImageRef->sprite, goal->BlueSprite);
    // The line is allowed before the call that logs it. This controller takes bare colour names in
    // either case, so "BLUE" works, but the lowered "blue gem" is unknown to it, although the
    // missile accepts such names.
    Run("allow \"Unknown color: blue gem\"");
    goal->ChangeDooberColor("Blue gem");
    EXPECT_TRUE(Holds("logged \"Unknown color: blue gem\""));

    std::set<std::string> counts;
    // With six equally likely counts, the chance that 60 draws miss one is about 6 * (5/6)^60, or
    // one in ten thousand.
    for (int i = 0; i < 60; ++i) {
        goal->ChangeToRandomDooberColor();
        counts.insert(count->Text());
        EXPECT_FALSE(BoardScene::ScoreKeeper().GoalColorString1.empty());
    }
    EXPECT_EQ(counts, (std::set<std::string>{"x25", "x26", "x27", "x28", "x29", "x30"}));

    const auto shrink = SceneObject::CreateRect("Bubble")->AddComponent<OnDelayScaleImage>();
    // Game time stands still, so the shrink to 0.75 and then to nothing can come only from real
    // time.
    Time::SetScale(0);
    Wait(0.5f);
    EXPECT_NEAR(shrink->transform->LocalScale().x, 0.75f, 0.03f);
    Wait(0.6f);
    EXPECT_EQ(shrink->transform->LocalScale(), Vector3(0));
    Time::SetScale(1);
}

TEST_F(InGameEffects, OnANearMissEveryReelShakesAlongOneLineAndRestsOnceStopped) {
    // The payout is forced before the swap, so that the swap's result is a near miss.
    Run("set property forced_payout_type \"NearMissBonusReel\"");
    Run("swap-any");
    // The shake's rest is its parent's place, which the reel's punch scales too.
    const auto offsets = [] {
        std::vector<Vector2> result;
        for (const Ref<RandomVibration>& shake : Scenes::FindComponents<RandomVibration>())
            result.emplace_back(shake->transform->Position() - shake->transform->Parent()->Position());
        return result;
    };
    std::set<std::string> shaken;
    int shaking = 0;
    // Zero means that no direction has been seen yet. The first clear offset sets the line, and
    // the offsets of all reels are then held to it.
    Vector2 line{0};
    for (int frame = 0; frame < 150; ++frame) {
        Wait(1 / 60.f);
        for (const Ref<RandomVibration>& shake : Scenes::FindComponents<RandomVibration>())
            if (shake->amplitude > 0) {
                shaken.insert(shake->sceneObject->Path());
                EXPECT_EQ(shake->amplitude, 0.1f);
                EXPECT_EQ(shake->frequency, 6);
            }
        for (const Vector2& offset : offsets()) {
            // Close to the middle of a swing the direction is mostly rounding noise, so offsets
            // under half the amplitude of 0.1 are left out.
            if (Length(offset) < 0.05f)
                continue;
            ++shaking;
            if (line == Vector2(0))
                line = Normalized(offset);
            // The absolute value accepts both ends of the swing. The next line, 22.5 degrees away,
            // would give cos 22.5 = 0.92, well outside the tolerance.
            EXPECT_NEAR(std::abs(glm::dot(Normalized(offset), line)), 1, 0.01f)
                << "one line, of 16 that lie 22.5 degrees apart";
        }
    }
    EXPECT_FALSE(shaken.empty());
    // Guards against an empty pass: without enough clear offsets the direction check above would
    // have tested next to nothing.
    EXPECT_GT(shaking, 20);
    Run("settle");
    for (const Vector2& offset : offsets())
        EXPECT_LT(Length(offset), 1e-3f);
}

TEST_F(InGameEffects, ADiceSwappedWithABombCarriesTheBombRoundItsFlight) {
    Run("set board ~~~~~/~~~~~/~~~~~/~~~~~/~D*~~");
    // Cells are given as column and row from 0, so this swaps the D at (1, 4) with the * at (2,
    // 4), both in the last row of the board text.
    Run("swap 1 4 2 4");
    Ref<vavuzDiceFollower> follower;
    // Gives the follower up to 120 * 0.02 = 2.4 seconds to appear.
    for (int frame = 0; frame < 120 && !follower; ++frame) {
        Wait(0.02f);
        follower = Scenes::FindComponent<vavuzDiceFollower>();
    }
    ASSERT_TRUE(follower);
    EXPECT_EQ(follower->GetComponent<SpriteRenderer>()->sprite, follower->bombSprite);
    ASSERT_TRUE(follower->targetPointgameObject);
    const auto apart = [&] {
        return Distance(Vector2(follower->transform->Position()),
                        Vector2(follower->targetPointgameObject->transform->Position()));
    };
    // Past a whole turn the angle starts again from 0, so the bomb goes smoothly round.
    double turned = 0;
    // Adds up the angle until the bomb has gone half a radian past a full turn, so the wrap to 0
    // is sure to be crossed. The assertion on the active state leaves the loop if the flight ends
    // sooner.
    for (float last = follower->angle; turned < 2 * Pi + 0.5; last = follower->angle) {
        Wait(0.02f);
        ASSERT_TRUE(follower->sceneObject->IsActive());
        EXPECT_NEAR(apart(), follower->orbitRadius, 0.01f);
        EXPECT_LT(follower->angle, 2 * Pi);
        // The remainder gives the short way round across the wrap: from 6.1 to 0 the plain
        // difference is -6.1, but this adds 0.18.
        turned += std::remainder(follower->angle - last, 2 * Pi);
    }
    Run("settle");
}

TEST_F(InGameEffects, TheBackdropSpotlightsSwellWithTheLowNotesOfTheMusicThatIsHeard) {
    const auto rhythm = Scenes::FindComponent<RhythmBasedActivation>();
    ASSERT_TRUE(rhythm);
    const Ref<Image> spotlight = Scenes::FindObject("Spotlights/Middle")->GetComponent<Image>();
    // Samples the alpha 240 times, 0.02 seconds apart, which covers 4.8 seconds of music.
    const auto watch = [&] {
        std::vector<float> alphas;
        for (int frame = 0; frame < 240; ++frame) {
            Wait(0.02f);
            alphas.push_back(spotlight->color.a);
        }
        return alphas;
    };
    // Without a sound device the music is silence.
    EXPECT_EQ(std::ranges::max(watch()), 0);

    // While a recording runs the music is heard even with no device, so the same watch now sees
    // the spotlight pulse.
    Run("record start");
    const std::vector<float> alphas = watch();
    const std::filesystem::path recording = std::filesystem::temp_directory_path() / "brisquay-spotlights.wav";
    Run(Format("record save {0}", recording.string()));
    std::filesystem::remove(recording);
    const auto [least, most] = std::ranges::minmax(alphas);
    EXPECT_EQ(least, 0);
    EXPECT_NEAR(most, rhythm->maxTransparency, 0.001f);
    // A pulse is never restarted while it runs: the alpha climbs steadily to the top before it falls.
    const auto dark = std::ranges::find(alphas, 0.f);
    // The search starts from a dark sample, so the rise belongs to a pulse seen from its beginning
    // and not to one already under way when the watch began.
    const auto rise = std::find_if(dark, alphas.end(), [](float alpha) { return alpha > 0; });
    const auto top = std::ranges::find(rise, alphas.end(), most);
    EXPECT_TRUE(std::ranges::is_sorted(rise, top));
}

TEST_F(InGameEffects, SmallTileEffectsRetireWhatLeavesTheScreenAndRestoreTheirLook) {
    // Off the left edge by more than a pixel, an object is retired.
    const auto retired = SceneObject::Create("Leaving")->AddComponent<DistanceFromScreenBounds>();
    const Ref<Camera> camera = Camera::Main();
    const auto placeAt = [&](float screenX) {
        // The depth is that of the world origin as the camera sees it, so the object moves in the
        // plane through the origin and screenX alone decides whether it has left.
        const float depth = camera->WorldToScreenPoint(Vector3(0)).z;
        retired->transform->SetPosition(camera->ScreenToWorldPoint(Vector3(screenX, 100, depth)));
        Wait(0.02f);
    };
    placeAt(-0.9f);
    EXPECT_TRUE(retired->sceneObject->IsActive());
    placeAt(-1.2f);
    EXPECT_FALSE(retired->sceneObject->IsActive());

    const Ref<SceneObject> glow = Velvorn::Game::Common::SpawnPooled("BoostFormationGlow", {0, 0, 0});
    ASSERT_TRUE(glow);
    const auto formation = glow->GetComponent<BoostFormationGlow>();
    EXPECT_EQ(formation->glowRenderer->color, BoostFormationGlow::GlowColor);
    EXPECT_EQ(formation->glowRenderer->sortingOrder, -1);

    const auto wild = SceneObject::Create("Wild");
    const auto picture = wild->AddComponent<SpriteRenderer>();
    wild->AddComponent<ColorAgnosticCandyOnEnableRestoreOpacity>();
    // The three channels differ from one another and from 1, apart from blue, so a reset to plain
    // white would show; the alpha alone may change.
    picture->color = Color(0.5f, 0.25f, 1, 0.1f);
    wild->SetActive(false);
    wild->SetActive(true);
    EXPECT_EQ(picture->color, Color(0.5f, 0.25f, 1, 1));
}

TEST_F(InGameEffects, PressingTheMatchButtonTakesAwayTheHintMarkers) {
    std::vector<Ref<ActivateSpriteRenderer>> highlights;
    for (int x = 0; x < 3; ++x) {
        highlights.push_back(BoardScene::Board()->GetTile(x, 0)->GetComponentInChildren<ActivateSpriteRenderer>());
        highlights.back()->SuggestHighlight();
    }
    // Makes sure that a marker is on show first; otherwise the checks after the tap could pass
    // with nothing to hide.
    EXPECT_TRUE(Holds("shown HintMarker"));
    Run("tap MatchButton");
    for (const auto& highlight : highlights)
        EXPECT_FALSE(highlight->suggestedZevodGameObject->IsActiveSelf());
    Run("settle");
}

/// Active objects of that name, in every scene.
int CountShown(const std::string& name) {
    int count = 0;
    // A std::function, because the lambda calls itself and needs a name to capture. An inactive
    // node ends its branch, since nothing below it can be active in the scene.
    std::function<void(Transform&)> visit = [&](Transform& node) {
        if (!node.sceneObject->IsActive())
            return;
        count += node.sceneObject->name == name;
        for (int i = 0; i < node.ChildCount(); ++i)
            visit(*node.GetChild(i));
    };
    Scenes::ForEachRoot(visit);
    return count;
}

TEST_F(InGameEffects, AnOpenedGoldBagSetsOffFireworksEachTimeItIsShown) {
    Run("spawn GoldBag KitPopups");
    // The opened bag starts hidden, so the search has to include inactive objects.
    const Ref<SceneObject> open = Scenes::FindObject("GoldBag/Open", Include::Inactive);
    ASSERT_TRUE(open);
    EXPECT_EQ(CountShown("FireworksUI_2xScale"), 0);
    open->SetActive(true);
    Wait(0.05f);
    EXPECT_EQ(CountShown("FireworksUI_2xScale"), 2);
    open->SetActive(false);
    open->SetActive(true);
    Wait(0.05f);
    // Each showing sets off two. The first pair is only about 0.05 seconds older and still
    // burning, so the total is 4; a long wait here would let it go back to the pool and lower the
    // count.
    EXPECT_EQ(CountShown("FireworksUI_2xScale"), 4);
}

} // namespace
