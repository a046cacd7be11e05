// Watching the friends screen's lists.

#include "game/social/friends_panel.h"
#include "engine/text/label.h"
#include "engine/ui/selectable.h"
#include "playtest/driver.h"

namespace Playtest {
namespace {

using namespace Engine;

template <class Row>
Json NamesOf(const std::vector<Ref<Row>>& rows) {
    Json names = Json::Array();
    for (const Ref<Row>& row : rows) {
        if (row && row->playerName)
            names.Push(row->playerName->PlainText());
    }
    return names;
}

/// The rows of the friends screen on show, each list by the names it shows: `friends`, `incoming` and `pending`
/// requests, `suggested` players, and whether its gift-all button takes a tap (`giftAll`); null while the screen is
/// closed.
Json ShownFriendsPanel(Driver&) {
    for (const auto& panel : Scenes::FindComponents<Tarv::AdaptorFriendsPanel>()) {
        if (!panel->IsActiveAndEnabled())
            continue;
        return Json::Object{{"friends", NamesOf(panel->friendsListOutside)},
                            {"incoming", NamesOf(panel->incommingRequestsoutside)},
                            {"pending", NamesOf(panel->pendingRequestsoutside)},
                            {"suggested", NamesOf(panel->suggestedPlayeroutside)},
                            {"giftAll", panel->GiftAllButton && panel->GiftAllButton->interactable}};
    }
    return Json();
}
PLAYTEST_STATE("friendsPanel", ShownFriendsPanel);

} // namespace
} // namespace Playtest
