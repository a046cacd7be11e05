/*
 * Carries a reward along a Bezier curve from where it stands to a point in the world, then reports
 * its arrival. Enabling resets the state and may launch; Launch fixes the end points and the bend,
 * and Update advances `time` from 0 to 1 until Arrive stops the flight. MakeMissileExplode
 * launches again from the current spot or, with no hop left, schedules the deactivation. Disabling
 * clears the launch guard, so that the same object can fly again.
 */
#include "game/flyins/missile.h"

#include "engine/render/camera.h"
#include "engine/scene/register.h"
#include "game/effects/scene_links.h"
#include "game/flyins/flight_paths.h"
#include "game/hub/game_manager.h"
#include "game/hub/registration.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/specials/boost_progress_bar.h"

REGISTER_COMPONENT(TopDownMissileMovement);
REGISTER_CALLABLE(TopDownMissileMovement, LaunchAtTarget);
REGISTER_CALLABLE(TopDownMissileMovement, SetBooms);
REGISTER_CALLABLE(TopDownMissileMovement, MakeMissileExplode);
REGISTER_CALLABLE(TopDownMissileMovement, DeActivateGameObject);

namespace {

// World units.
constexpr float ArrivalDistance = 0.5f;
constexpr float DiveBelowScreen = 1;
constexpr float ShortestHop = 3;
constexpr float LongestHop = 7;

constexpr float HopSpeed = 3.5f;
constexpr float LingerSeconds = 0.2f;

} // namespace

void TopDownMissileMovement::OnEnable() {
    // Arrive leaves `speed` at 0, so a reused object would not move without this.
    speed = customizableSpeed;
    // Overwrites an earlier SetBooms, so a count has to be set after enabling.
    BoomsRemaining = 1;
    if (shouldLaunchAtTarget)
        LaunchAtTarget();
}

void TopDownMissileMovement::OnDisable() {
    hasLaunched = false;
    // Drops a pending DeActivateGameObject, which could otherwise put the object away during its
    // next flight.
    CancelAllCalls();
    if (!std::exchange(rewardBombarda, false))
        return;
    const Ref<SceneObject> target = Effects::Registered("BombardaDooberTarget");
    if (const Ref<BoostProgressBar> bar = target ? target->GetComponent<BoostProgressBar>() : nullptr)
        bar->PublicUpdateProgressBar();
}

void TopDownMissileMovement::LaunchAtTarget() {
    if (!hasLaunched)
        Launch(GetTargetPoint());
}

// Ignored once the object has launched since it was enabled, so `shouldLaunchAtTarget` has to be
// off for this target to be used.
void TopDownMissileMovement::LaunchAtTarget_v2(Vector3 target) {
    if (!hasLaunched)
        Launch(target);
}

Vector3 TopDownMissileMovement::GetTargetPoint() {
    const Ref<VavuzScoreKeeper> keeper = Effects::ScoreKeeper();
    if (!keeper) {
        Log::Warning("[{0}] VavuzScoreKeeper instance is null.", Name());
        return transform->Position();
    }

    Ref<SceneObject> target;
    switch (targetType) {
    case TargetType::DooberTarget: target = keeper->DooberTargetPoint; break;
    case TargetType::CoinDooberTarget: target = keeper->CoinDooberTargetPoint; break;
    case TargetType::ShieldDooberTarget: target = keeper->ShieldDooberTargetPoint; break;
    case TargetType::EventDooberTarget: target = Effects::Registered("EventSlotsCollect"); break;
    case TargetType::BombardaDooberTarget:
        // Makes OnDisable refresh the bar, even if the button below is missing or inactive.
        rewardBombarda = true;
        const auto button = Effects::SceneManager()->GetRegisteredComponent<RegisterGameObject>("BombardaBarButton");
        if (button && button->sceneObject->IsActive())
            return button->GetWorldPositionFromUI();
    }
    return (target ? target->transform : transform)->Position();
}

