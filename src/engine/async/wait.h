#pragma once

#include "engine/base/ref.h"
#include "engine/base/time.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>

namespace Engine {

/// Ends a task whose token was cancelled. It is not a fault, and is never logged.
class Cancelled : public std::runtime_error {
public:
    Cancelled() : std::runtime_error("The operation was cancelled.") {}
};

class CancelToken {
public:
    /// Never cancelled.
    CancelToken() = default;
    /// Cancelled when `owner` is destroyed.
    explicit CancelToken(Owner owner) : owner(owner) {}

    bool IsCancelled() const { return !owner.IsAlive() || (flag && *flag); }
    /// False for a token that nothing can cancel, which waits need not ask.
    bool CanBeCancelled() const { return owner != Owner::Forever() || flag; }
    void ThrowIfCancelled() const {
        if (IsCancelled())
            throw Cancelled();
    }

private:
    friend class CancelSource;
    Owner owner = Owner::Forever();
    std::shared_ptr<const bool> flag;
};

/// Hands out tokens and cancels them. Assign a new source to start afresh.
class CancelSource {
public:
    CancelSource() = default;
    /// Also cancels when `owner` is destroyed.
    explicit CancelSource(Owner owner) : owner(owner) {}

    void Cancel() { *flag = true; }
    bool IsCancelled() const { return Token().IsCancelled(); }
    CancelToken Token() const {
        CancelToken token(owner);
        token.flag = flag;
        return token;
    }

private:
    Owner owner = Owner::Forever();
    std::shared_ptr<bool> flag = std::make_shared<bool>(false);
};

/// The three points of a frame at which coroutines are resumed.
enum class ResumePoint : uint8_t { Frame, FixedStep, EndOfFrame };

/// Something to `co_await` in a routine or a task; made by the functions below. With a token, the wait ends on
/// cancellation by throwing `Cancelled`.
class [[nodiscard]] Wait {
public:
    enum class Kind : uint8_t { Pass, ScaledTime, UnscaledTime, Condition };

    Wait(Kind kind, ResumePoint point, double seconds, std::function<bool()> condition, CancelToken token)
        : kind(kind), point(point), mayBeCancelled(token.CanBeCancelled()), seconds(seconds),
          condition(std::move(condition)), token(std::move(token)) {}

    // Inline, like `await_resume`: a pass given a token that nothing cancels is as common as `PlainPass`.
    bool await_ready() {
        startPass = CurrentPass(point);
        // Its pass has not come round again yet.
        if (kind == Kind::Pass)
            return mayBeCancelled && token.IsCancelled();
        // Nor has the frame of a timed wait that nothing cancels: it ends a frame later at the soonest.
        if (IsPlainTime() && point == ResumePoint::Frame) {
            seconds += (kind == Kind::UnscaledTime ? Time::UnscaledNow() : Time::Now()) - TimeTolerance;
            return false;
        }
        return BeginTimeOrCondition();
    }
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> coroutine) {
        coroutine.promise().Park(*this, coroutine);
    }
    // Routines that wait a frame with a token come through here each frame: only a failure takes the long way.
    void await_resume() const {
        if (conditionError || mayBeCancelled)
            ThrowIfFailed();
    }

