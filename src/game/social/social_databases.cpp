#include "game/social/social_databases.h"

#include "engine/render/sprite.h"
#include "game/core/auto_load.h"

namespace Tarv {

AUTO_LOAD_SINGLETON(AvatarImageDatabase, 10);

Ref<Sprite> AvatarImageDatabase::GetRandomAvatar() const {
    Log::Info("Getting random avatar");
    if (Elements.empty())
        return nullptr;
    return Elements.at(Random::Range(0, static_cast<int>(Elements.size())))->Image;
}

Ref<Sprite> AvatarImageDatabase::GetFirstAvatar() const {
    Log::Info("Getting first avatar");
    return Elements.empty() ? nullptr : Elements.front()->Image;
}

} // namespace Tarv

namespace Tarv::BQY {

AUTO_LOAD_SINGLETON(FakeFriendsDatabase, 23);
AUTO_LOAD_SINGLETON(FriendsListDatabase, 24);

} // namespace Tarv::BQY
