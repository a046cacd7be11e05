/*
 * Turns a client's address text into the key its guest sign-ups count under, together with the
 * hourly bound for it. Both methods go through one parse, so the key and the bound rest on the
 * same reading.
 */
#include "server/sign_ups.h"

#include <algorithm>
#include <boost/asio/ip/address.hpp>

namespace Server {
namespace {

/// What counts as one address, and whether it is a loopback one, from one reading of the client's text.
std::pair<std::string, bool> Counted(const std::string& client) {
    boost::system::error_code error;
    const auto address = boost::asio::ip::make_address(client, error);
    if (error)
        return {client, client == "localhost"};
    if (address.is_v4())
        return {address.to_string(), address.is_loopback()};
    const auto v6 = address.to_v6();
    // Unwrapped before the /64 cut: mapped addresses share their first 64 bits, so otherwise all
    // IPv4 clients arriving this way would share one count.
    if (v6.is_v4_mapped()) {
        const auto v4 = boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, v6);
        return {v4.to_string(), v4.is_loopback()};
    }
    auto bytes = v6.to_bytes();
    std::fill(bytes.begin() + 8, bytes.end(), 0);
    return {boost::asio::ip::address_v6(bytes).to_string() + "/64", v6.is_loopback()};
}

} // namespace

std::string GuestSignUps::KeyOf(const std::string& client) {
    return Counted(client).first;
}

Services::CloudStore::GuestOrigin GuestSignUps::OriginOf(const std::string& client) const {
    auto [key, loopback] = Counted(client);
    return {std::move(key), loopback ? loopbackPerHour : perHour};
}

} // namespace Server
