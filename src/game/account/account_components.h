#pragma once

#include "game/core/prelude.h"

/// Fetches the signed-in player's name into the account when it starts.
class PlayerNameManager : public Component {
public:
    static void RegisterRetryPolicies();
    static Task<> FetchAndSetPlayerNameAsync();

private:
    void Start() override;
    /// Starts the fetch and lets the frame go on; nothing waits for the name.
    Routine AwaitedFetchAndSetPlayerNameAsync();
};

namespace Tarv {

class PlayerAccountData;

/// Keeps the live account within a debugger's reach, also after it has been replaced.
class PlayerAccountDataDebugger : public Component {
public:
    Ref<PlayerAccountData> playerAccountData;

private:
    void OnEnable() override;
    void OnDisable() override;
    Routine FollowNextAccount();
};

} // namespace Tarv
