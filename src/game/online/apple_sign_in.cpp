/*
 * Exchanges an Apple ID token for a cloud sign-in or link and tells the game the result.
 * ProcessAppleIDToken stores the token and signs in; LinkWithAppleID reuses the stored token, so a
 * token must have been processed first. The signed-in state lives in memory, with a saved
 * preference as a trace of an earlier success. A small scene component shows the integration
 * status in a popup.
 */
#include "game/online/apple_sign_in.h"

#include "engine/scene/register.h"
#include "game/account/device_saving.h"
#include "game/core/debug_logs.h"
#include "game/menus/system_popups.h"
#include "game/online/cloud_login.h"
#include "services/device/storage.h"

namespace Tarv {

using Services::Prefs;

// Reads the saved mark just for the log; IsSignedIn is not restored from it.
void AppleSignInManager::Initialize() {
    DebugLogs::Add("Startup", "Initializing Apple Sign In Manager");
    if (Prefs().GetInt(AppleSignInInitializedKey) == 1)
        DebugLogs::Add("Startup", "Apple Sign In was previously initialized");
}

// Returns false without raising OnAppleSignInFailed, so a caller must look at the result.
Task<bool> AppleSignInManager::SignInWithAppleID() {
    DebugLogs::Add("Startup", "Starting Apple ID Sign In...");
    DebugLogs::Add("Startup", "Apple Sign In is only available on iOS");
    co_return false;
}

Task<bool> AppleSignInManager::ProcessAppleIDToken(std::string idToken) {
    // Rejected before the token is stored, so an earlier token survives an empty one.
    if (idToken.empty()) {
        DebugLogs::Add("Startup", "Invalid Apple ID token received");
        OnAppleSignInFailed.Invoke("Invalid Apple ID token");
        co_return false;
    }

    AppleIDToken = idToken;
    try {
        // A plain false becomes an exception, so both kinds of failure share one path that logs,
        // raises the event and returns false.
        if (!co_await CloudLogin::Instance().SignInWithAppleIDAsync(idToken))
            throw std::runtime_error("The cloud sign-in failed");
    } catch (const std::exception& error) {
        DebugLogs::Add("Startup", "Apple ID token processing failed: {0}", error);
        OnAppleSignInFailed.Invoke(error.what());
        co_return false;
    }

    // State and preference are set before the events, so handlers already see the player as signed
    // in.
    IsSignedIn = true;
    Prefs().SetInt(AppleSignInInitializedKey, 1);
    Tarv::DeviceSaving::SavePreferences();
    OnAppleSignInSuccess.Invoke();
    GlobalEvents::Instance().onAppleLogin.Invoke(true);
    DebugLogs::Add("Startup", "Apple ID authentication successful");
    co_return true;
}

Task<bool> AppleSignInManager::LinkWithAppleID() {
    DebugLogs::Add("Startup", "Starting Apple ID linking...");
    // A missing token returns false without the failure event; a failed cloud link does raise it.
    if (AppleIDToken.empty()) {
        DebugLogs::Add("Startup", "No Apple ID token available for linking");
        co_return false;
    }
    try {
        // Outcomes other than Failed count as success.
        if (co_await CloudLogin::Instance().LinkWithAppleIDAsync(AppleIDToken) == LinkOutcome::Failed)
            throw std::runtime_error("The cloud link failed");
    } catch (const std::exception& error) {
        DebugLogs::Add("Startup", "Apple ID linking failed: {0}", error);
        OnAppleSignInFailed.Invoke(error.what());
        co_return false;
    }
    DebugLogs::Add("Startup", "Apple ID linking successful");
    co_return true;
}

void AppleSignInManager::SignOut() {
    AppleIDToken.clear();
    IsSignedIn = false;
    Prefs().DeleteKey(AppleSignInInitializedKey);
    Tarv::DeviceSaving::SavePreferences();
    GlobalEvents::Instance().onAppleLogout.Invoke();
    DebugLogs::Add("Startup", "Apple Sign In signed out");
}

REGISTER_COMPONENT(SimpleAppleSignIn);
REGISTER_CALLABLE(SimpleAppleSignIn, ShowIntegrationInfo);

// Reuses the kept reference, then searches the scenes, and creates an object only when both come
// up empty.
Ref<SimpleAppleSignIn> SimpleAppleSignIn::Instance() {
    static Ref<SimpleAppleSignIn> instance;
    if (!instance)
        instance = Scenes::FindComponent<SimpleAppleSignIn>();
    if (!instance) {
        const Ref<SceneObject> holder = SceneObject::Create("SimpleAppleSignIn");
        Scenes::KeepAcrossScenes(holder);
        instance = holder->AddComponent<SimpleAppleSignIn>();
    }
    return instance;
}

void SimpleAppleSignIn::ShowIntegrationInfo() {
    SystemPopups::Instance()->ShowPopupOk("Apple Sign In Integration Status:\n\n"
                                          "❌ Platform: Not iOS\n"
                                          "Apple Sign In is only available on iOS devices");
}

} // namespace Tarv
