// Watching the referral panel.

#include "engine/ui/slider.h"
#include "game/social/referral_panel.h"
#include "playtest/driver.h"

namespace Playtest {
namespace {

using namespace Engine;

/// The referral panel on show: its `slider` value, the `count` it shows, and which tiers' `collect` buttons and
/// `groups` show (tiers 1 to 5); null without one.
Json ReferralPanel(Driver&) {
    for (const auto& panel : Scenes::FindComponents<Tarv::AdaptorReferralPanel>()) {
        if (!panel->sceneObject->IsActive())
            continue;
        Json collect = Json::Array(), groups = Json::Array();
        const std::array buttons{panel->CollectButton1, panel->CollectButton2, panel->CollectButton3,
                                 panel->CollectButton4, panel->CollectButton5};
        for (const Ref<SceneObject>& button : buttons)
            collect.Push(button && button->IsActive());
        for (const auto* group : {&panel->Group1, &panel->Group2, &panel->Group3, &panel->Group4, &panel->Group5})
            groups.Push(std::ranges::any_of(
                *group, [](const Ref<SceneObject>& object) { return object && object->IsActive(); }));
        return Json::Object{{"slider", panel->slider ? panel->slider->Value() : 0.0f},
                            {"count", panel->referalCount},
                            {"collect", collect},
                            {"groups", groups}};
    }
    return Json();
}
PLAYTEST_STATE("referralPanel", ReferralPanel);

} // namespace
} // namespace Playtest
