/*
 * Keeps the multiplier that speeds up animations, within limits that depend on the player's VIP
 * state. The constructor loads the stored value; later changes go through SetGameSpeed, which
 * clamps, stores and then announces them. When a subscription has run out, HandleVIPExpiration
 * drops a speed above the free limit back to normal by the same path.
 */
#include "game/hub/services/game_speed_manager.h"

#include "game/account/player_account_data.h"
#include "game/hub/game_manager.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/store/store_databases.h"
#include "services/device/storage.h"

namespace Tarv::BQY {

namespace {

constexpr const char* SpeedKey = "gameSpeedMultiplier";

/// Durations are divided by the speed, so nothing below 1 may get through, and no NaN.
float Limited(float speed, float maxSpeed) {
    // NaN fails the comparison and so becomes 1. With a maximum of 1.5, a speed of 0.5 gives 1 and
    // a speed of 3 gives 1.5.
    return speed >= GameSpeedManager::NormalSpeed ? std::min(speed, maxSpeed) : GameSpeedManager::NormalSpeed;
}

bool HasVIPExpired() {
    const auto subscription = PlayerAccountData::Instance().GetVIPSubscription();
    const std::optional<TimeSpan> remaining = subscription ? subscription->GetRemainingTime() : std::nullopt;
    // Having no subscription, or no remaining time to read, does not count as expired.
    return remaining && remaining->TotalSeconds() <= 0;
}

} // namespace

GameSpeedManager::GameSpeedManager()
    : gameSpeed(Limited(Services::Prefs().GetFloat(SpeedKey, NormalSpeed), MaxVIPSpeed)) {
    if (HasVIPExpired())
        HandleVIPExpiration();
}

float GameSpeedManager::CurrentSpeed() {
    if (!GameManagerVavuzZevod3::Exists())
        return NormalSpeed;
    const Ref<VavuzScoreKeeper> scoreKeeper = GameManagerVavuzZevod3::Instance()->vavuzScoreKeeper;
    return scoreKeeper ? scoreKeeper->gameSpeedMultiplier() : NormalSpeed;
}

void GameSpeedManager::SetGameSpeed(float speed) {
    speed = Limited(speed, PlayerAccountData::Instance().IsVIPSubscriptionActive() ? MaxVIPSpeed : MaxFreeSpeed);
    // A speed that is as good as unchanged is neither stored nor announced.
    if (Approximately(speed, gameSpeed))
        return;
    gameSpeed = speed;
    Services::Prefs().SetFloat(SpeedKey, speed);
    OnGameSpeedChanged.Invoke(speed);
}

void GameSpeedManager::HandleVIPExpiration() {
    if (gameSpeed > MaxFreeSpeed)
        ResetToDefault();
}

Task<> GameSpeedManager::WaitForVIPExpirationAsync(int milliseconds) {
    // Dividing by a double keeps the fraction: 1500 milliseconds wait 1.5 seconds, not 1.
    co_await RealSeconds(milliseconds / 1000.0, CancelToken(this));
    HandleVIPExpiration();
}

} // namespace Tarv::BQY
