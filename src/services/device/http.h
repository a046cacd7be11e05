#pragma once

#include "engine/async/task.h"
#include "services/registry.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Services {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string url; ///< http or https.
    std::string method = "GET";
    HttpHeaders headers;
    std::string body;
    float timeoutSeconds = 30;
    size_t maxResponseBytes = 8 << 20;
};

struct HttpResponse {
    bool IsSuccess() const { return status >= 200 && status <= 299; }

    int status = 0;
    HttpHeaders headers;
    std::string body;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;

    /// An error status is a response like any other. Running out of time is a ServiceError of kind Cancellation;
    /// every other failure, an oversized reply included, is of kind HttpRequest.
    virtual Engine::Task<HttpResponse> Send(HttpRequest request) = 0;
    /// Whether the device has any network at all.
    virtual bool IsReachable() const = 0;
    /// An address that answers a GET with a success status and a Date header.
    virtual std::string ProbeAddress() const = 0;
};

inline HttpClient& Http() {
    return Get<HttpClient>();
}

/// Header names ignore case.
std::optional<std::string> FindHeader(const HttpHeaders& headers, std::string_view name);
/// Whether `url` is an http or https address, free of spaces and control characters.
bool IsWebAddress(std::string_view url);

} // namespace Services
