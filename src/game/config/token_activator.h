#pragma once

#include "game/core/prelude.h"

namespace Tarv {

/// Says that something time-limited, such as an event, is running; store offers can be tied to one.
struct TokenInfo {
    /// The first possible date when there is no instance.
    DateTime GetInstanceDateTime() const {
        return InstanceTime == 0 ? DateTime::MinValue : DateTime::FromUnixSeconds(InstanceTime);
    }

    std::string TokenName;
    int64_t InstanceTime = 0; ///< When this instance started, in Unix seconds.
    DateTime ExpiryTime;
};

class ITokenActivator {
public:
    virtual ~ITokenActivator() = default;
    virtual std::vector<TokenInfo> GetActiveTokens() = 0;
};

} // namespace Tarv
