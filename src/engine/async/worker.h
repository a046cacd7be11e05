#pragma once

#include "engine/async/task.h"

namespace Engine {

/// The one background thread, for disk work. Jobs run in the order given, and must not touch an `Object`.
namespace Worker {
/// Off by default: a job then runs inside the call that queues it, which keeps headless runs repeatable.
void SetThreaded(bool threaded);
/// Ends on the main thread, and never in the frame of the call.
Task<> Queue(std::function<void()> job);
/// The same, for a job that nothing awaits: no task stays behind to watch it, and what it throws is dropped.
void Post(std::function<void()> job);
/// Blocks until every queued job has run.
void Drain();
} // namespace Worker

/// `const std::string text = co_await RunOnWorker([path] { return ReadFile(path); });`
template <class Job, class Result = std::invoke_result_t<Job&>>
Task<Result> RunOnWorker(Job job) {
    if constexpr (std::is_void_v<Result>) {
        co_await Worker::Queue([&] { job(); });
    } else {
        std::optional<Result> result;
        co_await Worker::Queue([&] { result.emplace(job()); });
        co_return std::move(*result);
    }
}

/// From any thread: runs `action` among the main thread's tasks.
void PostToMain(std::function<void()> action);
void RunPostedActions();

} // namespace Engine
