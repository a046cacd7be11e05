#include "engine/tween/tween_state.h"

#include "engine/base/log.h"
#include "engine/scene/transform.h"

#include <ranges>

namespace Engine {
namespace {

/// Frame times do not add up exactly; without this a tween of thirty frames could take thirty-one.
constexpr double Tolerance = 1e-6;
/// The most turning points that a recycled tween keeps room for.
constexpr size_t KeptSwings = 32;

static_assert(sizeof(TweenState) == 128, "Two cache lines: keep what a plain tween reads each frame together.");

struct Store {
    /// States come in blocks of this many, so that walking them reads memory in order.
    static constexpr size_t BlockSize = 64;

    std::vector<std::unique_ptr<TweenState[]>> blocks;
    std::vector<TweenState*> spare;
    /// Details of recycled tweens, emptied: a tween with a callback needs them, and most last a moment.
    std::vector<std::unique_ptr<TweenDetails>> spareDetails;
    std::vector<TweenState*> running;
    /// Some of `running` ended or joined a sequence since the list was last settled.
    bool hasLeavers = false;
};

/// Never destroyed: objects that die at exit may still kill their tweens.
Store& TheStore() {
    static Store& store = *new Store;
    return store;
}

/// Lets go of what the details hold, in the order their destructor would: what the callbacks capture may run code.
void Empty(TweenDetails& details) {
    details.lastAppendedAt = 0;
    details.finishedMembers = 0;
    details.members.clear();
    // A long shake's points are let go of; a few are kept for the next.
    if (details.swings.capacity() > KeptSwings)
        details.swings = {};
    details.swings.clear();
    details.shape = nullptr;
    details.apply = nullptr;
    details.curve = {};
    details.id.clear();
    for (TweenCallback* callback :
         {&details.onKill, &details.onComplete, &details.onLoop, &details.onUpdate, &details.onStart}) {
        callback->function = nullptr;
        callback->owner = {};
    }
}

} // namespace

inline void TweenState::Notify(TweenCallback TweenDetails::* which) {
    if (details && ((*details).*which).function)
        RunCallback((*details).*which);
}

TweenState& TweenState::Create(float seconds) {
    Store& store = TheStore();
    if (store.spare.empty()) {
        TweenState* block = store.blocks.emplace_back(std::make_unique<TweenState[]>(Store::BlockSize)).get();
        // Last first, so that the block is handed out from its start.
        for (size_t i = Store::BlockSize; i-- > 0;)
            store.spare.push_back(&block[i]);
    }
    TweenState& state = *store.spare.back();
    store.spare.pop_back();
    store.running.push_back(&state);
    state.duration = seconds > 0 ? seconds : 0;
    return state;
}

const std::vector<TweenState*>& TweenState::All() {
    return TheStore().running;
}

void TweenState::UpdateAll(float scaledSeconds, float unscaledSeconds) {
    Store& store = TheStore();
    // Tweens that callbacks start get their first step next frame. Only settling shortens the list, and a callback may
    // lengthen it and so move it: hence the index, read afresh each time.
    const size_t count = store.running.size();
    // What a step adds to the time, as the time counts it, and whether every step goes forwards: once for them all.
    const double scaledStep = scaledSeconds, unscaledStep = unscaledSeconds;
    const bool goesForwards = scaledSeconds >= 0 && unscaledSeconds >= 0;
    for (size_t i = 0; i < count; ++i) {
        TweenState& state = *store.running.data()[i];
        // One test of the byte that the three share.
        if (state.isOver | state.isMember | state.isPaused)
            continue;
        // Most tweens, most frames: where `Locate` would find the loop it found last time. A cruise has no delay.
        const bool isUnscaled = state.isUnscaled;
        if (const double newTime = state.time + (isUnscaled ? unscaledStep : scaledStep);
            goesForwards && newTime < state.cruisesUntil) [[clang::always_inline]]
            state.Cruise(newTime);
        else
            state.Tick(isUnscaled ? unscaledSeconds : scaledSeconds);
    }
    SettleRunning();
}

void TweenState::SettleRunning() {
    Store& store = TheStore();
    if (!std::exchange(store.hasLeavers, false))
        return;
    // Recycling frees callbacks, whose captures may run any code as they go; so the list is settled first.
    static std::vector<TweenState*> over;
    size_t kept = 0;
    for (TweenState* state : store.running) {
        if (!(state->isOver | state->isMember))
            store.running[kept++] = state;
        else if (!state->isMember)
            over.push_back(state);
    }
    store.running.resize(kept);
    for (TweenState* state : over)
        state->Recycle();
    over.clear();
}

Tween TweenState::ToTween() {
    Tween tween;
    tween.state = this;
    tween.generation = generation;
    return tween;
}

TweenDetails& TweenState::Details() {
    if (!details) {
        auto& spare = TheStore().spareDetails;
        if (spare.empty()) {
            details = std::make_unique<TweenDetails>();
        } else {
            details = std::move(spare.back());
            spare.pop_back();
        }
    }
    // Whoever asks for them may change what a step does.
    cruisesUntil = 0;
    return *details;
}

double TweenState::TotalSeconds() const {
    return loops == Tween::Endless ? Infinity : duration * loops;
}

void TweenState::Tick(float seconds) {
    if (delay > 0) {
        delay -= seconds;
        if (delay > Tolerance)
            return;
        seconds = std::max(-delay, 0.f);
        delay = 0;
    }
    AdvanceTo(time + seconds);
    if (phase == Phase::Finished)
        Kill(KillMode::Complete);
}

void TweenState::PlanCruise() {
    // The window in which `Locate` takes its short way, or, in the first loop, needs no quotient either; and in which
    // the fraction of the loop, as a float, is neither 0 nor 1, either way round.
    const double loopStart = loopsDone * duration, loopEnd = loopStart + duration;
    const double margin = std::max(loopEnd * 1e-9, duration * 1e-6);
    // A tween without a property writes nothing unless it has a subject, which only a value tween has: so a delayed
    // call may cruise too, and a sequence, which has neither, never does.
    const bool writesPlainly = property || (!isSequence && subjectHandle == Handle{});
    // A callback of this step may have set a delay, which the next step must wait out.
    const bool isInside = phase == Phase::Running && writesPlainly && delay <= 0 && time > loopStart + margin;
    cruisesUntil = isInside ? std::min(loopEnd - margin, TotalSeconds() - Tolerance) : 0;
    cruisesBackwards = RunsBackwards(loopsDone);
    cruisesShaped = details && details->shape;
}

void TweenState::Cruise(double newTime) {
    time = newTime;
    // Inside the loop, so the duration is neither 0 nor endless; and a tween without a curve eases by its `ease`,
    // unless its shape does.
    const float fraction = static_cast<float>((newTime - loopsDone * duration) / duration);
    const float along = cruisesBackwards ? 1 - fraction : fraction;
    const float progress = easesInShape ? along : EasedInside(ease, along, overshoot);
    const float written = loopType == LoopType::Incremental ? progress + static_cast<float>(loopsDone) : progress;
    if (cruisesShaped)
        return Write(written);
    if (subjectHandle.IsAlive()) [[clang::always_inline]]
        WriteProperty(Between(written));
}

void TweenState::AdvanceTo(double newTime) {
    if (phase == Phase::Finished)
        return;
    if (phase == Phase::Waiting) {
        phase = Phase::Running;
        Notify(&TweenDetails::onStart);
        if (isOver)
            return;
        CaptureEnds();
    }

    const double total = TotalSeconds();
    const bool isAtEnd = newTime >= total - Tolerance;
    time = isAtEnd ? total : newTime;
    const LoopPosition position = Locate(time);
    if (isSequence) {
        AdvanceMembers(position);
    } else {
        // Before the last write, which may ask for the completion that is under way.
        if (isAtEnd)
            phase = Phase::Finished;
        Pose(position);
    }
    if (isOver)
        return;

    const bool hasLooped = isAtEnd || position.loop > loopsDone;
    loopsDone = position.loop;
    if (isAtEnd)
        phase = Phase::Finished;
    if (!details)
        return PlanCruise();
    // Asked here, since most sequences and tweens with callbacks have none for each step.
    if (details->onUpdate.function)
        Notify(&TweenDetails::onUpdate);
    if (!isOver && hasLooped)
        Notify(&TweenDetails::onLoop);
    if (!isOver && isAtEnd && isMember)
        Notify(&TweenDetails::onComplete);
    // A sequence never cruises.
    if (!isOver && !isSequence && details->LeaveStepsAlone())
        PlanCruise();
}

TweenState::LoopPosition TweenState::Locate(double atTime) const {
    if (loops == 1 || atTime < duration)
        return {0, std::min(atTime, duration)};
    if (duration == 0)
        return {std::max(loops - 1, 0), 0};
    // Most calls fall well inside the loop of the last one, where the quotient would only confirm it.
    const double loopStart = loopsDone * duration, loopEnd = loopStart + duration, margin = loopEnd * 1e-9;
    if (atTime > loopStart + margin && atTime < loopEnd - margin)
        return {loopsDone, atTime - loopStart};
    int loop = Saturate<int>(atTime / duration);
    if (loops != Tween::Endless)
        loop = std::min(loop, loops - 1);
    return {loop, atTime >= TotalSeconds() ? duration : atTime - loop * duration};
}

void TweenState::AdvanceMembers(LoopPosition position) {
    for (int loop = loopsDone; loop <= position.loop; ++loop) {
        if (loop > loopsDone && !RunsBackwards(loop)) {
            PoseMembers(0);
            RearmMembers();
        }
        const double seconds = EasedSeconds({loop, loop < position.loop ? duration : position.seconds});
        if (RunsBackwards(loop)) {
            PoseMembers(seconds);
            continue;
        }
        // By index: a callback may add members. Those that finished would only be passed over.
        for (size_t i = details->finishedMembers; i < details->members.size(); ++i) {
            const TweenDetails::Member member = details->members[i];
            if (isOver || member.start > seconds + Tolerance)
                break;
            TweenState& state = *member.state;
            if (state.phase == Phase::Finished) {
                if (i == details->finishedMembers)
                    ++details->finishedMembers;
                continue;
            }
            // A member on its way forwards may take the short way too, as a tween on its own does.
            if (const double memberTime = std::max(seconds - member.start, 0.0);
                memberTime >= state.time && memberTime < state.cruisesUntil)
                state.Cruise(memberTime);
            else
                state.AdvanceTo(memberTime);
        }
        if (isOver)
            return;
    }
}

double TweenState::EasedSeconds(LoopPosition position) const {
    const double seconds = RunsBackwards(position.loop) ? duration - position.seconds : position.seconds;
    const bool isLinear = ease == Ease::Linear && details->curve.keys.empty();
    if (isLinear || seconds >= duration || std::isinf(duration))
        return seconds;
    return duration * Clamp01(Progress(static_cast<float>(seconds / duration)));
}

void TweenState::Pose(LoopPosition position) {
    if (isSequence)
        PoseMembers(EasedSeconds(position));
    else
        PoseValue(position);
}

void TweenState::PoseValue(LoopPosition position) {
    const float fraction = duration > 0 ? static_cast<float>(position.seconds / duration) : 1;
    const float progress = Progress(RunsBackwards(position.loop) ? 1 - fraction : fraction);
    [[clang::always_inline]] Write(loopType == LoopType::Incremental ? progress + static_cast<float>(position.loop)
                                                                     : progress);
}

void TweenState::PoseMembers(double seconds) {
    // Members may share a property: undo the later ones last to first, then replay the earlier ones in order.
    for (const auto& [member, start] : details->members | std::views::reverse) {
        if (start <= seconds || !member->hasEnds)
            continue;
        if (member->isSequence)
            member->PoseMembers(-1);
        else
            member->Write(0);
    }
    for (const auto& [member, start] : details->members) {
        if (start <= seconds && member->hasEnds)
            member->Pose(member->Locate(seconds - start));
    }
}

void TweenState::RearmMembers() {
    details->finishedMembers = 0;
    for (const auto& [member, start] : details->members) {
        member->phase = Phase::Waiting;
        member->loopsDone = 0;
        member->cruisesUntil = 0;
        if (member->isSequence)
            member->RearmMembers();
    }
}

float TweenState::Progress(float fraction) const {
    if (easesInShape)
        return fraction;
    if (details && !details->curve.keys.empty())
        return details->curve.Evaluate(fraction * details->curve.keys.back().time);
    return Eased(ease, fraction, overshoot);
}

void TweenState::CaptureEnds() {
    if (hasEnds)
        return;
    hasEnds = true;
    if (property && subjectHandle.IsAlive())
        from = property->read(*subject);
    if (isRelative) {
        to += from;
    } else if (turnsShortWay) {
        for (int axis = 0; axis < 3; ++axis)
            from[axis] = to[axis] - DeltaAngle(from[axis], to[axis]);
    }
}

void TweenState::Write(float progress) {
    if (!subjectHandle.IsAlive())
        return;
    if (property && !(details && details->shape)) [[clang::always_inline]]
        return WriteProperty(Between(progress));
    try {
        const Vector4 value = details->shape ? details->shape(from, to, progress) : Between(progress);
        if (property)
            property->write(*subject, value);
        else
            details->apply(value);
    } catch (...) {
        Log::Exception("a tween");
        subjectHandle = {};
    }
}

Vector4 TweenState::Between(float progress) const {
    // Exact at the end, which a sum with the difference is not.
    return progress == 1 ? to : from + (to - from) * progress;
}

void TweenState::WriteProperty(Vector4 value) {
    try {
        // Moves and scales, most of the game's tweens, are written here rather than through the property's pointer.
        if (property == &Properties::Position)
            static_cast<Transform*>(subject)->SetPosition(Vector3(value));
        else if (property == &Properties::LocalPosition)
            static_cast<Transform*>(subject)->SetLocalPosition(Vector3(value));
        else if (property == &Properties::Scale)
            static_cast<Transform*>(subject)->SetLocalScale(Vector3(value));
        else
            property->write(*subject, value);
    } catch (...) {
        Log::Exception("a tween");
        subjectHandle = {};
    }
}

void TweenState::RunCallback(TweenCallback& slot) {
    if (!slot.owner.IsAlive())
        return;
    // Taken out while it runs, since it may replace itself or complete the tween.
    Tween::Callback function = std::exchange(slot.function, nullptr);
    try {
        function();
    } catch (...) {
        Log::Exception("a tween callback");
    }
    if (!slot.function)
        slot.function = std::move(function);
    // A step it ran in may have planned a short way while the callback was out of its slot.
    cruisesUntil = 0;
}

void TweenState::Kill(KillMode mode) {
    if (isOver || isMember)
        return;
    const bool completes = mode == KillMode::Complete && !std::isinf(TotalSeconds());
    // One that finished in its step has nothing left to advance.
    if (completes && phase != Phase::Finished)
        AdvanceTo(TotalSeconds());
    if (isOver)
        return;

    // Over before its callbacks run, so that they find the target at rest.
    MarkOver();
    if (completes)
        Notify(&TweenDetails::onComplete);
    NotifyKilled();
}

void TweenState::JoinSequence() {
    isMember = true;
    cruisesUntil = 0;
    TheStore().hasLeavers = true;
}

void TweenState::MarkOver() {
    isOver = true;
    TheStore().hasLeavers = true;
    ++generation;
    if (!isSequence)
        return;
    for (const auto& member : details->members)
        member.state->MarkOver();
}

void TweenState::NotifyKilled() {
    if (isSequence) {
        for (const auto& member : details->members)
            member.state->NotifyKilled();
    }
    Notify(&TweenDetails::onKill);
}

void TweenState::Recycle() {
    if (isSequence) {
        for (const auto& member : details->members)
            member.state->Recycle();
    }
    std::unique_ptr<TweenDetails> oldDetails = std::move(details);
    const uint32_t nextGeneration = generation;
    *this = {};
    generation = nextGeneration;
    Store& store = TheStore();
    store.spare.push_back(this);
    if (!oldDetails)
        return;
    // Only once they are empty: what they let go of may start tweens.
    Empty(*oldDetails);
    store.spareDetails.push_back(std::move(oldDetails));
}

} // namespace Engine
