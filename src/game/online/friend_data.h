#pragma once

#include "game/core/prelude.h"
#include "services/cloud/friends.h"

namespace Tarv {

using FriendPresenceRecord = std::shared_ptr<const Services::FriendPresence>;
using FriendMemberRecord = std::shared_ptr<const Services::FriendMember>;

/// One friend of the local player, as the friends service lists them. The presence and member records are the
/// service's own, shared with it.
struct FriendData {
    std::string PlayerId;
    std::string PlayerName;
    FriendPresenceRecord Presence;
    FriendMemberRecord Member;
};

} // namespace Tarv
