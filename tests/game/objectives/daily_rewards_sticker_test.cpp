/*
 * Plays the started game by text commands up to claiming the first day's reward, then hides and
 * shows the sticker's parent object and checks that the sticker's button is shown again.
 */
#include "engine/scene/scene_object.h"
#include "engine/scene/scenes.h"
#include "engine/scene/transform.h"
#include "game/game_test.h"
#include "support/frames.h"

using namespace Engine;

namespace {

class DailyRewardsSticker : public GameTest {};

TEST_F(DailyRewardsSticker, ComesBackWhenItsHudIsHiddenAndShownAgain) {
    Run("stage veteran");
    Run("start");
    Run("set property UNLOCK_StoreSubscription_DailyAwards true");
    Run(R"(until menus.current == "DailyRewardPopup" within 5)");
    Run("wait 2");
    Run("tap Days/Day1");
    Run("wait 3");
    Run("tap DailyRewardPopup/Close");
    Run(R"(until menus.current == "PopupMainEmpty" within 3)");
    ASSERT_TRUE(Holds("shown DailyRewardsSticker/Button"));

    const Ref<SceneObject> sticker = Scenes::FindObject("DailyRewardsSticker");
    ASSERT_TRUE(sticker);
    // The parent is switched, not the sticker itself, so the test covers the sticker's reaction to
    // a change above it.
    const Ref<SceneObject> hud = sticker->transform->Parent()->sceneObject;
    hud->SetActive(false);
    RunFrames(3);
    hud->SetActive(true);
    Run("wait 1");
    EXPECT_TRUE(Holds("shown DailyRewardsSticker/Button"));
}

} // namespace
