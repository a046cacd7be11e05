/*
 * Turns one HTTP request into one JSON response. Answer chooses by path between the health check,
 * a refusal and a back-end call, which Call hands to the dispatcher in Routes with the bearer
 * token, the parsed body and the client's address. Refusals and exceptions meet in the two
 * ErrorAnswer functions, and Make builds the response in every case. PushFormOf and BearerToken
 * look at the request alone, so they can be used before choosing between the push channel and
 * Answer. Between requests there remain only a date text for each thread and one process-wide flag
 * for a log line.
 */
#include "server/routes.h"

#include "engine/base/enums.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "server/transactions.h"
#include "services/backend/api.h"
#include "services/backend/schema_parts.h"
#include "services/errors.h"

#include <atomic>
#include <climits>

#include <boost/beast/http/field.hpp>
#include <boost/beast/http/status.hpp>
#include <boost/beast/http/verb.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

namespace Server {

namespace http = boost::beast::http;
using Services::ErrorKind;

namespace {

constexpr std::string_view CallPrefix = "/v1/";
// A name of 64 characters passes IsOperationName; one of 65 is answered with 404.
constexpr std::size_t LongestOperation = 64;

/// The Date header's text of now, written once a second on each thread.
const std::string& DateOfNow() {
    // INT64_MIN matches no second of a real clock, so the first call on a thread always writes the
    // text. Being thread_local, the pair needs no lock, but the returned reference shows a new
    // text after a later call on the same thread.
    thread_local int64_t second = INT64_MIN;
    thread_local std::string text;
    const Engine::DateTime now = Engine::Clock::UtcNow();
    if (now.ToUnixSeconds() != second) {
        second = now.ToUnixSeconds();
        text = now.ToString("r");
    }
    return text;
}

Response Make(unsigned status, const Engine::Json& body, unsigned version, bool keepAlive) {
    Response response(static_cast<http::status>(status), version);
    response.set(http::field::content_type, "application/json");
    response.set(http::field::cache_control, "no-store");
    // The clients judge their session tokens' life by the server's clock.
    response.set(http::field::date, DateOfNow());
    response.keep_alive(keepAlive);
    response.body() = body.Dump();
    // Content-Length is computed from the body here, so the body must be filled in first. Headers
    // added afterwards, as ErrorAnswer does with Retry-After, leave it correct.
    response.prepare_payload();
    return response;
}

/// Logs, the first time only, that the database's schema is newer than this server knows: it refuses every call
/// from then on, and each would say the same.
void TellNewerSchema(const std::exception& error) {
    // Shared by all threads: exchange sets the flag and returns its old value in one step, so of
    // several calls failing together just one logs.
    static std::atomic<bool> told = false;
    if (!told.exchange(true))
        Engine::Log::Error("This server refuses every call: the database's schema is newer than it knows, so it writes "
                           "nothing until a server of that version replaces it. {0}",
                           error.what());
}

Engine::Json ErrorBody(ErrorKind kind, unsigned code, const std::string& message) {
    return Engine::Json::Object{
        {"error", Engine::Json::Object{{"kind", Engine::EnumName(kind)}, {"code", code}, {"message", message}}}};
}

// The target is not percent-decoded, and '/', '%' and '?' are not allowed, so "/v1/a/b" and
// "/v1/a?x=1" name no operation. The test for empty is needed because all_of holds for an empty
// range, which would let "/v1/" through.
bool IsOperationName(std::string_view name) {
    return !name.empty() && name.size() <= LongestOperation && std::ranges::all_of(name, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.';
    });
}

Response Call(const Routes& routes, const Request& request, const std::string& operation, const std::string& client) {
    // Only a malformed header stops here. A request without one goes on with an empty token, and
    // the dispatcher decides whether the operation allows that.
    const auto token = BearerToken(request);
    if (!token)
        return ErrorAnswer(401, "The Authorization header must be \"Bearer\" and a token", request.version(),
                           request.keep_alive());
    // A request without a body counts as an empty object. With the IsObject test below, the
    // dispatcher gets an object whatever was sent; a body of [1] parses but is refused.
    Engine::Json body = Engine::Json::Object{};
    if (!request.body().empty()) {
        try {
            body = Engine::Json::Parse(request.body());
        } catch (const Engine::JsonError& error) {
            return ErrorAnswer(400, std::string("The body is not JSON: ") + error.what(), request.version(),
                               request.keep_alive());
        }
        if (!body.IsObject())
            return ErrorAnswer(400, "The body must be a JSON object", request.version(), request.keep_alive());
    }
    try {
        return Make(200, Engine::Json::Object{{"result", routes.dispatch(operation, *token, body, client)}},
                    request.version(), request.keep_alive());
    } catch (const std::exception& error) {
        return ErrorAnswer(error, request.version(), request.keep_alive());
    }
}

} // namespace

