#include "services/local/cloud/back_end_link.h"

#include "engine/base/time.h"
#include "services/backend/api.h"
#include "services/local/cloud/cloud_link.h"
#include "services/local/staging.h"

namespace Services {
namespace {

Engine::TimeSpan serverClockOffset;

} // namespace

Engine::DateTime ServerNow() {
    return Engine::Clock::UtcNow() + serverClockOffset;
}

std::pair<std::string, std::string> DateHeader() {
    return {"Date", ServerNow().ToString("r")};
}

void Staging::SetServerClockOffset(Engine::TimeSpan offset) {
    if (IsInstalled<BackEndLink>() && !IsInstalled<CloudLink>())
        throw std::logic_error("A server keeps its own clock; the back end's clock is staged only in the game's own");
    serverClockOffset = offset;
}

void BackEndLink::FollowServerClock(Engine::DateTime answered) {
    // The date is the second that the answer began in: on average half a second before now. Within a little more, the
    // clock is left alone, so that it does not step back and forth by the second.
    constexpr double Tolerance = 2;
    const Engine::DateTime estimate = answered.AddSeconds(0.5);
    if (std::abs((estimate - ServerNow()).TotalSeconds()) > Tolerance)
        serverClockOffset = estimate - Engine::Clock::UtcNow();
}

Engine::Task<Engine::Json> BackEndLink::Call(Service service, std::string operation, Engine::Json body) {
    const Api::Operation* known = Api::Find(operation);
    std::string token;
    // The stand-in store acts for the signed-in player's own account where a server runs it.
    if (!known || known->access == Api::Access::Player || (known->access == Api::Access::StandInStore && IsSignedIn()))
        token = co_await Token();
    if (token.empty())
        co_return co_await Send(service, std::move(operation), std::move(token), std::move(body));
    std::exception_ptr refusal;
    try {
        co_return co_await Send(service, operation, token, body);
    } catch (const AuthenticationError& error) {
        if (error.code != ErrorCode::Unauthorized || !session)
            throw;
        refusal = std::current_exception();
    }
    const std::string renewed = co_await session->RenewRefused(token);
    if (renewed.empty())
        std::rethrow_exception(refusal);
    co_return co_await Send(service, std::move(operation), renewed, std::move(body));
}

Engine::Task<std::string> BackEndLink::Token() {
    if (!session)
        co_return "";
    co_return co_await session->FreshToken();
}

} // namespace Services
