#include "engine/data/content.h"
#include "engine/render/canvas.h"
#include "engine/scene/scenes.h"
#include "engine/text/label.h"
#include "engine/ui/selectable.h"
#include "game/core/global_events.h"
#include "game/game_test.h"
#include "game/startup/lifetime_scopes.h"
#include "game/startup/loading_screen.h"
#include "game/startup/session_restart_manager.h"
#include "playtest/screen.h"
#include "services/local/staging.h"
#include "support/debug_build.h"

using namespace Tarv;

namespace {

class Startup : public GameTest, public Object {
protected:
    Startup() {
        GlobalEvents::Instance().onSequenceProgress.Add(
            this, [this](const std::string& sequence, const std::string&, int step, int total) {
                reports[sequence] += Format("{0}/{1} ", step, total);
            });
    }

    std::map<std::string, std::string> reports;
};

TEST_F(Startup, ReportsItsSequencesInOrder) {
    SKIP_UNLESS_DEBUG_BUILD();
    Run("start");

    std::string bootstrap;
    for (int step = 1; step <= 32; ++step)
        bootstrap += Format("{0}/{1} ", step, step <= 5 ? 30 : 32);
    EXPECT_EQ(reports["Bootstrap"], bootstrap);
    EXPECT_EQ(reports["CloudLogin"], "1/3 2/3 ");
    EXPECT_TRUE(reports["Login"].starts_with("1/11 2/11 3/11 4/11 5/11 6/11 7/11 8/11 9/11 9/11 10/11 11/11 "));
    for (const char* sum : {"= 32/32", "= 34/35", "= 35/46"})
        EXPECT_TRUE(Holds(Format(R"(logged "{0}")", sum))) << sum;
}

TEST_F(Startup, WithoutAutomaticSignInTheButtonsShow) {
    Content::Provide("config/startup/SettingsContainer.json", R"({"$type": "SettingsContainer",
        "gameIntegrationSettings": {"GameStartSceneName": "GameScene", "GameScenes": ["GameScene"],
                                    "AutoAnonLogin": false}})");
    Run("until tappable GuestButton");
    std::string bootstrap;
    for (int step = 1; step <= 32; ++step)
        bootstrap += Format("{0}/{1} ", step, step <= 5 ? 30 : 32);
    EXPECT_EQ(reports["Bootstrap"], bootstrap);
    EXPECT_FALSE(Holds("shown AppleButton"));

    // A device that has never signed in has no player id, so the strip that shows and copies one is left out.
    EXPECT_FALSE(Holds("tappable PlayerIdButton"));
    const Ref<SceneObject> strip = Engine::Scenes::FindObject("PlayerIdButton", Include::Inactive);
    strip->SetActive(true);
    strip->Find("IdText")->GetComponent<Label>()->SetText("4cd1f");
    Run("tap PlayerIdButton");
    EXPECT_EQ(Services::Staging::CountOf(Services::Staging::Channel::Clipboard, "4cd1f"), 1);
    EXPECT_EQ(Run("state clipboard")["value"], Json("4cd1f"));

    Run("tap GuestButton");
    Run("until tappable AreYouSurePopup/Frame/Close");
    EXPECT_FALSE(Holds("tappable GuestButton"));
}

TEST_F(Startup, TheBarShowsTheSumOfAllSequencesAndStopsAtFull) {
    Run("start");
    const Ref<LoadingScreen> screen = LoadingScreen::Instance();
    screen->Show();
    const auto shownAfter = [&](const std::string& sequence, int step, int total) {
        GlobalEvents::Instance().onSequenceProgress.Invoke(sequence, "", step, total);
        Run("wait 0.3");
        return screen->ProgressText->Text();
    };

    EXPECT_EQ(shownAfter("First", 32, 32), "100%");
    EXPECT_EQ(shownAfter("Second", 1, 11), "76%");
    EXPECT_EQ(shownAfter("Second", 15, 11), "100%");
}

