#pragma once

#include "engine/base/maths.h"
#include "engine/render/sorting.h"

namespace Engine {

class Camera;
class RectTransform;

/// ScreenSpaceOverlay: over the whole world, by order alone. World positions are screen pixels.
/// ScreenSpaceCamera: fills a camera's view, and is sorted among the sprites.
ENUM(RenderMode, ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace);

ENUM(ScaleMode, ConstantPixelSize, ScaleWithScreenSize);

/// Expand: the canvas is never smaller than the reference.
/// Shrink: the canvas is never larger than the reference.
ENUM(ScreenMatchMode, MatchWidthOrHeight, Expand, Shrink);

class CanvasScaler;

/// Draws the graphics below it in the order of the hierarchy. Disabling it hides them. A canvas inside another takes
/// its mode, camera and scale from the outermost one.
class Canvas : public Sorted {
    DERIVED_FIELDS(Sorted, renderMode, worldCamera, planeDistance, overrideSorting, pixelPerfect)

public:
    Canvas() : Sorted(Role::Canvas) {}

    /// The nearest canvas at or above `object`.
    static Ref<Canvas> Of(const SceneObject& object);
    /// Every canvas that has woken and is not destroyed, enabled or not; among them all that draw.
    static const std::vector<Ref<Canvas>>& Woken();

    Ref<Canvas> RootCanvas() const;
    bool IsRootCanvas() const;
    /// Screen pixels to one unit of the canvas.
    float ScaleFactor() const;
    /// The camera that shows it. None for an overlay, which is also how a camera canvas shows while there is no camera.
    Ref<Camera> ViewCamera() const;
    bool IsOverlay() const;
    /// Sizes and places a root canvas to fill the screen. Every frame does so before its layout; call it to use a new
    /// mode or camera sooner.
    void Fit();
    /// What every frame does twice, once for the input and once before the layout: fits each enabled canvas.
    static void FitEnabled();

    RenderMode Mode() const { return renderMode; }
    void SetMode(RenderMode mode);
    /// None is the main camera.
    const Ref<Camera>& WorldCamera() const { return worldCamera; }
    void SetWorldCamera(Ref<Camera> camera);
    float PlaneDistance() const { return planeDistance; }
    void SetPlaneDistance(float distance);

    bool overrideSorting = false; ///< An inner canvas is then sorted by its own layer and order, and leaves all masks.
    bool pixelPerfect = false;    ///< Puts each graphic's pivot on a whole pixel.

    /// Content that writes the fields directly tells the fits here.
    void AfterRead();
    /// Moves on whenever anything that a fit reads from a canvas or a scaler is set, so that the frame's fits may pass
    /// over the canvases that stood still.
    static void NoteChange();

private:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;
    float planeDistance = 100;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnParentChanged() override { Fit(); }
    /// The nearest canvas above this one's object.
    const Canvas* Outer() const;
    // What ScaleFactor and ViewCamera give, when this is the root canvas.
    float ScaleOfRoot() const;
    Ref<Camera> CameraOfRoot() const;

    /// All that a root canvas's place and size follow from, and the rectangle as a fit leaves it.
    struct FitInputs {
        Vector2 screen;
        float scale = 0;
        float planeDistance = 0;
        Ref<Camera> camera;
        uint32_t cameraVersion = 0;
        Vector2 cameraHalfSize{0};
        uint32_t rectangleVersion = 0;
        Vector2 size{0};
        Vector2 pivot{0};
        bool operator==(const FitInputs&) const = default;
    };
    FitInputs FitInputsNow(RectTransform& rectangle, const Ref<Camera>& camera, float scale) const;
    bool StillFits(const RectTransform& rectangle, const Ref<Camera>& camera, float scale) const;

