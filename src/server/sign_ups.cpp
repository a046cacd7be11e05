#include "server/sign_ups.h"

#include "server/settings.h"
#include "services/errors.h"

#include <algorithm>
#include <boost/asio/ip/address.hpp>

namespace Server {

std::string GuestSignUps::KeyOf(const std::string& client) {
    boost::system::error_code error;
    const auto address = boost::asio::ip::make_address(client, error);
    if (error)
        return client;
    if (address.is_v4())
        return address.to_string();
    const auto v6 = address.to_v6();
    if (v6.is_v4_mapped())
        return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, v6).to_string();
    auto bytes = v6.to_bytes();
    std::fill(bytes.begin() + 8, bytes.end(), 0);
    return boost::asio::ip::address_v6(bytes).to_string() + "/64";
}

void GuestSignUps::Admit(const std::string& client, int64_t now) {
    const std::string key = KeyOf(client);
    const int most = IsLoopback(client) || IsLoopback(key) ? loopbackPerHour : perHour;
    const std::scoped_lock held(lock);
    // Now and then the addresses whose hour has gone are let go, so that the counts take no more room than an hour's.
    if (now >= nextSweep) {
        std::erase_if(made, [&](const auto& entry) { return entry.second.back() <= now - WindowSeconds; });
        nextSweep = now + WindowSeconds;
    }
    std::deque<int64_t>& times = made[key];
    while (!times.empty() && times.front() <= now - WindowSeconds)
        times.pop_front();
    if (std::ssize(times) >= most) {
        const int64_t freeAt =
            most <= 0 ? now + WindowSeconds : times[times.size() - static_cast<size_t>(most)] + WindowSeconds;
        if (times.empty())
            made.erase(key);
        throw Services::RateLimitedError(static_cast<int>(std::max<int64_t>(1, freeAt - now)),
                                         "Too many new guest accounts from this address: at most " +
                                             std::to_string(most) + " an hour");
    }
    times.push_back(now);
}

void GuestSignUps::Forget(const std::string& client, int64_t at) {
    const std::string key = KeyOf(client);
    const std::scoped_lock held(lock);
    const auto found = made.find(key);
    if (found == made.end())
        return;
    std::deque<int64_t>& times = found->second;
    if (const auto counted = std::ranges::find(times.rbegin(), times.rend(), at); counted != times.rend())
        times.erase(std::next(counted).base());
    if (times.empty())
        made.erase(found);
}

} // namespace Server