TEST_F(Startup, TheBarIsSeenToFillBeforeTheSceneryFadesWithTheTip) {
    Run("start");
    const Ref<LoadingScreen> screen = LoadingScreen::Instance();
    screen->Show();
    GlobalEvents::Instance().onSequenceProgress.Invoke("First", "", 1, 2);
    Run("wait 0.3");
    const Ref<SceneObject> scenery = screen->sceneObject->Find("Scenery");
    const Ref<CanvasGroup> fade = scenery->GetComponent<CanvasGroup>();
    const Ref<SceneObject> finished = scenery->Find("Finished");
    const auto percent = [&] { return std::stoi(std::string(finished->Find("Label")->GetComponent<Label>()->Text())); };
    EXPECT_FALSE(finished->IsActive());
    const std::string tip(screen->LoadingTipsText->Text());
    EXPECT_FALSE(tip.empty());

    // The screen goes at once, with its bar at half; the tip stays with the scenery.
    screen->Hide();
    Run("wait 0.1");
    EXPECT_TRUE(finished->IsActive());
    EXPECT_GT(percent(), 50);
    EXPECT_LT(percent(), 100);
    EXPECT_EQ(fade->alpha, 1);
    EXPECT_TRUE(screen->LoadingTipsText->sceneObject->IsActive());
    EXPECT_EQ(screen->LoadingTipsText->Text(), tip);
    EXPECT_FALSE(screen->IsVisible());
    EXPECT_TRUE(screen->IsOnScreen());

    Run("wait 0.15");
    EXPECT_EQ(percent(), 100);
    Run("wait 0.5");
    EXPECT_EQ(fade->alpha, 0);
    EXPECT_FALSE(finished->IsActive());
    EXPECT_FALSE(screen->LoadingTipsText->sceneObject->IsActive());
    EXPECT_FALSE(screen->IsOnScreen());

    // Shown again, the copy stays away while the screen's own bar shows.
    screen->Show();
    GlobalEvents::Instance().onSequenceProgress.Invoke("First", "", 1, 4);
    Run("wait 0.3");
    EXPECT_EQ(fade->alpha, 1);
    EXPECT_FALSE(finished->IsActive());
}

// A player cannot see what is beneath the loading screen, so nothing there takes a touch: not the login buttons while
// the game signs in by itself behind it, nor the board's buttons while a scene loads, nor while its scenery fades.
TEST_F(Startup, NothingBeneathTheLoadingScreenTakesATouch) {
    // The login screen stays a few frames under the scenery once the game has signed in; the driver taps whatever it
    // can reach there, as a player might.
    std::vector<std::string> pressed;
    Selectable::onAnyPressed.Add(this, [&](Ref<Selectable> button) { pressed.push_back(button->sceneObject->name); });
    Run("start");
    Selectable::onAnyPressed.RemoveAll(this);
    EXPECT_EQ(pressed, std::vector<std::string>());

    Run("until tappable BuildButton within 5");
    const Ref<LoadingScreen> screen = LoadingScreen::Instance();
    const Vector2 build = Playtest::TouchPoint("BuildButton").value();
    screen->Show();
    Run("wait 0.1");
    EXPECT_FALSE(Holds("tappable BuildButton"));
    Playtest::Tap(Driver(), build);
    Run("wait 1");
    EXPECT_FALSE(Holds("shown UpgradeButton0/Buy"));

    // The screen goes at once, its scenery a moment later; the board's buttons wait for the scenery.
    screen->Hide();
    Run("wait 0.1");
    ASSERT_TRUE(screen->IsOnScreen());
    EXPECT_FALSE(Holds("tappable BuildButton"));
    Run("until tappable BuildButton within 2");
    EXPECT_FALSE(screen->IsOnScreen());
    Playtest::Tap(Driver(), build);
    Run("until shown UpgradeButton0/Buy within 2");
}

TEST_F(Startup, TipsComeRoundWithoutRepeatsEachTimeTheScreenShows) {
    Run("start");
    const Ref<LoadingScreen> screen = LoadingScreen::Instance();
    screen->Show();
    std::set<std::string> seen;
    for (size_t count = 0; count < screen->LoadingTips.size(); ++count) {
        seen.insert(screen->LoadingTipsText->Text());
        Run("wait 6.1");
    }
    EXPECT_EQ(seen.size(), screen->LoadingTips.size());
}

TEST_F(Startup, ASecondSignInOrRestartLoadsNoSecondGameScene) {
    GlobalEvents::Instance().onPlayerAboutToLoad.Add(
        this, [] { GlobalEvents::Instance().onLoginComplete.Invoke(LoginType::Guest); });
    Run("start");
    SessionRestartManager& restarts = GLifetimeScope::Resolve<SessionRestartManager>();
    restarts.ForceSessionRestart();
    restarts.ForceSessionRestart();
    Run("wait 10");

    EXPECT_EQ(reports["SessionRestart"], "1/5 2/5 3/5 4/5 5/5 ");
    EXPECT_TRUE(Holds(R"(scenes == ["BootstrapScene", "GameScene"])"));
}

} // namespace
