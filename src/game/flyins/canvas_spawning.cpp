/*
 * Converts points between interface, screen and world, and puts pooled objects at them. The canvas
 * helpers go from a rectangle's centre to the screen and on to a point local to the target canvas,
 * where Place parents, positions and then activates the object. UIToWorldSpaceConverter goes the
 * other way, from an interface element through the screen into the world. It keeps one marker at
 * that point and hands it to the score keeper as a missile target. The mapping runs after a delay
 * at the start and again when a new level is loaded.
 */
#include "game/flyins/canvas_spawning.h"

#include "engine/render/camera.h"
#include "engine/render/canvas.h"
#include "engine/scene/register.h"
#include "game/core/debug_logs.h"
#include "game/effects/scene_links.h"
#include "game/hub/game_manager.h"
#include "game/hub/object_pools.h"
#include "game/slots/vavuz_score_keeper.h"

REGISTER_COMPONENT(UIToWorldSpaceConverter);
REGISTER_CALLABLE(UIToWorldSpaceConverter, InvokePositionMapperOnDelay);
REGISTER_CALLABLE(UIToWorldSpaceConverter, SpawnEffectOnUIElement);

namespace {

/// Lets the camera and the layout settle.
constexpr float FirstMappingDelay = 1;

// Takes the centre in the rectangle's own space before transforming it, so an off-centre pivot
// does not shift the result: a local rectangle from (0, 0) to (100, 40) gives (50, 20).
Vector3 CenterOf(const RectTransform& rect) {
    return rect.TransformPoint({rect.LocalRect().Center(), 0});
}

// Logs the reason and returns null, so that a guard can refuse in a single return statement.
Ref<SceneObject> Refuse(std::string_view reason) {
    Log::Warning("DooberSpawnHelper: {0}", reason);
    return nullptr;
}

Ref<SceneObject> Place(const std::string& poolTag, const Canvas& canvas, Vector2 position, Quaternion rotation,
                       bool inFront) {
    const Ref<UniversalObjectPoolingSpawner> pools = UniversalObjectPoolingSpawner::Instance();
    if (!pools)
        return Refuse("UniversalObjectPoolingSpawner.Instance is null");
    const Ref<SceneObject> object = pools->SpawnFromPool(poolTag, {}, rotation, /*startActive=*/false);
    if (!object)
        return nullptr;
    object->transform->SetParent(canvas.transform, Keep::Local);
    // A depth of 0 keeps the object in the canvas's own plane.
    object->transform->SetLocalPosition({position, 0});
    if (inFront)
        object->transform->SetAsLastSibling();
    object->SetActive(true);
    return object;
}

} // namespace

namespace Brisquay::Scripts::Helpers::DooberSpawnHelper {

Ref<SceneObject> SpawnOnCanvas(const std::string& poolTag, const Canvas& canvas, Vector2 localPosition) {
    // The quaternion is the identity: no rotation.
    return Place(poolTag, canvas, localPosition, {1, 0, 0, 0}, /*inFront=*/true);
}

Ref<SceneObject> SpawnPrefabOnUIWithOffset(const std::string& poolTag, Ref<Canvas> targetCanvas,
                                           Ref<RectTransform> target, Vector2 localPositionOffset, Quaternion rotation,
                                           bool setAsLastSibling, bool /*preserveScale*/) {
    if (poolTag.empty())
        return Refuse("Pool tag is null or empty");
    if (!target)
        return Refuse("Target RectTransform is null");
    if (!targetCanvas)
        return Refuse("Target canvas is null");
    const std::optional<Vector2> position = RectToCanvas(*targetCanvas, *target);
    if (!position)
        return Refuse("Failed to convert the target's position to the canvas");
    // The offset is added after the conversion, so it is in canvas units, not pixels: a centre at
    // (120, -40) with an offset of (0, 30) gives (120, -10).
    return Place(poolTag, *targetCanvas, *position + localPositionOffset, rotation, setAsLastSibling);
}

Ref<SceneObject> SpawnPrefabOnUI(const std::string& poolTag, Ref<Canvas> targetCanvas, Ref<RectTransform> target,
                                 Quaternion rotation, bool setAsLastSibling, bool preserveScale) {
    return SpawnPrefabOnUIWithOffset(poolTag, targetCanvas, target, {}, rotation, setAsLastSibling, preserveScale);
}

Vector2 RectTransformToScreenPoint(const Canvas& canvas, const RectTransform& rect) {
    // Projects with this canvas's camera, which is right only for a rectangle the canvas itself
    // shows. RectToCanvas looks up the rectangle's own camera instead.
    return WorldToScreenPoint(canvas.ViewCamera(), CenterOf(rect));
}

std::optional<Vector2> ScreenToCanvas(const Canvas& canvas, Vector2 screenPoint) {
    return ScreenToLocalPoint(*canvas.transform, screenPoint, canvas.ViewCamera());
}

std::optional<Vector2> WorldToCanvas(const Canvas& canvas, Vector3 worldPoint) {
    // Two cameras take part: the main one projects the world point, and the canvas's own one reads
    // the screen point back.
    return ScreenToCanvas(canvas, WorldToScreenPoint(Camera::Main(), worldPoint));
}

std::optional<Vector2> RectToCanvas(const Canvas& canvas, const RectTransform& rect) {
    return ScreenToCanvas(canvas, WorldToScreenPoint(CameraOf(*rect.sceneObject), CenterOf(rect)));
}

} // namespace Brisquay::Scripts::Helpers::DooberSpawnHelper

