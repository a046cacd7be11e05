#include "server/sign_ups.h"

#include "server/settings.h"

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

Services::CloudStore::GuestOrigin GuestSignUps::OriginOf(const std::string& client) const {
    std::string key = KeyOf(client);
    const int most = IsLoopback(client) || IsLoopback(key) ? loopbackPerHour : perHour;
    return {std::move(key), most};
}

} // namespace Server
