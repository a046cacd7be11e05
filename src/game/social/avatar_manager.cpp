/*
 * Finds a player's avatar, keeps it in memory and on the device, and announces it to listeners
 * when it arrives. GetAvatarForPlayer passes a request to RunLoad, which answers from the loaded
 * sprites, joins a load under way, or starts LoadAvatarInternal. That tries a given address, a
 * given filename or the player's cloud record, and notes the source in an index that is saved as
 * JSON. Downloaded pictures are kept as files named after their address. SetAvatar stores the
 * local player's own choice, while RefreshAvatar and CleanupCache drop what is out of date.
 */
#include "game/social/avatar_manager.h"

#include "engine/base/digest.h"
#include "engine/data/serialise.h"
#include "engine/render/bitmap.h"
#include "engine/render/image.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/scene/register.h"
#include "engine/scene/scenes.h"
#include "game/account/device_saving.h"
#include "game/account/player_account_data.h"
#include "game/core/debug_logs.h"
#include "game/hub/game_manager.h"
#include "game/online/service_retry_handler.h"
#include "game/social/social_databases.h"
#include "services/cloud/cloud_save.h"
#include "services/device/http.h"
#include "services/device/storage.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace Tarv {

REGISTER_COMPONENT(AvatarManager);

namespace {

using namespace Services;

// Walks up from the image and puts each parent in front: "Face", then "Row/Face", then
// "Panel/Row/Face". It serves the log lines.
std::string GetTransformPath(const Ref<Image>& image) {
    if (!image)
        return "null";
    std::string path;
    for (Ref<Transform> at = image->transform; at; at = at->Parent())
        path = path.empty() ? at->sceneObject->name : at->sceneObject->name + "/" + path;
    return path;
}

/// A picture within the bounds another player's address may bring.
Ref<Sprite> SpriteFromBytes(std::string_view bytes) {
    // The size in bytes is checked before decoding, so an oversized file costs no decoding work.
    if (bytes.size() > AvatarManager::MaxPictureBytes)
        return nullptr;
    std::optional<Bitmap> picture = Bitmap::Decode(bytes);
    if (!picture || picture->width > AvatarManager::MaxPictureSide || picture->height > AvatarManager::MaxPictureSide)
        return nullptr;
    return AvatarManager::RoundAvatarSprite(std::move(*picture));
}

// Empty while there is no account, so it matches no player with a real id.
std::string LocalPlayerId() {
    return PlayerAccountData::Exists() ? PlayerAccountData::Instance().PlayerId() : "";
}

} // namespace

Bitmap AvatarManager::RoundAvatarPicture(const Bitmap& picture) {
    const int side = std::min(picture.width, picture.height);
    // Takes the middle square: a 300 x 200 picture gives a side of 200, cut from x = 50 and y = 0.
    Bitmap round = picture.Cropped((picture.width - side) / 2, (picture.height - side) / 2, side, side);
    // Coverage of each pixel by the inscribed circle, a pixel wide at the edge so that it does not look jagged.
    const float radius = side / 2.0f;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float dx = x + 0.5f - radius, dy = y + 0.5f - radius;
            // Distances run from pixel centres. With a side of 4 the radius is 2, and the corner
            // pixel lies about 2.12 from the middle, so its coverage is 2 - 2.12 + 0.5, about
            // 0.38, and an alpha of 255 becomes 97. Multiplying keeps pixels that were already
            // transparent that way.
            const float coverage = std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
            Pixel& pixel = round.At(x, y);
            pixel.a = static_cast<uint8_t>(std::lround(pixel.a * coverage));
        }
    }
    return round;
}

// Null for a picture without pixels, which has no square to cut.
Ref<Sprite> AvatarManager::RoundAvatarSprite(Bitmap picture) {
    if (std::min(picture.width, picture.height) < 1)
        return nullptr;
    return Sprite::Create(Texture::Create(RoundAvatarPicture(picture)));
}

