#include "engine/render/canvas.h"

#include "engine/render/camera.h"
#include "engine/render/polygon.h"
#include "engine/render/screen.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/register.h"
#include "engine/scene/scene_graph.h"
#include "engine/scene/transform.h"

namespace Engine {

REGISTER_COMPONENT(Canvas);
REGISTER_COMPONENT(CanvasScaler);
REGISTER_COMPONENT(CanvasGroup);

namespace {

constexpr float SmallestScale = 1e-3f;

std::vector<Ref<Canvas>> enabledCanvases;
std::vector<Ref<Canvas>> wokenCanvases;

void FitCanvases() {
    // By index, as a rectangle that changes may enable another canvas.
    for (size_t i = 0; i < enabledCanvases.size(); ++i) {
        enabledCanvases[i]->Fit();
    }
}

// Once for the input that follows a resize, and once after whatever moves a camera, just before the layout.
EVERY_FRAME(Phase::Input, FitCanvases);
EVERY_FRAME(Phase::Canvases, FitCanvases);

/// Writes only what differs, so that a still canvas leaves its children's matrices and layout alone.
void Place(RectTransform& rectangle, Vector2 size, Vector3 center, Quaternion rotation, float scale) {
    if (rectangle.Pivot() != Vector2(0.5f)) {
        rectangle.SetPivot(Vector2(0.5f));
    }
    if (Distance(rectangle.Size(), size) > 1e-3f) {
        rectangle.SetSize(size);
    }
    const Vector3 parentScale = rectangle.Parent() ? rectangle.Parent()->WorldScale() : Vector3(1);
    const Vector3 localScale = glm::mix(scale / parentScale, Vector3(1), glm::equal(parentScale, Vector3(0)));
    if (rectangle.LocalScale() != localScale) {
        rectangle.SetLocalScale(localScale);
    }
    if (rectangle.Rotation() != rotation) {
        rectangle.SetRotation(rotation);
    }
    if (rectangle.Position() != center) {
        rectangle.SetPosition(center);
    }
}

Matrix LocalToScreen(const Transform& transform, Ref<Camera> camera) {
    return camera ? camera->WorldToScreen() * transform.LocalToWorld() : transform.LocalToWorld();
}

} // namespace

Ref<Canvas> Canvas::Of(const SceneObject& object) {
    return object.GetComponentInParent<Canvas>(Include::Inactive);
}

Ref<Canvas> Canvas::RootCanvas() const {
    const Canvas* root = this;
    while (const Canvas* outer = root->Outer()) {
        root = outer;
    }
    return const_cast<Canvas*>(root);
}

bool Canvas::IsRootCanvas() const {
    return !Outer();
}

const Canvas* Canvas::Outer() const {
    // Asked for every canvas twice a frame; only a change to the tree's shape or its components can change the answer,
    // as inactive canvases count too.
    if (outerFoundAt != SceneGraph::structureVersion) {
        const Ref<Transform> parent = transform->Parent();
        outer = parent ? Of(*parent->sceneObject) : nullptr;
        outerFoundAt = SceneGraph::structureVersion;
    }
    return outer.Get();
}

float Canvas::ScaleFactor() const {
    return RootCanvas()->ScaleOfRoot();
}

float Canvas::ScaleOfRoot() const {
    // Also asked for every root canvas twice a frame; only a component that comes to its object or goes changes which
    // scaler it has.
    if (scalerFoundAt != sceneObject->ComponentsVersion()) {
        scaler = GetComponent<CanvasScaler>();
        scalerFoundAt = sceneObject->ComponentsVersion();
    }
    const bool isScaled = scaler && scaler->IsEnabled() && renderMode != RenderMode::WorldSpace;
    return isScaled ? std::max(scaler->ScaleFor(Screen::Size()), SmallestScale) : 1;
}

Ref<Camera> Canvas::ViewCamera() const {
    return RootCanvas()->CameraOfRoot();
}

Ref<Camera> Canvas::CameraOfRoot() const {
    if (renderMode == RenderMode::ScreenSpaceOverlay) {
        return nullptr;
    }
    return worldCamera ? worldCamera : Camera::Main();
}

bool Canvas::IsOverlay() const {
    return !ViewCamera() && RootCanvas()->renderMode != RenderMode::WorldSpace;
}

void Canvas::Fit() {
    RectTransform* rectangle = transform->AsRect();
    if (!rectangle || renderMode == RenderMode::WorldSpace) {
        return;
    }
    // Every frame, for every enabled canvas. One whose screen, camera and rectangle are as its last fit left them is
    // in place, whether it is a root canvas still or not; for the others the way up is walked once, here.
    const float scale = ScaleOfRoot();
    const Ref<Camera> camera = CameraOfRoot();
    if (StillFits(*rectangle, camera, scale) || !IsRootCanvas()) {
        return;
    }
    const Vector2 size = Screen::Size() / scale;
    if (camera) {
        Place(*rectangle, size, camera->ViewportToWorldPoint({0.5f, 0.5f, planeDistance}),
              camera->transform->Rotation(), 2 * camera->HalfSize().y / size.y);
    } else {
        Place(*rectangle, size, {Screen::Size() / 2.f, 0}, Quaternion(), scale);
    }
    fittedTo = FitInputsNow(*rectangle, camera, scale);
}

/// Whether `FitInputsNow` would give what the last fit left, asked member by member so that the first change answers.
bool Canvas::StillFits(const RectTransform& rectangle, const Ref<Camera>& camera, float scale) const {
    if (!fittedTo) {
        return false;
    }
    const FitInputs& last = *fittedTo;
    if (last.rectangleVersion != rectangle.WorldVersion() || last.scale != scale || !(last.camera == camera) ||
        last.screen != Screen::Size() || last.planeDistance != planeDistance || last.size != rectangle.Size() ||
        last.pivot != rectangle.Pivot()) {
        return false;
    }
    return camera ? last.cameraVersion == camera->transform->WorldVersion() && last.cameraHalfSize == camera->HalfSize()
                  : last.cameraVersion == 0 && last.cameraHalfSize == Vector2(0);
}

Canvas::FitInputs Canvas::FitInputsNow(RectTransform& rectangle, const Ref<Camera>& camera, float scale) const {
    FitInputs inputs{.screen = Screen::Size(),
                     .scale = scale,
                     .planeDistance = planeDistance,
                     .camera = camera,
                     .rectangleVersion = rectangle.WorldVersion(),
                     .size = rectangle.Size(),
                     .pivot = rectangle.Pivot()};
    if (camera) {
        inputs.cameraVersion = camera->transform->WorldVersion();
        inputs.cameraHalfSize = camera->HalfSize();
    }
    return inputs;
}

void Canvas::Awake() {
    wokenCanvases.push_back(this);
    Fit();
}

void Canvas::OnDestroy() {
    std::erase(wokenCanvases, this);
}

const std::vector<Ref<Canvas>>& Canvas::Woken() {
    return wokenCanvases;
}

void Canvas::OnEnable() {
    enabledCanvases.push_back(this);
    Fit();
}

void Canvas::OnDisable() {
    std::erase(enabledCanvases, this);
}

float CanvasScaler::ScaleFor(Vector2 screenSize) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) {
        return scaleFactor;
    }
    const Vector2 ratio = screenSize / glm::max(referenceResolution, Vector2(1));
    switch (screenMatchMode) {
    case ScreenMatchMode::Expand: return std::min(ratio.x, ratio.y);
    case ScreenMatchMode::Shrink: return std::max(ratio.x, ratio.y);
    // A geometric mean: at 0.5, twice as wide and half as high cancel out.
    default: return std::pow(ratio.x, 1 - matchWidthOrHeight) * std::pow(ratio.y, matchWidthOrHeight);
    }
}

