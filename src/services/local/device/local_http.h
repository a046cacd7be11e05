#pragma once

#include "services/device/http.h"

namespace Services {

/// Real requests through libcurl, each on a thread of its own. Addresses under LocalSite never leave the process,
/// so the game does not look offline for want of the internet.
class LocalHttp : public HttpClient {
public:
    static constexpr std::string_view LocalSite = "https://local.brisquay.invalid/";
    /// Where a social user's picture is served.
    static std::string PictureAddress(const std::string& userId);

    Engine::Task<HttpResponse> Send(HttpRequest request) override;
    bool IsReachable() const override;
    std::string ProbeAddress() const override;
};

} // namespace Services
