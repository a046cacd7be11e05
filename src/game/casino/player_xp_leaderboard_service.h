#pragma once

#include "game/core/singleton.h"

namespace Tarv {

/// Keeps the player's score on the global XP leaderboard up to date.
class PlayerXPLeaderboardService : public Singleton<PlayerXPLeaderboardService> {
public:
    // TODO: There is no leaderboard service yet, so the player has no entry.
    void Initialize() {}
    void Cleanup() {}
    void CheckScheduledUpdate() {}

    bool isInitialized = false;
};

} // namespace Tarv
