#pragma once

#include "game/core/prelude.h"

#include <map>

namespace Engine {
struct Bitmap;
class Image;
} // namespace Engine

namespace Tarv {

/// What the device last learned about one player's picture.
struct AvatarCacheEntry {
    FIELDS(PlayerId, ImageUrl, AvatarFilename, LastFetchTime, LastUpdateTime, IsUrlAvatar, HasCachedFacebookUrl)

    std::string PlayerId;
    std::string ImageUrl;
    std::string AvatarFilename;
    DateTime LastFetchTime;
    DateTime LastUpdateTime;
    /// The player wears the downloaded picture rather than the built-in one.
    bool IsUrlAvatar = false;
    bool HasCachedFacebookUrl = false;
};

/// Turns a player id into that player's picture, and keeps what it found: sprites in memory, downloaded pictures as
/// PNG files, and an index of every player's choice. One per process, kept across scenes.
class AvatarManager : public Component {
public:
    using AvatarLoadedHandler = std::function<void(const std::string&, Ref<Sprite>)>;
    using AvatarCacheEntry = Tarv::AvatarCacheEntry;

    struct AvatarCache {
        FIELDS(Entries)
        std::vector<AvatarCacheEntry> Entries;
    };

    static constexpr const char* CacheFileName = "AvatarCache.json";
    static constexpr const char* AvatarCacheFolder = "AvatarCache";
    static constexpr int32_t CacheExpirationDays = 7;
    static constexpr const char* LoadPlayerDataRetry = "AvatarManager.LoadPlayerData";
    static constexpr const char* SaveAvatarRetry = "CloudSave.SaveAvatar";
    // Another player's picture address is outside input: fetched only within these bounds.
    static constexpr size_t MaxPictureBytes = 2 << 20;
    static constexpr int MaxPictureSide = 1024;
    /// A longer file name is cut and ends with a hash of the whole address.
    static constexpr size_t MaxFileNameLength = 100;

    /// Makes the manager's object the first time it is asked for.
    /// A downloaded picture as an avatar: the middle square of it, round, as the built-in avatars are, so that it
    /// fits the round frames it is shown in.
    static Ref<Sprite> RoundAvatarSprite(Engine::Bitmap picture);
    static Engine::Bitmap RoundAvatarPicture(const Engine::Bitmap& picture);

    static AvatarManager& Instance();
    static bool Exists() { return static_cast<bool>(_instance); }
    static void EnsureInitialized() { Instance(); }

    /// Empty texts mean "not given". Empty when nothing could be loaded.
    Task<Ref<Sprite>> GetAvatarForPlayer(std::string playerId, std::string profileImageUrl = "",
                                         std::string avatarFilename = "");
    void PreCacheAvatar(std::string playerId, std::string profileImageUrl, std::string avatarFilename);
    /// Forgets the remembered picture and records the new choice; an absent text leaves that half alone.
    Task<Ref<Sprite>> RefreshAvatar(std::string playerId, std::optional<std::string> profileImageUrl,
                                    std::optional<std::string> avatarFilename = std::nullopt);
    /// True when the picture has to be loaded first; it then replaces the placeholder when it arrives.
    bool LoadAvatarForImage(const std::string& playerId, Ref<Image> imageComponent, Ref<Sprite> defaultSprite);
    bool LoadAvatarForImage(const std::string& playerId, Ref<Image> imageComponent, Ref<Sprite> defaultSprite,
                            bool suppressPlaceholder);
    /// The picture at `url`: its kept file, else a download within the bounds above; never the sprite held in memory.
    Task<Ref<Sprite>> LoadPictureFromUrl(std::string url) { return LoadSpriteFromUrl(url, url); }
    bool WouldNeedAsyncLoad(const std::string& playerId) const { return !loadedSprites.contains(playerId); }
    /// The local player's own; an empty sprite only forgets it on this device.
    void SetAvatar(Ref<Sprite> sprite, std::string avatarFilename, std::string avatarUrl);

    std::optional<AvatarCacheEntry> GetCacheEntry(const std::string& playerId) const;
    std::optional<std::string> GetCachedProfileImageUrl(const std::string& playerId) const;
    bool HasProfileImageUrl(const std::string& playerId) const;
    bool HasAvatarFilename(const std::string& playerId) const;
    /// Forgets players not fetched for more than a week, with their picture files.
    void CleanupCache();

    /// The file name a picture address is kept under.
    static std::string GenerateSafeFilename(const std::string& key);
    /// Whether another player's picture address may be fetched at all.
    static bool IsFetchableUrl(const std::string& url);

    Event<const std::string&, Ref<Sprite>> OnAvatarLoaded;

private:
    void Awake() override;
    void OnDestroy() override;

    void Initialize();
    void LoadCache();
    void CreateCacheDirectory();
    void SaveCache();
    AvatarCacheEntry* FindEntry(const std::string& playerId);
    const AvatarCacheEntry* FindEntry(const std::string& playerId) const;
    AvatarCacheEntry& FindOrCreateEntry(const std::string& playerId);
    std::string GetCachedImagePath(const std::string& cacheKey) const;
    Ref<Sprite> LookUpBuiltIn(const std::string& avatarFilename, const std::string& playerId);
    Task<Ref<Sprite>> LoadUrlPicture(std::string playerId, std::string url);
    Task<Ref<Sprite>> LoadAvatarInternal(std::string playerId, std::string profileImageUrl, std::string avatarFilename);
    Task<Ref<Sprite>> LoadSpriteFromUrl(std::string url, std::string cacheKey);
    static Task<Ref<Sprite>> RunLoad(Ref<AvatarManager> self, std::string playerId, std::string profileImageUrl,
                                     std::string avatarFilename);
    static Task<> SaveRandomChoice(std::string filename);
    static Task<> SaveChoiceToCloud(Json record);
    void RaiseAvatarChanged();

    static inline Ref<AvatarManager> _instance;
    std::map<std::string, std::shared_ptr<CompletionSource<Ref<Sprite>>>> pendingAvatarLoads;
    AvatarCache cache;
    std::map<std::string, Ref<Sprite>> loadedSprites;
    int32_t _loadInvocationCounter = 0;
    bool initialized = false;
};

} // namespace Tarv
