/*
 * Checks IsSecureOrLoopbackAddress against a table that pairs each address with whether it may
 * carry a report.
 */
#include "services/device/team_chat.h"

#include <gtest/gtest.h>

namespace {

TEST(TeamChatAddresses, OnlyHttpsOrHttpOnThisDeviceCarryAReport) {
    // Several refused addresses contain a loopback name that is not the host: before an @ it is
    // user information, and with more labels after it, it is only the start of a longer name.
    const std::vector<std::pair<std::string, bool>> cases{
        {"https://chat.example.com/api/", true},
        {"HTTPS://chat.example.com/api/", true},
        {"http://127.0.0.1:8080/api/", true},
        {"http://localhost/api/", true},
        {"http://LOCALHOST:1/x", true},
        {"http://[::1]:9000/api/", true},
        {"http://chat.example.com/api/", false},
        {"http://127.0.0.1.example.com/api/", false},
        {"http://localhost@evil.example.com/api/", false},
        {"http://localhost:80@evil.example.com/", false},
        {"http://localhost.evil.example.com/", false},
        {"http://localhost:abc/", false},
        {"http://[::2]/", false},
        {"ftp://127.0.0.1/", false},
        {"https://", false},
        {"https://chat.example.com/a b", false},
        {"", false},
    };
    for (const auto& [url, allowed] : cases)
        EXPECT_EQ(Services::IsSecureOrLoopbackAddress(url), allowed) << url;
}

} // namespace
