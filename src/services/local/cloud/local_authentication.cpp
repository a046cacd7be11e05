#include "services/local/cloud/local_authentication.h"

#include "services/backend/crypto.h"
#include "services/device/storage.h"

namespace Services {
namespace {

using Engine::Task;
using Caller = CloudStore::Caller;

constexpr const char* SecretFile = "credentials/device_secret";
/// A second copy: a guest whose secret is damaged would otherwise lose the account for good.
constexpr const char* SecretCopyFile = "credentials/device_secret.copy";
/// A token is renewed this long before it runs out.
constexpr int64_t RenewalMarginSeconds = 300;

/// The first whole copy of the secret; empty if there is none.
std::string StoredSecret() {
    for (const char* file : {SecretFile, SecretCopyFile}) {
        if (std::string secret = Files().Read(file).value_or(""); Crypto::IsSecret(secret))
            return secret;
    }
    return "";
}

/// The secret is on disk, in both copies, before any account is made for it.
Task<std::string> DeviceSecret() {
    std::string secret = StoredSecret();
    if (secret.empty())
        secret = Crypto::NewSecret();
    co_await Files().Write(SecretFile, secret);
    co_await Files().Write(SecretCopyFile, secret);
    co_return secret;
}

} // namespace

Task<> LocalAuthentication::SignInAnonymously() {
    return SignInBy(&CloudStore::SignInAsGuest);
}

Task<> LocalAuthentication::SignInWith(Provider provider, std::string token) {
    return SignInBy([=](CloudStore& store, const std::string& secret, int64_t now) {
        return store.SignInWith(provider, token, secret, now);
    });
}

Task<> LocalAuthentication::SignInBy(SignInCall call) {
    try {
        const std::string secret = co_await DeviceSecret();
        session = co_await link.Call(Service::SignIn,
                                     [=](CloudStore& store, int64_t now) { return call(store, secret, now); });
    } catch (const RequestFailedError& error) {
        signInFailed.Invoke(error);
        throw;
    }
    signedIn.Invoke();
}

Task<> LocalAuthentication::Link(Provider provider, std::string token, LinkMode mode) {
    return CallAsPlayer(Service::SignIn,
                        [=](CloudStore& store, const Caller& caller) { store.Link(caller, provider, token, mode); });
}

Task<> LocalAuthentication::Unlink(Provider provider) {
    return CallAsPlayer(Service::SignIn,
                        [=](CloudStore& store, const Caller& caller) { store.Unlink(caller, provider); });
}

Task<> LocalAuthentication::DeleteAccount() {
    return CallAsPlayer(Service::SignIn, [](CloudStore& store, const Caller& caller) { store.DeleteAccount(caller); });
}

void LocalAuthentication::SignOut(Credentials credentials) {
    if (credentials == Credentials::Clear) {
        Files().Delete(SecretFile);
        Files().Delete(SecretCopyFile);
    }
    if (IsSignedIn()) {
        session = {};
        signedOut.Invoke();
    }
}

Task<std::string> LocalAuthentication::FetchPlayerName(IfUnnamed ifUnnamed) {
    return RememberName(CallAsPlayer(
        Service::SignIn, [=](CloudStore& store, const Caller& caller) { return store.PlayerName(caller, ifUnnamed); }));
}

Task<std::string> LocalAuthentication::UpdatePlayerName(std::string name) {
    return RememberName(CallAsPlayer(
        Service::SignIn, [=](CloudStore& store, const Caller& caller) { return store.Rename(caller, name); }));
}

Task<std::string> LocalAuthentication::RememberName(Task<std::string> call) {
    const std::string player = session.playerId;
    const std::string name = co_await call;
    if (session.playerId == player)
        session.playerName = name;
    co_return name;
}

Task<std::string> LocalAuthentication::FreshToken() {
    if (!IsSignedIn() || ServerNow().ToUnixSeconds() < session.expiresAt - RenewalMarginSeconds)
        co_return session.accessToken;

    const std::string player = session.playerId;
    const std::string secret = StoredSecret();
    const auto renewed = co_await link.Call(
        Service::SignIn, [=](CloudStore& store, int64_t now) { return store.Renew(secret, player, now); });
    if (session.playerId == player) {
        session = renewed.value_or(CloudStore::Session());
        if (!renewed)
            expired.Invoke();
    }
    co_return renewed ? renewed->accessToken : "";
}

} // namespace Services
