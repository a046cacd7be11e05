#pragma once

#include "game/core/singleton.h"

namespace Engine {
class Image;
}

namespace Services {
struct GraphResult;
}

namespace Tarv {

enum class LinkOutcome;

/// The game's one door to Facebook: login, the profile picture, and the reward for a first login.
class FacebookManager : public Singleton<FacebookManager> {
public:
    static constexpr const char* LimitedLoginKey = "FBLimitedLogin";
    static constexpr const char* FBLimitedProfileURL = "FBLimitedProfileUrl";

    FacebookManager();

    Task<bool> InitializeFacebookSDK();
    /// Logs in, or uses the login there is; then links it to this account, or signs in with it.
    Task<bool> ConnectToFacebook(bool link);
    /// Leaves the cloud link as it is.
    void Logout();

    /// Pays once for an account. `bypass` skips every condition but that one.
    Task<> CheckAndGrantFirstFacebookLoginReward(bool bypass = false);

    /// An empty id means the player's own.
    Task<> LoadFacebookAvatarForImage(Ref<Image> imageComponent, std::string playerId = "");
    Task<Ref<Sprite>> LoadFacebookAvatarSprite(std::string playerId = "");

    /// For a platform that must ask for the limited login in place of the classic one.
    bool useLimitedLogin = false;

private:
    void InitializeRetryPolicies();
    Task<bool> StartSdk();
    void OnHideOrvane(bool isGameShown);

    Task<bool> ConnectExistingSession(bool link);
    Task<bool> ResumeClassic(bool link);
    Task<bool> ResumeLimited(bool link);
    Task<bool> ConnectClassic(bool link);
    Task<bool> ConnectLimited(bool link);
    void DispatchFacebookLoginEventIfNotSent();

    Task<> FetchFacebookProfilePicture();
    void OnProfilePictureURLFetchComplete(const Services::GraphResult& result);

    Task<bool> initialization;
    std::optional<float> timeScaleWhenHidden;
    bool grantingReward = false;
};

} // namespace Tarv
