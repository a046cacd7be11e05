/*
 * Signs the player in to the cloud back end as a guest or with an outside identity, links and
 * unlinks such identities, and keeps the provider and the link marks in the preferences. A sign-in
 * sends its call through the retry handler and, once it succeeds, ends in CompleteSignIn, which
 * stores the provider and the player id before it raises `onLoginComplete`. Linking turns into a
 * sign-in when the identity already has an account, and then raises `onAccountSwitched`. Events of
 * the authentication service drive the rest: name and server time after a sign-in, a popup after a
 * refused one, and a new login once the session is lost.
 */
#include "game/online/cloud_login.h"

#include "engine/base/digest.h"
#include "game/account/device_saving.h"
#include "game/account/player_account_data.h"
#include "game/config/core_game_config.h"
#include "game/config/core_strings.h"
#include "game/core/debug_logs.h"
#include "game/hub/popups/popup_systems_manager.h"
#include "game/menus/system_popups.h"
#include "game/online/facebook_manager.h"
#include "game/online/reported_values.h"
#include "game/online/server_time.h"
#include "game/online/service_retry_handler.h"
#include "game/startup/loading_screen.h"
#include "game/startup/login_controller.h"
#include "services/cloud/authentication.h"
#include "services/device/storage.h"

namespace Tarv {
namespace {

using namespace Services;

// The total sent along with each step, so that a listener can work out the share done: step 1 of
// 3, then step 2 of 3.
constexpr int AutoLoginSteps = 3;
/// Above every other entry of the game scene's popup queue.
constexpr int SessionLostPriority = PopupSystemsManager::SOCIAL_ATTACK_ANNOUNCEMENT_PRIORITY + 1;

// Takes a function rather than a running task, because a retry has to start the request afresh.
// For the same reason the callers capture tokens by value: the function may run again long after
// the first try.
Task<> CallCloud(const char* serviceName, std::function<Task<>()> call) {
    return ServiceRetryHandler::Instance().ExecuteWithRetry(serviceName, std::move(call),
                                                            {.isInitializationService = true});
}

void ReportAutoLoginStep(int step) {
    GlobalEvents::Instance().onSequenceProgress.Invoke("CloudLogin", "AutoLogin", step, AutoLoginSteps);
}

// A guest or Google sign-in changes the stored provider and leaves both link marks as they were.
// SetLoginProvider comes last because it ends by saving the preferences, and that save then covers
// the mark set before it.
void RememberProvider(LoginType provider) {
    if (provider == LoginType::Facebook || provider == LoginType::FacebookLimited)
        Prefs().SetInt(CloudLogin::FacebookLinkedKey, 1);
    if (provider == LoginType::Apple)
        Prefs().SetInt(CloudLogin::AppleLinkedKey, 1);
    CloudLogin::SetLoginProvider(provider);
}

// The event comes last because its listeners read what the lines before it set.
// ExperimentationManager, for one, may build its client with the player id as soon as
// `onLoginComplete` is raised.
void CompleteSignIn(LoginType provider) {
    CloudLogin::Instance().WatchSession();
    RememberProvider(provider);
    PlayerAccountData::Instance().SetPlayerId(SignIn().PlayerId());
    GlobalEvents::Instance().onLoginComplete.Invoke(provider);
}

// Two signs count: an AuthenticationError with the code Unauthorized, or an exception of whatever
// type whose text holds "invalid token". The cast gives null for other types, so the code is read
// from an AuthenticationError alone.
bool IsRejectedToken(const std::exception& error) {
    const auto* refusal = dynamic_cast<const AuthenticationError*>(&error);
    return (refusal && refusal->code == ErrorCode::Unauthorized) || Contains(error.what(), "invalid token");
}

/// Once the game is back, signed in again, the player learns why it went through the login.
Task<> TellSessionLost() {
    // Lets the frame in which the session was lost go by before the first test of the sign-in
    // state.
    co_await NextFrame();
    // Both conditions must hold at the same moment: signed in again, and no loading screen in
    // view. The sign-in alone is not enough, since it can succeed while the loading screen is
    // still up.
    co_await While(
        [] { return !SignIn().IsSignedIn() || (LoadingScreen::Exists() && LoadingScreen::Instance()->IsOnScreen()); });
    Log::Info("Signed in again after the back end lost the account");
    // The message waits in the game scene's queue for the board to rest, first of what the opening brings up.
    co_await While([] { return !PopupSystemsManager::Instance(); });
    // The loop above ended on a manager that exists, and nothing suspends in between, so the
    // pointer is good here.
    PopupSystemsManager::Instance()->AddPopup(
        {.popupName = "SessionLost", .priority = SessionLostPriority, .onShowAction = [] {
             // This runs when the queue gets to the entry, which can be much later than the call
             // that added it, so the popups are looked up at that time.
             if (SystemPopups::Exists())
                 SystemPopups::Instance()->ShowPopupOk(
                     SerializableLocalizedString::GetStringFromStringKey("core.SessionLostMessage"));
         }});
}

// The kind carried by the error, not its C++ type, picks the label.
void LogRefusal(const RequestFailedError& error) {
    const bool isAuthentication = error.kind == ErrorKind::Authentication;
    Log::Error(isAuthentication ? "AuthenticationException: {0}" : "RequestFailedException: {0}", error);
}

// The preferences change only after the back end has agreed, so a refused unlink leaves the mark
// and the provider as they were. Only a RequestFailedError becomes false; other exceptions reach
// the caller. `linkedKey` is a bare pointer used after a suspension, so it must point to lasting
// text, as the class constants do.
Task<bool> Unlink(const char* serviceName, Provider provider, const char* linkedKey) {
    try {
        co_await CallCloud(serviceName, [provider] { return SignIn().Unlink(provider); });
    } catch (const RequestFailedError& error) {
        LogRefusal(error);
        co_return false;
    }
    // Set before ClearLoginProvider, whose save then writes both changes. From here on
    // GetLoginProvider returns nothing until a sign-in or a link stores a provider again.
    Prefs().SetInt(linkedKey, 0);
    CloudLogin::ClearLoginProvider();
    co_return true;
}

// OnSignedIn starts this without awaiting it, so a ServiceError has to end here: no caller is left
// to catch it.
Task<> RefreshPlayerName() {
    try {
        co_await SignIn().FetchPlayerName(IfUnnamed::LeaveEmpty);
    } catch (const ServiceError&) {
        // Nothing waits for it: PlayerNameManager asks again.
    }
}

// Expects the middle part of the token, which is JSON in base64. Text that does not decode or
// parse throws, and SetServerTimeFromAuthToken catches that. A payload without "iat" is no error:
// it is logged, and the server time stays as it is.
void SetServerTimeFromPayload(const std::string& encodedPayload) {
    const std::optional<std::string> text = FromBase64(encodedPayload);
    if (!text)
        throw std::invalid_argument("The payload is not base64");
    // The log gets a marker in place of the payload, which holds claims about the player's
    // account.
    DebugLogs::Add("Startup", "Token payload: {0}", Hidden);

    const Json payload = Json::Parse(*text);
    if (!payload.Contains("iat")) {
        DebugLogs::Add("Startup", "Token does not contain 'iat' claim");
        return;
    }
    // "iat" counts seconds, not milliseconds, since the Unix epoch: 3600 means one hour after it.
    const DateTime issuedAt = DateTime::FromUnixSeconds(payload["iat"].AsInt());
    ServerTime::Instance().SetServerTime(issuedAt);
    DebugLogs::Add("Startup", "Server time set from authentication token: {0}", issuedAt);
}

} // namespace

// Registering in the constructor puts the policies in place before a member can make its first
// call.
CloudLogin::CloudLogin() {
    InitializeRetryPolicies();
}

void CloudLogin::InitializeRetryPolicies() {
    for (const char* name :
         {"CloudLogin.SignIn", "CloudLogin.SignInAnonymously", "CloudLogin.LinkWithApple",
          "CloudLogin.SignInWithAppleAsync", "CloudLogin.LinkWithAppleAsync", "CloudLogin.UnlinkAppleAsync",
          "CloudLogin.LinkWithGoogle", "CloudLogin.GetPlayerInfo", "CloudLogin.SignInWithFacebookAsync",
          "CloudLogin.LinkWithFacebookAsync", "CloudLogin.SignOut"})
        ServiceRetryHandler::Instance().RegisterStandardPolicy(
            name, ServiceRetryHandler::RetryPolicyTemplate::NetworkService);
}

std::optional<LoginType> CloudLogin::GetLoginProvider() {
    const std::string stored = Prefs().GetString(LoggedInLoginProviderKey);
    if (stored.empty())
        return std::nullopt;
    // SetLoginProvider stores the enumerator's name, so reordering LoginType does no harm, but
    // renaming an entry makes the values already stored on devices read as Guest.
    return ParseEnum<LoginType>(stored).value_or(LoginType::Guest);
}

void CloudLogin::SetLoginProvider(LoginType provider) {
    Prefs().SetString(LoggedInLoginProviderKey, EnumName(provider));
    Tarv::DeviceSaving::SavePreferences();
}

void CloudLogin::ClearLoginProvider() {
    Prefs().DeleteKey(LoggedInLoginProviderKey);
    Tarv::DeviceSaving::SavePreferences();
}

// Answers from this device's mark, which RememberProvider sets to 1 and Unlink sets to 0. The back
// end is not asked.
bool CloudLogin::IsFacebookLinked() {
    return Prefs().GetInt(FacebookLinkedKey) == 1;
}

bool CloudLogin::IsAppleLinked() {
    return Prefs().GetInt(AppleLinkedKey) == 1;
}

// Takes the sign-in that fits the given provider. The default branch serves Guest and Google
// alike, so both end in an anonymous sign-in. Step 2 means that the attempt is over, not that it
// worked: a failed Apple or guest sign-in reports it too.
Task<bool> CloudLogin::AutoLogin(LoginType loginType) {
    ReportAutoLoginStep(1);
    bool signedIn = false;
    switch (loginType) {
    case LoginType::Apple: signedIn = co_await SignInWithAppleAsync(); break;
    case LoginType::Facebook:
        signedIn = co_await FacebookManager::Instance().ConnectToFacebook(false);
        // A failed Facebook connection shows its message and leaves at once, so the sequence stays
        // at step 1.
        if (!signedIn) {
            Log::Error("Failed to connect to Facebook");
            ShowFacebookLoginFailed();
            co_return false;
        }
        break;
    case LoginType::FacebookLimited: signedIn = co_await SignInWithFacebookLimitedAsync(); break;
    default: signedIn = co_await SignInAnonymouslyAsync();
    }
    ReportAutoLoginStep(2);
    co_return signedIn;
}

Task<bool> CloudLogin::SignInAnonymouslyAsync() {
    // Has to come before the call: the handlers must be attached when the service raises its
    // signed-in or failed event, or the server time and the error popup would be missed.
    SetupEvents();
    try {
        co_await CallCloud("CloudLogin.SignInAnonymously", [] { return SignIn().SignInAnonymously(); });
    } catch (const std::exception& error) {
        DebugLogs::Add("Startup", "Anonymous sign-in failed: {0}", error);
        // Speaks up only for a fault of the device's own storage. A refusal by the service reaches
        // the player through OnSignInFailed instead.
        ShowDeviceFaultIfAny(error);
        co_return false;
    }
    DebugLogs::Add("Startup", "Signed in anonymously.");
    CompleteSignIn(LoginType::Guest);
    co_return true;
}

// Has three ways to end: true after CompleteSignIn, false after a popup, or an exception for a
// rejected token. A caller must be ready for the third, Link included, since it lets the exception
// through.
Task<bool> CloudLogin::SignInWithFacebookAsync(std::string accessToken) {
    try {
        co_await CallCloud("CloudLogin.SignInWithFacebookAsync",
                           [accessToken] { return SignIn().SignInWith(Provider::Facebook, accessToken); });
    } catch (const std::exception& error) {
        Log::Error(KindOf(error) == ErrorKind::Authentication ? "Request failed: {0}" : "Authentication failed: {0}",
                   error);
        // Tested before the popup, so that a rejected token is left to the caller without a
        // message from here.
        if (IsRejectedToken(error))
            throw;
        ShowFacebookLoginFailed();
        co_return false;
    }
    Log::Info("Successfully signed in with Facebook.");
    CompleteSignIn(LoginType::Facebook);
    co_return true;
}

// Catches ServiceError alone, where the sign-ins that take a token catch std::exception. Another
// type of exception therefore passes through to the caller.
Task<bool> CloudLogin::SignInWithFacebookLimitedAsync() {
    try {
        co_await CallCloud("CloudLogin.SignInWithFacebookLimitedAsync", [] { return SignIn().SignInAnonymously(); });
    } catch (const ServiceError& error) {
        Log::Error("Authentication failed: {0}", error);
        ShowFacebookLoginFailed();
        co_return false;
    }
    Log::Info("Successfully signed in with Limited Login!");
    CompleteSignIn(LoginType::FacebookLimited);
    co_return true;
}

// Follows SignInWithFacebookAsync: a rejected token is thrown on without a popup, and other
// failures show one and give false.
Task<bool> CloudLogin::SignInWithAppleIDAsync(std::string idToken) {
    try {
        co_await CallCloud("CloudLogin.SignInWithAppleAsync",
                           [idToken] { return SignIn().SignInWith(Provider::Apple, idToken); });
    } catch (const std::exception& error) {
        Log::Error("Apple ID authentication failed: {0}", error);
        if (IsRejectedToken(error))
            throw;
        SystemPopups::Instance()->ShowPopupOk("Failed to sign in with Apple. Please try again.");
        co_return false;
    }
    Log::Info("Successfully signed in with Apple ID.");
    CompleteSignIn(LoginType::Apple);
    co_return true;
}

// AutoLogin gets here at a launch with Apple as the stored provider, while the loading screen may
// be up. It is hidden because no sign-in follows that would end the loading.
Task<bool> CloudLogin::SignInWithAppleAsync() {
    SystemPopups::Instance()->ShowPopupOk("Apple Sign In is only available on iOS.");
    if (LoadingScreen::Exists())
        LoadingScreen::Instance()->Hide();
    co_return false;
}

// `Token` must be filled beforehand; if it is empty, no request is made. The lambda keeps its own
// copy, so a retry sends the same code even if the member has changed since. Failures go to the
// debug log and the false result, without a popup.
Task<bool> CloudLogin::AuthenticateOrvaneServices() {
    if (Token.empty()) {
        DebugLogs::Add("Startup", "Failed to get authorization code from Google Play Games.");
        co_return false;
    }
    try {
        co_await CallCloud("CloudLogin.AuthenticateOrvaneServices",
                           [code = Token] { return SignIn().SignInWith(Provider::Google, code); });
    } catch (const std::exception& error) {
        DebugLogs::Add("Startup", "Failed to authenticate with Orvane Services: {0}", error);
        co_return false;
    }
    DebugLogs::Add("Startup", "Signed in to Orvane Services Authentication.");
    CompleteSignIn(LoginType::Google);
    co_return true;
}

Task<LinkOutcome> CloudLogin::LinkWithFacebookAsync(std::string accessToken) {
    Log::Info("Forcing Link");
    const LinkOutcome outcome = co_await Link("CloudLogin.LinkWithFacebookAsync", Provider::Facebook, accessToken);
    // For SwitchedAccount there is nothing left to store: the sign-in inside Link has already been
    // through CompleteSignIn. A plain link does not raise `onLoginComplete`, since the account
    // stays the same.
    if (outcome == LinkOutcome::Linked) {
        Log::Info("Link with Facebook is successful.");
        RememberProvider(LoginType::Facebook);
    }
    co_return outcome;
}

Task<LinkOutcome> CloudLogin::LinkWithAppleIDAsync(std::string idToken) {
    const LinkOutcome outcome = co_await Link("CloudLogin.LinkWithAppleAsync", Provider::Apple, idToken);
    // `onAppleLinked` stands for a link to the current account. After a switch the listeners hear
    // `onLoginComplete` and `onAccountSwitched` instead.
    if (outcome == LinkOutcome::Linked) {
        Log::Info("Link with Apple ID is successful.");
        RememberProvider(LoginType::Apple);
        GlobalEvents::Instance().onAppleLinked.Invoke();
    }
    co_return outcome;
}

// Makes no request and cannot be refused: the player keeps the current account, and only the
// preferences change.
Task<LinkOutcome> CloudLogin::LinkWithFacebookLimitedAsync() {
    Log::Info("Skipping Link with Facebook Limited since Vantel doesn't support it.");
    RememberProvider(LoginType::FacebookLimited);
    co_return LinkOutcome::Linked;
}

// Tries to attach the identity to the current account. If it belongs to another one, signs in to
// that account: with the device on account A and the Apple ID on account B, the link fails with
// AlreadyLinked, the sign-in moves the device to B, and the result is SwitchedAccount. Other
// refusals are logged and give Failed.
Task<LinkOutcome> CloudLogin::Link(const char* serviceName, Provider provider, std::string token) {
    try {
        co_await CallCloud(serviceName, [=] { return SignIn().Link(provider, token, LinkMode::Force); });
        co_return LinkOutcome::Linked;
    } catch (const RequestFailedError& error) {
        if (error.code != ErrorCode::AlreadyLinked) {
            LogRefusal(error);
            co_return LinkOutcome::Failed;
        }
    }
    // Reached only for AlreadyLinked. The sign-in stands here, after the handler, because C++ does
    // not allow co_await inside a catch block.
    Log::Error("This user is already linked with another account. Log in instead.");
    // Whatever is not Apple is taken for Facebook, so linking a further provider needs a branch of
    // its own here.
    const Task<bool> signIn =
        provider == Provider::Apple ? SignInWithAppleIDAsync(token) : SignInWithFacebookAsync(token);
    if (!co_await signIn)
        co_return LinkOutcome::Failed;
    // Raised once the new account is signed in, so that listeners load that one. A failed sign-in
    // returns earlier and raises nothing.
    onAccountSwitched.Invoke();
    co_return LinkOutcome::SwitchedAccount;
}

Task<bool> CloudLogin::UnlinkFacebookAsync() {
    if (!co_await Unlink("CloudLogin.UnlinkFacebookAsync", Provider::Facebook, FacebookLinkedKey))
        co_return false;
    Log::Info("Facebook Unlink is successful.");
    // Cleared only after the unlink went through; on failure the id still belongs to a linked
    // identity.
    PlayerAccountData::Instance().facebookUserId.clear();
    co_return true;
}

Task<bool> CloudLogin::UnlinkAppleAsync() {
    if (!co_await Unlink("CloudLogin.UnlinkAppleAsync", Provider::Apple, AppleLinkedKey))
        co_return false;
    Log::Info("Apple Unlink is successful.");
    // The mark is already 0 at this point, so a listener that asks IsAppleLinked gets false.
    GlobalEvents::Instance().onAppleLogout.Invoke();
    co_return true;
}

// The order matters: the deletion needs the session that SignOut ends. If the deletion throws,
// SignOut is not reached and the player stays signed in. Clearing the credentials keeps the next
// sign-in from presenting those of the deleted account.
Task<> CloudLogin::DeleteCloudAccount() {
    co_await CallCloud("CloudLogin.DeleteCloudAccount", [] { return SignIn().DeleteAccount(); });
    SignIn().SignOut(Credentials::Clear);
}

void CloudLogin::CheatInitialize() {
    DebugLogs::Add("Startup", "Initializing CloudLogin");
    SetupEvents();
}

void CloudLogin::SetupEvents() {
    DebugLogs::Add("Startup", "Setting up events");
    // The exchange sets the flag and returns its old value, so only the first call passes.
    // SignInAnonymouslyAsync comes here on every attempt; without the flag a second attempt would
    // attach the handlers again, and one failure would show two popups.
    if (std::exchange(eventsSetup, true))
        return;
    SignIn().signedIn.Add(this, &CloudLogin::OnSignedIn);
    SignIn().signInFailed.Add(this, &CloudLogin::OnSignInFailed);
    SignIn().signedOut.Add(this, [] { DebugLogs::Add("Startup", "Player signed out."); });
    SignIn().expired.Add(this, [] { DebugLogs::Add("Startup", "Player session could not be refreshed and expired."); });
}

// Kept apart from SetupEvents because CompleteSignIn calls it: an expiry before the first
// successful sign-in is not treated as a lost account. The flag keeps later sign-ins from adding
// the handler again.
void CloudLogin::WatchSession() {
    if (!std::exchange(watchingSession, true))
        SignIn().expired.Add(this, &CloudLogin::OnSessionLost);
}

void CloudLogin::OnSessionLost() {
    // During the login there is nothing to load again: its own sign-in fails, and it starts again as it does.
    if (Scenes::Find(LoginController::SceneName)) {
        Log::Warning("The back end no longer knows this device's account");
        return;
    }
    Log::Warning("The back end no longer knows this device's account: signing in again, as at a launch");
    // Must come before the event, whose listeners go on to load the account signed in next.
    PlayerAccountData::Instance().KeepThroughLostAccount();
    onAccountSwitched.Invoke();
    // Not awaited: it waits over many frames for the new sign-in, while this handler returns at
    // once.
    TellSessionLost();
}

void CloudLogin::OnSignedIn() {
    DebugLogs::Add("Startup", "PlayerID: {0}", SignIn().PlayerId());
    // Runs on by itself, so the server time below does not wait for the name request.
    RefreshPlayerName();
    SetServerTimeFromAuthToken();
}

void CloudLogin::OnSignInFailed(const RequestFailedError& error) {
    Log::Error("{0}", error);
    DebugLogs::Add("Startup", "Player signin failed. Error: {0} ({1})", error, error.code);
    // A back end that cannot be reached is told in the game's words; the log keeps what the line said.
    const auto strings = CoreGameConfig::Instance()->CoreStrings.Current();
    // Only Unavailable gets the connection message; other codes show the error's own text after
    // "Error: ".
    const std::string text = error.code == Services::ErrorCode::Unavailable
                                 ? strings->Services.NotConnectedToInternetMessage.GetLocalizedString()
                                 : Format("Error: {0}", error);
    // Closing the popup starts a guest sign-in, whichever provider was refused. If that is refused
    // too, this handler runs again, so the player can go on trying.
    SystemPopups::Instance()->ShowPopupOk(text, [this] { SignInAnonymouslyAsync(); });
}

// Sets the clock to the moment the token was issued, so the result lags behind the real time by
// the token's age. Whatever goes wrong is only logged, and the server time stays as it was.
void CloudLogin::SetServerTimeFromAuthToken() {
    if (!SignIn().IsSignedIn()) {
        DebugLogs::Add("Startup", "No session token available and not signed in.");
        return;
    }
    const std::optional<LoginType> provider = GetLoginProvider();
    DebugLogs::Add("Startup", "Attempting to set server time from token. Login type: {0}",
                   provider ? EnumName(*provider) : "Unknown");

    // A token has the form header.payload.signature: "a.b.c" splits into three parts and "b" is
    // read, while "a.b" or an empty token is turned away.
    const std::vector<std::string> parts = Split(SignIn().AccessToken(), '.');
    if (parts.size() != 3) {
        DebugLogs::Add("Startup", "Invalid token format.");
        return;
    }
    try {
        SetServerTimeFromPayload(parts[1]);
    } catch (const std::exception& error) {
        DebugLogs::AddError("Startup", "Error getting server time from authentication token: {0}", error);
    }
}

void CloudLogin::ShowDeviceFaultIfAny(const std::exception& error) {
    // What this device cannot read or write stays so however often the player tries: say so, and what helps.
    const ErrorKind kind = KindOf(error);
    // Database is tested first. IsKindOf is used for Database and Io, while UnauthorizedAccess is
    // compared exactly. A failure of another kind, such as a network error, leaves the pointer
    // null and shows nothing.
    const char* message = IsKindOf(kind, ErrorKind::Database) ? "core.DeviceDataUnreadableMessage"
                          : IsKindOf(kind, ErrorKind::Io) || kind == ErrorKind::UnauthorizedAccess
                              ? "core.DeviceCannotSaveMessage"
                              : nullptr;
    if (!message)
        return;
    Log::Error("The sign-in cannot start on this device: {0}", error);
    // Not awaited, because the popup has to wait until the failed sign-in has returned and the
    // loading screen has gone.
    ShowOverLoginScreen(SerializableLocalizedString::GetStringFromStringKey(message));
}

// Takes the text by value: the caller does not wait, so a reference could outlive its string.
Task<> CloudLogin::ShowOverLoginScreen(std::string message) {
    // The sign-in ran behind the loading screen, which gives way to the login screen once it has failed.
    co_await NextFrame();
    while (LoadingScreen::Exists() && LoadingScreen::Instance()->IsOnScreen())
        co_await NextFrame();
    // Looked up after the waits, since the popups may have come or gone in the meantime.
    if (SystemPopups::Exists())
        SystemPopups::Instance()->ShowPopupOk(message);
}

void CloudLogin::ShowFacebookLoginFailed() {
    SystemPopups::Instance()->ShowPopupOk(
        CoreGameConfig::Instance()->CoreStrings.Current()->Services.FacebookLoginFailedMessage.GetLocalizedString());
}

} // namespace Tarv
