#pragma once

#include "game/core/prelude.h"

namespace Tarv {

/// Says that something time-limited, such as an event, is running; store offers can be tied to one.
struct TokenInfo {
    TokenInfo() = default;
    /// An expiry left at its default means that the token never expires.
    TokenInfo(std::string tokenName, int64_t instanceTime, DateTime expiryTime)
        : TokenName(std::move(tokenName)), InstanceTime(instanceTime),
          ExpiryTime(expiryTime.Ticks() == 0 ? DateTime::MaxValue : expiryTime) {}

    const std::string& GetTokenString() const { return TokenName; }
    /// "Spring#123" for an instance, "Spring" without one.
    std::string GetUniqueTokenString() const {
        return InstanceTime == 0 ? TokenName : TokenName + "#" + std::to_string(InstanceTime);
    }
    std::string ToString() const { return GetUniqueTokenString(); }
    /// The first possible date when there is no instance.
    DateTime GetInstanceDateTime() const {
        return InstanceTime == 0 ? DateTime::MinValue : DateTime::FromUnixSeconds(InstanceTime);
    }
    DateTime GetExpiryDateTime() const { return ExpiryTime; }
    bool HasExpiryInfo() const { return ExpiryTime != DateTime::MaxValue && ExpiryTime.Ticks() != 0; }
    /// By the server's clock; never for a token without expiry.
    bool IsExpired() const;
    /// The largest span without expiry, and zero once expired.
    TimeSpan GetTimeUntilExpiry() const;

    std::string TokenName;
    int64_t InstanceTime = 0; ///< When this instance started, in Unix seconds.
    DateTime ExpiryTime = DateTime::MaxValue;
};

class ITokenActivator {
public:
    virtual ~ITokenActivator() = default;
    virtual std::vector<TokenInfo> GetActiveTokens() = 0;
};

} // namespace Tarv
