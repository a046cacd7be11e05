#include "engine/async/routine.h"

#include "engine/async/task.h"

namespace Engine {

namespace {

std::vector<std::shared_ptr<Fiber>> startedFibers;
/// Some of `startedFibers` ended since the list was last swept.
bool hasEnded = false;

/// Routines start by the thousand, and each fiber shares its memory with its count: the blocks of those that ended
/// are handed to the next ones, rather than to the general heap, which is slow for what must lie on a cache line.
template <class T>
struct FiberAllocator {
    using value_type = T;

    FiberAllocator() = default;
    template <class Other>
    FiberAllocator(const FiberAllocator<Other>&) {}

    /// Per thread, though fibers keep to the main one, and never destroyed: a fiber may end as the program exits.
    static std::vector<T*>& Spare() {
        thread_local auto* spare = new std::vector<T*>;
        return *spare;
    }
    T* allocate(size_t count) {
        if (auto& spare = Spare(); count == 1 && !spare.empty()) {
            T* block = spare.back();
            spare.pop_back();
            return block;
        }
        return static_cast<T*>(::operator new(count * sizeof(T), std::align_val_t{alignof(T)}));
    }
    void deallocate(T* block, size_t count) {
        if (count == 1)
            Spare().push_back(block);
        else
            ::operator delete(block, count * sizeof(T), std::align_val_t{alignof(T)});
    }
    template <class Other>
    bool operator==(const FiberAllocator<Other>&) const {
        return true;
    }
};

/// Frames are handed out in steps of a cache line; the largest go to the general heap. A few of each size are kept,
/// which is no more than the general heap keeps of what it was given back.
constexpr size_t FrameStep = 64;
constexpr size_t KeptSizes = 32;
constexpr int KeptOfEachSize = 128;

struct SpareFrame {
    SpareFrame* next;
};

/// Per thread, though routines keep to the main one.
thread_local constinit SpareFrame* spareFrames[KeptSizes] = {};
thread_local constinit int spareCounts[KeptSizes] = {};

size_t SizeStep(size_t size) {
    return (size + FrameStep - 1) / FrameStep - 1;
}

} // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const size_t step = SizeStep(size);
    if (step >= KeptSizes)
        return ::operator new(size);
    if (SpareFrame* frame = spareFrames[step]) {
        spareFrames[step] = frame->next;
        --spareCounts[step];
        return frame;
    }
    return ::operator new((step + 1) * FrameStep);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const size_t step = SizeStep(size);
    if (step >= KeptSizes)
        return ::operator delete(frame, size);
    if (spareCounts[step] >= KeptOfEachSize)
        return ::operator delete(frame, (step + 1) * FrameStep);
    spareFrames[step] = new (frame) SpareFrame{spareFrames[step]};
    ++spareCounts[step];
}

void Fiber::Resume() {
    waiting = Waiting::Nothing;
    executing = true;
    next.resume();
    executing = false;
    if (ended || root.coroutine.done())
        Finish();
}

void Fiber::ResumeIfDue(ResumePoint at) {
    if (waiting == Waiting::Nothing)
        return;
    if (point == at) {
        // A condition is game code, and may stop this very routine. A plain pass asks none.
        if (waiting == Waiting::PlainPass) {
            if (Wait::CurrentPass(at) > passStart)
                return Resume();
        } else if (waiting == Waiting::PlainTime) {
            if (Wait::IsTimeOver(isUnscaled, endsAt, passStart))
                return Resume();
        } else if (wait->IsPlainPass()) {
            if (wait->IsOver())
                return Resume();
        } else {
            executing = true;
            const bool over = wait->IsOver();
            executing = false;
            if (ended)
                return Finish();
            if (over)
                return Resume();
        }
    }
    wanted[static_cast<int>(point)] = true;
}

void Fiber::Stop() {
    if (std::exchange(ended, true))
        return;
    hasEnded = true;
    if (executing)
        return;
    // Those who joined a stopped routine notice in their own turn, not in the middle of whoever stopped it.
    joiners.clear();
    Finish();
}

