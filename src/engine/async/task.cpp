/*
 * Carries tasks from their first wait to their end. A task that waits for a pass, a time or a
 * condition is parked in the list of its resume point, and `ResumeTasks` resumes those whose wait
 * is over. A task that awaits another is kept as a continuation in that task's shared state
 * instead, and goes on inside its `Finish`. `WhenAll`, `WhenAny` and the other combinators are
 * built on these two paths.
 */
#include "engine/async/task.h"

#include "engine/base/guard.h"
#include "engine/base/time.h"

namespace Engine {
namespace {

struct ParkedTask {
    Wait* wait; ///< Null for a plain pass.
    int64_t passStart;
    std::coroutine_handle<> coroutine; ///< Null once resumed.

    bool IsOver(ResumePoint point) const { return wait ? wait->IsOver() : Wait::CurrentPass(point) > passStart; }
};

std::vector<ParkedTask> parkedTasks[3];
TaskPromiseBase* newestPromise = nullptr;

} // namespace

template struct TaskPromise<void>;

TaskState::~TaskState() {
    if (error && !errorSeen)
        ReportCoroutineError(source, error);
}

void TaskState::WhenDone(std::function<void()> continuation) {
    if (done)
        Guarded(source, continuation);
    else
        continuations.push_back(std::move(continuation));
}

void TaskState::Finish() {
    // Set before the continuations run, so that a `WhenDone` called from one of them runs at once
    // instead of joining a list that has already been taken.
    done = true;
    for (const auto& continuation : std::exchange(continuations, {}))
        Guarded(source, continuation);
}

void TaskState::RethrowError() {
    errorSeen = true;
    if (error)
        std::rethrow_exception(error);
}

void TaskPromiseBase::Link() {
    older = std::exchange(newestPromise, this);
    if (older)
        older->newer = this;
}

TaskPromiseBase::~TaskPromiseBase() {
    if (older)
        older->newer = newer;
    (newer ? newer->older : newestPromise) = older;
}

void TaskPromiseBase::Finish::await_suspend(std::coroutine_handle<> coroutine) noexcept {
    // The state is moved out first because the promise dies with the frame. The frame goes before
    // `Finish` runs, so the task's locals are gone when its awaiters go on.
    const std::shared_ptr<TaskState> state = std::move(promise->state);
    coroutine.destroy();
    state->Finish();
}

void TaskPromiseBase::Park(Wait& wait, std::coroutine_handle<> coroutine) {
    // The wait lives in the suspended coroutine's frame, so the pointer holds until the coroutine
    // is resumed.
    parkedTasks[static_cast<int>(wait.Point())].push_back({&wait, 0, coroutine});
}

void TaskPromiseBase::ParkOnPass(ResumePoint point, std::coroutine_handle<> coroutine) {
    parkedTasks[static_cast<int>(point)].push_back({nullptr, Wait::CurrentPass(point), coroutine});
}

void TaskPromiseBase::ParkOnTask(TaskState& task, std::optional<Wait>&, std::coroutine_handle<> coroutine) {
    task.WhenDone(coroutine);
}

void Task<>::Result() const {
    if (!IsDone())
        throw std::logic_error("The task has not ended yet.");
    if (state)
        state->RethrowError();
}

void Task<>::WhenDone(std::function<void()> continuation) const {
    if (state)
        state->WhenDone(std::move(continuation));
    else
        continuation();
}

Task<>::Awaiter<Task<>> Task<>::operator co_await() const {
    return {*this};
}

Task<> WhenAll(std::vector<Task<>> tasks) {
    std::exception_ptr firstError;
    for (const Task<>& task : tasks) {
        try {
            co_await task;
        } catch (...) {
            // First by position, not by time: if tasks 0 and 2 fail, the error of 0 is thrown even
            // when 2 failed earlier.
            if (!firstError)
                firstError = std::current_exception();
        }
    }
    if (firstError)
        std::rethrow_exception(firstError);
}

Task<size_t> WhenAny(std::vector<Task<>> tasks) {
    if (tasks.empty())
        throw std::invalid_argument("WhenAny needs at least one task.");
    const CompletionSource<size_t> first;
    // Each continuation shares the state of `first`, which thus outlives this call; completions
    // after the earliest change nothing.
    for (size_t index = 0; index < tasks.size(); ++index)
        tasks[index].WhenDone([first, index] { first.Complete(index); });
    return first.GetTask();
}

Task<> AsTask(Wait wait) {
    co_await wait;
}

Task<> Frames(int count, CancelToken token) {
    for (int frame = 0; frame < count; ++frame)
        co_await NextFrame(token);
}

Task<bool> EndsWithin(Task<> task, double realSeconds) {
    CancelSource timer;
    const size_t first = co_await WhenAny({task, AsTask(RealSeconds(realSeconds, timer.Token()))});
    // If the timer is still waiting, it ends with `Cancelled` when next asked, which is not
    // logged.
    timer.Cancel();
    co_return first == 0;
}

void ResumeTasks(ResumePoint point) {
    std::vector<ParkedTask>& parked = parkedTasks[static_cast<int>(point)];
    // By index, and only those there now: a resumed task parks again at the end. Only a resumed one leaves a gap.
    bool hasResumed = false;
    for (size_t index = 0, count = parked.size(); index < count; ++index) {
        // Read afresh after the wait: its condition is game code, which may park another task and move the list.
        if (parked.data()[index].IsOver(point)) {
            hasResumed = true;
            // Parked A, B, C with A and C due, and A waiting again, becomes null, B, null, A, and
            // then B, A once the gaps are erased.
            std::exchange(parked.data()[index].coroutine, nullptr).resume();
        }
    }
    if (hasResumed)
        std::erase_if(parked, [](const ParkedTask& task) { return !task.coroutine; });
}

} // namespace Engine
