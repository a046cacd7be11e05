/*
 * Signs claims into three-part HS256 tokens and reads them back for callers that must know who
 * sent a token. Both ways of verifying go through the same steps in order: the signature, then the
 * claims, then issuer and expiry, and a refusal at any of the last checks or the first throws.
 * TokenChecker skips only the parsing, by its own last token or by a table that the whole process
 * shares under a mutex.
 */
#include "services/backend/token.h"

#include "engine/base/digest.h"
#include "engine/data/json.h"
#include "services/backend/crypto.h"
#include "services/errors.h"

#include <functional>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace Services {
namespace {

using namespace Engine;

constexpr std::string_view Header = R"({"alg":"HS256","typ":"JWT"})";

// The signature covers the text before its own dot: "h.p" is signed, then becomes "h.p.s".
// CheckSignature splits at the last dot to get the same text back.
std::string WithSignature(std::string signedPart, std::string_view key) {
    const std::string signature = ToBase64Url(Crypto::Signature(key, signedPart));
    return signedPart.append(".").append(signature);
}

[[noreturn]] void Refuse(const std::string& reason) {
    throw AuthenticationError(ErrorCode::Unauthorized, "Unauthorized: invalid token (" + reason + ")");
}

// Nothing of the token is parsed until it is known to be ours.
void CheckSignature(std::string_view token, std::string_view key) {
    const size_t dot = token.rfind('.');
    // A token without a dot has no signature; the one it would need could never match it.
    if (dot == std::string_view::npos ||
        !Crypto::SecretsEqual(token.substr(dot + 1), ToBase64Url(Crypto::Signature(key, token.substr(0, dot)))))
        Refuse(token.empty() ? "not signed in" : "bad signature");
}

/// Only for a token whose signature was checked.
TokenClaims ReadClaims(std::string_view token) {
    const std::string_view signedPart = token.substr(0, token.rfind('.'));
    // For "h.p" the payload starts after the first dot, at "p".
    const Json payload = Json::Parse(FromBase64(signedPart.substr(signedPart.find('.') + 1)).value());
    // SignToken leaves "dev" out for an empty device, so its absence reads back as empty.
    const Json* device = payload.Find("dev");
    return {payload["iss"].AsString(), payload["sub"].AsString(), payload["nonce"].AsString(),
            payload["iat"].AsInt(),    payload["exp"].AsInt(),    device ? device->AsString() : ""};
}

/// The claims of the tokens read lately, by token, for every checker of the process. Bounded: once full it starts
/// again, at most some 6 MB of tokens and claims.
class ReadTokens {
public:
    static constexpr size_t Most = 8192;

    std::optional<TokenClaims> Find(std::string_view token) const {
        // The claims are copied out under the lock, as another thread's Keep may clear the table
        // right after.
        const std::scoped_lock held(mutex);
        const auto found = claims.find(token);
        return found == claims.end() ? std::nullopt : std::optional(found->second);
    }
    void Keep(std::string_view token, const TokenClaims& read) {
        const std::scoped_lock held(mutex);
        // Clearing comes before the insert, so the table never holds more than Most entries.
        if (claims.size() >= Most)
            claims.clear();
        // If two checkers missed the same token, the second emplace changes nothing; both read
        // equal claims from the same text.
        claims.emplace(token, read);
    }

private:
    // Transparent, with std::equal_to<>, so that Find can look up a string_view without building a
    // string.
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    mutable std::mutex mutex;
    std::unordered_map<std::string, TokenClaims, Hash, std::equal_to<>> claims;
};

ReadTokens readTokens;

void CheckClaims(const TokenClaims& claims, std::string_view issuer, int64_t now) {
    if (claims.issuer != issuer)
        Refuse("wrong issuer");
    // The expiry second itself is too late: with expiresAt 100, 99 passes and 100 is refused.
    if (now >= claims.expiresAt)
        Refuse("expired");
}

} // namespace

std::string SignToken(const TokenClaims& claims, std::string_view key) {
    Json::Object members;
    members.reserve(6);
    members.emplace_back("iss", claims.issuer);
    members.emplace_back("sub", claims.subject);
    members.emplace_back("nonce", claims.nonce);
    members.emplace_back("iat", claims.issuedAt);
    members.emplace_back("exp", claims.expiresAt);
    if (!claims.device.empty())
        members.emplace_back("dev", claims.device);
    static const std::string header = ToBase64Url(Header) + ".";
    return WithSignature(header + ToBase64Url(Json(std::move(members)).Dump()), key);
}

TokenClaims VerifyToken(std::string_view token, std::string_view key, std::string_view issuer, int64_t now) {
    CheckSignature(token, key);
    const TokenClaims claims = ReadClaims(token);
    CheckClaims(claims, issuer, now);
    return claims;
}

// lastToken and lastClaims have no lock, so threads must not share one checker without their own.
TokenClaims TokenChecker::Verify(std::string_view token, std::string_view key, std::string_view issuer, int64_t now) {
    CheckSignature(token, key);
    if (token != lastToken) {
        if (auto found = readTokens.Find(token)) {
            lastClaims = std::move(*found);
        } else {
            lastClaims = ReadClaims(token);
            readTokens.Keep(token, lastClaims);
        }
        lastToken = token;
    }
    // Outside the branch, since a kept token can expire between calls.
    CheckClaims(lastClaims, issuer, now);
    return lastClaims;
}

} // namespace Services
