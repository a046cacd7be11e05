#pragma once

#include "game/core/global_events.h"

namespace Services {
class RequestFailedError;
enum class Provider;
} // namespace Services

namespace Tarv {

enum class LinkOutcome {
    Failed,
    Linked,
    SwitchedAccount, ///< The identity has an account of its own, and the device is now signed in to that.
};

/// Signs the player in to the back end, links and unlinks identities, and remembers the provider for the next launch.
/// Every successful sign-in raises `onLoginComplete`. A false result means that it did not happen.
class CloudLogin : public Singleton<CloudLogin> {
public:
    using LoginType = Tarv::LoginType;

    static constexpr const char* LoggedInLoginProviderKey = "LoggedInLoginProvider";
    static constexpr const char* FacebookLinkedKey = "FacebookLinked";
    static constexpr const char* AppleLinkedKey = "AppleLinked";

    CloudLogin();

    /// Nothing if none is stored; Guest for a text that names none.
    static std::optional<LoginType> GetLoginProvider();
    static void SetLoginProvider(LoginType provider);
    static void ClearLoginProvider();
    static bool IsFacebookLinked();
    static bool IsAppleLinked();

    Task<bool> AutoLogin(LoginType loginType);
    Task<bool> SignInAnonymouslyAsync();
    /// These two throw if the token is rejected.
    Task<bool> SignInWithFacebookAsync(std::string accessToken);
    Task<bool> SignInWithAppleIDAsync(std::string idToken);
    /// The back end takes no limited-login token, so this is a guest account marked as linked.
    Task<bool> SignInWithFacebookLimitedAsync();
    /// Tells the player that this platform has none.
    Task<bool> SignInWithAppleAsync();
    /// With the Google Play Games code in `Token`.
    Task<bool> AuthenticateOrvaneServices();

    Task<LinkOutcome> LinkWithFacebookAsync(std::string accessToken);
    Task<LinkOutcome> LinkWithFacebookLimitedAsync();
    Task<LinkOutcome> LinkWithAppleIDAsync(std::string idToken);
    Task<bool> UnlinkFacebookAsync();
    Task<bool> UnlinkAppleAsync();
    /// Leaves the preferences for the caller to clear. Passes a failure on.
    Task<> DeleteCloudAccount();

    void CheatInitialize();
    void SetupEvents();
    static void SetServerTimeFromAuthToken();
    static void ShowFacebookLoginFailed();
    /// Logs and tells the player of a sign-in that failed on this device's own storage; nothing for another failure.
    static void ShowDeviceFaultIfAny(const std::exception& error);
    static Task<> ShowOverLoginScreen(std::string message);

    /// From the first sign-in on: when the back end no longer knows the device's account (a server that lost its
    /// world, or removed the account), tells the player and takes the sign-in of a launch again.
    void WatchSession();

    std::string Token;
    /// A link ended on another account, or the account is gone: the login loads the one signed in next. Nothing is
    /// saved until then.
    Event<> onAccountSwitched;

private:
    void InitializeRetryPolicies();
    Task<LinkOutcome> Link(const char* serviceName, Services::Provider provider, std::string token);
    void OnSignedIn();
    void OnSignInFailed(const Services::RequestFailedError& error);
    void OnSessionLost();

    bool eventsSetup = false;
    bool watchingSession = false;
};

} // namespace Tarv
