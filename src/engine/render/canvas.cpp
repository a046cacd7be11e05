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

/// Moves on with every change to what the fits read that they do not look up themselves: a canvas's or a scaler's
/// fields, a scaler coming or going, a canvas enabled or disabled, a rectangle's size or pivot, the screen or the main
/// camera. Together with the moves of the canvases' transforms, it tells a pass that nothing moved since the last.
uint64_t changes = 0;
uint64_t Revision() {
    return changes + Transform::WatchedMoves();
}
/// The revision at which the last pass began, and the places in `enabledCanvases` of those that it left needing a
/// look all the same.
uint64_t lastPass = ~uint64_t(0);
std::vector<uint32_t> toLook;
std::vector<uint32_t> nextToLook;

// Once for the input that follows a resize, and once after whatever moves a camera, just before the layout.
EVERY_FRAME(Phase::Input, Canvas::FitEnabled);
EVERY_FRAME(Phase::Canvases, Canvas::FitEnabled);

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

/// The screen and the main camera as the fits last found them. Each revision moves on whenever what it stands for is
/// found to differ from the reading before, so a canvas that kept a revision saw all of it as it stands now.
struct Canvas::View {
    Vector2 screen{0};
    Ref<Camera> main;
    uint32_t mainVersion = 0;
    Vector2 mainHalfSize{0};
    uint64_t screenRevision = 0;
    uint64_t cameraRevision = 0;

    void Refresh() {
        const Vector2 screenNow = Screen::Size();
        if (screenNow != screen) {
            screen = screenNow;
            ++screenRevision;
            ++changes;
        }
        const Ref<Camera> mainNow = Camera::Main();
        const uint32_t versionNow = mainNow ? mainNow->transform->WorldVersion() : 0;
        const Vector2 halfSizeNow = mainNow ? mainNow->HalfSize() : Vector2(0);
        if (!(mainNow == main) || versionNow != mainVersion || halfSizeNow != mainHalfSize) {
            main = mainNow;
            mainVersion = versionNow;
            mainHalfSize = halfSizeNow;
            ++cameraRevision;
            ++changes;
        }
    }
};

Canvas::View Canvas::view;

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

/// Twice a frame, for every enabled canvas, and nearly always true: kept in the loop.
[[gnu::always_inline]] inline bool Canvas::Stands() const {
    if (!standing) {
        return false;
    }
    const Standing& last = *standing;
    const Transform* rectangle = transform.Get();
    const SceneObject* object = sceneObject.Get();
    if (last.renderMode != renderMode || last.worldCamera != worldCamera.GetHandle() ||
        last.planeDistance != planeDistance || last.screenRevision != view.screenRevision || !rectangle ||
        last.rectangleVersion != rectangle->WorldVersion() || !object ||
        last.componentsVersion != object->ComponentsVersion()) {
        return false;
    }
    // While no component came or went, the scaler that `ScaleOfRoot` found is still the one.
    const CanvasScaler* scaling = scaler.Get();
    const bool isScaled = scaling && scaling->IsEnabled();
    if (isScaled != last.isScaled ||
        (isScaled &&
         (scaling->uiScaleMode != last.uiScaleMode || scaling->screenMatchMode != last.screenMatchMode ||
          scaling->referenceResolution != last.referenceResolution ||
          scaling->matchWidthOrHeight != last.matchWidthOrHeight || scaling->scaleFactor != last.scaleFactor))) {
        return false;
    }
    if (renderMode == RenderMode::ScreenSpaceOverlay) {
        return true;
    }
    const Ref<Camera>& camera = worldCamera ? worldCamera : view.main;
    if (camera.GetHandle() != last.camera) {
        return false;
    }
    if (camera == view.main) {
        return last.cameraIsMain && last.cameraRevision == view.cameraRevision;
    }
    return !last.cameraIsMain && last.cameraVersion == camera->transform->WorldVersion() &&
           last.cameraHalfSize == camera->HalfSize();
}

/// The canvases that are left to look at in a still frame are mostly these, which keep no standing.
[[gnu::always_inline]] inline bool Canvas::NeverPlaced() const {
    return renderMode == RenderMode::WorldSpace || (outerFoundAt == SceneGraph::structureVersion && outer);
}

