#pragma once

#include "game/core/metrics_fields.h"
#include "game/core/singleton.h"

namespace Tarv::BQY {

/// Sends the game hub's events to analytics, and adds the game's state to interface and tutorial events.
class GameMetricsCollector : public SingletonComponent<GameMetricsCollector> {
public:
    /// Adds nothing while there is no account.
    static void AddGameFields(MetricsFieldsPassthrough& fields);

    static inline int sessionCurrentLevelNum = -1;

private:
    void Start() override;
};

} // namespace Tarv::BQY