void UIToWorldSpaceConverter::Start() {
    const Ref<GameManagerVavuzZevod3> manager = Effects::SceneManager();
    // A camera that is already assigned wins over the registered one.
    if (!mainCamera && manager)
        mainCamera = manager->GetRegisteredComponent<Camera>("GameSceneCamera");
    // Without a camera, neither the delayed mapping nor the new-level listener is set up.
    if (!mainCamera)
        return;
    if (invokePositionMapperOnStart)
        InvokePositionMapperOnDelay(FirstMappingDelay);
    if (manager)
        manager->onGameboardLevelsNewLevelLoaded.Add(this, &UIToWorldSpaceConverter::OnGameboardLevelsNewLevelLoaded);
}

void UIToWorldSpaceConverter::OnDisable() {
    // The manager may already be gone at shutdown. While it exists, it must not keep calling a
    // disabled component.
    if (const Ref<GameManagerVavuzZevod3> manager = Effects::SceneManager())
        manager->onGameboardLevelsNewLevelLoaded.RemoveAll(this);
}

void UIToWorldSpaceConverter::OnGameboardLevelsNewLevelLoaded() {
    DebugLogs::Add("UIConverter", "[UIToWorldSpaceConverter] GameboardLevelsNewLevelLoaded");
    GameSceneDooberPositionsMapper();
}

void UIToWorldSpaceConverter::GameSceneDooberPositionsMapper() {
    const Ref<GameManagerVavuzZevod3> manager = Effects::SceneManager();
    if (!uiElement || !manager || !manager->vavuzScoreKeeper)
        return;
    const Vector3 position = GetWorldPositionFromUI(uiElement);
    // The marker is moved, not replaced, so a score keeper slot that already refers to it follows
    // along.
    if (marker)
        marker->transform->SetPosition(position);
    else
        marker = Effects::Spawn("DooberTarget", position);

    VavuzScoreKeeper& keeper = *manager->vavuzScoreKeeper;
    // The event and the Bombarda bar share one slot, and the order in which they are mapped does
    // not matter. If the bar comes first, the event overwrites it; if the event comes first, the
    // bar leaves it alone.
    switch (targetPointType) {
    case TargetPointType::GoalElementTargetPoint: keeper.DooberTargetPoint = marker; break;
    case TargetPointType::CoinTargetPoint: keeper.CoinDooberTargetPoint = marker; break;
    case TargetPointType::ShieldDooberTargetPoint: keeper.ShieldDooberTargetPoint = marker; break;
    case TargetPointType::EventTargetPoint: keeper.BombardaDooberTargetPoint = marker; break;
    case TargetPointType::BombardaBarTargetPoint:
        if (!keeper.BombardaDooberTargetPoint) // An event's target goes first.
            keeper.BombardaDooberTargetPoint = marker;
        break;
    }
}

void UIToWorldSpaceConverter::InvokePositionMapperOnDelay(float delay) {
    CallAfter(delay, [this] { GameSceneDooberPositionsMapper(); });
}

void UIToWorldSpaceConverter::SpawnEffectOnUIElement(const std::string& poolTag) {
    Effects::Spawn(poolTag, GetWorldPositionFromUI(uiElement));
}

// Gives the zero vector when there is no camera or no element, which is why the mapper checks
// uiElement before it moves the marker.
Vector3 UIToWorldSpaceConverter::GetWorldPositionFromUI(Ref<RectTransform> element) {
    if (!mainCamera)
        mainCamera = Camera::Main();
    if (!mainCamera || !element)
        return {};
    // The element's own camera takes it to the screen, and mainCamera takes that point into the
    // world. This uses the element's position, not the rectangle's centre that the canvas helpers
    // use.
    return mainCamera->ScreenToWorldPoint(WorldToScreenPoint(CameraOf(*element->sceneObject), element->Position()));
}
