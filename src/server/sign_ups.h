#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Server {

/// The guest accounts made from each client address over the last hour, so that one address cannot make them without
/// end. Each server counts its own. Any thread.
class GuestSignUps {
public:
    /// At most `perHour` from an address, and `loopbackPerHour` from a loopback one.
    GuestSignUps(int perHour, int loopbackPerHour) : perHour(perHour), loopbackPerHour(loopbackPerHour) {}

    /// Counts one more account made from `client`, the text of its address, at `now` (seconds). When the address has
    /// made its hour's most, refuses with a Services::RateLimitedError whose RetryAfter is the wait until it may make
    /// one more, and counts nothing.
    void Admit(const std::string& client, int64_t now);
    /// Takes back one sign-up that Admit counted for `client` at `at`, whose sign-in then failed.
    void Forget(const std::string& client, int64_t at);

    /// What counts as one address: an IPv6 address's first 64 bits, which one subscriber holds; an IPv4 address (also
    /// one mapped into IPv6) whole. Text that is no address counts as itself.
    static std::string KeyOf(const std::string& client);

private:
    static constexpr int64_t WindowSeconds = 3600;

    const int perHour;
    const int loopbackPerHour;
    std::mutex lock;
    std::unordered_map<std::string, std::deque<int64_t>>
        made; ///< Each address's sign-ups of the last hour, oldest first.
    int64_t nextSweep = 0;
};

} // namespace Server