// Makes the manager on first use. The last line relies on Awake having set `_instance` while the
// component was added.
AvatarManager& AvatarManager::Instance() {
    if (!_instance) {
        const Ref<SceneObject> object = SceneObject::Create("AvatarManager");
        Scenes::KeepAcrossScenes(object);
        object->AddComponent<AvatarManager>();
    }
    return *_instance;
}

void AvatarManager::Awake() {
    // A second manager removes itself before it reads the index, so one copy of the index is in
    // use.
    if (_instance && _instance.Get() != this) {
        Destroy(sceneObject);
        return;
    }
    _instance = this;
    Scenes::KeepAcrossScenes(sceneObject);
    Initialize();
}

void AvatarManager::OnDestroy() {
    // A second manager that destroys itself must not clear the pointer to the first.
    if (_instance.Get() == this)
        _instance = nullptr;
}

void AvatarManager::Initialize() {
    // Awake and EnsureInitialized can both lead here; a second pass would read the index again
    // over changes made in memory.
    if (initialized)
        return;
    initialized = true;
    LoadCache();
    CreateCacheDirectory();
    ServiceRetryHandler::Instance().RegisterStandardPolicy(LoadPlayerDataRetry,
                                                           ServiceRetryHandler::RetryPolicyTemplate::NetworkService);
    Log::Info("AvatarManager initialized");
}

// A failure is only logged: avatars still load, but their files cannot be kept.
void AvatarManager::CreateCacheDirectory() {
    try {
        std::filesystem::create_directories(Files().PathOf(AvatarCacheFolder));
    } catch (const std::exception& error) {
        Log::Error("Failed to create avatar cache folder: {0}", error);
    }
}

void AvatarManager::LoadCache() {
    try {
        const std::optional<std::string> text = Files().Read(CacheFileName);
        // No index yet, as on a first run: the cache stays empty.
        if (!text)
            return;
        cache = FromJsonText<AvatarCache>(*text);
        Log::Info("Avatar cache loaded with {0} entries", cache.Entries.size());
    } catch (const std::exception& error) {
        // Only an index of what can be found again: a garbled one starts empty.
        Log::Error("Failed to load avatar cache: {0}", error);
        cache = {};
    }
}

void AvatarManager::SaveCache() {
    // A device that cannot save the index now saves it later; until then a picture is found again by downloading it.
    DeviceSaving::Write(CacheFileName, ToJsonText(cache));
}

// The pointer leads into the vector, so it holds only until an entry is added or removed. Do not
// keep it across an await, where another load may do either.
AvatarCacheEntry* AvatarManager::FindEntry(const std::string& playerId) {
    for (AvatarCacheEntry& entry : cache.Entries)
        if (entry.PlayerId == playerId)
            return &entry;
    return nullptr;
}

const AvatarCacheEntry* AvatarManager::FindEntry(const std::string& playerId) const {
    return const_cast<AvatarManager*>(this)->FindEntry(playerId);
}

// The reference is as short-lived as FindEntry's pointer. A new entry's fetch time starts the
// count towards its expiry in CleanupCache.
AvatarCacheEntry& AvatarManager::FindOrCreateEntry(const std::string& playerId) {
    if (AvatarCacheEntry* entry = FindEntry(playerId))
        return *entry;
    const DateTime now = Clock::LocalNow();
    cache.Entries.push_back({.PlayerId = playerId, .LastFetchTime = now, .LastUpdateTime = now});
    return cache.Entries.back();
}

// Turns a key into a single file name, so that a separator in it cannot lead to another folder:
// "a/b" becomes "a_b".
std::string AvatarManager::GenerateSafeFilename(const std::string& key) {
    if (key.empty())
        return "default";
    std::string name = key;
    for (char& c : name)
        if (c == '/' || c == '\0' || c == '\\')
            c = '_';
    // These two names mean folders, so they become "_" and "__".
    if (name == "." || name == "..")
        name = std::string(name.size(), '_');
    if (name.size() <= MaxFileNameLength)
        return name;
    // Two addresses that agree in their first characters must not share a picture.
    const std::string hash = ToHex(Sha256(key)).substr(0, 16);
    // The cut name is exactly MaxFileNameLength long: 16 characters of hash, one underscore, and
    // the rest from the start of the name. The hash is taken from the whole key, before any
    // character was replaced.
    return name.substr(0, MaxFileNameLength - hash.size() - 1) + "_" + hash;
}