    ResumePoint Point() const { return point; }
    /// A pass that nothing cancels: asking whether it is over runs no game code.
    bool IsPlainPass() const { return kind == Kind::Pass && !mayBeCancelled; }
    bool IsOver() { return IsPlainPass() ? CurrentPass(point) > startPass : IsOverInFull(); }
    /// A timed wait that nothing cancels: asking whether it is over takes only the three values below.
    bool IsPlainTime() const { return (kind == Kind::ScaledTime || kind == Kind::UnscaledTime) && !mayBeCancelled; }
    bool IsUnscaled() const { return kind == Kind::UnscaledTime; }
    /// Once it has begun.
    double EndsAt() const { return seconds; }
    int64_t StartPass() const { return startPass; }
    static bool IsTimeOver(bool isUnscaled, double endsAt, int64_t startPass) {
        return (isUnscaled ? Time::UnscaledNow() : Time::Now()) >= endsAt && Time::FrameCount() > startPass;
    }
    /// Tells the waits for `point` that it has come round again.
    static void BeginPass(ResumePoint point) { ++passCounts[static_cast<int>(point)]; }
    /// A pass is over once this has grown past what it was when the pass began. For the frame itself this is the
    /// frame's number, so that a wait begun earlier in a frame does not end in it.
    static int64_t CurrentPass(ResumePoint point) {
        return point == ResumePoint::Frame ? Time::FrameCount() : passCounts[static_cast<int>(point)];
    }

private:
    /// Sets the time at which a timed wait ends, and tells whether the wait is already over.
    bool BeginTimeOrCondition();
    /// Asks the token, the clock or the condition.
    bool IsOverInFull();
    void ThrowIfFailed() const;

    static inline int64_t passCounts[3] = {};
    /// Sixty sixtieths, summed in floating point, still make a second.
    static constexpr double TimeTolerance = 1e-6;

    Kind kind;
    ResumePoint point;
    bool mayBeCancelled;
    int64_t startPass = 0;
    double seconds; ///< A length until the wait begins, then the time at which it ends.
    std::function<bool()> condition;
    CancelToken token;
    std::exception_ptr conditionError;
};

/// A pass that nothing cancels, which is what most routines wait for every frame. It holds only its point: whoever
/// awaits it notes the pass it began in, so that waiting costs no `Wait` and looking at it a compare.
struct [[nodiscard]] PlainPass {
    bool await_ready() const { return false; }
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> coroutine) const {
        coroutine.promise().ParkOnPass(point, coroutine);
    }
    void await_resume() const {}

    ResumePoint point;
};

// Inline, and without a token unless one is given, so that a routine that waits builds no more than its wait.
inline PlainPass NextFrame() {
    return {ResumePoint::Frame};
}
inline Wait NextFrame(CancelToken token) {
    return {Wait::Kind::Pass, ResumePoint::Frame, 0, nullptr, std::move(token)};
}
inline PlainPass EndOfFrame() {
    return {ResumePoint::EndOfFrame};
}
inline Wait EndOfFrame(CancelToken token) {
    return {Wait::Kind::Pass, ResumePoint::EndOfFrame, 0, nullptr, std::move(token)};
}
inline PlainPass NextFixedStep() {
    return {ResumePoint::FixedStep};
}
inline Wait NextFixedStep(CancelToken token) {
    return {Wait::Kind::Pass, ResumePoint::FixedStep, 0, nullptr, std::move(token)};
}
/// Game time. Even 0 waits for the next frame.
Wait Seconds(double seconds, CancelToken token = {});
/// Goes on while the game clock is stopped.
Wait RealSeconds(double seconds, CancelToken token = {});
/// Asked at once, and then every frame.
Wait Until(std::function<bool()> condition, CancelToken token = {});
Wait While(std::function<bool()> condition, CancelToken token = {});

/// Keeps the memory of the object whose member a coroutine is: a component, or a class that derives from
/// `std::enable_shared_from_this`. Any other object must outlive its coroutines by its own means.
class KeepAlive {
public:
    KeepAlive() = default;
    template <class Self>
    explicit KeepAlive(const Self& self) {
        if constexpr (std::is_convertible_v<const Self*, const ManagedObject*>) {
            managed = &self;
            ++managed->holders;
        } else if constexpr (requires { self.weak_from_this().lock(); }) {
            shared = self.weak_from_this().lock();
        }
    }
    KeepAlive(const KeepAlive&) = delete;
    ~KeepAlive() {
        if (managed)
            --managed->holders;
    }

private:
    const ManagedObject* managed = nullptr;
    std::shared_ptr<const void> shared;
};

/// Logs and counts what ended a coroutine, unless it is `Cancelled`.
void ReportCoroutineError(const char* source, std::exception_ptr error);

} // namespace Engine
