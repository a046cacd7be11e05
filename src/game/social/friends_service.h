#pragma once

#include "game/core/prelude.h"
#include "game/online/friend_data.h"

namespace Tarv {

/// The local player's friends and friend requests, as plain records.
class FriendsRequestsService {
public:
    using FriendData = Tarv::FriendData;

    // TODO: There is no friends service yet, so the player has no friends.
    static std::vector<FriendData> GetFriendsData() { return {}; }
};

/// Brings the cloud's friends service up once for each sign-in.
class FriendsServiceUtil {
public:
    // TODO: There is no friends service yet, so there is nothing to start or to forget, and it never comes up.
    static void InitializeFriendsService() {}
    static Task<> InitializeAsync() { return {}; }
    static void ResetFriendsServiceState() {}
    static bool IsFriendsServiceInitialized() { return false; }
    static std::vector<FriendData> GetFriendsData() { return FriendsRequestsService::GetFriendsData(); }
};

/// Signs the player in to the text chat.
class MurmexLogin {
public:
    // TODO: There is no chat service yet.
    static void InitializeMurmexAfterLogin() {}
};

} // namespace Tarv
