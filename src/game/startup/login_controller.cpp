/*
 * Runs the login scene until somebody is signed in. `SetUp` takes one of three ways: the offline
 * first launch goes straight to `OnLoginComplete`, a known provider is signed in behind the
 * loading screen, and otherwise the buttons appear. The automatic sign-in and the buttons share
 * `WaitBehindLoadingScreen`, which brings the buttons back on failure. Success arrives as the
 * `onLoginComplete` event, which starts the loading of the account, so the button handlers need
 * not do it.
 */
#include "game/startup/login_controller.h"

#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/ui/selectable.h"
#include "game/account/player_account_data.h"
#include "game/account/save_monitor.h"
#include "game/config/core_game_config.h"
#include "game/core/debug_logs.h"
#include "game/core/stowable_loader.h"
#include "game/menus/animated_panel.h"
#include "game/menus/button_script.h"
#include "game/menus/system_popups.h"
#include "game/online/cloud_login.h"
#include "game/online/facebook_manager.h"
#include "game/startup/bootstrap.h"
#include "game/startup/loading_screen.h"
#include "game/startup/scene_loader.h"
#include "game/startup/settings.h"
#include "game/tutorials/unlockables_database.h"
#include "services/cloud/authentication.h"
#include "services/device/device.h"

namespace Tarv {

namespace {

constexpr int OfflinePlayerNumbers = 1'000'000;

void ReportFacebookFailure() {
    constexpr const char* Message = "Failed to connect to Facebook.";
    // The first dialog is used only once the core config exists; before that, a plain popup shows
    // the fixed text.
    if (CoreGameConfig::Exists())
        CloudLogin::ShowFacebookLoginFailed();
    else
        SystemPopups::Instance()->ShowPopupOk(Message);
    Log::Error(Message);
}

} // namespace

REGISTER_COMPONENT(LoginView);
REGISTER_COMPONENT(LoginController);

void LoginController::Inject(Container& container) {
    cloudLogin = &container.Resolve<CloudLogin>();
    sceneLoader = &container.Resolve<SceneLoader>();
    saveMonitor = &container.Resolve<SaveMonitor>();
    gameIntegrationSettings = &container.Resolve<GameIntegrationSettings>();
}

Task<> LoginController::SetUp() {
    // `Inject` is what fills this pointer, so null means that the scene came up without the
    // container.
    if (!cloudLogin)
        throw std::logic_error("The login scene must be loaded through the SceneLoader.");
    ConnectButtons();
    if (v->IdText) {
        const std::string id = Services::SignIn().PlayerId();
        v->IdText->SetText(id);
        // A device that has never signed in has no id to show or to copy.
        v->PlayerIdButton->sceneObject->SetActive(!id.empty());
    }

    const std::optional<LoginType> provider = AutomaticProvider();
    const bool isOffline = BootstrapInitiator::IsFirstInstall();
    // Neither way needs the buttons, so the loading screen covers them before the wait for the
    // stowables.
    if (provider || isOffline) {
        IsPerformingAutoLogin = true;
        LoadingScreen::Instance()->Show();
    }

    DebugLogs::Add("Startup", "Loading Stowables");
    co_await StowableLoader::AutoLoad();
    UnlockablesDatabase::RegisterUnlockChecker(&PlayerAccountData::Instance());

    // No sign-in takes place on this path, so nothing would raise `onLoginComplete`. The account
    // gets a provisional id such as "[NewPlayer]4711", the handler is called directly, and a
    // provider found above goes unused.
    if (isOffline) {
        PlayerAccountData::Instance().SetPlayerId(Format("[NewPlayer]{0}", Random::Range(0, OfflinePlayerNumbers)));
        OnLoginComplete();
        co_return;
    }
    // Subscribed before the sign-in starts, or an event raised during it would be missed.
    GlobalEvents::Instance().onLoginComplete.Add(this, &LoginController::OnLoginComplete);
    if (provider)
        co_await WaitBehindLoadingScreen(cloudLogin->AutoLogin(*provider));
    else
        ShowLoginScreen();
}

void LoginController::ConnectButtons() {
    v->AppleLoginButton->SetButtonActive(false);
    v->AppleLoginButton->OnSuccess.Add(this, &LoginController::OnAppleLogin);
    v->GoogleLoginButton->OnSuccess.Add(this, &LoginController::OnGoogleLogin);
    v->TarvGLoginButton->OnSuccess.Add(this, &LoginController::OnTarvGLogin);
    v->FacebookLoginButton->OnSuccess.Add(this, &LoginController::OnFacebookLogin);
    v->GuestLoginButton->OnSuccess.Add(this, &LoginController::OnGuestLogin);
    v->AreYouSurePopupFbButton->OnSuccess.Add(this, &LoginController::OnFacebookLoginYes);
    v->AreYouSurePopupGuestButton->OnSuccess.Add(this, &LoginController::OnFacebookLoginNo);
    v->PlayerIdButton->onClick.Add(this, &LoginController::OnPlayerIdButton);
}

// No stored provider counts as a guest. A stored Facebook login is returned whatever the settings
// say, but a guest only with `AutoAnonLogin`; without it the result is empty and `SetUp` shows the
// buttons.
std::optional<LoginType> LoginController::AutomaticProvider() const {
    const LoginType stored = CloudLogin::GetLoginProvider().value_or(LoginType::Guest);
    if (stored != LoginType::Guest || gameIntegrationSettings->AutoAnonLogin)
        return stored;
    return std::nullopt;
}

void LoginController::ShowLoginScreen() {
    LoadingScreen::Instance()->Hide();
    GlobalEvents::Instance().onLoginScreenShown.Invoke(static_cast<float>(Time::Real()));
    ShowLoadingContainers(false);
}

void LoginController::ShowLoadingContainers(bool show) {
    for (const Ref<SceneObject>& container : v->LoadingContainers)
        container->SetActive(show);
}

/// A sign-in that works raises `onLoginComplete`, which carries on. Any other brings the buttons back.
Task<> LoginController::WaitBehindLoadingScreen(Task<bool> signIn) {
    LoadingScreen::Instance()->Show();
    // Covers a result of false and an exception alike. Only a true result dismisses it, which
    // leaves the loading screen up for the account to load behind.
    Finally backToButtons([this] { ShowLoginScreen(); });
    if (co_await signIn)
        backToButtons.Dismiss();
}

void LoginController::OnAppleLogin() {
    WaitBehindLoadingScreen(cloudLogin->AutoLogin(LoginType::Apple));
}

void LoginController::OnGoogleLogin() {
    WaitBehindLoadingScreen(cloudLogin->SignInAnonymouslyAsync());
}

void LoginController::OnTarvGLogin() {
    WaitBehindLoadingScreen(cloudLogin->SignInAnonymouslyAsync());
}

Task<> LoginController::OnFacebookLogin() {
    // Kept in a local because it is used twice: awaited behind the loading screen, then asked for
    // its result, which is ready by that time.
    const Task<bool> connection = FacebookManager::Instance().ConnectToFacebook(false);
    co_await WaitBehindLoadingScreen(connection);
    if (!connection.Result())
        ReportFacebookFailure();
}

void LoginController::OnGuestLogin() {
    // Nothing is signed in yet: the popup's two buttons lead on to `OnFacebookLoginYes` or
    // `OnFacebookLoginNo`.
    AnimatedPanel::SetShown(v->AreYouSurePopup, true);
}

void LoginController::OnFacebookLoginYes() {
    AnimatedPanel::SetShown(v->AreYouSurePopup, false);
    OnFacebookLogin();
}

void LoginController::OnFacebookLoginNo() {
    AnimatedPanel::SetShown(v->AreYouSurePopup, false);
    WaitBehindLoadingScreen(cloudLogin->SignInAnonymouslyAsync());
}

void LoginController::OnPlayerIdButton() {
    if (!v->IdText)
        return;
    Services::Device().CopyToClipboard(v->IdText->Text());
    Log::Info("Player ID: {0}", v->IdText->Text());
}

} // namespace Tarv
