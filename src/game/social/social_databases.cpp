#include "game/social/social_databases.h"

#include "engine/render/sprite.h"
#include "game/core/auto_load.h"

namespace Tarv {

AUTO_LOAD_SINGLETON(AvatarImageDatabase, 10);

} // namespace Tarv

namespace Tarv::BQY {

AUTO_LOAD_SINGLETON(FakeFriendsDatabase, 23);

} // namespace Tarv::BQY
