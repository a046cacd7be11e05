#pragma once

#include "services/cloud/social_login.h"

namespace Services {

class CloudLink;

/// A social network with one user per device, who agrees to every login unless a fault says otherwise.
class LocalSocialNetwork : public SocialNetwork {
public:
    explicit LocalSocialNetwork(CloudLink& link) : link(link) {}

    Engine::Task<> Initialize() override;
    bool IsInitialized() const override { return initialized; }
    void ActivateApp() override;
    Engine::Task<SocialLoginResult> LogIn(std::vector<std::string> permissions) override;
    std::string NewNonce() override;
    Engine::Task<SocialLoginResult> LogInLimited(std::vector<std::string> permissions, std::string nonce) override;
    void LogOut() override;
    bool IsLoggedIn() const override;
    std::optional<SocialAccessToken> CurrentAccessToken() const override;
    std::optional<SocialIdentityToken> CurrentIdentityToken() const override;
    std::optional<SocialProfile> CurrentProfile() const override;
    Engine::Task<GraphResult> Graph(std::string path) override;
    Engine::Task<ShareLinkResult> ShareLink(std::string contentUrl, std::string title, std::string description,
                                            std::string photoUrl) override;

private:
    struct Login {
        SocialAccessToken token;
        std::string nonce; ///< Only a limited login has one.
    };

    Engine::Task<SocialLoginResult> ShowLogin(std::vector<std::string> permissions, std::string nonce);
    Engine::Task<> GrantLogin(std::vector<std::string> permissions, std::string nonce);
    void RestoreLogin();

    CloudLink& link;
    bool initialized = false;
    std::optional<Login> login;
    int sharedPosts = 0;
};

} // namespace Services
