#pragma once

#include "engine/base/maths.h"
#include "engine/tween/tween.h"

#include <vector>

namespace Engine {

class CanvasGroup;
class Image;
class RectTransform;
class Renderer;
class Transform;

enum class RotateMode {
    Shortest,
    Beyond360, ///< From the present angles to the given ones as plain numbers: 720 makes two turns.
};

enum class PathType { Linear, CatmullRom };

struct PunchOptions {
    int vibrato = 10;     ///< Swings a second; there are at least two in all.
    float elasticity = 1; ///< How far it swings back past the start, from 0 to 1.
};

struct ShakeOptions {
    int vibrato = 10;      ///< Jolts a second; there are at least two in all.
    float randomness = 90; ///< Degrees by which a jolt may stray from straight back.
    bool fadeOut = true;
};

/// Starts tweens: `Tweens::Move(transform, to, 0.2f).SetEase(Ease::OutBack).OnComplete(this, [this] { Land(); });`
///
/// A tween eases out-quad on the game clock unless told otherwise, and reads its start value when it first moves. It
/// goes on while its object is inactive; once that is destroyed it writes nothing more, but still completes.
class Tweens {
public:
    static Tween Move(Ref<Transform> target, Vector3 to, float seconds);
    static Tween MoveX(Ref<Transform> target, float to, float seconds);
    static Tween MoveY(Ref<Transform> target, float to, float seconds);
    static Tween LocalMove(Ref<Transform> target, Vector3 to, float seconds);
    static Tween LocalMoveX(Ref<Transform> target, float to, float seconds);
    static Tween LocalMoveY(Ref<Transform> target, float to, float seconds);
    static Tween AnchoredMove(Ref<RectTransform> target, Vector2 to, float seconds);
    static Tween AnchoredMoveX(Ref<RectTransform> target, float to, float seconds);
    static Tween AnchoredMoveY(Ref<RectTransform> target, float to, float seconds);
    /// From where it is through every point. The easing applies to the distance covered.
    static Tween Path(Ref<Transform> target, std::vector<Vector3> points, float seconds,
                      PathType type = PathType::Linear);
    static Tween LocalPath(Ref<Transform> target, std::vector<Vector3> points, float seconds,
                           PathType type = PathType::Linear);
    /// Hops `height` above the straight line, `jumps` times. Linear unless told otherwise.
    static Tween Jump(Ref<Transform> target, Vector3 to, float height, int jumps, float seconds);
    static Tween LocalJump(Ref<Transform> target, Vector3 to, float height, int jumps, float seconds);

    static Tween Scale(Ref<Transform> target, Vector3 to, float seconds);
    static Tween Scale(Ref<Transform> target, float to, float seconds);
    static Tween ScaleX(Ref<Transform> target, float to, float seconds);
    static Tween ScaleY(Ref<Transform> target, float to, float seconds);
    static Tween Rotate(Ref<Transform> target, Vector3 degrees, float seconds, RotateMode mode = RotateMode::Shortest);
    static Tween LocalRotate(Ref<Transform> target, Vector3 degrees, float seconds,
                             RotateMode mode = RotateMode::Shortest);
    /// The size delta.
    static Tween Size(Ref<RectTransform> target, Vector2 to, float seconds);

    // A punch swings out by `punch` and dies down; a shake jolts in random directions, up to `strength` on each axis.
    // Both work on local values and end where they began. Their easing shapes each swing.
    static Tween PunchPosition(Ref<Transform> target, Vector3 punch, float seconds, PunchOptions options = {});
    static Tween PunchScale(Ref<Transform> target, Vector3 punch, float seconds, PunchOptions options = {});
    static Tween PunchRotation(Ref<Transform> target, Vector3 punch, float seconds, PunchOptions options = {});
    static Tween ShakePosition(Ref<Transform> target, Vector3 strength, float seconds, ShakeOptions options = {});
    static Tween ShakeScale(Ref<Transform> target, Vector3 strength, float seconds, ShakeOptions options = {});
    static Tween ShakeRotation(Ref<Transform> target, Vector3 strength, float seconds, ShakeOptions options = {});

    // A `Renderer` is an image, a label or a sprite.
    static Tween Tint(Ref<Renderer> target, Color to, float seconds);
    static Tween Fade(Ref<Renderer> target, float alpha, float seconds);
    static Tween Fade(Ref<CanvasGroup> target, float alpha, float seconds);
    static Tween Fill(Ref<Image> target, float to, float seconds);

    // Anything else. `apply` gets every step's value for as long as `owner` lives.
    static Tween Value(Owner owner, float from, float to, float seconds, std::function<void(float)> apply);
    static Tween Value(Owner owner, Vector2 from, Vector2 to, float seconds, std::function<void(Vector2)> apply);
    static Tween Value(Owner owner, Vector3 from, Vector3 to, float seconds, std::function<void(Vector3)> apply);
    static Tween Value(Owner owner, Color from, Color to, float seconds, std::function<void(Color)> apply);
    /// Whole numbers, exact at both ends however large.
    static Tween Count(Owner owner, int64_t from, int64_t to, float seconds, std::function<void(int64_t)> apply);

    static Engine::Sequence Sequence();
    /// A tween that only waits, on the game clock unless `SetUnscaled`, and then calls.
    static Tween DelayedCall(Owner owner, float seconds, Tween::Callback callback);

    // A target is the very component that a tween changes, a value tween's owner, or what `SetTarget` named. The
    // members of a sequence are not found: give the sequence a target. Killing returns how many there were.
    static int Kill(Owner target, KillMode mode = KillMode::Leave);
    static int Kill(std::string_view id, KillMode mode = KillMode::Leave);
    static int KillAll(KillMode mode = KillMode::Leave);
    static bool IsTweening(Owner target);
    static bool IsTweening(std::string_view id);
    static int ActiveCount();

    /// The frame loop calls this.
    static void Advance(float scaledSeconds, float unscaledSeconds);
};

} // namespace Engine