    /// The screen and the main camera, read once for all the canvases that a frame fits.
    struct View;
    /// What `StillFits` follows from, each value read where it is kept rather than worked out: while it all stands as
    /// it did when the check last passed, the check would pass again. The rectangle's size and pivot are not kept, as
    /// any change to them is told to the canvas.
    struct Standing {
        RenderMode renderMode = RenderMode::WorldSpace;
        Handle worldCamera;
        float planeDistance = 0;
        uint32_t rectangleVersion = 0;
        uint64_t screenRevision = 0;
        uint32_t componentsVersion = 0;
        bool isScaled = false;
        ScaleMode uiScaleMode{};
        ScreenMatchMode screenMatchMode{};
        Vector2 referenceResolution{0};
        float matchWidthOrHeight = 0;
        float scaleFactor = 0;
        Handle camera;
        /// For the main camera, the view's revision; for another, its own place and size.
        bool cameraIsMain = false;
        uint64_t cameraRevision = 0;
        uint32_t cameraVersion = 0;
        Vector2 cameraHalfSize{0};
    };
    bool Stands() const;
    /// Whether `FitIn` would leave it as it is without a look: one in the world, or one known to lie inside another.
    bool NeverPlaced() const;
    void FitIn();
    Standing StandingNow(const RectTransform& rectangle) const;
    /// Whether the fits must look at it even while nothing they follow moved on: it has no standing, or follows a
    /// camera of its own, whose place and size are not followed.
    bool NeedsLook() const {
        return !standing || (!standing->cameraIsMain && standing->renderMode != RenderMode::ScreenSpaceOverlay);
    }
    void OnRectChanged() override;

    static View view;
    std::optional<FitInputs> fittedTo;
    std::optional<Standing> standing;
    mutable Ref<Canvas> outer;
    mutable std::optional<uint64_t> outerFoundAt;
    mutable Ref<CanvasScaler> scaler;
    mutable std::optional<uint32_t> scalerFoundAt;
};

/// Decides how large the units of the root canvas on its object are. Without one they are pixels.
class CanvasScaler : public Component {
    FIELDS(uiScaleMode, referenceResolution, screenMatchMode, matchWidthOrHeight, scaleFactor)

public:
    float ScaleFor(Vector2 screenSize) const;

    ScaleMode UiScaleMode() const { return uiScaleMode; }
    void SetUiScaleMode(ScaleMode mode);
    Vector2 ReferenceResolution() const { return referenceResolution; }
    void SetReferenceResolution(Vector2 resolution);
    ScreenMatchMode MatchMode() const { return screenMatchMode; }
    void SetMatchMode(ScreenMatchMode mode);
    /// 0 follows the width, 1 the height.
    float MatchWidthOrHeight() const { return matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float match);
    /// For a constant pixel size.
    float ScaleFactor() const { return scaleFactor; }
    void SetScaleFactor(float factor);

    void AfterRead() { Canvas::NoteChange(); }

private:
    friend class Canvas;

    void OnEnable() override { Canvas::NoteChange(); }
    void OnDisable() override { Canvas::NoteChange(); }

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080, 1920};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
    float matchWidthOrHeight = 0;
    float scaleFactor = 1;
};

/// Fades, or shuts off from touch, everything at and below its object, in the world too.
class CanvasGroup : public DrawComponent {
    FIELDS(alpha, interactable, blocksRaycasts, ignoreParentGroups, hideBackFace)

public:
    CanvasGroup() : DrawComponent(Role::CanvasGroup) {}

    /// Whether every group over `object` is interactable.
    static bool AllowsInteraction(const SceneObject& object);

    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
    bool hideBackFace = false; ///< Hides it all while the object is turned away: a card's side, a drum's face.
};

// In these, no camera stands for an overlay, whose world positions are screen points.
Vector2 WorldToScreenPoint(Ref<Camera> camera, Vector3 worldPoint);
/// Where `screenPoint` meets the plane of `transform`; none when that is edge on or scaled to nothing.
std::optional<Vector2> ScreenToLocalPoint(const Transform& transform, Vector2 screenPoint, Ref<Camera> camera);
std::optional<Vector3> ScreenToWorldPoint(const Transform& transform, Vector2 screenPoint, Ref<Camera> camera);
bool ContainsScreenPoint(const RectTransform& rectangle, Vector2 screenPoint, Ref<Camera> camera);

/// The camera that shows `object`: its canvas's, or the main one.
Ref<Camera> CameraOf(const SceneObject& object);
/// The box around `rectangle` on the screen.
Rect ScreenRect(const RectTransform& rectangle);

} // namespace Engine
