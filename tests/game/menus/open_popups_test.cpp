/*
 * Checks that the quick test for an open popup agrees with the full walk over the scenes after
 * each kind of change that can alter the answer. One popup is added, switched and destroyed as a
 * component; another, of the menu stack's kind, is moved between parents and destroyed with its
 * object.
 */
#include "game/menus/kit/popup.h"
#include "game/menus/menu_test.h"
#include "game/menus/unified_popup_behaviour.h"
#include "playtest/board.h"

namespace Velvorn {
namespace {

// The quick answer is kept while nothing in the scenes comes, goes or is switched on or off: each of those changes it
// as the walk that names the popups would.
TEST_F(MenuTest, TheQuickAnswerToWhetherAPopupIsOpenFollowsTheScenes) {
    // Two levels, so that a popup on the inner object can also be hidden by switching off the
    // object above it.
    const Ref<SceneObject> holder = Make("Holder", R"({"children": [{"name": "Inner"}]})");
    const Ref<SceneObject> inner = holder->transform->GetChild(0)->sceneObject;
    // Asks both ways each time. This also renews the kept answer, so the next change has to make
    // it out of date or the following check fails.
    const auto expectOpen = [](bool open, std::string_view after) {
        EXPECT_EQ(Playtest::AnyPopupOpen(), open) << after;
        EXPECT_EQ(Playtest::OpenPopups().empty(), !open) << after;
    };
    expectOpen(false, "no popup");

    Ref<Core::Popup> popup = inner->AddComponent<Core::Popup>();
    expectOpen(true, "a popup added");
    inner->SetActive(false);
    expectOpen(false, "its object switched off");
    inner->SetActive(true);
    expectOpen(true, "its object switched on again");
    holder->SetActive(false);
    expectOpen(false, "an object above it switched off");
    holder->SetActive(true);
    expectOpen(true, "that object switched on again");
    Destroy(popup);
    Run("wait 0.05");
    expectOpen(false, "the popup destroyed");

    const auto unified = Make("Unified", R"({"components": {"UnifiedPopupBehaviour": {
        "enableUnifiedOverlay": false, "enableOpeningAnimation": false, "enableCloseButtonControl": false}}})");
    expectOpen(true, "a popup of the menu stack's kind made");
    unified->transform->SetParent(inner->transform);
    inner->SetActive(false);
    expectOpen(false, "moved below an object switched off");
    // Nothing is created or switched here: the move alone brings the popup back under active
    // objects.
    unified->transform->SetParent(holder->transform);
    expectOpen(true, "moved back out from there");
    Destroy(unified);
    Run("wait 0.05");
    expectOpen(false, "its object destroyed");
}

} // namespace
} // namespace Velvorn
