#pragma once

#include "services/backend/cloud_store.h"

#include <string>

namespace Server {

/// How the guest accounts made from one client address are bounded, so that an address cannot make them without end:
/// the store counts them by address, on every server of the database alike, in each sign-up's own transaction.
class GuestSignUps {
public:
    /// At most `perHour` from an address, and `loopbackPerHour` from a loopback one.
    GuestSignUps(int perHour, int loopbackPerHour) : perHour(perHour), loopbackPerHour(loopbackPerHour) {}

    /// What a sign-in from `client`, the text of its address, counts against.
    Services::CloudStore::GuestOrigin OriginOf(const std::string& client) const;

    /// What counts as one address: an IPv6 address's first 64 bits, which one subscriber holds; an IPv4 address (also
    /// one mapped into IPv6) whole. Text that is no address counts as itself.
    static std::string KeyOf(const std::string& client);

private:
    const int perHour;
    const int loopbackPerHour;
};

} // namespace Server