void TopDownMissileMovement::Launch(Vector3 target) {
    hasLaunched = true;
    startPosition = transform->Position();
    targetPoint = target;
    time = 0;
    if (movementType == MovementType::JMovement)
        SetupJMovementControlPoints();
    else
        BendAtRandom();
}

// The bend lies around the midpoint, off by up to the flight's length on each axis: from (0, 0) to
// (0, 6) it falls within x -6 to 6 and y -3 to 9, before the view narrows it.
void TopDownMissileMovement::BendAtRandom() {
    const float reach = Distance(startPosition, targetPoint);
    controlPoint =
        (startPosition + targetPoint) / 2.0f + Vector3{Random::Range(-reach, reach), Random::Range(-reach, reach), 0};
    if (const Ref<Camera> camera = Camera::Main()) {
        const Vector2 inView = camera->HalfSize() - Vector2(offsetX, offsetY);
        controlPoint.x = Clamp(controlPoint.x, -inView.x, inView.x);
        controlPoint.y = Clamp(controlPoint.y, -inView.y, inView.y);
    }
}

void TopDownMissileMovement::SetupJMovementControlPoints() {
    const Ref<Camera> camera = Camera::Main();
    if (!camera)
        return Log::Warning("Main camera is null. Cannot set up J movement control points.");
    // The curve is drawn towards this height without reaching it: with ends at 0 and 4 and `low`
    // at -6, it is at -4 halfway.
    const float low = camera->ScreenToWorldPoint(Vector2(0, 0)).y - DiveBelowScreen;
    controlPoint = {startPosition.x, low, startPosition.z};
    secondControlPoint = {targetPoint.x, low, targetPoint.z};
}

Vector3 TopDownMissileMovement::PointAt(float progress) const {
    using namespace DooberMovementCalculator;
    return movementType == MovementType::JMovement
               ? CalculateCubicBezierPoint(progress, startPosition, controlPoint, secondControlPoint, targetPoint)
               : CalculateQuadraticBezierPoint(progress, startPosition, controlPoint, targetPoint);
}

void TopDownMissileMovement::Update() {
    if (!hasLaunched || speed <= 0 || Time::Scale() != 1)
        return;
    // The cap makes the last point the target itself, so the flight arrives even after a long
    // frame.
    time = std::min(time + Time::Delta() * speed, 1.0f);
    transform->SetPosition(PointAt(time));
    if (Distance(transform->Position(), targetPoint) <= ArrivalDistance)
        Arrive();
}

void TopDownMissileMovement::Arrive() {
    // Comes before the listeners, since one that calls MakeMissileExplode sets a new speed for its
    // hop.
    speed = 0;
    if (const Ref<VavuzScoreKeeper> keeper = Effects::ScoreKeeper(); keeper && shouldGrantCoins)
        keeper->StartAddScoreCoinsOnDelay(1, 0);
    MissileCompletion.Invoke();
}

void TopDownMissileMovement::MakeMissileExplode() {
    MissileExplosion.Invoke();
    if (BoomsRemaining > 0) {
        --BoomsRemaining;
        speed = HopSpeed;
        // The destination is worked out from the old curve before Launch replaces it and resets
        // `time`.
        return Launch(PickNextRandomDestination());
    }
    speed = 0;
    // Scheduled before the listeners run, so that one that disables the object cancels this call
    // as well.
    CallAfter(LingerSeconds, [this] { DeActivateGameObject(); });
    MissileCompletion.Invoke();
}

Vector3 TopDownMissileMovement::PickNextRandomDestination() const {
    const float distance = Random::Range(ShortestHop, LongestHop) * transform->LocalScale().x;
    const Vector3 heading = Normalized(PointAt(std::min(time + 0.01f, 1.0f)) - PointAt(time));
    return transform->Position() + heading * distance + Random::InsideUnitSphere();
}
