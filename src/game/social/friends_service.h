#pragma once

#include "game/core/prelude.h"

namespace Tarv {

/// Brings the cloud's friends service up once for each sign-in.
class FriendsServiceUtil {
public:
    // TODO: There is no friends service yet, so there is nothing to start or to forget.
    static void InitializeFriendsService() {}
    static Task<> InitializeAsync() { return {}; }
    static void ResetFriendsServiceState() {}
};

/// Signs the player in to the text chat.
class MurmexLogin {
public:
    // TODO: There is no chat service yet.
    static void InitializeMurmexAfterLogin() {}
};

} // namespace Tarv
