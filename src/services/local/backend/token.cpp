/*
 * Signs claims into a three-part JWT with HMAC-SHA256 and checks such tokens again. SignToken and
 * VerifyToken both build the signature through WithSignature, so a change to its encoding affects
 * both alike and invalidates tokens already handed out.
 */
#include "services/local/backend/token.h"

#include "engine/base/digest.h"
#include "engine/base/text_utility.h"
#include "engine/data/json.h"
#include "services/errors.h"
#include "services/local/backend/crypto.h"

namespace Services {
namespace {

using namespace Engine;

constexpr std::string_view Header = R"({"alg":"HS256","typ":"JWT"})";

// Turns plain Base64 into the URL form without padding: the single byte 0xFF gives "/w==" and ends
// as "_w".
std::string ToBase64Url(std::string_view bytes) {
    return Replace(Replace(TrimEnd(ToBase64(bytes), "="), "+", "-"), "/", "_");
}

std::string WithSignature(std::string_view signedPart, std::string_view key) {
    return std::string(signedPart) + "." + ToBase64Url(Crypto::Signature(key, signedPart));
}

[[noreturn]] void Refuse(const std::string& reason) {
    throw AuthenticationError(ErrorCode::Unauthorized, "Unauthorized: invalid token (" + reason + ")");
}

} // namespace

std::string SignToken(const TokenClaims& claims, std::string_view key) {
    const Json payload = Json::Object{{"iss", claims.issuer},
                                      {"sub", claims.subject},
                                      {"nonce", claims.nonce},
                                      {"iat", claims.issuedAt},
                                      {"exp", claims.expiresAt}};
    return WithSignature(ToBase64Url(Header) + "." + ToBase64Url(payload.Dump()), key);
}

TokenClaims VerifyToken(std::string_view token, std::string_view key, std::string_view issuer, int64_t now) {
    // Nothing of the token is parsed until it is known to be ours.
    const std::string_view signedPart = token.substr(0, token.rfind('.'));
    // The whole token is rebuilt from its signed part and compared as text, so the token's own
    // signature is never decoded. A token without a dot is taken whole as the signed part; the
    // rebuilt one is then longer, and it is refused.
    if (!Crypto::SecretsEqual(token, WithSignature(signedPart, key)))
        Refuse(token.empty() ? "not signed in" : "bad signature");

    const Json payload = Json::Parse(FromBase64(signedPart.substr(signedPart.find('.') + 1)).value());
    const TokenClaims claims{payload["iss"].AsString(), payload["sub"].AsString(), payload["nonce"].AsString(),
                             payload["iat"].AsInt(), payload["exp"].AsInt()};
    if (claims.issuer != issuer)
        Refuse("wrong issuer");
    // The expiry second itself no longer counts: with an expiry of 1000, a token passes at 999 and
    // is refused at 1000.
    if (now >= claims.expiresAt)
        Refuse("expired");
    return claims;
}

} // namespace Services
