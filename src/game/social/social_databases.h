#pragma once

#include "game/core/image_database.h"
#include "game/core/localized_string.h"

#include <deque>

namespace Tarv {

/// The built-in profile pictures. Each key is its sprite's name.
class AvatarImageDatabase : public StaticImageDatabase<AvatarImageDatabase> {
public:
    /// Empty when there are no pictures.
    Ref<Sprite> GetRandomAvatar() const;
    Ref<Sprite> GetFirstAvatar() const;
    const std::vector<std::shared_ptr<ImageNode>>& GetAllAvatars() const { return Elements; }
};

namespace BQY {

/// One tab of the friends screen.
class FriendsListDatabaseElement : public StaticChildElement {
    DERIVED_FIELDS(StaticChildElement, Title, ButtonColor)

public:
    SerializableLocalizedString Title;
    Color ButtonColor;
};

/// The tabs of the friends screen.
class FriendsListDatabase : public ScriptableDatabase<FriendsListDatabase, FriendsListDatabaseElement> {
    using Base = ScriptableDatabase<FriendsListDatabase, FriendsListDatabaseElement>;
    DERIVED_FIELDS(Base, Title, ButtonColor)

public:
    SerializableLocalizedString Title;
    Color ButtonColor;
};

/// A made-up opponent of the vault heist and the raid, for players who meet no real one.
class FakeFriend : public StaticChildElement {
    DERIVED_FIELDS(StaticChildElement, Name, Type)

public:
    NESTED_ENUM(FriendType, Male = 0, Female = 1);

    std::string Name;
    FriendType Type = FriendType::Male;
};

/// The made-up opponents, and their pictures.
class FakeFriendsDatabase : public ScriptableDatabase<FakeFriendsDatabase, FakeFriend> {
    using Base = ScriptableDatabase<FakeFriendsDatabase, FakeFriend>;
    DERIVED_FIELDS(Base, TempProfileIconsMale, TempProfileIconsFemale, defaultProfileIcon)

public:
    static constexpr int cacheSize = 3;

    /// A random entry, never one of the last three picks while there are others.
    std::shared_ptr<FakeFriend> GetSingleFriend();
    /// The same icon for the same key.
    Ref<Sprite> GetSpriteForString(const std::string& key, FakeFriend::FriendType type);
    /// All entries when `count` reaches their number, else `count` distinct ones at random.
    std::vector<std::shared_ptr<FakeFriend>> GetUniqueFriends(int32_t count);
    std::shared_ptr<FakeFriend> LastSelectedFriend() const { return _lastSelectedFriend; }

    std::vector<Ref<Sprite>> TempProfileIconsMale;
    std::vector<Ref<Sprite>> TempProfileIconsFemale;
    Ref<Sprite> defaultProfileIcon;

private:
    std::deque<std::shared_ptr<FakeFriend>> lastSelectedFriends;
    std::shared_ptr<FakeFriend> _lastSelectedFriend;
};

} // namespace BQY
} // namespace Tarv
