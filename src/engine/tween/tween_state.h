#pragma once

#include "engine/base/curves.h"
#include "engine/tween/properties.h"
#include "engine/tween/tween.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

/// Stands in for the straight line between a tween's two ends.
using TweenShape = std::function<Vector4(Vector4 from, Vector4 to, float progress)>;

/// A turning point of a punch or a shake.
struct SwingPoint {
    float fraction; ///< Of the tween's time.
    Vector3 offset;
};

struct TweenCallback {
    Handle owner;
    Tween::Callback function;
};

/// What only some tweens need, kept apart so that a plain one stays small.
struct TweenDetails {
    struct Member {
        TweenState* state;
        double start; ///< Seconds into the sequence, with the member's delay.
    };

    TweenCallback onStart, onUpdate, onLoop, onComplete, onKill;
    std::string id;
    KeyCurve curve;
    /// Stands in for the property in a value tween.
    std::function<void(Vector4)> apply;
    TweenShape shape;
    /// A punch's or a shake's, which its shape reads: kept here, they are laid out again in the room of the last.
    std::vector<SwingPoint> swings;
    std::vector<Member> members; ///< In order of start.
    /// Every member before this one has finished its run through the present loop, so a step need not visit it.
    size_t finishedMembers = 0;
    double lastAppendedAt = 0;

    /// Nothing here changes a step inside a loop: what remains runs at the start, the loops' ends or the end. A shape
    /// is one of the engine's own, which runs no game code and changes nothing: a step may call it the short way too.
    bool LeaveStepsAlone() const { return !onUpdate.function && curve.keys.empty() && !apply; }
};

/// The inside of a tween, for this folder only. States are recycled, never freed, so a stale handle can be checked.
/// They lie side by side in blocks, two cache lines each, since every frame walks all of them.
struct alignas(64) TweenState {
    enum class Phase : uint8_t { Waiting, Running, Finished };

    /// Starts a tween that drives nothing yet.
    static TweenState& Create(float seconds);
    /// Every tween that is not a member of a sequence, oldest first. Some may be over.
    static const std::vector<TweenState*>& All();
    static void UpdateAll(float scaledSeconds, float unscaledSeconds);

    Tween ToTween();
    TweenDetails& Details();
    double TotalSeconds() const;
    /// Reads the start value, and settles the end value against it.
    void CaptureEnds();
    void Write(float progress);
    void Kill(KillMode mode);
    /// Hands it to a sequence, which advances it from then on.
    void JoinSequence();

    Vector4 from{0}, to{0};
    const TweenProperty* property = nullptr; ///< One of `Properties`; null in a value tween.
    Object* subject = nullptr;
    Handle subjectHandle; ///< Nothing is written once it is dead.
    Handle target;
    std::unique_ptr<TweenDetails> details;
    double time = 0;     ///< Since the start, over all loops.
    double duration = 0; ///< Of one loop.
    float delay = 0;     ///< What is left of it.
    float overshoot = DefaultOvershoot;
    int loops = 1;
    int loopsDone = 0;
    uint32_t generation = 1;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    Phase phase = Phase::Waiting;
    // Bits, so that the three that spare a tween its step share a byte and one test, and the cruise below fits.
    bool isOver : 1 = false;
    bool isMember : 1 = false;
    bool isPaused : 1 = false;
    bool isSequence : 1 = false;
    bool isUnscaled : 1 = false;
    bool isRelative : 1 = false;
    bool turnsShortWay : 1 = false;
    bool easesInShape : 1 = false; ///< The shape takes the plain fraction of the time.
    bool hasEnds : 1 = false;
    bool cruisesBackwards : 1 = false; ///< In the loop of the cruise below.
    bool cruisesShaped : 1 = false;    ///< The cruise below writes through the shape in its details.
    /// Until this time a step may take the short way: the tween runs plain, without delay or details that a step
    /// inside a loop would use, inside loop `loopsDone` and clear of its ends, where nothing but its value changes.
    /// 0 while it may not; `Details()` sets it so, since its caller may change them.
    double cruisesUntil = 0;

private:
    struct LoopPosition {
        int loop;
        double seconds;
    };

    /// Takes out of the running list what ended or joined a sequence, and recycles what ended.
    static void SettleRunning();
    /// A step the long way.
    void Tick(float seconds);
    /// Works out `cruisesUntil` after a step the long way, for a tween whose details leave its steps alone.
    void PlanCruise();
    /// A step the short way: what `PoseValue` and `Write` do, to the bit, less what the cruise has settled. A shaped
    /// tween writes through `Write`.
    void Cruise(double newTime);
    /// Moves forwards to `newTime`, running callbacks on the way.
    void AdvanceTo(double newTime);
    void AdvanceMembers(LoopPosition position);
    /// Shows the values of any time, without callbacks.
    void Pose(LoopPosition position);
    /// The same for a tween that is not a sequence.
    void PoseValue(LoopPosition position);
    void PoseMembers(double seconds);
    /// Lets the members run, callbacks and all, once more.
    void RearmMembers();
    LoopPosition Locate(double atTime) const;
    bool RunsBackwards(int loop) const { return loopType == LoopType::Yoyo && loop % 2 == 1; }
    double EasedSeconds(LoopPosition position) const;
    float Progress(float fraction) const;
    Vector4 Between(float progress) const;
    void WriteProperty(Vector4 value);
    /// Runs the callback if there is one: most slots are empty, and this tells so without a call.
    void Notify(TweenCallback TweenDetails::* which);
    void RunCallback(TweenCallback& slot);
    void MarkOver();
    void NotifyKilled();
    void Recycle();
};

} // namespace Engine
