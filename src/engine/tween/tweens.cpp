/*
 * Starts tweens that feed a callback, groups or delays them, and finds running ones to kill or
 * count. Values of each type travel as a `Vector4` and are unpacked just before the caller's
 * function sees them. Searches walk the one list that `TweenState` keeps, passing over what has
 * ended or belongs to a sequence, and a function registered for every frame moves that list on by
 * the scaled and unscaled frame times.
 */
#include "engine/tween/tweens.h"

#include "engine/base/time.h"
#include "engine/scene/frame_loop.h"
#include "engine/tween/tween_state.h"

#include <algorithm>

namespace Engine {
namespace {

TweenState& StartValue(Owner owner, Vector4 from, Vector4 to, float seconds, std::function<void(Vector4)> apply) {
    TweenState& state = TweenState::Create(seconds);
    state.from = from;
    state.to = to;
    // One handle, two uses: kills search by `target`, while writing stops once `subjectHandle` is
    // dead.
    state.target = state.subjectHandle = owner.GetHandle();
    state.Details().apply = std::move(apply);
    return state;
}

// An ended tween stays in the list until it is next settled, so being listed does not mean
// running.
bool IsOnItsOwn(const TweenState* state) {
    return !state->isOver && !state->isMember;
}

auto HasTarget(Owner target) {
    return [handle = target.GetHandle()](const TweenState* state) {
        return state->target == handle && handle != Handle{} && IsOnItsOwn(state);
    };
}

auto HasId(std::string_view id) {
    return [id](const TweenState* state) {
        // Details may exist without an id, so an empty one must match nothing rather than all of
        // those.
        return !id.empty() && state->details && state->details->id == id && IsOnItsOwn(state);
    };
}

template <class Predicate>
int KillWhere(Predicate matches, KillMode mode) {
    const std::vector<TweenState*>& all = TweenState::All();
    int killed = 0;
    // Tweens that the callbacks start are spared. Only a kill runs code, which may move the list.
    for (size_t i = 0, count = all.size(); i < count; ++i) {
        TweenState* state = all.data()[i];
        // Tested only when its turn comes, so a tween that an earlier callback ended is neither
        // killed again nor counted.
        if (!matches(state))
            continue;
        state->Kill(mode);
        ++killed;
    }
    return killed;
}

void AdvanceTweens() {
    Tweens::Advance(Time::Delta(), Time::UnscaledDelta());
}

EVERY_FRAME(Phase::Tweens, AdvanceTweens);

} // namespace

Tween Tweens::Value(Owner owner, float from, float to, float seconds, std::function<void(float)> apply) {
    const auto unpack = [apply = std::move(apply)](Vector4 value) { apply(value.x); };
    return StartValue(owner, Vector4(from), Vector4(to), seconds, unpack).ToTween();
}

Tween Tweens::Value(Owner owner, Vector2 from, Vector2 to, float seconds, std::function<void(Vector2)> apply) {
    const auto unpack = [apply = std::move(apply)](Vector4 value) { apply(Vector2(value)); };
    return StartValue(owner, Vector4(from, 0, 0), Vector4(to, 0, 0), seconds, unpack).ToTween();
}

Tween Tweens::Value(Owner owner, Vector3 from, Vector3 to, float seconds, std::function<void(Vector3)> apply) {
    const auto unpack = [apply = std::move(apply)](Vector4 value) { apply(Vector3(value)); };
    return StartValue(owner, Vector4(from, 0), Vector4(to, 0), seconds, unpack).ToTween();
}

Tween Tweens::Value(Owner owner, Color from, Color to, float seconds, std::function<void(Color)> apply) {
    const auto unpack = [apply = std::move(apply)](Vector4 value) { apply({value.r, value.g, value.b, value.a}); };
    return StartValue(owner, from.ToVector(), to.ToVector(), seconds, unpack).ToTween();
}

Tween Tweens::Count(Owner owner, int64_t from, int64_t to, float seconds, std::function<void(int64_t)> apply) {
    // The tween itself runs from 0 to 1 and the ends stay 64-bit integers: as floats they would
    // lose whole numbers past 16,777,216.
    return Value(owner, 0, 1, seconds, [=, apply = std::move(apply)](float t) { apply(Lerp(from, to, t)); });
}

Sequence Tweens::Sequence() {
    TweenState& state = TweenState::Create(0);
    state.isSequence = true;
    state.ease = Ease::Linear;
    // A sequence's steps, kills and recycling read the member list without checking for details,
    // so they must exist from the start.
    state.Details();
    return Engine::Sequence(state.ToTween());
}

Tween Tweens::DelayedCall(Owner owner, float seconds, Tween::Callback callback) {
    // With neither property nor subject it writes nothing and only lets time pass. Zero or
    // negative seconds make a duration of 0, which completes on the first step.
    return TweenState::Create(seconds).ToTween().OnComplete(owner, std::move(callback));
}

int Tweens::Kill(Owner target, KillMode mode) {
    // Nothing is filed under no target.
    if (target.GetHandle() == Handle{})
        return 0;
    return KillWhere(HasTarget(target), mode);
}

int Tweens::Kill(std::string_view id, KillMode mode) {
    return KillWhere(HasId(id), mode);
}

// A sequence counts as one, however many members end with it.
int Tweens::KillAll(KillMode mode) {
    return KillWhere(IsOnItsOwn, mode);
}

// Paused tweens and those still in their delay count too; members of a sequence do not.
bool Tweens::IsTweening(Owner target) {
    return std::ranges::any_of(TweenState::All(), HasTarget(target));
}

bool Tweens::IsTweening(std::string_view id) {
    return std::ranges::any_of(TweenState::All(), HasId(id));
}

int Tweens::ActiveCount() {
    return static_cast<int>(std::ranges::count_if(TweenState::All(), IsOnItsOwn));
}

void Tweens::Advance(float scaledSeconds, float unscaledSeconds) {
    TweenState::UpdateAll(scaledSeconds, unscaledSeconds);
}

} // namespace Engine
