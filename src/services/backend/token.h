#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Services {

/// What a signed three-part token says. Times are Unix seconds.
struct TokenClaims {
    std::string issuer;
    std::string subject;
    std::string nonce;
    int64_t issuedAt = 0;
    int64_t expiresAt = 0;
    /// The device that a session token was issued to: the digest that the device's secret is known by (never the
    /// secret). Empty in other tokens.
    std::string device;
};

std::string SignToken(const TokenClaims& claims, std::string_view key);
/// Throws an AuthenticationError unless `key` signed the token for `issuer` and it has not expired.
TokenClaims VerifyToken(std::string_view token, std::string_view key, std::string_view issuer, int64_t now);

/// `VerifyToken` for callers that show the same tokens call after call. The signature, the issuer and the time are
/// checked on every call; only the reading of the claims, which follow from the token's text alone, is kept: for the
/// token that this checker read last, and for the last few thousand tokens that any checker of the process read (as a
/// server's many players go through its few stores).
class TokenChecker {
public:
    TokenClaims Verify(std::string_view token, std::string_view key, std::string_view issuer, int64_t now);

private:
    std::string lastToken; ///< Empty while none was read.
    TokenClaims lastClaims;
};

} // namespace Services
