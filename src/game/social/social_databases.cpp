/*
 * Draws avatar pictures and made-up opponents from the loaded entries. The avatar and icon lookups
 * can return null, so callers must check the result, while the single-opponent pick throws on an
 * empty database. That pick also remembers its recent results in the database object, so
 * successive calls affect each other; the other lookups leave the object as it was.
 */
#include "game/social/social_databases.h"

#include "engine/render/sprite.h"
#include "game/core/auto_load.h"

namespace Tarv {

AUTO_LOAD_SINGLETON(AvatarImageDatabase, 10);

Ref<Sprite> AvatarImageDatabase::GetRandomAvatar() const {
    Log::Info("Getting random avatar");
    if (Elements.empty())
        return nullptr;
    // at() throws on an index equal to the size, so this relies on Range leaving out its upper
    // bound.
    return Elements.at(Random::Range(0, static_cast<int>(Elements.size())))->Image;
}

Ref<Sprite> AvatarImageDatabase::GetFirstAvatar() const {
    Log::Info("Getting first avatar");
    return Elements.empty() ? nullptr : Elements.front()->Image;
}

} // namespace Tarv

namespace Tarv::BQY {

AUTO_LOAD_SINGLETON(FakeFriendsDatabase, 23);
// Loaded when the screen asks for it, not at login.
REGISTER_ASSET(FriendsListDatabase);

std::shared_ptr<FakeFriend> FakeFriendsDatabase::GetSingleFriend() {
    if (Elements.empty())
        throw std::runtime_error("FakeFriendsDatabase holds no opponents");
    std::vector<std::shared_ptr<FakeFriend>> candidates;
    for (const auto& entry : Elements)
        if (std::ranges::find(lastSelectedFriends, entry) == lastSelectedFriends.end())
            candidates.push_back(entry);
    // With three entries, three calls return each of them once and the fourth finds no candidate.
    // The memory is then emptied and the draw is from all entries, so it may repeat the third
    // pick.
    if (candidates.empty()) {
        lastSelectedFriends.clear();
        candidates = Elements;
    }
    auto pick = candidates.at(static_cast<size_t>(Random::Range(0, std::ssize(candidates))));
    if (std::ssize(lastSelectedFriends) >= cacheSize)
        lastSelectedFriends.pop_front();
    lastSelectedFriends.push_back(pick);
    _lastSelectedFriend = pick;
    return pick;
}

Ref<Sprite> FakeFriendsDatabase::GetSpriteForString(const std::string& key, FakeFriend::FriendType type) {
    const auto& icons = type == FakeFriend::FriendType::Female ? TempProfileIconsFemale : TempProfileIconsMale;
    // Equal keys hash alike within one run, so a key keeps its icon while the list keeps its size
    // and order. With 4 icons, a hash of 10 gives index 2.
    if (!icons.empty())
        return icons.at(std::hash<std::string>{}(key) % icons.size());
    if (defaultProfileIcon) {
        Log::Warning("No profile icons available for {0} type. Using default icon.", type);
        return defaultProfileIcon;
    }
    Log::Error("No profile icons available and no default icon set. Creating an empty sprite.");
    return nullptr;
}

std::vector<std::shared_ptr<FakeFriend>> FakeFriendsDatabase::GetUniqueFriends(int32_t count) {
    if (count >= std::ssize(Elements))
        return Elements;
    auto pool = Elements;
    std::vector<std::shared_ptr<FakeFriend>> picked;
    // Each drawn entry leaves the copied pool, so its position cannot be drawn twice and Elements
    // stays whole. A count of zero or less gives an empty list.
    while (std::ssize(picked) < count) {
        const auto index = static_cast<size_t>(Random::Range(0, std::ssize(pool)));
        picked.push_back(pool.at(index));
        pool.erase(pool.begin() + static_cast<ptrdiff_t>(index));
    }
    return picked;
}

} // namespace Tarv::BQY
