#pragma once

#include "game/core/prelude.h"

namespace Tarv::BQY {

/// The factor that shortens the board's and the payouts' animations. The device remembers it; the score keeper owns it.
class GameSpeedManager : public Object {
public:
    static constexpr float NormalSpeed = 1;
    static constexpr float MaxFreeSpeed = 1.5f;
    static constexpr float MaxVIPSpeed = 4;

    GameSpeedManager();

    /// The speed of the scene's score keeper, or 1 where there is none.
    static float CurrentSpeed();

    float GameSpeed() const { return gameSpeed; }
    /// Clamps to what the player is entitled to.
    void SetGameSpeed(float speed);
    void ResetToDefault() { SetGameSpeed(NormalSpeed); }
    void OnUpdateGameSpeedValuesFromExperiment(float speed) { SetGameSpeed(speed); }
    void OnGameSpeedUpdatedFromPauseMenu(float speed) { SetGameSpeed(speed); }
    void HandleVIPExpiration();
    Task<> WaitForVIPExpirationAsync(int milliseconds);

    Event<float> OnGameSpeedChanged;

private:
    float gameSpeed = NormalSpeed;
};

} // namespace Tarv::BQY
