/*
 * Looks up headers by linear search and judges addresses by their text alone.
 */
#include "services/device/http.h"

#include "engine/base/text_utility.h"

#include <algorithm>

namespace Services {

std::optional<std::string> FindHeader(const HttpHeaders& headers, std::string_view name) {
    // With duplicate names the first one wins.
    for (const auto& [key, value] : headers) {
        if (Engine::EqualsIgnoreCase(key, name))
            return value;
    }
    return std::nullopt;
}

bool IsWebAddress(std::string_view url) {
    // Taking unsigned char keeps UTF-8 bytes above 0x7f from turning negative and being refused.
    const auto isForbidden = [](unsigned char letter) { return letter <= ' ' || letter == 0x7f; };
    return (Engine::StartsWithIgnoreCase(url, "http://") || Engine::StartsWithIgnoreCase(url, "https://")) &&
           std::ranges::none_of(url, isForbidden);
}

} // namespace Services