bool AvatarManager::IsFetchableUrl(const std::string& url) {
    return IsWebAddress(url);
}

// The extension fits whatever format was downloaded, because the file is written by EncodePng.
std::string AvatarManager::GetCachedImagePath(const std::string& cacheKey) const {
    return std::string(AvatarCacheFolder) + "/" + GenerateSafeFilename(cacheKey) + ".png";
}

// Returns a copy, so the caller holds nothing that a later change to the vector could move.
std::optional<AvatarCacheEntry> AvatarManager::GetCacheEntry(const std::string& playerId) const {
    const AvatarCacheEntry* entry = FindEntry(playerId);
    return entry ? std::optional(*entry) : std::nullopt;
}

// Gives the address even when the player has since gone over to a built-in avatar;
// HasProfileImageUrl answers whether the address is the one in use.
std::optional<std::string> AvatarManager::GetCachedProfileImageUrl(const std::string& playerId) const {
    const AvatarCacheEntry* entry = FindEntry(playerId);
    if (entry && entry->HasCachedFacebookUrl && !entry->ImageUrl.empty())
        return entry->ImageUrl;
    return std::nullopt;
}

bool AvatarManager::HasProfileImageUrl(const std::string& playerId) const {
    const AvatarCacheEntry* entry = FindEntry(playerId);
    return entry && !entry->ImageUrl.empty() && entry->IsUrlAvatar;
}

bool AvatarManager::HasAvatarFilename(const std::string& playerId) const {
    const AvatarCacheEntry* entry = FindEntry(playerId);
    return entry && !entry->AvatarFilename.empty() && !entry->IsUrlAvatar;
}

// The strings are taken by value because the load may outlive the caller's own.
Task<Ref<Sprite>> AvatarManager::GetAvatarForPlayer(std::string playerId, std::string profileImageUrl,
                                                    std::string avatarFilename) {
    EnsureInitialized();
    return RunLoad(_instance, std::move(playerId), std::move(profileImageUrl), std::move(avatarFilename));
}