PushForm PushFormOf(const Request& request) {
    // The whole target is compared, so a query string after the path gives None.
    if (request.target() != "/v1/push" || request.method() != http::verb::get)
        return PushForm::None;
    // Tested before Accept, so a request that asks for both forms gets the WebSocket.
    if (boost::beast::websocket::is_upgrade(request))
        return PushForm::WebSocket;
    const auto accept = request.find(http::field::accept);
    if (accept != request.end() && accept->value().find("text/event-stream") != std::string_view::npos)
        return PushForm::EventStream;
    return PushForm::None;
}

std::optional<std::string> BearerToken(const Request& request) {
    const auto header = request.find(http::field::authorization);
    if (header == request.end())
        return std::string();
    std::string_view value = header->value();
    constexpr std::string_view scheme = "Bearer ";
    // The scheme is compared without regard to case, and its trailing space is part of it: the 7
    // characters of "Bearer " must be followed by at least one more.
    if (value.size() <= scheme.size() || !boost::beast::iequals(value.substr(0, scheme.size()), scheme))
        return std::nullopt;
    value.remove_prefix(scheme.size());
    while (!value.empty() && value.front() == ' ')
        value.remove_prefix(1);
    while (!value.empty() && value.back() == ' ')
        value.remove_suffix(1);
    // Runs after the outer spaces are trimmed, so it refuses spaces and control characters inside
    // the token: "Bearer  a b" is trimmed to "a b" and gives nullopt.
    if (value.empty() || std::ranges::any_of(value, [](char c) { return c <= ' ' || c == 0x7f; }))
        return std::nullopt;
    return std::string(value);
}

Response ErrorAnswer(unsigned status, const std::string& message, unsigned version, bool keepAlive) {
    return Make(status, ErrorBody(ErrorKind::RequestFailed, status, message), version, keepAlive);
}

