#pragma once

#include "game/core/prelude.h"

namespace Tarv::BQY {

// TODO: the level mode has no areas yet, so none has levels left to play.
/// The areas of the level mode, one for each casino.
namespace GameboardLevelsAreaRewardsHelper {

struct Area {
    std::string areaKey;
    std::vector<std::string> variantsGroupNames;
};

inline std::optional<Area> TryFindFirstUnlockedIncompleteArea() {
    return std::nullopt;
}

inline std::string GetNextUncompletedVariantsGroupForArea(const std::string& /*areaKey*/) {
    return "";
}

} // namespace GameboardLevelsAreaRewardsHelper

/// Where the level mode and the casinos meet.
namespace CasinoTestingHelper {

void MarkAreaLevelCompleted(const std::string& groupName, bool completed);
void BroadcastCurrentCasinoInfo();

// TODO: the level mode's tests and tools for the casinos. Without areas no player sits at the first level-up's
// threshold, no casino report is written, and there is nothing to complete.
inline bool IsLevelUpThreshold() {
    return false;
}
inline bool AreNoCasinosUnlocked() {
    return false;
}
inline void LogCompletedCasinos() {}
inline void AutoCompleteVoreDadoziAreaLevels() {}
inline void PrintVoreDadoziCompletionStatus() {}

// TODO: look through the areas, once there are any.
inline std::string GetEarliestUnlockedCasinoWithPendingAreaLevelsName() {
    return "";
}

} // namespace CasinoTestingHelper
} // namespace Tarv::BQY

namespace Velvorn::Game::UI {

/// A button that starts a level.
class AdaptorButtonGameboardLevelSource : public Component {
public:
    // TODO: the level mode's transition and load. No scene has such a button yet.
    void LoadLevelByVariantsGroupName(const std::string& /*variantsGroupName*/) {}
};

} // namespace Velvorn::Game::UI