void Canvas::FitEnabled() {
    view.Refresh();
    const uint64_t start = Revision();
    const bool still = start == lastPass;
    lastPass = start;
    nextToLook.clear();
    size_t next = 0;
    if (still) {
        // Every canvas that stood at the last pass stands still: only those it left needing a look are fitted, until
        // one of their fits changes something, from where on all the rest are.
        for (const uint32_t index : toLook) {
            Canvas& canvas = *enabledCanvases[index];
            if (!canvas.Stands() && !canvas.NeverPlaced()) {
                canvas.FitIn();
            }
            if (canvas.NeedsLook()) {
                nextToLook.push_back(index);
            }
            next = index + 1;
            if (Revision() != start) {
                break;
            }
        }
        if (Revision() == start) {
            std::swap(toLook, nextToLook);
            return;
        }
    }
    // By index, as a rectangle that changes may enable another canvas.
    for (size_t i = next; i < enabledCanvases.size(); ++i) {
        Canvas& canvas = *enabledCanvases[i];
        if (!canvas.Stands() && !canvas.NeverPlaced()) {
            canvas.FitIn();
        }
        if (canvas.NeedsLook()) {
            nextToLook.push_back(static_cast<uint32_t>(i));
        }
    }
    std::swap(toLook, nextToLook);
}

void Canvas::Fit() {
    view.Refresh();
    if (!Stands()) {
        FitIn();
    }
    if (NeedsLook()) {
        NoteChange();
    }
}

void Canvas::NoteChange() {
    ++changes;
}

void Canvas::AfterRead() {
    NoteChange();
}

void Canvas::OnRectChanged() {
    standing.reset();
    NoteChange();
}

void Canvas::SetMode(RenderMode mode) {
    renderMode = mode;
    NoteChange();
}

void Canvas::SetWorldCamera(Ref<Camera> camera) {
    worldCamera = std::move(camera);
    NoteChange();
}

void Canvas::SetPlaneDistance(float distance) {
    planeDistance = distance;
    NoteChange();
}

void Canvas::FitIn() {
    RectTransform* rectangle = transform->AsRect();
    if (!rectangle || renderMode == RenderMode::WorldSpace) {
        return;
    }
    // A canvas known to lie inside another is never placed.
    if (outerFoundAt == SceneGraph::structureVersion && outer) {
        return;
    }
    // One whose screen, camera and rectangle are as its last fit left them is in place, whether it is a root canvas
    // still or not; for the others the way up is walked once, here.
    const float scale = ScaleOfRoot();
    const Ref<Camera> camera = CameraOfRoot();
    if (StillFits(*rectangle, camera, scale)) {
        if (IsActiveAndEnabled()) {
            standing = StandingNow(*rectangle);
        }
        return;
    }
    if (!IsRootCanvas()) {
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
    // What the placing set off may have moved the screen or a camera, for this canvas and those after it.
    view.Refresh();
    standing.reset();
    if (IsActiveAndEnabled() && StillFits(*rectangle, CameraOfRoot(), ScaleOfRoot())) {
        standing = StandingNow(*rectangle);
    }
}

Canvas::Standing Canvas::StandingNow(const RectTransform& rectangle) const {
    Standing now{.renderMode = renderMode,
                 .worldCamera = worldCamera.GetHandle(),
                 .planeDistance = planeDistance,
                 .rectangleVersion = rectangle.WorldVersion(),
                 .screenRevision = view.screenRevision,
                 .componentsVersion = sceneObject->ComponentsVersion()};
    if (const CanvasScaler* scaling = scaler.Get(); scaling && scaling->IsEnabled()) {
        now.isScaled = true;
        now.uiScaleMode = scaling->uiScaleMode;
        now.screenMatchMode = scaling->screenMatchMode;
        now.referenceResolution = scaling->referenceResolution;
        now.matchWidthOrHeight = scaling->matchWidthOrHeight;
        now.scaleFactor = scaling->scaleFactor;
    }
    if (renderMode != RenderMode::ScreenSpaceOverlay) {
        const Ref<Camera>& camera = worldCamera ? worldCamera : view.main;
        now.camera = camera.GetHandle();
        now.cameraIsMain = camera == view.main;
        if (now.cameraIsMain) {
            now.cameraRevision = view.cameraRevision;
        } else {
            now.cameraVersion = camera->transform->WorldVersion();
            now.cameraHalfSize = camera->HalfSize();
        }
    }
    return now;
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
    transform->Watch();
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
    NoteChange();
    Fit();
}

void Canvas::OnDisable() {
    std::erase(enabledCanvases, this);
    NoteChange();
    // Its rectangle is told of no change while its object is off.
    standing.reset();
}

void CanvasScaler::SetUiScaleMode(ScaleMode mode) {
    uiScaleMode = mode;
    Canvas::NoteChange();
}

void CanvasScaler::SetReferenceResolution(Vector2 resolution) {
    referenceResolution = resolution;
    Canvas::NoteChange();
}

void CanvasScaler::SetMatchMode(ScreenMatchMode mode) {
    screenMatchMode = mode;
    Canvas::NoteChange();
}

void CanvasScaler::SetMatchWidthOrHeight(float match) {
    matchWidthOrHeight = match;
    Canvas::NoteChange();
}

void CanvasScaler::SetScaleFactor(float factor) {
    scaleFactor = factor;
    Canvas::NoteChange();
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
