#pragma once

#include "game/core/singleton.h"

namespace Tarv {

/// Lets a developer see the game at the frame rate of a slow device.
class LagSimulator : public SpawningSingletonComponent<LagSimulator> {
public:
    void ToggleLag(bool enable);
    /// Only shows in the warning; the frame rate does not depend on it.
    void SetLagIntensity(int intensity);

    bool _simulateLag = false;
    int _lagIntensity = 100;
};

} // namespace Tarv