// Specific failures are settled before the general ones. The error from TooManyAtOnce comes back
// through this same function, so it must never count as a conflict itself, or the recursion would
// not end.
Response ErrorAnswer(const std::exception& error, unsigned version, bool keepAlive) {
    // A conflict of a call that was not run again is refused as too many at once, as one that was would be.
    if (IsConflict(error))
        return ErrorAnswer(TooManyAtOnce(), version, keepAlive);
    if (dynamic_cast<const Services::NewerSchemaError*>(&error)) {
        TellNewerSchema(error);
        return Make(503,
                    ErrorBody(ErrorKind::Database, 503,
                              "The server is older than its database, which a newer server upgraded; it serves no "
                              "calls until it is upgraded too"),
                    version, keepAlive);
    }
    // The pointer form of dynamic_cast gives null for another type instead of throwing, which is
    // how foreign exceptions are told apart.
    const auto* failure = dynamic_cast<const Services::ServiceError*>(&error);
    if (!failure) {
        Engine::Log::Error("A back-end call failed: {0}", error.what());
        return Make(500, ErrorBody(ErrorKind::Other, 500, "The server failed to run the call"), version, keepAlive);
    }
    unsigned status = 500;
    std::optional<std::string> shown; // In place of the error's own message.
    switch (failure->kind) {
    case ErrorKind::RequestFailed:
    case ErrorKind::Authentication:
    case ErrorKind::RateLimited:
    case ErrorKind::Validation: {
        const auto* refused = dynamic_cast<const Services::RequestFailedError*>(failure);
        // An error's own code becomes the status only from 400 to 599, so 429 stays 429 while 200
        // would become 400. A failure can thus never go out as a success.
        status = refused && refused->code >= 400 && refused->code <= 599 ? refused->code : 400;
        break;
    }
    case ErrorKind::UnauthorizedAccess: status = 403; break;
    case ErrorKind::Timeout: status = 504; break;
    case ErrorKind::Database:
    case ErrorKind::Sql:
    case ErrorKind::Cancellation:
    case ErrorKind::RetryableConflict: // Lost its race with other calls every time it ran.
        // What the store said names tables and columns: it goes to the log only.
        Engine::Log::Error("A back-end call failed in the store: {0}", failure->what());
        status = 503;
        shown = "The server cannot reach its records; try again";
        break;
    default:
        Engine::Log::Error("A back-end call failed: {0}", failure->what());
        shown = "The server failed to run the call";
        break;
    }
    // In the form the remote back end's client reads back into the same error.
    Engine::Json encoded = Services::Api::EncodeError(error);
    // Replaces the message after encoding, so the caller still gets the error's kind but not the
    // text that went to the log.
    if (shown)
        encoded["message"] = *shown;
    // A code that the encoder wrote is kept, even if it differs from the HTTP status.
    if (!encoded.Contains("code"))
        encoded["code"] = status;
    // A rate limit's refusal, of any service, says when its next window opens.
    const Engine::Json* retryAfter = encoded.Find("retryAfter");
    // Copied out now because retryAfter points into encoded, which the next line moves away.
    const std::string wait = retryAfter ? std::to_string(retryAfter->AsInt()) : "";
    auto response = Make(status, Engine::Json::Object{{"error", std::move(encoded)}}, version, keepAlive);
    if (!wait.empty())
        response.set(http::field::retry_after, wait);
    return response;
}

Response Answer(const Routes& routes, const Request& request, const std::string& client) {
    const unsigned version = request.version();
    const bool keepAlive = request.keep_alive();
    try {
        const std::string_view target = request.target();
        // The health and push paths also begin with "/v1/" and would pass as operation names, so
        // both must be compared before the general case.
        if (target == "/v1/health") {
            if (request.method() != http::verb::get)
                return ErrorAnswer(405, "/v1/health takes GET", version, keepAlive);
            // This inner try gives health failures their own form, with "status" in place of
            // "error". The handler for the newer schema stands first, since handlers are tried in
            // order and the general one would take it.
            try {
                return Make(200, routes.health ? routes.health() : Engine::Json::Object{{"status", "ok"}}, version,
                            keepAlive);
            } catch (const Services::NewerSchemaError& error) {
                TellNewerSchema(error);
                return Make(503, Engine::Json::Object{{"status", "unavailable"}, {"database", "newer schema"}}, version,
                            keepAlive);
            } catch (const std::exception& error) {
                Engine::Log::Warning("The health check failed: {0}", error.what());
                return Make(503, Engine::Json::Object{{"status", "unavailable"}}, version, keepAlive);
            }
        }
        if (target == "/v1/push")
            return ErrorAnswer(400, "/v1/push takes GET with an Upgrade to a WebSocket, or Accept: text/event-stream",
                               version, keepAlive);
        if (!target.starts_with(CallPrefix))
            return ErrorAnswer(404, "There is nothing at this path", version, keepAlive);
        const std::string operation(target.substr(CallPrefix.size()));
        if (!IsOperationName(operation))
            return ErrorAnswer(404, "There is nothing at this path", version, keepAlive);
        // The name's form is checked before the method, and whether the operation exists is left
        // to the dispatcher: a GET of a well-formed unknown name gets 405.
        if (request.method() != http::verb::post)
            return ErrorAnswer(405, "A call takes POST", version, keepAlive);
        return Call(routes, request, operation, client);
    } catch (const std::exception& error) {
        return ErrorAnswer(error, version, keepAlive);
    }
}

} // namespace Server
