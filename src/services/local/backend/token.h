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
};

std::string SignToken(const TokenClaims& claims, std::string_view key);
/// Throws an AuthenticationError unless `key` signed the token for `issuer` and it has not expired.
TokenClaims VerifyToken(std::string_view token, std::string_view key, std::string_view issuer, int64_t now);

} // namespace Services
