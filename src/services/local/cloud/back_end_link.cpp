#include "services/local/cloud/back_end_link.h"

#include "engine/base/time.h"
#include "services/backend/api.h"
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
    serverClockOffset = offset;
}

Engine::Task<Engine::Json> BackEndLink::Call(Service service, std::string operation, Engine::Json body) {
    const Api::Operation* known = Api::Find(operation);
    std::string token;
    if (!known || known->access == Api::Access::Player)
        token = co_await Token();
    co_return co_await Send(service, std::move(operation), std::move(token), std::move(body));
}

Engine::Task<std::string> BackEndLink::Token() {
    if (!session)
        co_return "";
    co_return co_await session->FreshToken();
}

} // namespace Services
