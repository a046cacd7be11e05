#pragma once

#include "game/account/awards.h"

namespace Tarv::BQY {

/// Sample award groups, so that the reward popup can be shown with one, two or three groups without playing for them.
/// Debug builds only.
class DebugAwardResultsHelper {
public:
    /// One to three groups: `groupCount` is held to that range.
    static std::shared_ptr<GroupedAwardResult> CreateTestAwardResults(int groupCount = 3);
};

} // namespace Tarv::BQY