void Fiber::Finish() {
    const auto self = shared_from_this();
    ended = true;
    hasEnded = true;
    waiting = Waiting::Nothing;
    if (const auto& promise = root.coroutine.promise(); promise.error)
        ReportCoroutineError(promise.source, promise.error);
    {
        // Destroys the routine, with those it awaits.
        const Routine over = std::move(root);
    }
    for (const auto& each : std::exchange(joiners, {})) {
        if (const auto joiner = each.lock(); joiner && !joiner->executing)
            joiner->ResumeIfDue(ResumePoint::Frame);
    }
}

std::coroutine_handle<> Routine::promise_type::Finish::await_suspend(Coroutine coroutine) noexcept {
    const promise_type& promise = coroutine.promise();
    if (promise.parent && !promise.fiber->ended)
        return promise.parent;
    return std::noop_coroutine();
}

void Routine::promise_type::ParkOnTask(TaskState& task, std::optional<Wait>& storage,
                                       std::coroutine_handle<> coroutine) {
    Park(storage.emplace(Until([&task] { return task.IsDone(); })), coroutine);
}

std::coroutine_handle<> Routine::await_suspend(Coroutine parent) {
    promise_type& promise = coroutine.promise();
    promise.fiber = parent.promise().fiber;
    promise.parent = parent;
    if (promise.fiber->ended)
        return std::noop_coroutine();
    return coroutine;
}

void Routine::await_resume() const {
    if (coroutine.promise().error)
        std::rethrow_exception(coroutine.promise().error);
}

bool RoutineHandle::IsRunning() const {
    return fiber && !fiber->ended;
}

void RoutineHandle::Stop() const {
    if (fiber)
        fiber->Stop();
}

RoutineHandle::Join RoutineHandle::operator co_await() const {
    return {Until([handle = *this] { return !handle.IsRunning(); }), fiber.get()};
}

void RoutineHandle::Join::await_suspend(Routine::Coroutine waiter) {
    awaited->joiners.push_back(waiter.promise().fiber->weak_from_this());
    waiter.promise().Park(*this, waiter);
}

RoutineHandle RoutineHost::Start(Routine routine) {
    RoutineHandle handle;
    handle.fiber = std::allocate_shared<Fiber>(FiberAllocator<Fiber>(), std::move(routine));
    std::erase_if(fibers, [](const auto& fiber) { return fiber->ended; });
    fibers.push_back(handle.fiber);
    startedFibers.push_back(handle.fiber);
    handle.fiber->Resume();
    return handle;
}

void RoutineHost::StopAll() {
    // Most components that are switched off or destroyed never started one.
    if (fibers.empty())
        return;
    for (const auto& fiber : std::exchange(fibers, {}))
        fiber->Stop();
}

void ResumeRoutines(ResumePoint point) {
    if (!std::exchange(Fiber::wanted[static_cast<int>(point)], false) && point != ResumePoint::Frame)
        return;
    // What `ResumeIfDue` asks, with what holds still for the pass read once. A routine that waits a time, mostly
    // far from its end, is looked at first and costs a compare; those that wait in full take the long way.
    const int64_t pass = Wait::CurrentPass(point), frame = Time::FrameCount();
    const double clocks[2] = {Time::Now(), Time::UnscaledNow()};
    bool& wantedHere = Fiber::wanted[static_cast<int>(point)];
    // By index, and only those there now: routines start routines, which may move the list. Only the sweep below
    // shortens it.
    for (size_t index = 0, count = startedFibers.size(); index < count; ++index) {
        Fiber& fiber = *startedFibers.data()[index].get();
        if (fiber.waiting == Fiber::Waiting::PlainTime) {
            if (fiber.point == point) {
                if (clocks[fiber.isUnscaled] >= fiber.endsAt && frame > fiber.passStart)
                    fiber.Resume();
                else
                    wantedHere = true;
                continue;
            }
        } else if (fiber.waiting == Fiber::Waiting::PlainPass) {
            if (fiber.point == point) {
                if (pass > fiber.passStart)
                    fiber.Resume();
                else
                    wantedHere = true;
                continue;
            }
        }
        [[clang::always_inline]] fiber.ResumeIfDue(point);
    }
    if (std::exchange(hasEnded, false))
        std::erase_if(startedFibers, [](const auto& fiber) { return fiber->ended; });
}

} // namespace Engine
