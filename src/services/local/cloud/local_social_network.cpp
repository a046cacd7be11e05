/*
 * Plays a social network for the device's one user, with tokens that the back end issues and
 * verifies over the link. Initialize has to succeed before a login can, and it brings back the
 * login saved on disk. Both kinds of login run through ShowLogin and GrantLogin and differ only in
 * the nonce, which later decides which token getter answers. A failed login is told in its result
 * rather than thrown.
 */
#include "services/local/cloud/local_social_network.h"

#include "engine/async/wait.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/text_utility.h"
#include "services/backend/api.h"
#include "services/backend/crypto.h"
#include "services/device/storage.h"
#include "services/local/activity.h"
#include "services/local/device/local_http.h"
#include "services/local/staging.h"

namespace Services {
namespace {

using namespace Engine;

// Kept apart from the login: LogOut deletes only the login file, so the next login is by the same
// user again.
constexpr const char* UserFile = "credentials/social_user";
constexpr const char* LoginFile = "credentials/social_login.json";
constexpr size_t UserIdLength = 16;

std::string stagedUser;

Task<std::string> UserOfThisDevice() {
    // A staged user is not written to the file, so the device's own user returns once the staging
    // is cleared.
    if (!stagedUser.empty())
        co_return stagedUser;
    std::string user = Files().Read(UserFile).value_or("");
    // An empty file counts as a missing one. The new id is written before it is returned, so later
    // logins find it.
    if (user.empty())
        user = Crypto::NewSecret().substr(0, UserIdLength);
    co_await Files().Write(UserFile, user);
    co_return user;
}

SocialProfile ProfileOf(const std::string& userId) {
    return {userId, "Local Player", userId + "@brisquay.invalid", LocalHttp::PictureAddress(userId)};
}

GraphResult AnswerGraph(const std::string& path, const SocialProfile& profile) {
    // The query is ignored: "/me?fields=name" is cut at index 3 to "/me". A path without one stays
    // whole.
    const std::string node = path.substr(0, path.find('?'));
    if (node != "/me" && node != profile.pictureUrl)
        return {.error = "Unknown graph path"};
    Json body;
    body["id"] = profile.userId;
    body["name"] = profile.name;
    body["picture"]["data"]["url"] = profile.pictureUrl;
    return {.body = body};
}

} // namespace

Task<> LocalSocialNetwork::Initialize() {
    co_await NextFrame();
    // "timeout" stands for a library that never comes up; the other faults strike at login.
    if (initialized || FaultOf(Service::Facebook) == Fault::Timeout)
        co_return;
    // Set before the restore, which handles its own failures: an unreadable saved login still
    // leaves the network initialised, with nobody logged in.
    initialized = true;
    RestoreLogin();
}

void LocalSocialNetwork::ActivateApp() {
    RecordActivity(Staging::Channel::Social, "ActivateApp");
}

Task<SocialLoginResult> LocalSocialNetwork::LogIn(std::vector<std::string> permissions) {
    return ShowLogin(std::move(permissions), "");
}

std::string LocalSocialNetwork::NewNonce() {
    return Crypto::NewSecret();
}

Task<SocialLoginResult> LocalSocialNetwork::LogInLimited(std::vector<std::string> permissions, std::string nonce) {
    return ShowLogin(std::move(permissions), std::move(nonce));
}

Task<SocialLoginResult> LocalSocialNetwork::ShowLogin(std::vector<std::string> permissions, std::string nonce) {
    RecordActivity(Staging::Channel::Social, "LogIn", Join(",", permissions));
    SocialLoginResult result;
    // Listeners hear that the game is hidden, and the matching event below follows even after a
    // failed login, because the exceptions are caught in between.
    gameShownChanged.Invoke(false);
    co_await NextFrame();
    try {
        co_await GrantLogin(std::move(permissions), std::move(nonce));
        // Stays empty after a limited login, whose token comes from CurrentIdentityToken instead.
        result.accessToken = CurrentAccessToken();
    } catch (const std::exception& error) {
        // Backing out sets only the flag; the error text is kept for real failures.
        result.cancelled = KindOf(error) == ErrorKind::Cancellation;
        result.error = result.cancelled ? "" : error.what();
    }
    gameShownChanged.Invoke(true);
    co_return result;
}

Task<> LocalSocialNetwork::GrantLogin(std::vector<std::string> permissions, std::string nonce) {
    // ShowLogin catches this, so the caller finds it as the result's error text.
    if (!initialized)
        throw std::logic_error("The social network is not initialised");
    // Taken before the waits below, so that they shorten the login's life here instead of
    // stretching it past the token's.
    const DateTime expiry = ServerNow().AddSeconds(Api::ProviderTokenSeconds);
    const std::string user = co_await UserOfThisDevice();
    const std::string token = co_await IssueProviderToken(link, Provider::Facebook, user, nonce);

    // RestoreLogin reads these same five members, so the two must change together. Permissions "a"
    // and "b" are saved as "a,b" and split at the comma, so no permission may contain one.
    const Json saved = Json::Object{{"token", token},
                                    {"user", user},
                                    {"expiry", expiry.ToUnixSeconds()},
                                    {"permissions", Join(",", permissions)},
                                    {"nonce", nonce}};
    co_await Files().Write(LoginFile, saved.Dump());
    // Set last: if issuing the token or writing the file throws, the earlier login stays as it
    // was.
    login = Login{{token, user, expiry, permissions}, nonce};
}

void LocalSocialNetwork::RestoreLogin() {
    try {
        const auto text = Files().Read(LoginFile);
        if (!text)
            return;
        const Json saved = Json::Parse(*text);
        // Assigned only when every member could be read, so there is no half-restored login. One
        // that has expired is restored too, and IsLoggedIn turns it down.
        login = Login{{saved["token"].AsString(), saved["user"].AsString(),
                       DateTime::FromUnixSeconds(saved["expiry"].AsInt()), Split(saved["permissions"].AsString(), ',')},
                      saved["nonce"].AsString()};
    } catch (const std::exception&) {
        // The parser's message could quote the token.
        Log::Warning("The saved social login cannot be read and is ignored.");
    }
}

void LocalSocialNetwork::LogOut() {
    // Forgotten in memory first, so the player is logged out whatever becomes of the file.
    login.reset();
    Files().Delete(LoginFile);
}

bool LocalSocialNetwork::IsLoggedIn() const {
    // The moment of expiry is already too late: with an expiry of 1000, 999 is logged in and 1000
    // is not. The expired login itself stays in memory.
    return login && ServerNow() < login->token.expiry;
}

std::optional<SocialAccessToken> LocalSocialNetwork::CurrentAccessToken() const {
    // The nonce splits the logins: without one only this getter answers, with one only
    // CurrentIdentityToken does. A limited login made with an empty nonce therefore counts as an
    // ordinary one.
    return IsLoggedIn() && login->nonce.empty() ? std::optional(login->token) : std::nullopt;
}

std::optional<SocialIdentityToken> LocalSocialNetwork::CurrentIdentityToken() const {
    if (!IsLoggedIn() || login->nonce.empty())
        return std::nullopt;
    return SocialIdentityToken{login->token.text, login->nonce};
}

std::optional<SocialProfile> LocalSocialNetwork::CurrentProfile() const {
    return IsLoggedIn() ? std::optional(ProfileOf(login->token.userId)) : std::nullopt;
}

Task<GraphResult> LocalSocialNetwork::Graph(std::string path) {
    // Copied before the wait, since a logout meanwhile would reset the login. Expiry is not
    // checked here; the token goes to the back end to be verified.
    const std::string token = login ? login->token.text : "";
    try {
        const TokenClaims claims = Api::Decode<TokenClaims>(
            co_await link.Call(Service::Facebook, "provider.verifyToken",
                               Json::Object{{"provider", Api::WordOf(Provider::Facebook)}, {"token", token}}));
        // The profile comes from the verified token's subject, not from the login held here.
        co_return AnswerGraph(path, ProfileOf(claims.subject));
    } catch (const ServiceError& error) {
        co_return GraphResult{.error = error.what()};
    }
}

Task<ShareLinkResult> LocalSocialNetwork::ShareLink(std::string contentUrl, std::string title, std::string description,
                                                    std::string photoUrl) {
    // A bad address is the caller's mistake and is thrown, while service errors come back in the
    // result.
    if (!IsWebAddress(contentUrl))
        throw std::invalid_argument("Not a web address: " + contentUrl);
    try {
        co_await Reach(Service::Facebook);
        co_await NextFrame();
    } catch (const ServiceError& error) {
        // The player backing out of the share is no error.
        if (error.kind == ErrorKind::Cancellation)
            co_return ShareLinkResult{.cancelled = true};
        co_return ShareLinkResult{.error = error.what()};
    }
    // Checked after the waits, so that a login which ended meanwhile does not share.
    if (!IsLoggedIn())
        co_return ShareLinkResult{.error = "No user is logged in"};
    RecordActivity(Staging::Channel::Social, contentUrl,
                   Json::Object{{"title", title}, {"description", description}, {"photo", photoUrl}});
    // Counts only shares that succeed, for this object: the first is "post-1".
    co_return ShareLinkResult{.postId = Format("post-{0}", ++sharedPosts)};
}

Task<std::string> IssueProviderToken(BackEndLink& link, Provider provider, std::string userId, std::string nonce) {
    // Decides whose faults strike the call: this network has a service of its own, and the other
    // providers share the general one.
    const Service service = provider == Provider::Facebook ? Service::Facebook : Service::Network;
    const Json token =
        co_await link.Call(service, "provider.issueToken",
                           Json::Object{{"provider", Api::WordOf(provider)}, {"userId", userId}, {"nonce", nonce}});
    if (!token.IsString())
        throw ValidationError("token", "must be a string");
    co_return token.AsString();
}

Task<std::string> Staging::IssueProviderToken(Provider provider, std::string userId) {
    // The namespace must be spelled out, since the bare name would find this member function
    // instead.
    return Services::IssueProviderToken(Get<BackEndLink>(), provider, std::move(userId));
}

void Staging::SetSocialUser(const std::string& userId) {
    // Counts from the next login on; one already made keeps its user.
    stagedUser = userId;
}

} // namespace Services
