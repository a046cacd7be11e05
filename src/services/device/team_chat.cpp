/*
 * Narrows an address step by step: it must pass IsWebAddress, then https is accepted without
 * parsing the host, while http needs a loopback host and a well-formed port.
 */
#include "services/device/team_chat.h"

#include "engine/base/text_utility.h"
#include "services/device/http.h"

#include <algorithm>
#include <array>

namespace Services {

bool IsSecureOrLoopbackAddress(std::string_view url) {
    if (!IsWebAddress(url))
        return false;
    if (Engine::StartsWithIgnoreCase(url, "https://"))
        return url.size() > std::string_view("https://").size();
    const std::string_view rest = url.substr(std::string_view("http://").size());
    // A user part ("http://localhost@elsewhere") would hide the real host.
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos)
        return false;
    // In "[::1]:80" the host ends at 5, just past the bracket. A missing ']' wraps npos + 1 to 0,
    // refused below like an empty host; a missing colon leaves npos, so the whole authority is the
    // host.
    const size_t hostEnd = authority.starts_with('[') ? authority.find(']') + 1 : authority.find(':');
    const std::string_view host = authority.substr(0, hostEnd);
    const std::string_view port = hostEnd >= authority.size() ? "" : authority.substr(hostEnd);
    if (hostEnd == 0 ||
        (!port.empty() && (port.size() < 2 || port.front() != ':' ||
                           !std::ranges::all_of(port.substr(1), [](char c) { return c >= '0' && c <= '9'; }))))
        return false;
    // The whole host is compared, so "localhost.example" does not match.
    constexpr std::array<std::string_view, 3> loopback{"127.0.0.1", "[::1]", "localhost"};
    for (const std::string_view name : loopback) {
        if (Engine::EqualsIgnoreCase(host, name))
            return true;
    }
    return false;
}

} // namespace Services
