#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Image;
}

/// An event's progress bar on the heads-up display.
class AdaptorBaseRewardsCounter : public Component {
public:
    // TODO: the bar, and the input lock that it holds while it animates. No scene has one yet.
    void UnblockInputForPopupSystem() {}
    /// Fly-ins are on their way to it.
    void OnDooberAnimationStarted() {}
    void OnDooberAnimationCompleted() {}

    Ref<Image> stickerImage;
};

class AdaptorEventRewardsCounter : public AdaptorBaseRewardsCounter {};
class AdaptorShieldRushRewardsCounter : public AdaptorBaseRewardsCounter {};
class AdaptorCompetitiveRewardsCounter : public AdaptorBaseRewardsCounter {};