bool CanvasGroup::AllowsInteraction(const SceneObject& object) {
    for (Ref<Transform> at = object.transform; at; at = at->Parent()) {
        const Ref<CanvasGroup> group = at->GetComponent<CanvasGroup>();
        if (group && group->IsEnabled() && (!group->interactable || group->ignoreParentGroups)) {
            return group->interactable;
        }
    }
    return true;
}

Vector2 WorldToScreenPoint(Ref<Camera> camera, Vector3 worldPoint) {
    return camera ? camera->WorldToScreenPoint(worldPoint) : worldPoint;
}

std::optional<Vector2> ScreenToLocalPoint(const Transform& transform, Vector2 screenPoint, Ref<Camera> camera) {
    return Unproject(LocalToScreen(transform, camera), screenPoint);
}

std::optional<Vector3> ScreenToWorldPoint(const Transform& transform, Vector2 screenPoint, Ref<Camera> camera) {
    const std::optional<Vector2> local = ScreenToLocalPoint(transform, screenPoint, camera);
    return local ? std::optional(transform.TransformPoint({*local, 0})) : std::nullopt;
}

bool ContainsScreenPoint(const RectTransform& rectangle, Vector2 screenPoint, Ref<Camera> camera) {
    const std::optional<Vector2> local = ScreenToLocalPoint(rectangle, screenPoint, camera);
    return local && rectangle.LocalRect().Contains(*local);
}

Ref<Camera> CameraOf(const SceneObject& object) {
    const Ref<Canvas> canvas = Canvas::Of(object);
    return canvas ? canvas->ViewCamera() : Camera::Main();
}

Rect ScreenRect(const RectTransform& rectangle) {
    const Ref<Camera> camera = CameraOf(*rectangle.sceneObject);
    Extent extent;
    for (const Vector3& corner : rectangle.WorldCorners()) {
        extent.Add(WorldToScreenPoint(camera, corner));
    }
    return extent.ToRect();
}

} // namespace Engine
