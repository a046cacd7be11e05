/*
 * Keeps one fault for each service in a map that all the functions here share. Staging::SetFault
 * writes it, and Reach waits or throws as the map says. Strikes, IsDown and LosesAnswer answer at
 * once, for callers that do not wait. Faults meant for one call are set back to Off by whichever
 * function uses them up.
 */
#include "services/local/faults.h"

#include "engine/async/wait.h"
#include "engine/base/text_utility.h"
#include "services/errors.h"
#include "services/local/staging.h"

#include <map>

namespace Services {
namespace {

constexpr float TimeoutSeconds = 5;
constexpr float LagSeconds = 3;

// Reading through operator[] adds an entry for a service not seen before, so even FaultOf changes
// the map.
std::map<Service, Fault> faults;

template <class Enum>
Enum Named(std::string_view name) {
    for (const Enum value : Engine::EnumValues<Enum>()) {
        if (Engine::EqualsIgnoreCase(Engine::EnumName(value), name))
            return value;
    }
    const std::string known = Engine::ToLower(Engine::Join(", ", Engine::EnumValues<Enum>()));
    throw std::invalid_argument(Engine::Format("'{0}' is none of: {1}", name, known));
}

[[noreturn]] void ThrowUnavailable(Service service) {
    const std::string message = Engine::Format("The {0} service is unavailable", service);
    if (service == Service::Network)
        throw WebError("There is no network connection", TransportStatus::NameResolutionFailure);
    if (service == Service::SignIn)
        throw RequestFailedError(ErrorCode::Unavailable, message);
    throw ServiceError(ErrorKind::HttpRequest, message, ErrorCode::Unavailable);
}

Engine::Task<> Suffer(Service service) {
    switch (FaultOf(service)) {
    // Lost passes here, because the call must still be carried out; LosesAnswer spends it
    // afterwards.
    case Fault::Off:
    case Fault::Lost: break;
    case Fault::Lag: co_await Engine::RealSeconds(LagSeconds); break;
    case Fault::Timeout:
        co_await Engine::RealSeconds(TimeoutSeconds);
        throw ServiceError(ErrorKind::Timeout, "The request timed out");
    case Fault::Cancel:
        co_await Engine::NextFrame();
        throw ServiceError(ErrorKind::Cancellation, "The request was cancelled");
    // Cleared before the throw, which ends this coroutine; later the fault would never be spent.
    case Fault::Once: faults[service] = Fault::Off; [[fallthrough]];
    case Fault::Error: co_await Engine::NextFrame(); ThrowUnavailable(service);
    }
}

} // namespace

Fault FaultOf(Service service) {
    return faults[service];
}

bool IsDown(Service service) {
    return FaultOf(service) != Fault::Off && FaultOf(service) != Fault::Lag && FaultOf(service) != Fault::Lost;
}

bool LosesAnswer(Service service) {
    if (FaultOf(service) != Fault::Lost)
        return false;
    faults[service] = Fault::Off;
    return true;
}

bool Strikes(Service service) {
    // Read before Once is cleared, or the call that spends the fault would not fail.
    const bool down = IsDown(service);
    if (FaultOf(service) == Fault::Once)
        faults[service] = Fault::Off;
    return down;
}

Engine::Task<> Reach(Service service) {
    // A fault of the network hits calls to every service that come this way. With Lag on both, the
    // two waits add up to 6 seconds.
    co_await Suffer(Service::Network);
    co_await Suffer(service);
}

void Staging::SetFault(std::string_view service, std::string_view mode) {
    // The mode is looked up before the map is touched, so an unknown word throws and leaves the
    // faults as they were.
    faults[Named<Service>(service)] = Named<Fault>(mode);
}

} // namespace Services
