#include "services/local/cloud/cloud_link.h"

#include "engine/base/time.h"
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

Engine::Task<std::string> CloudLink::IssueProviderToken(Provider provider, std::string userId, std::string nonce) {
    const Service service = provider == Provider::Facebook ? Service::Facebook : Service::Network;
    return Call(service, [=](CloudStore& store, int64_t now) {
        return store.IssueProviderToken(
            provider, {.subject = userId, .nonce = nonce, .issuedAt = now, .expiresAt = now + ProviderTokenSeconds});
    });
}

void Staging::SetServerClockOffset(Engine::TimeSpan offset) {
    serverClockOffset = offset;
}

Engine::Task<std::string> Staging::IssueProviderToken(Provider provider, std::string userId) {
    return Get<CloudLink>().IssueProviderToken(provider, std::move(userId));
}

} // namespace Services
