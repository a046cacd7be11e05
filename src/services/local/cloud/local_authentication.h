#pragma once

#include "services/cloud/authentication.h"
#include "services/local/cloud/cloud_link.h"

namespace Services {

/// Holds the sign-in, and makes the calls that need one. The device's secret is a file of its own in the data
/// folder, so that losing the preferences does not lose the account.
class LocalAuthentication : public Authentication {
public:
    explicit LocalAuthentication(CloudLink& link) : link(link) {}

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

    /// Runs `work(store, caller)` for the player who is signed in now, even if another signs in meanwhile.
    template <class Work>
    Engine::Task<std::invoke_result_t<Work, CloudStore&, CloudStore::Caller>> CallAsPlayer(Service service, Work work) {
        const std::string token = co_await FreshToken();
        co_return co_await link.Call(service, [work = std::move(work), token](CloudStore& store, int64_t now) {
            return work(store, {token, now});
        });
    }

private:
    using SignInCall = std::function<CloudStore::Session(CloudStore&, const std::string& deviceSecret, int64_t now)>;

    Engine::Task<> SignInBy(SignInCall call);
    Engine::Task<std::string> FreshToken();
    Engine::Task<std::string> RememberName(Engine::Task<std::string> call);

    CloudLink& link;
    CloudStore::Session session;
};

} // namespace Services
