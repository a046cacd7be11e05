/*
 * Cuts one input into successive HTTP requests and answers those that are no push through stub
 * routes, which echo the call, refuse an empty token or throw. The first malformed or unfinished
 * request ends the run.
 */
#include "server/push.h"
#include "server/routes.h"
#include "services/errors.h"

#include <boost/beast/http.hpp>

namespace http = boost::beast::http;

namespace {

Server::Routes EchoRoutes() {
    Server::Routes routes;
    routes.dispatch = [](const std::string& operation, const std::string& token, const Engine::Json& body,
                         const std::string&) {
        if (token.empty())
            throw Services::AuthenticationError(Services::ErrorCode::Unauthorized, "A session token is needed");
        if (operation == "Fail")
            throw std::runtime_error("failed");
        return Engine::Json(Engine::Json::Object{{"operation", operation}, {"body", body}});
    };
    // Always throws, so a route that asks who the caller is meets a failure.
    routes.identify = [](const std::string&) -> std::string { throw std::runtime_error("no"); };
    return routes;
}

} // namespace

/// The input is what a client sends on one kept connection: requests one after another, read as the server reads
/// them, within its limits, each answered. Nothing may throw or crash; each notice payload is read as well.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto routes = EchoRoutes();
    std::string_view input(reinterpret_cast<const char*>(data), size);
    Server::ParseNotice(input);
    while (!input.empty()) {
        http::request_parser<http::string_body> parser;
        parser.body_limit(4096);
        parser.header_limit(2048);
        boost::beast::error_code error;
        while (!input.empty() && !parser.is_done() && !error) {
            const auto used = parser.put(boost::asio::buffer(input.data(), input.size()), error);
            input.remove_prefix(used);
            // need_more only says that the bytes ran out inside a request; put_eof below judges
            // that case.
            if (error == http::error::need_more)
                error = {};
            // Without progress the same bytes would be offered again for ever.
            if (used == 0 && !error)
                break;
        }
        // Input that stops inside a request becomes an error here.
        if (!parser.is_done() && !error)
            parser.put_eof(error);
        if (error || !parser.is_done())
            return 0;
        const auto request = parser.release();
        if (Server::PushFormOf(request) == Server::PushForm::None) {
            auto response = Server::Answer(routes, request);
            // Even a refusal or a thrown "failed" must come back as a final status with a body; a
            // 1xx status or an empty body traps.
            if (response.body().empty() || response.result_int() < 200)
                __builtin_trap();
        }
    }
    return 0;
}
