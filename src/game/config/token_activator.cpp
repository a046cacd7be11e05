/*
 * Judges a token's expiry by the server's UTC time; at the exact moment of expiry it already
 * counts as expired, with zero time left.
 */
#include "game/config/token_activator.h"

#include "game/online/server_time.h"

namespace Tarv {

bool TokenInfo::IsExpired() const {
    return HasExpiryInfo() && ServerTime::Instance().GetServerTimeUTC() >= ExpiryTime;
}

TimeSpan TokenInfo::GetTimeUntilExpiry() const {
    if (!HasExpiryInfo())
        return TimeSpan::MaxValue;
    const DateTime now = ServerTime::Instance().GetServerTimeUTC();
    return ExpiryTime > now ? ExpiryTime - now : TimeSpan::Zero;
}

} // namespace Tarv
