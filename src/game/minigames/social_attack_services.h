#pragma once

#include "game/core/singleton.h"

namespace Tarv {

/// Knows the real players who can be attacked.
class ActivePlayersService : public Singleton<ActivePlayersService> {
public:
    // TODO: Fetch and cache them. Until then there are none.
    /// Whether the cache holds fresh players afterwards.
    Task<bool> FetchActivePlayersAsync(bool /*forceRefresh*/) { co_return false; }
    void InvalidateCache() {}
};

/// Knows the attacks that the player has suffered.
class SocialAttackInboxService : public Singleton<SocialAttackInboxService> {
public:
    // TODO: Fetch the messages and give them. Until then the inbox is empty.
    Task<> FetchSocialAttackMessagesAsync(bool /*forceRefresh*/) { return {}; }
};

/// Tells the player, once in a run, of the attacks that happened while they were away.
class SocialAttackAnnouncementManager {
public:
    // TODO: Ask the inbox for unread attacks.
    static bool ShouldShowAnnouncementPopup() { return false; }
};

} // namespace Tarv
