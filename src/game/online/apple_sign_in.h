#pragma once

#include "game/core/singleton.h"

namespace Tarv {

/// Turns an Apple ID token into a cloud sign-in or link. This platform has no Sign in with Apple to supply one.
class AppleSignInManager : public Singleton<AppleSignInManager> {
public:
    static constexpr const char* AppleSignInInitializedKey = "AppleSignInInitialized";

    void Initialize();
    bool IsAppleSignInAvailable() const { return false; }
    Task<bool> SignInWithAppleID();
    /// The entry for a platform's own Apple sign-in.
    Task<bool> ProcessAppleIDToken(std::string idToken);
    Task<bool> LinkWithAppleID();
    /// Forgets the token. The cloud account stays signed in and linked.
    void SignOut();

    Event<> OnAppleSignInSuccess;
    Event<const std::string&> OnAppleSignInFailed;
    std::string AppleIDToken;
    bool IsSignedIn = false;
};

/// Shows the state of the Apple sign-in integration.
class SimpleAppleSignIn : public Component {
public:
    /// Finds one in the scenes, or makes a lasting one.
    static Ref<SimpleAppleSignIn> Instance();

    void ShowIntegrationInfo();
};

} // namespace Tarv
