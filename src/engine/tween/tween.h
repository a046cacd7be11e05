#pragma once

#include "engine/async/wait.h"
#include "engine/base/ref.h"
#include "engine/tween/ease.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace Engine {

struct KeyCurve;
struct TweenState;

/// `Yoyo` runs every second loop backwards. `Incremental` starts each where the last ended; it is not for sequences.
ENUM(LoopType, Restart, Yoyo, Incremental);

/// What becomes of a tween that is killed before its end.
enum class KillMode {
    Leave,   ///< It stays where it is, and `OnComplete` does not run.
    Complete ///< It jumps to its end, and `OnComplete` runs.
};

/// A handle on a running tween; `Tweens` starts them. Copy it freely. Once the tween is over the handle tests false,
/// and every call on it does nothing.
class Tween {
public:
    using Callback = std::function<void()>;
    static constexpr int Endless = -1;

    Tween() = default;

    /// `overshoot` is for the Back curves.
    Tween SetEase(Ease ease, float overshoot = DefaultOvershoot) const;
    Tween SetEase(const KeyCurve& curve) const;
    Tween SetDelay(float seconds) const;
    /// The length of one loop. Call it before the tween joins a sequence.
    Tween SetDuration(float seconds) const;
    Tween SetLoops(int count, LoopType type = LoopType::Restart) const;
    /// Ignores the time scale. The members of a sequence follow the sequence's clock.
    Tween SetUnscaled(bool unscaled = true) const;
    /// Makes the end value an amount to add to the start value.
    Tween SetRelative() const;
    /// Jumps to the end value now, and tweens back to the value it found.
    Tween From() const;
    /// Names the tween for `Tweens::Kill` and `Tweens::IsTweening`.
    Tween SetId(std::string_view id) const;
    /// Files it under `target` for those two. A property tween is already filed under what it changes.
    Tween SetTarget(Owner target) const;

    // A callback is dropped when its owner is destroyed. Each call replaces the earlier callback of its kind.
    Tween OnStart(Owner owner, Callback callback) const;
    Tween OnUpdate(Owner owner, Callback callback) const;
    Tween OnLoop(Owner owner, Callback callback) const;
    Tween OnComplete(Owner owner, Callback callback) const;
    /// Runs however the tween ends, after `OnComplete`.
    Tween OnKill(Owner owner, Callback callback) const;

    // These four leave the members of a sequence alone: control the sequence.
    void Kill(KillMode mode = KillMode::Leave) const;
    void Complete() const { Kill(KillMode::Complete); }
    Tween Pause() const;
    Tween Play() const;

    /// Neither completed nor killed.
    bool IsActive() const;
    /// Active and not paused.
    bool IsPlaying() const;
    explicit operator bool() const { return IsActive(); }
    /// Seconds over all loops, without the delay.
    float Duration() const;
    float Elapsed() const;

    /// Resumes once the tween has completed or been killed.
    Wait operator co_await() const { return UntilOver(); }
    Wait UntilOver(CancelToken token = {}) const;

    bool operator==(const Tween&) const = default;

protected:
    friend struct TweenState;
    friend class Sequence;

    /// Null once the tween is over.
    TweenState* State() const { return IsActive() ? state : nullptr; }

    TweenState* state = nullptr;
    uint32_t generation = 0;
};

/// A timeline of tweens and callbacks that plays as one tween; `Tweens::Sequence()` starts an empty one. Fill it in
/// the same frame, and set a member's options before adding it.
class Sequence : public Tween {
public:
    Sequence() = default;

    /// Starts when everything added so far has ended.
    Sequence Append(Tween member) const;
    /// Starts together with what was appended last.
    Sequence Join(Tween member) const;
    Sequence Insert(float atSeconds, Tween member) const;
    Sequence AppendInterval(float seconds) const;
    Sequence AppendCallback(Owner owner, Callback callback) const;
    Sequence InsertCallback(float atSeconds, Owner owner, Callback callback) const;

private:
    friend class Tweens;
    explicit Sequence(Tween tween) : Tween(tween) {}
    Sequence InsertAt(double seconds, Tween member) const;
};

} // namespace Engine
