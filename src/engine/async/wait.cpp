/*
 * Decides when a wait is over and what its coroutine then meets. `BeginTimeOrCondition` starts the
 * waits that `await_ready` does not settle inline, `IsOverInFull` is asked on later passes, and
 * `ThrowIfFailed` delivers a failure once the coroutine goes on.
 */
#include "engine/async/wait.h"

#include "engine/base/log.h"
#include "engine/base/time.h"

namespace Engine {

bool Wait::BeginTimeOrCondition() {
    // The length becomes an end time: 2 seconds begun at 10 end at 11.999999.
    if (kind == Kind::ScaledTime)
        seconds += Time::Now() - TimeTolerance;
    else if (kind == Kind::UnscaledTime)
        seconds += Time::UnscaledNow() - TimeTolerance;
    return IsOverInFull();
}

bool Wait::IsOverInFull() {
    // Asked before the condition, so that game code is not called once its owner is gone.
    if (mayBeCancelled && token.IsCancelled())
        return true;
    switch (kind) {
    case Kind::Pass: return CurrentPass(point) > startPass;
    case Kind::ScaledTime:
    case Kind::UnscaledTime: return IsTimeOver(IsUnscaled(), seconds, startPass);
    case Kind::Condition: break;
    }
    try {
        return condition();
    } catch (...) {
        // Kept and counted as over, so that the error surfaces in the waiting coroutine and not in
        // the pass that asked.
        conditionError = std::current_exception();
        return true;
    }
}

void Wait::ThrowIfFailed() const {
    if (conditionError)
        std::rethrow_exception(conditionError);
    token.ThrowIfCancelled();
}

Wait Seconds(double seconds, CancelToken token) {
    // Negative lengths and NaN both fail the comparison and become 0.
    return {Wait::Kind::ScaledTime, ResumePoint::Frame, seconds > 0 ? seconds : 0, nullptr, std::move(token)};
}

Wait RealSeconds(double seconds, CancelToken token) {
    return {Wait::Kind::UnscaledTime, ResumePoint::Frame, seconds > 0 ? seconds : 0, nullptr, std::move(token)};
}

Wait Until(std::function<bool()> condition, CancelToken token) {
    return {Wait::Kind::Condition, ResumePoint::Frame, 0, std::move(condition), std::move(token)};
}

Wait While(std::function<bool()> condition, CancelToken token) {
    return Until([condition = std::move(condition)] { return !condition(); }, std::move(token));
}

void ReportCoroutineError(const char* source, std::exception_ptr error) {
    try {
        // Rethrown to learn its type, so `error` must not be null.
        std::rethrow_exception(error);
    } catch (const Cancelled&) {
        return;
    } catch (...) {
        Log::Exception(source);
    }
}

} // namespace Engine
