#pragma once

#include "services/backend/cloud_store.h"
#include "services/cloud/authentication.h"
#include "services/local/cloud/back_end_link.h"

#include <set>

namespace Services {

/// Holds the sign-in, and makes the calls that need one. The device's secret is a file of its own in the data
/// folder, so that losing the preferences does not lose the account. The link's calls are made as the player signed
/// in here.
class LocalAuthentication : public Authentication, public LinkSession {
public:
    explicit LocalAuthentication(BackEndLink& link) : link(link) { link.SetSession(*this); }

    Engine::Task<> SignInAnonymously() override;
    Engine::Task<> SignInWith(Provider provider, std::string token) override;
    Engine::Task<> Link(Provider provider, std::string token, LinkMode mode) override;
    Engine::Task<> Unlink(Provider provider) override;
    Engine::Task<> DeleteAccount() override;
    void SignOut(Credentials credentials) override;
    Engine::Task<std::string> FetchPlayerName(IfUnnamed ifUnnamed) override;
    Engine::Task<std::string> UpdatePlayerName(std::string name) override;

    bool IsSignedIn() const override { return !session.playerId.empty(); }
    std::string PlayerId() const override { return session.playerId; }
    std::string PlayerName() const override { return session.playerName; }
    std::string AccessToken() const override { return session.accessToken; }
    Engine::Task<std::string> FreshToken() override;
    Engine::Task<std::string> RenewRefused(std::string refused) override;

private:
    /// Signs in by the operation, whose body gets the device's secret.
    Engine::Task<> SignInBy(std::string operation, Engine::Json body);
    Engine::Task<std::string> RememberName(Engine::Task<Engine::Json> call);
    /// A new session for the device's account, or none (and `expired`) if the back end no longer knows it.
    Engine::Task<std::string> Renew();

    BackEndLink& link;
    CloudStore::Session session;
    /// The tokens of this sign-in's player: the first one and its renewals.
    std::set<std::string> sessionTokens;
    bool renewing = false;
};

} // namespace Services
