#pragma once

#include "engine/async/wait.h"

#include <optional>
#include <source_location>
#include <utility>
#include <vector>

namespace Engine {

/// One started routine together with the routines it awaits.
struct Fiber;
class TaskState;

/// A coroutine that belongs to a host and stops with it. It does nothing until it is handed to
/// `Component::StartRoutine`, or awaited by another routine, with which it then stops.
class [[nodiscard]] Routine {
public:
    class promise_type;
    using Coroutine = std::coroutine_handle<promise_type>;

    class promise_type {
    public:
        promise_type() = default;
        /// Frames of routines come and go by the thousand: those that ended are handed to the next of their size.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
        template <class Self, class... Parameters>
        promise_type(const Self& self, const Parameters&...) : keepAlive(self) {}

        struct Finish : std::suspend_always {
            std::coroutine_handle<> await_suspend(Coroutine coroutine) noexcept;
        };

        Routine get_return_object() { return Routine(Coroutine::from_promise(*this)); }
        std::suspend_always initial_suspend(std::source_location place = std::source_location::current()) {
            source = place.function_name();
            return {};
        }
        Finish final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        void Park(Wait& wait, std::coroutine_handle<> coroutine);
        /// Inline, since every routine that waits a frame comes through here each frame.
        void ParkOnPass(ResumePoint point, std::coroutine_handle<> coroutine);
        void ParkOnTask(TaskState& task, std::optional<Wait>& storage, std::coroutine_handle<> coroutine);

        Fiber* fiber = nullptr;
        std::coroutine_handle<> parent;
        std::exception_ptr error;
        const char* source = "";

    private:
        KeepAlive keepAlive;
    };

    Routine(Routine&& other) noexcept : coroutine(std::exchange(other.coroutine, nullptr)) {}
    ~Routine() {
        if (coroutine)
            coroutine.destroy();
    }

    bool await_ready() const { return false; }
    /// Only a routine can await an unstarted routine. In a task, write `co_await StartRoutine(...)`.
    std::coroutine_handle<> await_suspend(Coroutine parent);
    void await_resume() const;

private:
    friend struct Fiber;
    explicit Routine(Coroutine coroutine) : coroutine(coroutine) {}

    Coroutine coroutine;
};

/// Names a started routine. Awaiting it waits until that routine has ended or was stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    RoutineHandle(std::nullptr_t) {}

    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    /// Does nothing if it has ended. A routine that stops itself runs on to its next wait.
    void Stop() const;

    struct Join;
    Join operator co_await() const;

private:
    friend class RoutineHost;
    std::shared_ptr<Fiber> fiber;
};

struct RoutineHandle::Join : Wait {
    using Wait::await_suspend;
    /// A routine goes on in the very moment the other one ends.
    void await_suspend(Routine::Coroutine waiter);

    Fiber* awaited;
};

/// The routines of one component.
class RoutineHost {
public:
    /// Runs `routine` up to its first wait.
    RoutineHandle Start(Routine routine);
    void StopAll();
    bool IsEmpty() const { return fibers.empty(); }

private:
    std::vector<std::shared_ptr<Fiber>> fibers;
};

/// Resumes the routines whose wait is over, in the order they were started.
void ResumeRoutines(ResumePoint point);

/// The inside of a started routine, for `routine.cpp` and the inline parts of the promise. Each pass looks at every
/// fiber, so what it reads shares one cache line, apart from the shared count.
struct alignas(64) Fiber : std::enable_shared_from_this<Fiber> {
    enum class Waiting : uint8_t { Nothing, PlainPass, PlainTime, InFull };

    explicit Fiber(Routine routine) : next(routine.coroutine), root(std::move(routine)) {
        root.coroutine.promise().fiber = this;
    }

    void Resume();
    void ResumeIfDue(ResumePoint point);
    void Stop();
    void Park(ResumePoint at, std::coroutine_handle<> coroutine) {
        next = coroutine;
        point = at;
        wanted[static_cast<int>(at)] = true;
    }

    /// Which resume points some routine waits for, so that the passes nobody waits for are spared.
    static inline bool wanted[3] = {};

    std::coroutine_handle<> next; ///< The innermost routine: the one that is waiting.
    Wait* wait = nullptr;         ///< While it waits in full.
    int64_t passStart = 0;        ///< While it waits plainly: `Wait::CurrentPass` as it began.
    double endsAt = 0;            ///< While it waits for a plain time.
    Routine root;                 ///< Empty once it has ended.
    Waiting waiting = Waiting::Nothing;
    ResumePoint point = ResumePoint::Frame; ///< What it waits for: beside `waiting`, since each pass reads both.
    bool executing = false;
    bool ended = false;
    bool isUnscaled = false; ///< The plain time's clock.
    std::vector<std::weak_ptr<Fiber>> joiners;

private:
    void Finish();
};

inline void Routine::promise_type::Park(Wait& wait, std::coroutine_handle<> coroutine) {
    if (wait.IsPlainTime()) {
        fiber->passStart = wait.StartPass();
        fiber->endsAt = wait.EndsAt();
        fiber->isUnscaled = wait.IsUnscaled();
        fiber->waiting = Fiber::Waiting::PlainTime;
    } else {
        fiber->wait = &wait;
        fiber->waiting = Fiber::Waiting::InFull;
    }
    fiber->Park(wait.Point(), coroutine);
}

inline void Routine::promise_type::ParkOnPass(ResumePoint point, std::coroutine_handle<> coroutine) {
    fiber->passStart = Wait::CurrentPass(point);
    fiber->waiting = Fiber::Waiting::PlainPass;
    fiber->Park(point, coroutine);
}

} // namespace Engine
