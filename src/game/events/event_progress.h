#pragma once

#include "game/config/zevod_game_config.h"
#include "game/events/event_schedule.h"
#include "game/slots/payout_names.h"

// TODO: the events that payouts feed. None runs yet, so no schedule has a definition, saved progress or points.
namespace Tarv::BQY {

class SlotsCollectEventDefinition {
public:
    std::string InternalName;
};

class SlotsCollectEventSaveDefinition {
public:
    void AddProgress(SlotsCollectEventSchedule&, int /*amount*/) {}
};

class ShieldRushEventSaveDefinition {
public:
    void AddProgress(ShieldRushEventSchedule&, int /*amount*/) {}
};

class CompetitiveEventSaveDefinition {
public:
    void AddProgress(CompetitiveEventSchedule&, int /*amount*/) {}
};

class CompetitiveEventCustomLogic {
public:
    /// None for a payout that the running event gives no points for.
    std::optional<int> TryCalculatePoints(Velvorn::Game::Common::PayoutNames, int /*betMultiplier*/,
                                          int /*slotMachineCount*/) const {
        return {};
    }
};

namespace PayoutEventProcessor {

struct PayoutConversionResult {
    Ref<SceneObject> Target;
    Ref<Sprite> Icon;
    int Points = 0;
};

/// The trophies that a payout earns in the competitive event.
inline std::vector<PayoutConversionResult> ProcessPayout(Velvorn::Game::Common::PayoutNames, int /*betMultiplier*/,
                                                         int /*slotMachineCount*/) {
    return {};
}

} // namespace PayoutEventProcessor
} // namespace Tarv::BQY
