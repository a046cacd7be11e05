#include "services/local/cloud/local_authentication.h"

#include "engine/async/wait.h"
#include "engine/base/log.h"
#include "services/backend/api.h"
#include "services/backend/crypto.h"
#include "services/device/storage.h"
#include "services/errors.h"

#include <filesystem>

namespace Services {
namespace {

using Engine::Json;
using Engine::Log;
using Engine::Task;

constexpr const char* SecretFile = "credentials/device_secret";
/// A second copy: a guest whose secret is damaged would otherwise lose the account for good.
constexpr const char* SecretCopyFile = "credentials/device_secret.copy";
/// A token is renewed this long before it runs out.
constexpr int64_t RenewalMarginSeconds = 300;

/// The first whole copy of the secret; empty if there is none. A copy that cannot be read, such as a folder or a pipe
/// in its place, counts as none while the other can be read; when neither can, that is thrown. So it is when a file
/// that cannot be read now (no right to it, a failing disk) may hold the secret and the other copy holds none: a new
/// secret written over it would leave the account behind for good.
std::string StoredSecret() {
    std::exception_ptr failure;
    int read = 0;
    bool fileUnread = false;
    for (const char* file : {SecretFile, SecretCopyFile}) {
        try {
            if (std::string secret = Files().Read(file).value_or(""); Crypto::IsSecret(secret))
                return secret;
            ++read;
        } catch (const std::exception& error) {
            Log::Warning("The copy {0} of the device's secret cannot be read: {1}", file, error.what());
            failure = std::current_exception();
            std::error_code ignored;
            fileUnread = fileUnread || std::filesystem::is_regular_file(Files().PathOf(file), ignored);
        }
    }
    if (read == 0 || fileUnread)
        std::rethrow_exception(failure);
    return "";
}

/// Writes one copy. What stands in its place and is no file, such as a folder or a pipe, is first moved aside, to
/// `<name>.damaged`, replacing an older one there.
Task<> WriteCopy(const char* file, std::string secret) {
    try {
        co_await Files().Write(file, secret);
        co_return;
    } catch (const ServiceError&) {
        const std::filesystem::path path = Files().PathOf(file);
        std::error_code error;
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, error)) ||
            std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error)))
            throw; // Nothing in the way: the disk itself refuses.
    }
    const std::filesystem::path path = Files().PathOf(file);
    std::filesystem::path aside = path;
    aside += ".damaged";
    std::error_code error;
    std::filesystem::remove_all(aside, error);
    std::filesystem::rename(path, aside, error);
    if (error)
        throw ServiceError(ErrorKind::Io,
                           "The copy " + std::string(file) + " cannot be moved aside: " + error.message());
    Log::Warning("The copy {0} of the device's secret was no file; it is kept as {1} and written anew", file,
                 aside.filename().string());
    co_await Files().Write(file, std::move(secret));
}

/// The secret is on disk, in both copies, before any account is made for it. One copy is enough to go on with: a copy
/// that cannot be written fails the sign-in only if the other cannot be either.
Task<std::string> DeviceSecret() {
    std::string secret = StoredSecret();
    if (secret.empty())
        secret = Crypto::NewSecret();
    std::exception_ptr failure;
    bool written = false;
    for (const char* file : {SecretFile, SecretCopyFile}) {
        try {
            co_await WriteCopy(file, secret);
            written = true;
        } catch (const ServiceError& error) {
            Log::Warning("The copy {0} of the device's secret cannot be written: {1}", file, error.what());
            failure = std::current_exception();
        }
    }
    if (!written)
        std::rethrow_exception(failure);
    co_return secret;
}

} // namespace

Task<> LocalAuthentication::SignInAnonymously() {
    return SignInBy("signIn.guest", Json::Object());
}

Task<> LocalAuthentication::SignInWith(Provider provider, std::string token) {
    return SignInBy("signIn.provider", Json::Object{{"provider", Api::WordOf(provider)}, {"token", token}});
}

Task<> LocalAuthentication::SignInBy(std::string operation, Json body) {
    try {
        body["deviceSecret"] = co_await DeviceSecret();
        session = Api::Decode<CloudStore::Session>(co_await link.Call(Service::SignIn, operation, body));
        sessionTokens = {session.accessToken};
    } catch (const RequestFailedError& error) {
        signInFailed.Invoke(error);
        throw;
    }
    signedIn.Invoke();
}

Task<> LocalAuthentication::Link(Provider provider, std::string token, LinkMode mode) {
    co_await link.Call(
        Service::SignIn, "account.link",
        Json::Object{{"provider", Api::WordOf(provider)}, {"token", token}, {"mode", Api::WordOf(mode)}});
}

Task<> LocalAuthentication::Unlink(Provider provider) {
    co_await link.Call(Service::SignIn, "account.unlink", Json::Object{{"provider", Api::WordOf(provider)}});
}

Task<> LocalAuthentication::DeleteAccount() {
    co_await link.Call(Service::SignIn, "account.delete");
}

void LocalAuthentication::SignOut(Credentials credentials) {
    if (credentials == Credentials::Clear) {
        Files().Delete(SecretFile);
        Files().Delete(SecretCopyFile);
    }
    if (IsSignedIn()) {
        session = {};
        sessionTokens.clear();
        signedOut.Invoke();
    }
}

Task<std::string> LocalAuthentication::FetchPlayerName(IfUnnamed ifUnnamed) {
    return RememberName(
        link.Call(Service::SignIn, "account.name", Json::Object{{"ifUnnamed", Api::WordOf(ifUnnamed)}}));
}

Task<std::string> LocalAuthentication::UpdatePlayerName(std::string name) {
    return RememberName(link.Call(Service::SignIn, "account.rename", Json::Object{{"name", name}}));
}

Task<std::string> LocalAuthentication::RememberName(Task<Json> call) {
    const std::string player = session.playerId;
    const Json name = co_await call;
    if (!name.IsString())
        throw ValidationError("name", "must be a string");
    if (session.playerId == player)
        session.playerName = name.AsString();
    co_return name.AsString();
}

Task<std::string> LocalAuthentication::FreshToken() {
    if (!IsSignedIn() || ServerNow().ToUnixSeconds() < session.expiresAt - RenewalMarginSeconds)
        co_return session.accessToken;
    co_return co_await Renew();
}

Task<std::string> LocalAuthentication::RenewRefused(std::string refused) {
    // The calls refused together wait for one renewal; one refused with an older token takes the new one.
    co_await Engine::While([this] { return renewing; });
    // A call made for a player who is no longer signed in here is never sent again for another.
    if (!IsSignedIn() || !sessionTokens.contains(refused))
        co_return "";
    if (session.accessToken != refused)
        co_return session.accessToken;
    co_return co_await Renew();
}

Task<std::string> LocalAuthentication::Renew() {
    const std::string player = session.playerId;
    renewing = true;
    std::optional<Json> renewed;
    try {
        renewed = co_await link.Call(Service::SignIn, "signIn.renew",
                                     Json::Object{{"deviceSecret", StoredSecret()}, {"playerId", player}});
    } catch (const std::exception&) {
        renewing = false;
        throw;
    }
    renewing = false;
    std::optional<CloudStore::Session> fresh;
    if (!renewed->IsNull())
        fresh = Api::Decode<CloudStore::Session>(*renewed);
    if (session.playerId == player) {
        session = fresh.value_or(CloudStore::Session());
        if (fresh)
            sessionTokens.insert(fresh->accessToken);
        else
            expired.Invoke();
    }
    co_return fresh ? fresh->accessToken : "";
}

} // namespace Services
