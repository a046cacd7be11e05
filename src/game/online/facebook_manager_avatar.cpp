#include "engine/render/bitmap.h"
#include "engine/render/image.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "game/core/global_events.h"
#include "game/online/facebook_manager.h"
#include "game/online/reported_values.h"
#include "game/online/service_retry_handler.h"
#include "game/social/avatar_manager.h"
#include "services/cloud/authentication.h"
#include "services/cloud/cloud_save.h"
#include "services/cloud/social_login.h"
#include "services/device/http.h"
#include "services/device/storage.h"

namespace Tarv {
namespace {

using namespace Services;

constexpr size_t MaxPictureBytes = 2 << 20;

Task<Ref<Sprite>> DownloadSprite(std::string url) {
    const HttpResponse response = co_await Http().Send({.url = url, .maxResponseBytes = MaxPictureBytes});
    if (!response.IsSuccess())
        throw std::runtime_error(Format("HTTP status {0}", response.status));
    std::optional<Bitmap> picture = Bitmap::Decode(response.body);
    if (!picture)
        throw std::runtime_error("The reply is not a picture");
    co_return AvatarManager::RoundAvatarSprite(std::move(*picture));
}

Task<> UpdateAvatarManagerCache(std::string playerId, std::string url) {
    co_await AvatarManager::Instance().GetAvatarForPlayer(playerId, url);
    Log::Info("AvatarManager cache updated for player {0} with URL {1}", playerId, Hidden);
}

Task<> LoadAvatarFromUrl(std::string url) {
    try {
        const Ref<Sprite> sprite = co_await DownloadSprite(url);
        AvatarManager::Instance().SetAvatar(sprite, "", url);
        UpdateAvatarManagerCache(SignIn().PlayerId(), url);
        GlobalEvents::Instance().onFacebookProfilePictureFetched.Invoke(sprite);
    } catch (const std::exception& error) {
        Log::Error("Failed to load avatar from URL: {0}", error);
    }
}

Task<> SaveProfilePictureUrlToCloud(std::string imageUrl) {
    try {
        const Json record = Json::Object{{"profileImageUrl", imageUrl}};
        co_await ServiceRetryHandler::Instance().ExecuteWithRetry(
            "FacebookManager.SaveProfilePictureToCloud", [&] { return CloudSave().Save(record, Visibility::Public); },
            {.isInitializationService = true});
        co_await AvatarManager::Instance().RefreshAvatar(SignIn().PlayerId(), imageUrl);
        Log::Info("Profile image URL saved successfully and cached in AvatarManager.");
    } catch (const std::exception& error) {
        Log::Error("An error occurred while saving the profile image URL: {0}", error);
    }
}

/// `noun` is what the log calls the picture.
Task<Ref<Sprite>> FindAvatar(std::string playerId, std::string noun) {
    AvatarManager& avatars = AvatarManager::Instance();
    if (const auto url = avatars.GetCachedProfileImageUrl(playerId)) {
        if (const Ref<Sprite> cached = co_await avatars.GetAvatarForPlayer(playerId, *url)) {
            Log::Info("FacebookManager: Facebook {0} loaded from cache for player {1}", noun, playerId);
            co_return cached;
        }
    }
    const Ref<Sprite> sprite = co_await avatars.GetAvatarForPlayer(playerId);
    if (sprite)
        Log::Info("FacebookManager: Facebook {0} loaded from general cache for player {1}", noun, playerId);
    co_return sprite;
}

std::string OwnIfEmpty(const std::string& playerId) {
    return playerId.empty() ? SignIn().PlayerId() : playerId;
}

} // namespace

Task<> FacebookManager::FetchFacebookProfilePicture() {
    const std::string limitedUrl = Prefs().GetInt(LimitedLoginKey) == 1 ? Prefs().GetString(FBLimitedProfileURL) : "";
    const std::string path =
        limitedUrl.empty() ? "/me?fields=picture.type(large)&redirect=false" : limitedUrl + "?redirect=false";
    OnProfilePictureURLFetchComplete(co_await Facebook().Graph(path));
}

void FacebookManager::OnProfilePictureURLFetchComplete(const GraphResult& result) {
    if (!result.error.empty()) {
        Log::Error("Failed to get Facebook profile picture URL: {0}", result.error);
        return;
    }
    const Json& url = result.body["picture"]["data"]["url"];
    if (!url.IsString() || !IsWebAddress(url.AsString())) {
        Log::Error("Failed to parse profile picture URL from Facebook result.");
        return;
    }
    // The address can hold the provider's id of the player.
    Log::Info("Successfully fetched Facebook profile picture URL: {0}", Hidden);
    LoadAvatarFromUrl(url.AsString());
    SaveProfilePictureUrlToCloud(url.AsString());
}

Task<> FacebookManager::LoadFacebookAvatarForImage(Ref<Image> imageComponent, std::string playerId) {
    if (!imageComponent) {
        Log::Error("FacebookManager: Image component is null in LoadFacebookAvatarForImage");
        co_return;
    }
    playerId = OwnIfEmpty(playerId);
    const Ref<Sprite> sprite = co_await FindAvatar(playerId, "avatar");
    if (!sprite)
        Log::Warning("FacebookManager: No Facebook avatar found and no default avatar set for player {0}", playerId);
    else if (imageComponent)
        imageComponent->sprite = sprite;
}

Task<Ref<Sprite>> FacebookManager::LoadFacebookAvatarSprite(std::string playerId) {
    playerId = OwnIfEmpty(playerId);
    const Ref<Sprite> sprite = co_await FindAvatar(playerId, "avatar sprite");
    if (!sprite)
        Log::Warning("FacebookManager: No Facebook avatar sprite found for player {0}", playerId);
    co_return sprite;
}

} // namespace Tarv
