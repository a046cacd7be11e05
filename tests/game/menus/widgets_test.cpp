/*
 * Builds menu widgets from JSON or by name, drives them with text commands such as taps, drags and
 * waits, and checks where they end up and what stays active. Animations advance while a wait
 * command runs, so the length of a wait and its place between two actions are part of what is
 * tested. Positions are screen units on a stage 540 wide and 960 high, with y growing upwards.
 */
#include "engine/render/image.h"
#include "engine/render/screen.h"
#include "engine/ui/selectable.h"
#include "game/menus/menu_test.h"
#include "game/menus/widgets/animation_double_doors.h"
#include "game/menus/widgets/expanders.h"
#include "game/menus/widgets/scroll_helpers.h"
#include "game/menus/widgets/sectioned_progress_bar.h"
#include "game/menus/widgets/tabs.h"
#include "game/menus/widgets/tooltips.h"
#include "game/menus/widgets/ui_animation_buddy.h"
#include "services/device/storage.h"

namespace Tarv {
namespace {

using Widgets = MenuTest;

// The object must have a rect transform, because the result of AsRect is dereferenced here.
Rect OnScreen(Ref<SceneObject> object) {
    return ScreenRect(*object->transform->AsRect());
}

TEST_F(Widgets, AnInnerListHandsOnTheDragsItCannotUse) {
    const auto outer = Make("Outer", R"({"template": "List", "overrides": {"Viewport/Content": {"children": [
        {"name": "Inner", "template": "ListHorizontal", "rect": {"size": [700, 2000]},
         "components": {"ScrollView": null, "ScrollRectNester": {
             "content": "Viewport/Content", "horizontal": true, "vertical": false}},
         "overrides": {"Viewport/Content": {"children": [{"name": "Wide", "rect": {"size": [3000, 100]}}]}}}]}}})")
                           ->GetComponent<ScrollView>();
    const auto inner = outer->GetComponentInChildren<ScrollRectNester>();
    // The drag starts on the inner list but moves 10 across and 100 along y, so the horizontal
    // list has to pass it to the outer one.
    Run("drag 270 550 280 450");
    // The outer list must come to rest before its position is recorded, or leftover motion would
    // spoil the comparison after the second drag.
    Run("wait 3");
    const float scrolledTo = outer->VerticalNormalizedPosition();
    EXPECT_LT(scrolledTo, 0.9f);
    EXPECT_NEAR(inner->HorizontalNormalizedPosition(), 0, 0.001f);

    // Now 150 across and 10 along y: the inner list keeps the drag and the outer one stays where
    // it was.
    Run("drag 350 480 200 470");
    EXPECT_GT(inner->HorizontalNormalizedPosition(), 0.05f);
    EXPECT_NEAR(outer->VerticalNormalizedPosition(), scrolledTo, 0.01f);
}

TEST_F(Widgets, ANotchInsetsAPinnedPanelButNotItsOverlay) {
    // The insets take 60 from the top and 20 from the bottom, so the pinned panel starts at y 20
    // and is 960 - 60 - 20 = 880 high.
    Screen::safeInsets = {0, 60, 0, 20};
    const auto panel = Make("Pinned", R"({"rect": {}, "components": {"PinToSafeArea": {}}, "children": [
        {"name": "Cover", "components": {"OverlaySizeFitter": {"strategy": "FullScreen"}}}]})");
    EXPECT_NEAR(OnScreen(panel).y, 20, 0.01f);
    EXPECT_NEAR(OnScreen(panel).height, 880, 0.01f);
    EXPECT_NEAR(OnScreen(panel->Find("Cover")).y, 0, 0.01f);
    EXPECT_NEAR(OnScreen(panel->Find("Cover")).height, 960, 0.01f);
}

TEST_F(Widgets, EachTooltipSitsOnItsOwnElement) {
    const Ref<SceneObject> bubble = Spawn("Tooltips")->Find("Tooltip/Bubble");
    const auto element = Make("Element", R"({"template": "ButtonIcon"})");
    // The bubble is not hidden between the two passes, so the second event has to move one that is
    // already showing.
    for (const float y : {-500.f, 300.f}) {
        element->transform->SetLocalPosition({0, y, 0});
        GlobalEvents::Instance().onShowTooltip.Invoke("Shields keep your coins safe from a raid.", element->transform,
                                                      TooltipLocation::Above);
        EXPECT_NEAR(OnScreen(bubble).y, OnScreen(element).Max().y, 0.01f);
    }
    Run("wait 0.3");
    // The tap lands near a corner, away from the element, and must dismiss the bubble.
    Run("tap 10 10");
    EXPECT_FALSE(bubble->IsActive());
}

