#pragma once

#include "engine/base/maths.h"
#include "engine/scene/component.h"

namespace Engine {

/// An orthographic view along its transform's z axis. In a screen or viewport point, z is the distance from the camera.
class Camera : public Component {
    FIELDS(orthographicSize, zoom, fitWidth, backgroundColor, depth)

public:
    /// The camera that the world is drawn through: of the enabled ones with the greatest depth, the last enabled.
    static Ref<Camera> Main();

    float Aspect() const;
    /// Half of what is in view, in world units.
    Vector2 HalfSize() const;
    Matrix WorldToScreen() const;

    Vector3 WorldToScreenPoint(Vector3 worldPoint) const;
    Vector3 ScreenToWorldPoint(Vector3 screenPoint) const;
    /// The point under `screenPoint` whose z is 0.
    Vector3 ScreenToWorldPoint(Vector2 screenPoint) const;
    /// Viewport points run from (0, 0) at the bottom left to (1, 1).
    Vector3 WorldToViewportPoint(Vector3 worldPoint) const;
    Vector3 ViewportToWorldPoint(Vector3 viewportPoint) const;

    float orthographicSize = 7.5f; ///< Half the height in view. The default shows art at its own size on 1080 x 1920.
    float zoom = 1;                ///< Magnifies the view, whatever size code gives it.
    float fitWidth = 0;            ///< On a screen too narrow to show this many units, the view grows until it does.
    Color backgroundColor = Color::Black;
    float depth = 0;

private:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Engine
