#pragma once

#include "engine/data/json.h"

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace Server {

using Request = boost::beast::http::request<boost::beast::http::string_body>;
using Response = boost::beast::http::response<boost::beast::http::string_body>;

/// Runs one back-end call: the operation's name, the caller's session token (empty when the request had none), the
/// request's body and the client's address. Throws a Services::ServiceError that the caller is told of.
using Dispatcher = std::function<Engine::Json(const std::string& operation, const std::string& token,
                                              const Engine::Json& body, const std::string& client)>;
/// The player whose session token this is, for the push channel. Throws a Services::AuthenticationError.
using Identify = std::function<std::string(const std::string& token)>;

/// What the server answers with.
struct Routes {
    Dispatcher dispatch;
    Identify identify;
    /// What GET /v1/health reports; throwing makes it 503.
    std::function<Engine::Json()> health;
};

/// The answer to a request that is not the push channel's upgrade, from the client at the address `client`. Never
/// throws: a failure becomes an error answer.
Response Answer(const Routes& routes, const Request& request, const std::string& client = {});

/// How a request asks for the push channel: a WebSocket upgrade, or a response that streams the notices as events
/// (`Accept: text/event-stream`) for a client without WebSockets.
enum class PushForm { None, WebSocket, EventStream };
PushForm PushFormOf(const Request& request);

/// The token of "Authorization: Bearer TOKEN": empty when there is no such header, nullopt when it is malformed.
std::optional<std::string> BearerToken(const Request& request);

/// {"error": {"kind": ..., "code": ..., "message": ...}} and its status, for a failure of a call. A failure that is no
/// ServiceError is logged and shown to the caller without its message, which may describe the server's insides.
Response ErrorAnswer(const std::exception& error, unsigned version, bool keepAlive);
/// The same from a status and a message of the front's own: an oversized body, a malformed request.
Response ErrorAnswer(unsigned status, const std::string& message, unsigned version, bool keepAlive);

} // namespace Server
