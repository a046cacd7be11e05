/*
 * Turns clicks, enabling, disabling and nearness of scene objects into coin showers and effects.
 * The components hold little state and look the scene manager up at each use, doing nothing when
 * there is none. Effects set off by disabling first pass through RunningService, because objects
 * are also disabled while a scene is torn down. DooberSpawnOnDisable records its place each frame,
 * so that a position is at hand when it is put away.
 */
#include "game/flyins/triggers.h"

#include "engine/render/canvas.h"
#include "engine/scene/register.h"
#include "engine/ui/selectable.h"
#include "game/effects/scene_links.h"
#include "game/flyins/canvas_spawning.h"
#include "game/flyins/departures.h"
#include "game/flyins/doober_manager_ui_space.h"
#include "game/hub/game_manager.h"

REGISTER_COMPONENT(OnButtonClickInvokeCoinDoobers);
REGISTER_COMPONENT(OnEnableSpawnDooberWorldSpace);
REGISTER_COMPONENT(CheckDistanceWithCoinDooberPrime);
REGISTER_COMPONENT(OnDisableSpawnCoinPFX);
REGISTER_COMPONENT(DooberSpawnOnDisable);

namespace {

/// None while the scene is going, when effects would have nowhere to show.
Ref<DooberManagerUISpace> RunningService() {
    const Ref<GameManagerVavuzZevod3> manager = Effects::SceneManager();
    // The manager is tested for null first, since the next check calls into it. The returned
    // service may itself be empty, so callers test the result.
    if (!manager || !manager->IsActiveAndEnabled() || DooberDepartureHelper::isSessionRestarting ||
        Lifecycle::IsQuitting())
        return nullptr;
    return manager->dooberManagerUISpace;
}

} // namespace

void OnButtonClickInvokeCoinDoobers::Awake() {
    if (const Ref<Button> button = GetComponentInParent<Button>())
        button->onClick.Add(this, &OnButtonClickInvokeCoinDoobers::OnButtonClick);
}

void OnButtonClickInvokeCoinDoobers::OnButtonClick() {
    const Ref<GameManagerVavuzZevod3> manager = Effects::SceneManager();
    // The manager is checked first, so a click without one does not use up the single shower
    // allowed per showing.
    if (manager && !std::exchange(hasInvoked, true))
        manager->onSpawnCoinDoobersRandomly.Invoke();
}

void OnEnableSpawnDooberWorldSpace::OnEnable() {
    if (const Ref<GameManagerVavuzZevod3> manager = Effects::SceneManager())
        manager->SpawnWorldSpaceUIEffect(rectTransformName, dooberName);
}

void CheckDistanceWithCoinDooberPrime::Awake() {
    if (const Ref<GameManagerVavuzZevod3> manager = Effects::SceneManager())
        manager->RegisterUniversalCoinText(sceneObject);
}

void CheckDistanceWithCoinDooberPrime::Update() {
    // Looked up every frame, so a counter that is registered later is still found.
    const Ref<SceneObject> counter = Effects::Registered("CentralCoinDooberSpawnPoint");
    if (!counter)
        return;
    // Taking Vector2 drops the depth: only the distance across the plane counts.
    const Vector2 here = transform->Position();
    const Vector2 there = counter->transform->Position();
    // With the threshold at 5, a distance of 4.9 puts the object away and exactly 5 does not.
    if (Distance(here, there) >= distanceThreshold)
        return;
    if (useDebugLogs) {
        const Vector2 midpoint = (here + there) / 2.0f;
        Log::Info("Within threshold distance of DooberCoinTextPrime!");
        Log::Info("Median Point: {0}", midpoint);
        Effects::Spawn("GoldCoinBlast_Vavuz", {midpoint, transform->Position().z});
    }
    // This also ends the updates, so one meeting is handled once until the object is shown again.
    sceneObject->SetActive(false);
}

void OnDisableSpawnCoinPFX::OnDisable() {
    if (const Ref<DooberManagerUISpace> service = RunningService())
        service->SpawnTextEffectAtPosition(sceneObject, "", nullptr, DooberDepartureHelper::TextPool, "FireworksUI",
                                           "CoinDooberCrashExplosion");
}

void DooberSpawnOnDisable::OnEnable() {
    // A canvas found here is kept for later showings; the search runs again only if the reference
    // is empty.
    if (!targetCanvas)
        targetCanvas = Canvas::Of(*sceneObject);
    if (!targetCanvas)
        targetCanvas = DooberDepartureHelper::FindFallbackCanvas();
    // Otherwise an object shown a second time could depart from the place of its previous showing.
    lastLocalCanvasPosition.reset();
}

void DooberSpawnOnDisable::Update() {
    if (!targetCanvas || !GetRect())
        return;
    // A failed conversion keeps the last good position.
    if (const std::optional<Vector2> position = DooberSpawnHelper::RectToCanvas(*targetCanvas, *GetRect()))
        lastLocalCanvasPosition = position;
}

void DooberSpawnOnDisable::OnDisable() {
    if (!RunningService())
        return;
    // An object put away before its first Update has no position yet, so one attempt is made now.
    if (!lastLocalCanvasPosition)
        Update();
    if (!lastLocalCanvasPosition)
        return Log::Warning("DooberSpawnOnDisable.OnDisable: Failed to convert position for {0}", Name());
    DooberDepartureHelper::QueueDeparture(dooberDepartureTag, targetCanvas, *lastLocalCanvasPosition,
                                          randomOffsetRange);
}
