#pragma once

#include "game/core/prelude.h"

namespace Tarv {

class AdaptorList;
class AdaptorObjectiveGlobal;

/// The kit gallery's page of objective screens: the badge, one tab for each schedule and a card for each objective
/// that the schedules show, bound to the schedules and objectives of the account (staged for the gallery), and shown
/// again whenever the objectives change.
class ObjectiveScreensGallery : public Component {
    FIELDS(Badge, Tabs, Cards)

public:
    void OnEnable() override;
    void Update() override;

    Ref<AdaptorObjectiveGlobal> Badge;
    Ref<AdaptorList> Tabs;
    Ref<AdaptorList> Cards;

private:
    void Show();

    /// The objectives' version last shown; 0 before the first showing.
    uint32_t shownVersion = 0;
    size_t shownCount = 0;
};

} // namespace Tarv
