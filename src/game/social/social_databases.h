#pragma once

#include "game/core/image_database.h"

namespace Tarv {

/// The built-in profile pictures. Each key is its sprite's name.
class AvatarImageDatabase : public StaticImageDatabase<AvatarImageDatabase> {};

namespace BQY {

// TODO: stand-in opponents have no names or pictures yet, and their table is empty.
class FakeFriend : public StaticChildElement {};
class FakeFriendsDatabase : public ScriptableDatabase<FakeFriendsDatabase, FakeFriend> {};

} // namespace BQY
} // namespace Tarv
