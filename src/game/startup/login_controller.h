#pragma once

#include "engine/scene/container.h"
#include "game/core/global_events.h"

namespace Engine {
class Button;
class Label;
} // namespace Engine

namespace Tarv {

class ButtonScript;
class CloudLogin;
class SaveMonitor;
class SceneLoader;
struct GameIntegrationSettings;

/// The login scene's buttons and texts.
class LoginView : public Component {
    FIELDS(AppleLoginButton, GoogleLoginButton, TarvGLoginButton, FacebookLoginButton, GuestLoginButton, IdText,
           LoadingContainers, AreYouSurePopup, AreYouSurePopupFbButton, AreYouSurePopupGuestButton, PlayerIdButton)

public:
    Ref<ButtonScript> AppleLoginButton;
    Ref<ButtonScript> GoogleLoginButton;
    Ref<ButtonScript> TarvGLoginButton;
    Ref<ButtonScript> FacebookLoginButton;
    Ref<ButtonScript> GuestLoginButton;
    Ref<Label> IdText;
    std::vector<Ref<SceneObject>> LoadingContainers;
    Ref<SceneObject> AreYouSurePopup; ///< Asks a guest whether to use Facebook instead.
    Ref<ButtonScript> AreYouSurePopupFbButton;
    Ref<ButtonScript> AreYouSurePopupGuestButton;
    Ref<Button> PlayerIdButton;
};

/// Signs the player in, by itself or through the buttons, then loads the account and switches to the game scene.
class LoginController : public Component, public Injectable {
    FIELDS(EmptyAccountAllowed, RemoteEconomyEnabled, RemoteInterstitialEnabled, CloudCodeMigrationEnabled, v)

public:
    static constexpr const char* SceneName = "LoginScene";
    static constexpr const char* ProgressSequence = "Login";
    static constexpr int TotalLoginSteps = 11;
    static inline bool IsPerformingAutoLogin = false;

    /// The game scene reports the steps after the last one here.
    static void ReportProgress(int step);

    void Inject(Container& container) override;
    void Awake() override { SetUp(); }

    bool EmptyAccountAllowed = true; ///< Starts afresh when the cloud has no record although this device has played.
    bool RemoteEconomyEnabled = false;
    bool RemoteInterstitialEnabled = false;
    bool CloudCodeMigrationEnabled = false;
    Ref<LoginView> v;

private:
    // Signing in: login_controller.cpp.
    Task<> SetUp();
    void ConnectButtons();
    std::optional<LoginType> AutomaticProvider() const;
    void ShowLoginScreen();
    void ShowLoadingContainers(bool show);
    Task<> WaitBehindLoadingScreen(Task<bool> signIn);
    void OnAppleLogin();
    void OnGoogleLogin();
    void OnTarvGLogin();
    Task<> OnFacebookLogin();
    void OnGuestLogin();
    void OnFacebookLoginYes();
    void OnFacebookLoginNo();
    void OnPlayerIdButton();

    // Loading the account: login_controller_account.cpp.
    Task<> OnLoginComplete();
    Task<> OnLoginCompleteDo();
    Task<bool> TryLoadPlayerSave();
    Task<bool> InitPlayerAccount();
    Task<bool> LoadCloudSave();
    Task<> CreateAccount();
    Task<> SwitchToGameScene();
    void OfferRetry();

    CloudLogin* cloudLogin = nullptr;
    SceneLoader* sceneLoader = nullptr;
    SaveMonitor* saveMonitor = nullptr;
    const GameIntegrationSettings* gameIntegrationSettings = nullptr;
    bool isLoadingAccount = false;
};

} // namespace Tarv
