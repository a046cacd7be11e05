#pragma once

#include "game/core/prelude.h"

namespace Tarv {

// TODO: the cloud friends service is not built yet; its presence and member records are carried as their JSON.
/// One friend of the local player, as the friends service lists them.
struct FriendData {
    std::string PlayerId;
    std::string PlayerName;
    Json Presence;
    Json Member;
};

} // namespace Tarv
