#include "game/online/facebook_manager.h"

#include "game/account/device_saving.h"
#include "game/account/player_account_data.h"
#include "game/board/game_board.h"
#include "game/core/debug_logs.h"
#include "game/hub/game_manager.h"
#include "game/hub/game_scene.h"
#include "game/online/cloud_login.h"
#include "game/online/reported_values.h"
#include "game/online/service_retry_handler.h"
#include "game/social/avatar_manager.h"
#include "services/cloud/social_login.h"
#include "services/device/storage.h"

namespace Tarv {
namespace {

using Services::Facebook;
using Services::Prefs;

constexpr const char* FirstLoginEventKey = "FBFirstLoginEventSent";
const std::vector<std::string> Permissions{"public_profile"};

template <class Call>
auto CallCloud(const char* serviceName, Call call) {
    return ServiceRetryHandler::Instance().ExecuteWithRetry(serviceName, call, {.isInitializationService = true});
}

/// Says why not.
bool IsGranted(const Services::SocialLoginResult& result) {
    if (!result.error.empty())
        DebugLogs::AddError("Startup", "Facebook login failed: {0}", result.error);
    else if (result.cancelled)
        DebugLogs::AddAlways("Startup", "Facebook login was cancelled by the user");
    return result.error.empty() && !result.cancelled;
}

void StoreUserId(const std::string& userId) {
    if (!userId.empty())
        PlayerAccountData::Instance().facebookUserId = userId;
}

void StoreLimitedLogin() {
    Prefs().SetInt(FacebookManager::LimitedLoginKey, 1);
    if (const auto profile = Facebook().CurrentProfile()) {
        Log::Info("User Name: {0}, User ID: {0}, User Email: {0}, Profile Pic URL: {0}", Hidden);
        Prefs().SetString(FacebookManager::FBLimitedProfileURL, profile->pictureUrl);
    }
    Tarv::DeviceSaving::SavePreferences();
}

std::string LimitedUserId() {
    return Facebook().CurrentProfile().value_or(Services::SocialProfile()).userId;
}

void LogSession(std::string_view kind) {
    if (const auto token = Facebook().CurrentAccessToken()) {
        Log::Info("{0} Token Expiry: {1}", kind, token->expiry);
        Log::Info("{0} Permissions: {1}", kind, Join(", ", token->permissions));
    }
}

bool IsGameSceneFreeOfPopups() {
    if (!GameManagerVavuzZevod3::Exists())
        return false;
    const auto board = GameManagerVavuzZevod3::Instance()->Board();
    return board && board->gameScene && board->gameScene->shouldUpdate;
}

} // namespace

FacebookManager::FacebookManager() {
    InitializeRetryPolicies();
}

void FacebookManager::InitializeRetryPolicies() {
    using enum ServiceRetryHandler::RetryPolicyTemplate;
    ServiceRetryHandler& retries = ServiceRetryHandler::Instance();
    for (const char* name :
         {"Facebook.InitializeAsync", "Facebook.LoginAsync", "Facebook.GetUserProfile", "Facebook.GetFriendsAsync",
          "Facebook.ShareLinkAsync", "Facebook.ConnectToFacebook", "Facebook.GetFriends",
          "FacebookManager.CheckAndGrantFirstFacebookLoginReward", "FacebookManager.LinkWithFacebookLimitedAsync",
          "FacebookManager.SignInWithFacebookLimitedAsync", "FacebookManager.LinkWithFacebookAsync",
          "FacebookManager.SignInWithFacebookAsync"})
        retries.RegisterStandardPolicy(name, NetworkService);
    for (const char* name :
         {"FacebookManager.SaveProfilePictureToCloud", "FacebookManager.LoadProfilePictureFromCloud"})
        retries.RegisterStandardPolicy(name, FileOperation);
}

Task<bool> FacebookManager::InitializeFacebookSDK() {
    if (Facebook().IsInitialized())
        co_return true;
    // Callers that overlap share one start.
    if (initialization.IsDone())
        initialization = StartSdk();
    co_return co_await initialization;
}

Task<bool> FacebookManager::StartSdk() {
    DebugLogs::AddAlways("Startup", "Initializing Facebook SDK...");
    Facebook().gameShownChanged.RemoveAll(this);
    Facebook().gameShownChanged.Add(this, &FacebookManager::OnHideOrvane);
    co_await Facebook().Initialize();

    if (!Facebook().IsInitialized()) {
        DebugLogs::AddError("Startup", "Failed to initialize the Facebook SDK.");
        GlobalEvents::Instance().onInitializationError.Invoke("FacebookSDKInit_Failed", "0");
        co_return false;
    }
    DebugLogs::AddAlways("Startup", "Facebook SDK Initialized successfully.");
    Facebook().ActivateApp();
    co_return true;
}

void FacebookManager::OnHideOrvane(bool isGameShown) {
    if (!isGameShown && !timeScaleWhenHidden) {
        timeScaleWhenHidden = Time::Scale();
        Time::SetScale(0);
    } else if (isGameShown && timeScaleWhenHidden) {
        Time::SetScale(*std::exchange(timeScaleWhenHidden, std::nullopt));
    }
}

Task<bool> FacebookManager::ConnectToFacebook(bool link) {
    if (!co_await InitializeFacebookSDK()) {
        DebugLogs::AddError("Startup", "Failed to initialize Facebook SDK");
        CloudLogin::ShowFacebookLoginFailed();
        co_return false;
    }

    bool connected = false;
    if (Facebook().IsLoggedIn()) {
        Log::Info("Facebook is already logged in, linking account...");
        connected = co_await ConnectExistingSession(link);
    } else {
        DebugLogs::AddAlways("Startup", "Logging in with Facebook...");
        connected = co_await (useLimitedLogin ? ConnectLimited(link) : ConnectClassic(link));
    }
    if (connected)
        FetchFacebookProfilePicture();
    co_return connected;
}

Task<bool> FacebookManager::ConnectExistingSession(bool link) {
    try {
        const bool isLimited = Prefs().GetInt(LimitedLoginKey) == 1;
        LogSession(isLimited ? "Facebook Limited Login" : "Facebook");
        co_return co_await (isLimited ? ResumeLimited(link) : ResumeClassic(link));
    } catch (const std::exception& error) {
        Log::Error("Authentication failed: {0}", error);
        co_return false;
    }
}

Task<bool> FacebookManager::ResumeClassic(bool link) {
    CloudLogin& login = CloudLogin::Instance();
    const Services::SocialAccessToken token = Facebook().CurrentAccessToken().value();
    if (!link) {
        if (!co_await CallCloud("FacebookManager.SignInWithFacebookAsync",
                                [&] { return login.SignInWithFacebookAsync(token.text); }))
            co_return false;
        StoreUserId(token.userId);
        DispatchFacebookLoginEventIfNotSent();
        co_return true;
    }

    const LinkOutcome outcome = co_await CallCloud("FacebookManager.LinkWithFacebookAsync",
                                                   [&] { return login.LinkWithFacebookAsync(token.text); });
    if (outcome == LinkOutcome::Linked) {
        StoreUserId(token.userId);
        if (IsGameSceneFreeOfPopups())
            co_await CheckAndGrantFirstFacebookLoginReward();
        GlobalEvents::Instance().onFacebookLinked.Invoke();
    }
    co_return outcome != LinkOutcome::Failed;
}

Task<bool> FacebookManager::ResumeLimited(bool link) {
    CloudLogin& login = CloudLogin::Instance();
    if (link)
        co_await CallCloud("FacebookManager.LinkWithFacebookLimitedAsync",
                           [&] { return login.LinkWithFacebookLimitedAsync(); });
    else if (!co_await CallCloud("FacebookManager.SignInWithFacebookLimitedAsync",
                                 [&] { return login.SignInWithFacebookLimitedAsync(); }))
        co_return false;

    StoreUserId(LimitedUserId());
    if (link && IsGameSceneFreeOfPopups())
        co_await CheckAndGrantFirstFacebookLoginReward();
    DispatchFacebookLoginEventIfNotSent();
    co_return true;
}

Task<bool> FacebookManager::ConnectClassic(bool link) {
    const Services::SocialLoginResult result = co_await Facebook().LogIn(Permissions);
    if (!IsGranted(result))
        co_return false;
    if (!Facebook().IsLoggedIn() || !result.accessToken) {
        Log::Error("Facebook login failed or was cancelled.");
        co_return false;
    }
    // A limited login that merely expired left its mark behind.
    Prefs().DeleteKey(LimitedLoginKey);
    const Services::SocialAccessToken& token = *result.accessToken;
    Log::Info("Facebook login successful, linking account...");
    Log::Info("Token Expiry: {0}", token.expiry);

    try {
        if (link) {
            const LinkOutcome outcome = co_await CloudLogin::Instance().LinkWithFacebookAsync(token.text);
            // After a switch, the account in memory is not the one that the identity belongs to.
            if (outcome != LinkOutcome::Linked)
                co_return outcome == LinkOutcome::SwitchedAccount;
            co_await CheckAndGrantFirstFacebookLoginReward();
            GlobalEvents::Instance().onFacebookLinked.Invoke();
        } else if (!co_await CloudLogin::Instance().SignInWithFacebookAsync(token.text)) {
            co_return false;
        }
    } catch (const std::exception& error) {
        Log::Error("{0}", error);
        co_return false;
    }
    StoreUserId(token.userId);
    DispatchFacebookLoginEventIfNotSent();
    co_return true;
}

Task<bool> FacebookManager::ConnectLimited(bool link) {
    const std::string nonce = Facebook().NewNonce();
    if (!IsGranted(co_await Facebook().LogInLimited(Permissions, nonce)))
        co_return false;
    if (!Facebook().IsLoggedIn()) {
        DebugLogs::AddError("Startup", "Facebook limited login failed or was cancelled");
        co_return false;
    }
    Log::Info("Facebook limited login successful, signing in / linking account...");
    DebugLogs::Add("Startup", "Facebook limited login successful, linking account...");

    const auto token = Facebook().CurrentIdentityToken();
    if (!token || token->nonce != nonce) {
        DebugLogs::AddError("Startup", token ? "Facebook limited login nonce is invalid"
                                             : "Facebook limited login token is invalid");
        // Or the next attempt would take it for an existing session, and check nothing.
        Facebook().LogOut();
        co_return false;
    }
    StoreLimitedLogin();

    try {
        if (link) {
            co_await CloudLogin::Instance().LinkWithFacebookLimitedAsync();
            co_await CheckAndGrantFirstFacebookLoginReward();
        } else if (!co_await CloudLogin::Instance().SignInWithFacebookLimitedAsync()) {
            co_return false;
        }
    } catch (const std::exception& error) {
        DebugLogs::AddError("Startup", "Facebook limited login failed: {0}", error);
        co_return false;
    }
    StoreUserId(LimitedUserId());
    co_return true;
}

void FacebookManager::DispatchFacebookLoginEventIfNotSent() {
    if (Prefs().HasKey(FirstLoginEventKey))
        return;
    GlobalEvents::Instance().onFacebookLogin.Invoke(true);
    Prefs().SetInt(FirstLoginEventKey, 1);
    Tarv::DeviceSaving::SavePreferences();
}

void FacebookManager::Logout() {
    Facebook().LogOut();
    Prefs().DeleteKey(LimitedLoginKey);
    Prefs().DeleteKey(FBLimitedProfileURL);
    Tarv::DeviceSaving::SavePreferences();
    AvatarManager::Instance().SetAvatar(nullptr, "", "");
    GlobalEvents::Instance().onFacebookLogout.Invoke();
}

} // namespace Tarv