TEST_F(Widgets, ABuddyTakesLessTimeForPartOfTheWayAndNoneForNoWay) {
    const auto buddy =
        Make("Buddy", R"({"rect": {}, "components": {"UIAnimationBuddy": {}}})")->GetComponent<UIAnimationBuddy>();
    int arrivals = 0;
    buddy->onStartComplete.Add(buddy, [&] { ++arrivals; });
    // Starting at 125 leaves only part of the way to 150, which must take more than 0.4 seconds
    // but be over by 0.55.
    buddy->GetRect()->SetSize({125, 125});
    buddy->StartAnimation();
    Run("wait 0.4");
    EXPECT_EQ(arrivals, 0);
    Run("wait 0.15");
    EXPECT_EQ(buddy->GetRect()->Size(), Vector2(150));

    // With no distance to cover, the completion event fires inside StartAnimation: the count is 2
    // before another frame is run.
    buddy->targetSize = buddy->initialSize;
    buddy->StartAnimation();
    EXPECT_EQ(arrivals, 2);
}

TEST_F(Widgets, RewardsAlternateAlongTheBarAndTheLastGoesToItsEnd) {
    const auto bar = Make("Bar", R"({"rect": {}, "children": [{"name": "Top"}, {"name": "Bottom"}, {"name": "End"}],
        "components": {"SectionedProgressBarWithRewards": {"_sectionsContainer": ".", "_sectionPrefab": "Badge",
            "_topRewardsContainer": "Top", "_bottomRewardsContainer": "Bottom", "_finalRewardContainer": "End"}}})");
    // With three rewards, reward i sits at (i + 1) / 3 of the bar, alternating between top and
    // bottom. The last is centred in its own container instead, hence the anchor of 0.5.
    bar->GetComponent<BQY::SectionedProgressBarWithRewards>()->SetupWithRewards(3, BQY::AlternatingRewardPlacement());
    for (const auto& [path, anchor] : {std::pair{"Section_3", 1.f},
                                       {"Top/RewardContainer_0", 1.f / 3},
                                       {"Bottom/RewardContainer_1", 2.f / 3},
                                       {"End/RewardContainer_2", 0.5f}})
        EXPECT_FLOAT_EQ(bar->Find(path)->transform->AsRect()->AnchorMin().x, anchor) << path;
}

TEST_F(Widgets, TabsShowOnePageAtATime) {
    const auto tabs = Make("Tabs", R"({"rect": {}, "children": [
        {"name": "Tab", "template": "ButtonBlue", "components": {"TabButtonView": {"_button": ".", "_tabIndex": 1}}},
        {"name": "First", "components": {"TabPageView": {}}}, {"name": "Second", "components": {"TabPageView": {}}}],
        "components": {"TabbedViewController": {"_tabButtons": [null, "Tab"], "_tabPages": ["First", "Second"]}}})");
    EXPECT_TRUE(tabs->Find("First")->IsActive() && !tabs->Find("Second")->IsActive());
    Run("tap Tab");
    // There are only pages 0 and 1, so index 2 must leave the second page showing.
    tabs->GetComponent<BQY::TabbedViewController>()->SwitchToTab(2);
    EXPECT_TRUE(!tabs->Find("First")->IsActive() && tabs->Find("Second")->IsActive());
}

TEST_F(Widgets, AnExpanderTurnsBackWhenInterruptedAndLeavesNoBackdrop) {
    const auto menu = Spawn("MenuExpander", stage->transform)->GetComponent<BQY::UI::MenuExpander>();
    const auto entry = menu->sceneObject->Find("Music")->GetComponent<Button>();
    Run("tap Menu");
    // This catches the menu halfway through opening, when its entries must not react yet; the next
    // tap then reverses the movement.
    Run("wait 0.15");
    EXPECT_FALSE(entry->interactable);
    Run("tap Menu");
    Run("wait 0.7");
    EXPECT_FALSE(entry->sceneObject->IsActive() || menu->fadeImage->raycastTarget);

    Run("tap Menu");
    Run("wait 0.7");
    Run("tap Music");
    // The default of -1 tells a stored 0 from a setting that was never written.
    EXPECT_EQ(Services::Prefs().GetInt("music_enabled", -1), 0);
    // Disabling the open menu must collapse it at once, with no closing animation to wait for.
    menu->SetEnabled(false);
    menu->SetEnabled(true);
    EXPECT_FALSE(menu->IsExpanded() || menu->fadeImage->raycastTarget);
}

TEST_F(Widgets, DoorsThatCloseWhileOpeningMeetInTheMiddle) {
    const auto doors = Spawn("Doors")->GetComponent<AnimationDoubleDoors>();
    EXPECT_LE(OnScreen(doors->doorLeft->sceneObject).Max().x, 0);
    doors->OnOpenDoorsEvent();
    // The close event arrives while the opening is still running, and must win over it: the left
    // door's right edge ends at 270, half the stage width.
    Run("wait 0.2");
    doors->OnCloseDoorsEvent();
    Run("wait 1");
    EXPECT_NEAR(OnScreen(doors->doorLeft->sceneObject).Max().x, 270, 0.01f);
    EXPECT_TRUE(doors->rayCastBlocker->IsActive());
}

} // namespace
} // namespace Tarv