// Static, with a counted-on `self` in place of `this`, so that it can tell after the wait whether
// the manager still exists.
Task<Ref<Sprite>> AvatarManager::RunLoad(Ref<AvatarManager> self, std::string playerId, std::string profileImageUrl,
                                         std::string avatarFilename) {
    Log::Info("[AvatarManager] GetAvatarForPlayer: {0}", playerId);
    // A loaded sprite or a load under way answers the request whatever address or filename came
    // with it. To get a changed avatar, the loaded sprite must be dropped first, as RefreshAvatar
    // does.
    if (const auto loaded = self->loadedSprites.find(playerId); loaded != self->loadedSprites.end())
        co_return loaded->second;
    if (const auto running = self->pendingAvatarLoads.find(playerId); running != self->pendingAvatarLoads.end()) {
        // Copied out of the map, since the load erases its map entry before it completes the
        // source.
        const auto source = running->second;
        co_return co_await source->GetTask();
    }

    const auto source = std::make_shared<CompletionSource<Ref<Sprite>>>();
    // Set before the first wait, so that a request made meanwhile finds this load and does not
    // start a second.
    self->pendingAvatarLoads[playerId] = source;
    Ref<Sprite> result;
    std::optional<std::string> failure;
    try {
        result = co_await self->LoadAvatarInternal(playerId, profileImageUrl, avatarFilename);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    // The manager may have been destroyed during the wait. Its event and its maps are then left
    // alone.
    if (self) {
        if (!failure) {
            self->OnAvatarLoaded.Invoke(playerId, result);
            Log::Info("[AvatarManager] Loaded avatar for playerId: {0}", playerId);
        } else {
            Log::Error("[AvatarManager] Error loading avatar for playerId: {0}: {1}", playerId, *failure);
        }
        self->pendingAvatarLoads.erase(playerId);
        Log::Info("[AvatarManager] Removed pending load for playerId: {0}", playerId);
    }
    // Completed on every path, even without a manager, or those who joined would wait forever. A
    // failed load gives them null, not an exception.
    source->Complete(result);
    co_return result;
}

// Nobody waits for the result; a sprite that is found stays in `loadedSprites` for the next
// request.
void AvatarManager::PreCacheAvatar(std::string playerId, std::string profileImageUrl, std::string avatarFilename) {
    GetAvatarForPlayer(std::move(playerId), std::move(profileImageUrl), std::move(avatarFilename));
}

// Notes the filename even when the database has no such sprite. Only memory changes here;
// LoadAvatarInternal saves the index.
Ref<Sprite> AvatarManager::LookUpBuiltIn(const std::string& avatarFilename, const std::string& playerId) {
    const Ref<Sprite> sprite = AvatarImageDatabase::Instance()->FindSprite(avatarFilename);
    AvatarCacheEntry& entry = FindOrCreateEntry(playerId);
    entry.AvatarFilename = avatarFilename;
    entry.IsUrlAvatar = false;
    entry.LastUpdateTime = Clock::LocalNow();
    return sprite;
}

Task<Ref<Sprite>> AvatarManager::LoadUrlPicture(std::string playerId, std::string url) {
    const Ref<Sprite> sprite = co_await LoadSpriteFromUrl(url, url);
    // Looked up after the wait: other loads may have added entries meanwhile, and a reference
    // taken earlier could point to freed memory.
    AvatarCacheEntry& entry = FindOrCreateEntry(playerId);
    entry.ImageUrl = url;
    entry.IsUrlAvatar = true;
    entry.HasCachedFacebookUrl = true;
    entry.LastUpdateTime = Clock::LocalNow();
    co_return sprite;
}

// A given address wins over a given filename, and the cloud record is asked only when both are
// empty. A given source that fails is not replaced by another.
Task<Ref<Sprite>> AvatarManager::LoadAvatarInternal(std::string playerId, std::string profileImageUrl,
                                                    std::string avatarFilename) {
    Ref<Sprite> sprite;
    if (!profileImageUrl.empty()) {
        sprite = co_await LoadUrlPicture(playerId, profileImageUrl);
    } else if (!avatarFilename.empty()) {
        sprite = LookUpBuiltIn(avatarFilename, playerId);
    } else {
        std::optional<Json> record;
        std::string failure;
        try {
            record = co_await ServiceRetryHandler::Instance().ExecuteWithRetry(
                LoadPlayerDataRetry, [&] { return CloudSave().LoadPublic(playerId); });
        } catch (const std::exception& error) {
            failure = error.what();
        }
        // A failed read is kept apart from a record without an avatar. If it led to a random
        // avatar, the local player's stored choice could be overwritten after a mere network
        // error.
        if (!failure.empty()) {
            Log::Error("[AvatarManager] Error fetching player data from CloudSave: {0}", failure);
        } else if (record && record->IsObject()) {
            const Json& filename = (*record)["avatarFilename"];
            if (filename.IsString() && !filename.AsString().empty())
                sprite = LookUpBuiltIn(filename.AsString(), playerId);
            // In a record the filename comes first, the reverse of the order for given arguments.
            // The address is tried when the filename is missing or names no known sprite.
            const Json& url = (*record)["profileImageUrl"];
            if (!sprite && url.IsString() && !url.AsString().empty())
                sprite = co_await LoadUrlPicture(playerId, url.AsString());
            if (!sprite) {
                Log::Info("[AvatarManager] No avatar found in CloudSave, trying random avatar");
                const Ref<Sprite> random = AvatarImageDatabase::Instance()->GetRandomAvatar();
                if (random) {
                    sprite = LookUpBuiltIn(random->name, playerId);
                    // A random pick for another player stays on this device; only the local
                    // player's goes to the cloud. The save is not awaited, so the sprite does not
                    // wait for the network.
                    if (playerId == LocalPlayerId())
                        SaveRandomChoice(random->name);
                } else {
                    Log::Error("[AvatarManager] Failed to get random avatar from database");
                }
            }
        }
    }
    // One save covers the entry changes of all the branches above.
    SaveCache();
    // A failure is not remembered here, so the next request tries again.
    if (sprite)
        loadedSprites[playerId] = sprite;
    else
        Log::Error("[AvatarManager] Failed to load any avatar for playerId: {0}", playerId);
    co_return sprite;
}

// As nobody awaits this, it must catch its own errors. The filename is its own copy for the same
// reason.
Task<> AvatarManager::SaveRandomChoice(std::string filename) {
    try {
        const Json record = Json::Object{{"avatarFilename", filename}};
        co_await ServiceRetryHandler::Instance().ExecuteWithRetry(
            SaveAvatarRetry, [&] { return CloudSave().Save(record, Visibility::Public); });
        Log::Info("[AvatarManager] Successfully saved avatar to CloudSave");
    } catch (const std::exception& error) {
        Log::Error("[AvatarManager] Failed to save avatar filename to cloud: {0}", error);
        DebugLogs::Add("Avatar", "Failed to save avatar to cloud: {0}", error.what());
    }
}

// Tries the kept file before the web. Returns null, and does not throw, when the download fails.
Task<Ref<Sprite>> AvatarManager::LoadSpriteFromUrl(std::string url, std::string cacheKey) {
    const std::string path = GetCachedImagePath(cacheKey);
    try {
        if (Files().Exists(path)) {
            // A file that cannot be read, decoded or kept within the limits falls through to the
            // download, which writes it anew.
            if (const std::optional<std::string> bytes = Files().Read(path))
                if (const Ref<Sprite> sprite = SpriteFromBytes(*bytes))
                    co_return sprite;
        }
    } catch (const std::exception& error) {
        Log::Warning("Failed to load cached avatar image: {0}", error);
    }
    if (!IsFetchableUrl(url)) {
        Log::Error("Failed to download avatar image: not a web address");
        co_return nullptr;
    }
    try {
        const HttpResponse response = co_await Http().Send({.url = url, .maxResponseBytes = MaxPictureBytes});
        if (!response.IsSuccess()) {
            Log::Error("Failed to download avatar image: HTTP status {0}", response.status);
            co_return nullptr;
        }
        // The limits are inclusive: a picture of exactly MaxPictureSide on either side passes.
        std::optional<Bitmap> picture =
            response.body.size() <= MaxPictureBytes ? Bitmap::Decode(response.body) : std::nullopt;
        if (!picture || picture->width > MaxPictureSide || picture->height > MaxPictureSide) {
            Log::Error("Failed to download avatar image: not a picture within {0} x {0} pixels", MaxPictureSide);
            co_return nullptr;
        }
        // Written before the picture is moved into the sprite, and still uncut: SpriteFromBytes
        // rounds it on each read. A failed write costs a later download, not this avatar.
        try {
            Files().WriteNow(path, picture->EncodePng());
        } catch (const std::exception& error) {
            Log::Error("Failed to cache avatar image: {0}", error);
        }
        co_return RoundAvatarSprite(std::move(*picture));
    } catch (const std::exception& error) {
        Log::Error("Exception during image download: {0}", error);
        co_return nullptr;
    }
}

// An absent argument means that nothing is known about that source, while an empty string sets the
// entry's field to empty.
Task<Ref<Sprite>> AvatarManager::RefreshAvatar(std::string playerId, std::optional<std::string> profileImageUrl,
                                               std::optional<std::string> avatarFilename) {
    EnsureInitialized();
    // Without this RunLoad would hand back the old sprite.
    loadedSprites.erase(playerId);
    // The file's path comes from the old address, so the file must go before the address is
    // replaced or the entry erased.
    if (AvatarCacheEntry* entry = FindEntry(playerId)) {
        // A device that cannot delete it now does so later.
        if (!entry->ImageUrl.empty() && Files().Exists(GetCachedImagePath(entry->ImageUrl)))
            DeviceSaving::Delete(GetCachedImagePath(entry->ImageUrl));
        if (!profileImageUrl && !avatarFilename) {
            // This leaves `entry` dangling, so nothing after this may use it.
            std::erase_if(cache.Entries, [&](const AvatarCacheEntry& e) { return e.PlayerId == playerId; });
        } else {
            if (profileImageUrl) {
                entry->ImageUrl = *profileImageUrl;
                entry->IsUrlAvatar = true;
            }
            if (avatarFilename) {
                entry->AvatarFilename = *avatarFilename;
                // Given both, a real address decides: "a.png" with an address stays an address
                // avatar, and "a.png" alone makes it a built-in one.
                entry->IsUrlAvatar = profileImageUrl && !profileImageUrl->empty();
            }
            entry->LastUpdateTime = entry->LastFetchTime = Clock::LocalNow();
        }
        SaveCache();
    }
    // With neither source given both strings are empty, which sends the load to the cloud record.
    return GetAvatarForPlayer(std::move(playerId), profileImageUrl.value_or(""), avatarFilename.value_or(""));
}

bool AvatarManager::LoadAvatarForImage(const std::string& playerId, Ref<Image> imageComponent,
                                       Ref<Sprite> defaultSprite) {
    return LoadAvatarForImage(playerId, imageComponent, defaultSprite, false);
}

// True means that a load was asked for and the sprite will come through the event; false means
// that the image already has its sprite, or that there is no image.
bool AvatarManager::LoadAvatarForImage(const std::string& playerId, Ref<Image> imageComponent,
                                       Ref<Sprite> defaultSprite, bool suppressPlaceholder) {
    if (!imageComponent) {
        Log::Error(suppressPlaceholder ? "Image component is null in LoadAvatarForImage (suppressPlaceholder)"
                                       : "Image component is null in LoadAvatarForImage");
        return false;
    }
    if (suppressPlaceholder) {
        ++_loadInvocationCounter;
        Log::Info("[AvatarManagerDebug] #{0} {1} for {2}", _loadInvocationCounter, GetTransformPath(imageComponent),
                  playerId);
    } else {
        // Shown until the load ends. With suppressPlaceholder the image keeps the sprite it has.
        const Ref<Sprite> placeholder =
            defaultSprite ? defaultSprite : AvatarImageDatabase::Instance()->GetFirstAvatar();
        if (placeholder)
            imageComponent->sprite = placeholder;
    }
    if (const auto loaded = loadedSprites.find(playerId); loaded != loadedSprites.end()) {
        imageComponent->sprite = loaded->second;
        return false;
    }
    // The listener has to remove itself, but its id exists only once Add has returned. The shared
    // holder lets the lambda read the id later.
    const auto handler = std::make_shared<ListenerId>(ListenerId::None);
    *handler =
        OnAvatarLoaded.Add(this, [this, handler, playerId, imageComponent](const std::string& id, Ref<Sprite> sprite) {
            // The event is raised for every player's load, so others are passed over.
            if (id != playerId || !sprite)
                return;
            // The image may have been destroyed or hidden while the load ran. The listener is
            // removed in that case too.
            if (imageComponent && imageComponent->sceneObject->IsActive()) {
                imageComponent->sprite = sprite;
                Log::Info("[AvatarManagerDebug] Shown in {0}", GetTransformPath(imageComponent));
            }
            OnAvatarLoaded.Remove(*handler);
        });
    // Asked for after the listener is in place, so that the event cannot come too early.
    GetAvatarForPlayer(playerId);
    return true;
}

void AvatarManager::SetAvatar(Ref<Sprite> sprite, std::string avatarFilename, std::string avatarUrl) {
    EnsureInitialized();
    const std::string localId = LocalPlayerId();
    // Without a sprite the choice stays on the device: an existing entry takes the filename, the
    // loaded sprite is dropped so that the next request loads afresh, and the change is announced
    // at once.
    if (!sprite) {
        if (AvatarCacheEntry* entry = FindEntry(localId)) {
            entry->AvatarFilename = avatarFilename;
            entry->LastUpdateTime = Clock::LocalNow();
            SaveCache();
        }
        loadedSprites.erase(localId);
        RaiseAvatarChanged();
        return;
    }
    loadedSprites[localId] = sprite;
    AvatarCacheEntry* existing = FindEntry(localId);
    if (!existing) {
        const DateTime now = Clock::LocalNow();
        cache.Entries.push_back({.PlayerId = localId,
                                 .ImageUrl = avatarUrl,
                                 .AvatarFilename = avatarFilename,
                                 .LastFetchTime = now,
                                 .LastUpdateTime = now,
                                 .IsUrlAvatar = !avatarUrl.empty(),
                                 .HasCachedFacebookUrl = !avatarUrl.empty()});
        existing = &cache.Entries.back();
    }
    // A built-in choice keeps the old address in the entry and only turns IsUrlAvatar off, which
    // is why the two address getters can differ.
    if (avatarUrl.empty()) {
        existing->AvatarFilename = avatarFilename;
        existing->IsUrlAvatar = false;
    } else {
        existing->ImageUrl = avatarUrl;
        existing->IsUrlAvatar = true;
        existing->HasCachedFacebookUrl = true;
    }
    existing->LastUpdateTime = Clock::LocalNow();
    SaveCache();

    Json::Object record{{"avatarFilename", avatarFilename}};
    if (!avatarUrl.empty())
        record.emplace_back("profileImageUrl", avatarUrl);
    // Not awaited. The change is announced when the save has ended, while the sprite can already
    // be had from `loadedSprites`.
    SaveChoiceToCloud(Json(std::move(record)));
}

Task<> AvatarManager::SaveChoiceToCloud(Json record) {
    try {
        co_await ServiceRetryHandler::Instance().ExecuteWithRetry(
            SaveAvatarRetry, [&] { return CloudSave().Save(record, Visibility::Public); });
    } catch (const std::exception& error) {
        Log::Error("Failed to save avatar filename to cloud: {0}", error);
    }
    // Raised after a failed save too, as the avatar has changed on this device. Instance would
    // create a manager if it were gone, hence the check.
    if (Exists())
        Instance().RaiseAvatarChanged();
}

void AvatarManager::RaiseAvatarChanged() {
    if (GameManagerVavuzZevod3::InstanceExistsAndIsInitialised())
        GameManagerVavuzZevod3::Instance()->onPlayerProfileAvatarChanged.Invoke();
    else
        Log::Warning("AvatarManager: GameManagerVavuzZevod3 instance is not available or not initialized, cannot "
                     "invoke onPlayerProfileAvatarChanged");
}

// Age counts from LastFetchTime, which is set when an entry is made or refreshed; loading or
// showing the avatar does not renew it.
void AvatarManager::CleanupCache() {
    // One time for both passes, so that the entries erased are the same ones whose files were
    // deleted.
    const DateTime now = Clock::LocalNow();
    const auto expired = [&](const AvatarCacheEntry& entry) {
        return (now - entry.LastFetchTime).TotalDays() > CacheExpirationDays;
    };
    // Files and sprites go first, because the address and the player's id are lost with the entry.
    for (const AvatarCacheEntry& entry : cache.Entries) {
        if (!expired(entry))
            continue;
        if (!entry.ImageUrl.empty() && Files().Exists(GetCachedImagePath(entry.ImageUrl)))
            DeviceSaving::Delete(GetCachedImagePath(entry.ImageUrl));
        loadedSprites.erase(entry.PlayerId);
    }
    std::erase_if(cache.Entries, expired);
    SaveCache();
}

} // namespace Tarv
