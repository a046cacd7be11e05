#pragma once

#include "engine/async/wait.h"

#include <optional>
#include <source_location>
#include <utility>
#include <vector>

namespace Engine {

/// What a task and all who hold it share. An error that nobody looked at is logged when the last holder lets go.
class TaskState {
public:
    virtual ~TaskState();

    bool IsDone() const { return done; }
    /// Runs `continuation` when the task ends, or now if it has.
    void WhenDone(std::function<void()> continuation);
    void Finish();
    void RethrowError();

    std::exception_ptr error;
    const char* source = "task";

private:
    bool done = false;
    bool errorSeen = false;
    std::vector<std::function<void()>> continuations;
};

template <class T>
struct TaskResult : TaskState {
    std::optional<T> value;
};
template <>
struct TaskResult<void> : TaskState {};

class TaskPromiseBase {
public:
    template <class... Self>
    explicit TaskPromiseBase(std::shared_ptr<TaskState> state, const Self&... self)
        : state(std::move(state)), keepAlive(self...) {
        Link();
    }
    ~TaskPromiseBase();

    struct Finish : std::suspend_always {
        void await_suspend(std::coroutine_handle<> coroutine) noexcept;
        TaskPromiseBase* promise;
    };

    std::suspend_never initial_suspend(std::source_location place = std::source_location::current()) {
        state->source = place.function_name();
        return {};
    }
    Finish final_suspend() noexcept { return {{}, this}; }
    void unhandled_exception() { state->error = std::current_exception(); }

    static void Park(Wait& wait, std::coroutine_handle<> coroutine);
    static void ParkOnPass(ResumePoint point, std::coroutine_handle<> coroutine);
    static void ParkOnTask(TaskState& task, std::optional<Wait>&, std::coroutine_handle<> coroutine);

protected:
    std::shared_ptr<TaskState> state;

private:
    void Link();

    KeepAlive keepAlive;
    // Every unfinished task is on one list, so that those still waiting at exit do not count as leaks.
    TaskPromiseBase* older = nullptr;
    TaskPromiseBase* newer = nullptr;
};

template <class T>
struct TaskPromise;

/// A coroutine without a host. It runs up to its first wait inside the call, and goes on whether or not anyone keeps
/// or awaits it. Copies share the one task; any number may await it. Every `Task<T>` is a `Task<>`.
template <class T = void>
class Task;

template <>
class Task<void> {
public:
    using promise_type = TaskPromise<void>;

    /// A task that has already succeeded.
    Task() = default;
    explicit Task(std::shared_ptr<TaskState> state) : state(std::move(state)) {}

    bool IsDone() const { return !state || state->IsDone(); }
    /// Ended with an exception, `Cancelled` included.
    bool HasFailed() const { return state && state->IsDone() && state->error; }
    /// Throws what the task threw. It must be done.
    void Result() const;
    void WhenDone(std::function<void()> continuation) const;

    template <class Awaited>
    struct Awaiter {
        bool await_ready() const { return task.IsDone(); }
        template <class Promise>
        void await_suspend(std::coroutine_handle<Promise> coroutine) {
            coroutine.promise().ParkOnTask(*task.Task<>::state, wait, coroutine);
        }
        auto await_resume() const { return task.Result(); }

        Awaited task;
        std::optional<Wait> wait;
    };
    Awaiter<Task> operator co_await() const;

protected:
    std::shared_ptr<TaskState> state;
};

template <class T>
class Task : public Task<> {
public:
    using promise_type = TaskPromise<T>;
    using Task<>::Task;

    /// The value, or the task's exception. It must be done.
    T Result() const {
        Task<>::Result();
        if (!state)
            throw std::logic_error("An empty task has no result.");
        return static_cast<TaskResult<T>&>(*state).value.value();
    }
    Awaiter<Task> operator co_await() const { return {*this}; }
};

template <class T>
struct TaskReturn : TaskPromiseBase {
    using TaskPromiseBase::TaskPromiseBase;
    void return_value(T value) { static_cast<TaskResult<T>&>(*state).value.emplace(std::move(value)); }
};
template <>
struct TaskReturn<void> : TaskPromiseBase {
    using TaskPromiseBase::TaskPromiseBase;
    void return_void() {}
};

template <class T>
struct TaskPromise : TaskReturn<T> {
    TaskPromise() : TaskReturn<T>(NewState()) {}
    template <class Self, class... Parameters>
    TaskPromise(const Self& self, const Parameters&...) : TaskReturn<T>(NewState(), self) {}

    Task<T> get_return_object() { return Task<T>(this->state); }
    static std::shared_ptr<TaskState> NewState();
};

template <class T>
std::shared_ptr<TaskState> TaskPromise<T>::NewState() {
    return std::make_shared<TaskResult<T>>();
}
extern template struct TaskPromise<void>;

/// A task that is ended by hand. Copies share it. Only the first `Complete`, `Fail` or `Cancel` counts, and answers
/// true; tasks that await it go on inside that call.
template <class T = void>
class CompletionSource {
public:
    Task<T> GetTask() const { return Task<T>(state); }
    bool IsDone() const { return state->IsDone(); }

    bool Complete() const
        requires std::is_void_v<T>
    {
        return Fail(nullptr);
    }
    template <class Value = T>
    bool Complete(Value&& value) const {
        if (!IsDone())
            static_cast<TaskResult<T>&>(*state).value.emplace(std::forward<Value>(value));
        return Fail(nullptr);
    }
    bool Cancel() const { return Fail(std::make_exception_ptr(Cancelled())); }
    bool Fail(std::exception_ptr error) const {
        if (IsDone())
            return false;
        const auto held = state; // An awaiter may replace this source.
        held->error = std::move(error);
        held->Finish();
        return true;
    }

private:
    std::shared_ptr<TaskState> state = TaskPromise<T>::NewState();
};

class TimedOut : public std::runtime_error {
public:
    TimedOut() : std::runtime_error("The operation has timed out.") {}
};

/// Waits for all, then throws the first one's error, if any.
Task<> WhenAll(std::vector<Task<>> tasks);
/// The index of the first to end, in success or not.
Task<size_t> WhenAny(std::vector<Task<>> tasks);
/// A wait as a task, for `WhenAll` and `WhenAny`.
Task<> AsTask(Wait wait);
Task<> Frames(int count, CancelToken token = {});
/// Whether `task` ended within that much real time. It runs on either way.
Task<bool> EndsWithin(Task<> task, double realSeconds);

/// The result of `task`, or `TimedOut`.
template <class T>
Task<T> WithTimeout(Task<T> task, double realSeconds) {
    if (!co_await EndsWithin(task, realSeconds))
        throw TimedOut();
    co_return task.Result();
}

/// Resumes the tasks whose wait is over, in the order they began to wait.
void ResumeTasks(ResumePoint point);

} // namespace Engine
