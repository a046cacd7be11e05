/*
 * Fetches the player's name under a retry policy, stores it in the account and announces it; a
 * second component keeps a pointer to the current account for inspection. Start registers the
 * policy first, because the fetch runs under its name. The pointer is taken again one second after
 * the account singleton reports its destruction.
 */
#include "game/account/account_components.h"

#include "engine/scene/register.h"
#include "game/account/player_account_data.h"
#include "game/core/global_events.h"
#include "game/online/service_retry_handler.h"
#include "services/cloud/authentication.h"

using Tarv::ServiceRetryHandler;

REGISTER_COMPONENT(PlayerNameManager);

static constexpr const char* NamePolicy = "Authentication.GetPlayerName";

void PlayerNameManager::Start() {
    RegisterRetryPolicies();
    StartRoutine(AwaitedFetchAndSetPlayerNameAsync());
}

void PlayerNameManager::RegisterRetryPolicies() {
    ServiceRetryHandler::Instance().RegisterStandardPolicy(NamePolicy,
                                                           ServiceRetryHandler::RetryPolicyTemplate::NetworkService);
}

Routine PlayerNameManager::AwaitedFetchAndSetPlayerNameAsync() {
    FetchAndSetPlayerNameAsync();
    co_await NextFrame();
}

Task<> PlayerNameManager::FetchAndSetPlayerNameAsync() {
    // The routine does not await this task, so errors are caught and logged here; a failed fetch
    // leaves the account's name as it was.
    try {
        const std::string playerName = co_await ServiceRetryHandler::Instance().ExecuteWithRetry(
            NamePolicy, [] { return Services::SignIn().FetchPlayerName(Services::IfUnnamed::LeaveEmpty); });
        // Stored before the event goes out, so a listener that reads the account finds the new
        // name.
        Tarv::PlayerAccountData::Instance().Name = playerName;
        GlobalEvents::Instance().onPlayerNameUpdated.Invoke(playerName);
        Log::Info("Player name fetched and saved: {0}", playerName);
    } catch (const std::exception& error) {
        Log::Error("Error fetching player name: {0}", error.what());
    }
}

namespace Tarv {

REGISTER_COMPONENT(PlayerAccountDataDebugger);

void PlayerAccountDataDebugger::OnEnable() {
    // Registered under `this`, which is how OnDisable finds and removes it.
    PlayerAccountData::OnInstanceDestroyed.Add(this, [this] { StartRoutine(FollowNextAccount()); });
    playerAccountData = &PlayerAccountData::Instance();
}

void PlayerAccountDataDebugger::OnDisable() {
    PlayerAccountData::OnInstanceDestroyed.RemoveAll(this);
}

Routine PlayerAccountDataDebugger::FollowNextAccount() {
    co_await Seconds(1);
    playerAccountData = &PlayerAccountData::Instance();
}

} // namespace Tarv
