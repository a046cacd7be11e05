#pragma once

#include "services/cloud/authentication.h"
#include "services/cloud/social_login.h"
#include "services/local/cloud/back_end_link.h"

namespace Services {

/// A token of the stand-in identity provider, for that user. Without a nonce it carries a random one.
Engine::Task<std::string> IssueProviderToken(BackEndLink& link, Provider provider, std::string userId,
                                             std::string nonce = "");

/// A social network with one user per device, who agrees to every login unless a fault says otherwise.
class LocalSocialNetwork : public SocialNetwork {
public:
    explicit LocalSocialNetwork(BackEndLink& link) : link(link) {}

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

    BackEndLink& link;
    bool initialized = false;
    std::optional<Login> login;
    int sharedPosts = 0;
};

} // namespace Services
