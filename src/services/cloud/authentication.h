#pragma once

#include "engine/async/task.h"
#include "engine/base/event.h"
#include "services/errors.h"
#include "services/registry.h"

#include <string>

namespace Services {

enum class Provider { Facebook, Apple, Google };

enum class LinkMode {
    OnlyIfFree,
    Force, ///< Takes the identity from another account, unless that would strand saved progress.
};
enum class Credentials { Keep, Clear };
enum class IfUnnamed { LeaveEmpty, Generate };

/// Who the player is to the back end. Every other cloud call acts for the player signed in here.
/// Refusals are AuthenticationErrors: ErrorCode::Unauthorized for a bad token, ErrorCode::AlreadyLinked.
class Authentication {
public:
    virtual ~Authentication() = default;

    /// Resumes the account this device used last, or makes a new one.
    virtual Engine::Task<> SignInAnonymously() = 0;
    /// Signs in to the account linked to the token's identity, or makes a new one.
    virtual Engine::Task<> SignInWith(Provider provider, std::string token) = 0;
    virtual Engine::Task<> Link(Provider provider, std::string token, LinkMode mode) = 0;
    virtual Engine::Task<> Unlink(Provider provider) = 0;
    virtual Engine::Task<> DeleteAccount() = 0;
    virtual void SignOut(Credentials credentials) = 0;

    /// Names have the form name#suffix. Both calls also refresh PlayerName().
    virtual Engine::Task<std::string> FetchPlayerName(IfUnnamed ifUnnamed) = 0;
    virtual Engine::Task<std::string> UpdatePlayerName(std::string name) = 0;

    virtual bool IsSignedIn() const = 0;
    /// These three are empty while nobody is signed in.
    virtual std::string PlayerId() const = 0;
    virtual std::string PlayerName() const = 0;
    /// Three base64url parts joined by dots; the second is JSON with "iat". A secret: never log it.
    virtual std::string AccessToken() const = 0;

    Engine::Event<> signedIn;
    Engine::Event<const RequestFailedError&> signInFailed;
    Engine::Event<> signedOut;
    /// The sign-in ran out and could not be renewed.
    Engine::Event<> expired;
};

inline Authentication& SignIn() {
    return Get<Authentication>();
}

} // namespace Services
