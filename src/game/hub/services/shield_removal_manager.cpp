/*
 * Charges a player shields for time spent away, measured by the server's clock against a stamp
 * kept in the device preferences. Start and the return from a pause first check the stamp and then
 * renew it; the other order would make each absence look like zero. Going into a pause and
 * quitting only write the stamp. A separate component here holds a game speed, and is created on
 * first request and kept across scenes.
 */
#include "game/hub/services/shield_removal_manager.h"

#include "engine/scene/register.h"
#include "game/account/device_saving.h"
#include "game/account/player_account_data.h"
#include "game/online/server_time.h"
#include "services/device/storage.h"

REGISTER_COMPONENT(ShieldRemovalManager);
REGISTER_COMPONENT(GlobalGameConfigVavuz);

using namespace Tarv;
using Tarv::BQY::GameCurrencies;

namespace {

// The longest span is tested first: 30 hours cost 3, 5 hours 2, 20 minutes 1 and 14 minutes
// nothing. A negative span costs nothing either.
int ShieldsLostAfter(TimeSpan away) {
    return away.TotalDays() >= 1 ? 3 : away.TotalHours() >= 1 ? 2 : away.TotalMinutes() >= 15 ? 1 : 0;
}

/// Empty while the server's time is unknown: against the year 1, every absence would be an age.
std::optional<DateTime> Now() {
    ServerTime& clock = ServerTime::Instance();
    return clock.HasServerTime() ? std::optional(clock.GetServerTimeUTC()) : std::nullopt;
}

} // namespace

void ShieldRemovalManager::Start() {
    CheckAndRemoveShields();
    SaveCurrentPlayTime();
}

void ShieldRemovalManager::OnPause(bool paused) {
    if (paused) {
        SaveCurrentPlayTime();
        return;
    }
    // The server clock catches up in the next fixed step, which a paused game may never take.
    ServerTime::Instance().Update();
    CheckAndRemoveShields();
    // A long absence reloads the scene, whose start must not charge for it again.
    SaveCurrentPlayTime();
}

void ShieldRemovalManager::SaveCurrentPlayTime() {
    // While the server's time is unknown the old stamp stays, so a later check still measures from
    // it.
    if (const std::optional<DateTime> now = Now()) {
        Services::Prefs().SetString(LastPlayTimeKey, now->ToString("o"));
        Tarv::DeviceSaving::SavePreferences();
    }
}

bool ShieldRemovalManager::CanRemoveShields() const {
    return PlayerAccountData::Instance().wallet.Get(GameCurrencies::Shields) > 0;
}

void ShieldRemovalManager::CheckAndRemoveShields() {
    const std::optional<DateTime> lastPlayed = DateTime::Parse(Services::Prefs().GetString(LastPlayTimeKey));
    const std::optional<DateTime> now = Now();
    // A stamp that does not parse charges nothing, as does an unknown time or a wallet without
    // shields.
    if (!CanRemoveShields() || !lastPlayed || !now)
        return;
    if (const int amount = ShieldsLostAfter(*now - *lastPlayed); amount > 0)
        RemoveShields(amount);
}

void ShieldRemovalManager::RemoveShields(int amount) {
    for (const Ref<SceneObject>& slot : emptyShields | std::views::reverse)
        slot->SetActive(true);
    PlayerAccountData::Instance().Spend(GameCurrencies::Shields, amount, "ShieldReduce", "StartOfGame");
    Log::Info("Removed {0} shields.", amount);
}

Ref<GlobalGameConfigVavuz> GlobalGameConfigVavuz::Instance() {
    if (!instance) {
        const Ref<SceneObject> holder = SceneObject::Create("VavuzScoreKeeper Singleton");
        Scenes::KeepAcrossScenes(holder);
        // Awake fills `instance` as the component is added, and the return below relies on that.
        holder->AddComponent<GlobalGameConfigVavuz>();
        Log::Info("[VavuzScoreKeeper] Instance created and initialized.");
    }
    return instance;
}

void GlobalGameConfigVavuz::Awake() {
    if (instance)
        Destroy(sceneObject);
    else
        instance = this;
}
