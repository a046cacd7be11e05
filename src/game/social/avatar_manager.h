#pragma once

#include "game/core/singleton.h"

namespace Tarv {

struct AvatarCacheEntry {
    std::string ImageUrl;
    std::string AvatarFilename;
};

/// The players' pictures.
// TODO: Loading, caching and choosing avatars. Until then nobody has one.
class AvatarManager : public Singleton<AvatarManager> {
public:
    /// Empty when there is no picture.
    Task<Ref<Sprite>> GetAvatarForPlayer(std::string /*playerId*/, std::string /*profileImageUrl*/ = "",
                                         std::string /*avatarFilename*/ = "") {
        co_return nullptr;
    }
    Task<Ref<Sprite>> RefreshAvatar(std::string playerId, std::string profileImageUrl) {
        return GetAvatarForPlayer(std::move(playerId), std::move(profileImageUrl));
    }
    void PreCacheAvatar(std::string playerId, std::string profileImageUrl, std::string avatarFilename) {
        GetAvatarForPlayer(std::move(playerId), std::move(profileImageUrl), std::move(avatarFilename));
    }
    std::optional<std::string> GetCachedProfileImageUrl(const std::string& /*playerId*/) const { return std::nullopt; }
    std::optional<AvatarCacheEntry> GetCacheEntry(const std::string& /*playerId*/) const { return std::nullopt; }
    /// Sets the player's own; an empty sprite clears it.
    void SetAvatar(Ref<Sprite> /*sprite*/, std::string /*avatarFilename*/, std::string /*avatarUrl*/) {}
};

} // namespace Tarv
