/*
 * Sets options on running tweens and builds sequences. A handle is a pointer to a state and a
 * generation; its calls compare that generation with the state's and do nothing once the tween is
 * over. Settings go straight into the state, which copies of the handle share, so calls can be
 * chained. A sequence keeps its members sorted by start time and grows its duration as they are
 * added.
 */
#include "engine/tween/tween.h"

#include "engine/tween/tween_state.h"

#include <algorithm>

namespace Engine {
namespace {

void SetCallback(TweenState* state, TweenCallback TweenDetails::* which, Owner owner, Tween::Callback callback) {
    if (!state)
        return;
    TweenCallback& slot = state->Details().*which;
    slot.owner = owner.GetHandle();
    slot.function = std::move(callback);
}

} // namespace

Tween Tween::SetEase(Ease ease, float overshoot) const {
    if (IsActive()) {
        state->ease = ease;
        state->overshoot = overshoot;
    }
    return *this;
}

Tween Tween::SetEase(const KeyCurve& curve) const {
    if (IsActive())
        state->Details().curve = curve;
    return *this;
}

Tween Tween::SetDelay(float seconds) const {
    if (IsActive()) {
        state->delay = std::max(seconds, 0.f);
        state->cruisesUntil = 0;
    }
    return *this;
}

Tween Tween::SetDuration(float seconds) const {
    if (IsActive() && !state->isSequence) {
        state->duration = std::max(seconds, 0.f);
        state->cruisesUntil = 0;
    }
    return *this;
}

Tween Tween::SetLoops(int count, LoopType type) const {
    if (IsActive()) {
        // -5 becomes Endless, 0 becomes 1 and 3 stays 3.
        state->loops = count < 0 ? Endless : std::max(count, 1);
        state->loopType = type;
        state->cruisesUntil = 0;
    }
    return *this;
}

Tween Tween::SetUnscaled(bool unscaled) const {
    if (IsActive())
        state->isUnscaled = unscaled;
    return *this;
}

Tween Tween::SetRelative() const {
    if (IsActive())
        state->isRelative = true;
    return *this;
}

Tween Tween::From() const {
    if (IsActive() && !state->isSequence) {
        // The ends must be known before they are swapped, and Write(0) then shows the new start at
        // once. A MoveX to 5 from x = 2 jumps to 5 and runs back to 2.
        state->CaptureEnds();
        std::swap(state->from, state->to);
        state->Write(0);
    }
    return *this;
}

Tween Tween::SetId(std::string_view id) const {
    if (IsActive())
        state->Details().id = id;
    return *this;
}

Tween Tween::SetTarget(Owner target) const {
    if (IsActive())
        state->target = target.GetHandle();
    return *this;
}

Tween Tween::OnStart(Owner owner, Callback callback) const {
    SetCallback(State(), &TweenDetails::onStart, owner, std::move(callback));
    return *this;
}

Tween Tween::OnUpdate(Owner owner, Callback callback) const {
    SetCallback(State(), &TweenDetails::onUpdate, owner, std::move(callback));
    return *this;
}

Tween Tween::OnLoop(Owner owner, Callback callback) const {
    SetCallback(State(), &TweenDetails::onLoop, owner, std::move(callback));
    return *this;
}

Tween Tween::OnComplete(Owner owner, Callback callback) const {
    SetCallback(State(), &TweenDetails::onComplete, owner, std::move(callback));
    return *this;
}

Tween Tween::OnKill(Owner owner, Callback callback) const {
    SetCallback(State(), &TweenDetails::onKill, owner, std::move(callback));
    return *this;
}

void Tween::Kill(KillMode mode) const {
    if (IsActive())
        state->Kill(mode);
}

Tween Tween::Pause() const {
    if (IsActive())
        state->isPaused = true;
    return *this;
}

Tween Tween::Play() const {
    if (IsActive())
        state->isPaused = false;
    return *this;
}

bool Tween::IsActive() const {
    // The state is read even after its tween is over, so its memory has to outlast the handles. A
    // handle of generation 4 on a state now at 5 tests false.
    return state && state->generation == generation;
}

bool Tween::IsPlaying() const {
    return IsActive() && !state->isPaused;
}

float Tween::Duration() const {
    return IsActive() ? static_cast<float>(state->TotalSeconds()) : 0;
}

float Tween::Elapsed() const {
    return IsActive() ? static_cast<float>(state->time) : 0;
}

Wait Tween::UntilOver(CancelToken token) const {
    return Until([tween = *this] { return !tween.IsActive(); }, std::move(token));
}

Sequence Sequence::Append(Tween member) const {
    if (!IsActive())
        return *this;
    // Join starts at this mark. Appending 1 second to a sequence of 2 starts it at 2 and makes the
    // whole 3; a Join after that starts at 2 as well.
    state->details->lastAppendedAt = state->duration;
    return Join(member);
}

Sequence Sequence::Join(Tween member) const {
    return IsActive() ? InsertAt(state->details->lastAppendedAt, member) : *this;
}

Sequence Sequence::Insert(float atSeconds, Tween member) const {
    return InsertAt(std::max(atSeconds, 0.f), member);
}

Sequence Sequence::InsertAt(double seconds, Tween member) const {
    TweenState* added = member.State();
    if (!IsActive() || !added || added->isMember || added == state)
        return *this;

    added->JoinSequence();
    // The delay moves into the start and is cleared, so that it is not waited for twice: 2 seconds
    // with a delay of 0.5 gives 2.5.
    const double start = seconds + std::exchange(added->delay, 0.f);
    auto& members = state->details->members;
    // Goes in after members with the same start, so those keep the order they were added in.
    const auto place =
        members.insert(std::ranges::upper_bound(members, start, {}, &TweenDetails::Member::start), {added, start});
    // It has yet to run, and may go in among those that finished.
    auto& finished = state->details->finishedMembers;
    // Inserting at index 1 when 3 had finished brings the count down to 1, so the new member is
    // not passed over.
    finished = std::min(finished, static_cast<size_t>(place - members.begin()));
    // A shorter member does not pull the end back. Its length is read now, so later changes to it
    // do not move the end.
    state->duration = std::max(state->duration, start + added->TotalSeconds());
    return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
    if (IsActive()) {
        state->details->lastAppendedAt = state->duration;
        state->duration += std::max(seconds, 0.f);
    }
    return *this;
}

Sequence Sequence::AppendCallback(Owner owner, Callback callback) const {
    // A callback is a tween of no length that completes at its moment. It is made only for a live
    // sequence, or it would be left to run on its own.
    return IsActive() ? Append(TweenState::Create(0).ToTween().OnComplete(owner, std::move(callback))) : *this;
}

Sequence Sequence::InsertCallback(float atSeconds, Owner owner, Callback callback) const {
    if (!IsActive())
        return *this;
    return Insert(atSeconds, TweenState::Create(0).ToTween().OnComplete(owner, std::move(callback)));
}

} // namespace Engine
