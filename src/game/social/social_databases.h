#pragma once

#include "game/core/image_database.h"
#include "game/core/localized_string.h"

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

// TODO: stand-in opponents have no names or pictures yet, and their table is empty.
class FakeFriend : public StaticChildElement {};
class FakeFriendsDatabase : public ScriptableDatabase<FakeFriendsDatabase, FakeFriend> {};

} // namespace BQY
} // namespace Tarv
