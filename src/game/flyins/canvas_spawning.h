#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Camera;
class Canvas;
} // namespace Engine

/// Puts pooled objects on canvases. They are activated only once they are in place: an effect made in canvas units
/// would fill the screen for as long as it hung in the world, and a trail would be drawn all the way from its pool.
namespace Brisquay::Scripts::Helpers::DooberSpawnHelper {

/// In front of the canvas's other children, at a point local to it. Empty if the pool has none to give.
Ref<SceneObject> SpawnOnCanvas(const std::string& poolTag, const Canvas& canvas, Vector2 localPosition);
/// Over the centre of `target`. The object goes under the canvas with its local values before it is activated, so
/// nothing changes its local scale in between: it is kept whether or not `preserveScale` asks for it.
Ref<SceneObject> SpawnPrefabOnUIWithOffset(const std::string& poolTag, Ref<Canvas> targetCanvas,
                                           Ref<RectTransform> target, Vector2 localPositionOffset,
                                           Quaternion rotation = {1, 0, 0, 0}, bool setAsLastSibling = true,
                                           bool preserveScale = false);
Ref<SceneObject> SpawnPrefabOnUI(const std::string& poolTag, Ref<Canvas> targetCanvas, Ref<RectTransform> target,
                                 Quaternion rotation = {1, 0, 0, 0}, bool setAsLastSibling = true,
                                 bool preserveScale = false);

/// The centre of a rectangle that `canvas` shows.
Vector2 RectTransformToScreenPoint(const Canvas& canvas, const RectTransform& rect);
// These give a point local to the canvas; none while it is scaled to nothing.
std::optional<Vector2> ScreenToCanvas(const Canvas& canvas, Vector2 screenPoint);
std::optional<Vector2> WorldToCanvas(const Canvas& canvas, Vector3 worldPoint);
/// The centre of a rectangle on any canvas.
std::optional<Vector2> RectToCanvas(const Canvas& canvas, const RectTransform& rect);

} // namespace Brisquay::Scripts::Helpers::DooberSpawnHelper

namespace DooberSpawnHelper = Brisquay::Scripts::Helpers::DooberSpawnHelper;

ENUM(TargetPointType, GoalElementTargetPoint, CoinTargetPoint, ShieldDooberTargetPoint, BombardaBarTargetPoint,
     EventTargetPoint);

/// Marks the place in the world that an interface element covers, as one of the score keeper's targets for missiles.
class UIToWorldSpaceConverter : public Component {
public:
    FIELDS(mainCamera, uiElement, targetPointType, invokePositionMapperOnStart)

    void GameSceneDooberPositionsMapper();
    void InvokePositionMapperOnDelay(float delay);
    void SpawnEffectOnUIElement(const std::string& poolTag);
    Vector3 GetWorldPositionFromUI(Ref<RectTransform> element);

    Ref<Camera> mainCamera;
    Ref<RectTransform> uiElement;
    TargetPointType targetPointType = TargetPointType::GoalElementTargetPoint;
    bool invokePositionMapperOnStart = true;

    void Start() override;
    void OnDisable() override;

private:
    void OnGameboardLevelsNewLevelLoaded();

    Ref<SceneObject> marker;
};
