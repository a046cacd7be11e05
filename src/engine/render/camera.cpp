/*
 * Maps points between world, screen and viewport for an orthographic camera, working from the
 * current screen size, fields and transform at each call. HalfSize sets the scale for both
 * directions, which keeps them inverse to each other. Enabled cameras queue in a shared list, in
 * whose order Main settles ties.
 */
#include "engine/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/screen.h"
#include "engine/scene/register.h"
#include "engine/scene/transform.h"

namespace Engine {

REGISTER_COMPONENT(Camera);

namespace {

// Keeps the half height above zero, as PixelsPerUnit divides by it.
constexpr float SmallestSize = 1e-4f;

std::vector<Ref<Camera>> enabledCameras;

float PixelsPerUnit(const Camera& camera) {
    return Screen::Size().y / (2 * camera.HalfSize().y);
}

} // namespace

Ref<Camera> Camera::Main() {
    Ref<Camera> main;
    for (const Ref<Camera> camera : enabledCameras) {
        if (!main || camera->depth >= main->depth) {
            main = camera;
        }
    }
    return main;
}

void Camera::OnEnable() {
    enabledCameras.push_back(this);
}

void Camera::OnDisable() {
    std::erase(enabledCameras, this);
}

float Camera::Aspect() const {
    return Screen::Aspect();
}

Vector2 Camera::HalfSize() const {
    // The largest wins: at an aspect of 0.5, a fitWidth of 10 asks for 10 / 2 / 0.5 = 10, which
    // beats 7.5 and shows 5 units to each side.
    const float halfHeight = std::max({orthographicSize / zoom, fitWidth / 2 / Aspect(), SmallestSize});
    return {halfHeight * Aspect(), halfHeight};
}

Matrix Camera::WorldToScreen() const {
    const Matrix centered = glm::translate(Matrix(), Vector3(Screen::Size() / 2.f, 0));
    const Matrix scaled = glm::scale(centered, Vector3(Vector2(PixelsPerUnit(*this)), 1));
    // Read from the right: move the camera to the origin, undo its rotation, scale x and y to
    // pixels, then shift to the screen's centre. z is left unscaled.
    return glm::translate(scaled * glm::mat4_cast(glm::conjugate(transform->Rotation())), -transform->Position());
}

Vector3 Camera::WorldToScreenPoint(Vector3 worldPoint) const {
    return WorldToScreen() * Vector4(worldPoint, 1);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screenPoint) const {
    const Vector2 fromCenter = (Vector2(screenPoint) - Screen::Size() / 2.f) / PixelsPerUnit(*this);
    return transform->Position() + transform->Rotation() * Vector3(fromCenter, screenPoint.z);
}

Vector3 Camera::ScreenToWorldPoint(Vector2 screenPoint) const {
    return {Vector2(ScreenToWorldPoint(Vector3(screenPoint, 0))), 0};
}

Vector3 Camera::WorldToViewportPoint(Vector3 worldPoint) const {
    return WorldToScreenPoint(worldPoint) / Vector3(Screen::Size(), 1);
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewportPoint) const {
    return ScreenToWorldPoint(viewportPoint * Vector3(Screen::Size(), 1));
}

} // namespace Engine
