#include "engine/async/delayed_calls.h"

#include "engine/base/guard.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Engine::DelayedCalls {
namespace {

constexpr double Tolerance = 1e-6;

struct Call {
    Owner owner;
    double dueAt;
    int64_t frameAdded;
    std::function<void()> action;
    CallOptions options;
    const char* source;
    bool ended = false;

    bool IsPending() const { return !ended && owner.IsAlive(); }
};

std::vector<std::unique_ptr<Call>> calls;

double Now(Timing timing) {
    return timing == Timing::Scaled ? Time::Now() : Time::UnscaledNow();
}

} // namespace

void Add(Owner owner, double seconds, std::function<void()> action, CallOptions options, std::source_location place) {
    const double dueAt = Now(options.timing) + seconds - Tolerance;
    calls.push_back(std::make_unique<Call>(
        Call{owner, dueAt, Time::FrameCount(), std::move(action), std::move(options), place.function_name()}));
}

void Cancel(Owner owner, std::string_view name) {
    for (const auto& call : calls)
        call->ended |= call->owner == owner && call->options.name == name;
}

void CancelAll(Owner owner) {
    for (const auto& call : calls)
        call->ended |= call->owner == owner;
}

bool IsPending(Owner owner, std::string_view name) {
    return std::ranges::any_of(calls, [&](const auto& call) {
        return call->IsPending() && call->owner == owner && call->options.name == name;
    });
}

void RunDue() {
    // Most frames nothing fires or ends, and only a call that fires runs code that could end others: the list is
    // swept only after one of the two.
    bool hasEnded = false;
    for (size_t index = 0, count = calls.size(); index < count; ++index) {
        // A call that fires may add others, which can move the list: it is read afresh each time.
        Call& call = *calls.data()[index];
        if (!call.IsPending()) {
            hasEnded = true;
            continue;
        }
        const double now = Now(call.options.timing);
        if (now < call.dueAt || call.frameAdded == Time::FrameCount())
            continue;
        call.ended = call.options.repeatSeconds <= 0;
        // After a stall a repeating call fires once; it does not catch up.
        call.dueAt = std::max(call.dueAt + call.options.repeatSeconds, now);
        Guarded(call.source, call.action);
        hasEnded = true;
    }
    if (hasEnded)
        std::erase_if(calls, [](const auto& call) { return !call->IsPending(); });
}

} // namespace Engine::DelayedCalls
