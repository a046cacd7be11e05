/*
 * Fits interface objects to changing screen and picture sizes, and pans a repeating texture. The
 * popup and list scalers work out a scale from the current sizes on each update, so they follow a
 * resized screen without being told. The picture scaler works in two steps instead: CaptureLayout
 * stores places and sizes as fractions of the visible picture, and ApplyLayout turns them back
 * into positions for the bounds of the moment. The panner holds its material from Awake to
 * OnDestroy and moves the texture offset each frame.
 */
#include "game/binding/layout_scalers.h"

#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/scene/register.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_groups.h"
#include "engine/ui/scroll_view.h"
#include "game/core/debug_logs.h"

namespace Tarv {

REGISTER_COMPONENT(AutoPopupScaler);
REGISTER_COMPONENT(VerticalListSubObjectScaler);
REGISTER_COMPONENT(ImageSubObjectScaler);
REGISTER_COMPONENT(ScrollRectSnapper);
REGISTER_CALLABLE(AutoPopupScaler, ApplyScalingNow);
REGISTER_CALLABLE(ImageSubObjectScaler, ApplyLayoutButton);
REGISTER_CALLABLE(ImageSubObjectScaler, CaptureLayout);

void AutoPopupScaler::Awake() {
    rect = transform.As<RectTransform>();
    if (const Ref<Transform> parent = transform->Parent())
        parentRect = parent.As<RectTransform>();
}

void AutoPopupScaler::ApplyScaling(bool logResult) {
    // Looks the rectangles up again if Awake has not found them. The parent only has to exist; its
    // size plays no part in the scale.
    if (!rect)
        rect = transform.As<RectTransform>();
    if (!parentRect && transform->Parent())
        parentRect = transform->Parent().As<RectTransform>();
    if (!rect || !parentRect) {
        if (logResult)
            Log::Error("AutoPopupScaler: Cannot apply scaling - missing RectTransform components.");
        return;
    }

    // These hold when no canvas scaler in the matching mode gives a reference of its own.
    Vector2 reference{1280, 1920};
    Vector2 screen = Screen::Size();
    if (const Ref<Canvas> canvas = Canvas::Of(*sceneObject)) {
        const Ref<CanvasScaler> scaler = canvas->RootCanvas()->GetComponent<CanvasScaler>();
        if (scaler && scaler->UiScaleMode() == ScaleMode::ScaleWithScreenSize) {
            reference = scaler->ReferenceResolution();
            if (const RectTransform* canvasRect = canvas->RootCanvas()->transform->AsRect())
                screen = canvasRect->Size() * canvas->RootCanvas()->ScaleFactor();
        }
    }
    const float height = rect->Size().y;
    const float screenAspect = screen.x / screen.y, referenceAspect = reference.x / reference.y;
    float factor = 0, ratio = 0;
    if (allowOversizedScaling) {
        const float available = (screenAspect > referenceAspect ? reference.y : screen.y) - uiOverhangHeight;
        // A rectangle without height takes maxScale, which avoids a division by zero.
        factor = height > 0 ? available / height : maxScale;
    } else {
        ratio = std::min(height / reference.y, maxTargetRatio);
        // A popup 960 high against a reference of 1280 x 1920 has ratio 0.5. On a 960 x 1920
        // screen the aspects are 0.667 and 0.5, so without overhang the factor is 0.667 / 0.5 *
        // 0.5 = 0.667. An overhang takes off its share of the reference height.
        factor = referenceAspect / screenAspect * ratio * ((reference.y - uiOverhangHeight) / reference.y);
    }
    // Plain comparisons, which unlike std::clamp stay defined when minScale is above maxScale.
    const float scale = factor < minScale ? minScale : factor > maxScale ? maxScale : factor;
    transform->SetLocalScale({scale, scale, 1});

    // Update passes false, which keeps these lines from being written every frame.
    if (!logResult)
        return;
    if (!allowOversizedScaling) {
        DebugLogs::Add("AutoPopupScaler",
                       "Normal object calculation breakdown:\n  height {0}, ratio {1}, aspect {2} / {3}", height, ratio,
                       referenceAspect, screenAspect);
    }
    DebugLogs::Add("AutoPopupScaler",
                   "AutoPopupScaler Debug Info:\n  reference {0}, screen {1}, overhang {2}, factor {3}, limits {4}-{5}",
                   reference, screen, uiOverhangHeight, factor, minScale, maxScale);
    DebugLogs::Add("AutoPopupScaler", "New localScale: {0}", transform->LocalScale());
}

// The caller must have checked buttonContainer. A child that has no height is passed over for the
// next one, and 0 means that none gave a height.
float VerticalListSubObjectScaler::GetChildButtonHeight() const {
    for (const Ref<Transform>& child : buttonContainer->Children()) {
        const Ref<RectTransform> rect = child.As<RectTransform>();
        if (!rect)
            continue;
        const Ref<LayoutElement> element = child->GetComponent<LayoutElement>();
        if (element && element->ignoreLayout)
            continue;
        if (element && element->preferredHeight > 0)
            return element->preferredHeight;
        if (rect->Size().y > 0)
            return rect->Size().y;
    }
    return 0;
}

void VerticalListSubObjectScaler::Update() {
    if (!layoutGroup || !buttonContainer || !sizingRectTransform)
        return;
    const float child = GetChildButtonHeight();
    // Without a usable child, as in an empty list, the scale stays as it was.
    if (child <= 0)
        return;
    const float n = static_cast<float>(maxExpectedButtons);
    // There is one gap fewer than there are buttons. Eight buttons of 100 with spacing 10 and
    // padding 20 at both ends need 800 + 70 + 40 = 910, so a height of 455 gives scale 0.5.
    const float needed =
        child * n + layoutGroup->padding.top + layoutGroup->padding.bottom + layoutGroup->spacing * (n - 1);
    // The upper bound is raised to at least 0.1, because std::clamp needs its bounds in order.
    const float scale = std::clamp(sizingRectTransform->Size().y / needed, 0.1f, std::max(maxScale, 0.1f));
    buttonContainer->SetLocalScale({scale, scale, 1});
}

Rect ImageSubObjectScaler::GetActualImageBounds() const {
    const RectTransform* rect = backgroundImage->transform->AsRect();
    Rect bounds = rect ? rect->LocalRect() : Rect{};
    if (backgroundImage->preserveAspect && backgroundImage->sprite) {
        const Vector2 size = backgroundImage->sprite->PixelSize();
        const float aspect = size.x / size.y;
        // The picture fills the tighter side and is centred on the other. A 200 x 100 sprite in a
        // 300 x 300 rectangle has aspect 2, so it covers 300 x 150 and starts 75 further along y.
        const float width = aspect > bounds.width / bounds.height ? bounds.width : bounds.height * aspect;
        const float height = aspect > bounds.width / bounds.height ? bounds.width / aspect : bounds.height;
        bounds = {bounds.x + (bounds.width - width) / 2, bounds.y + (bounds.height - height) / 2, width, height};
    }
    return bounds;
}

glm::ivec2 ImageSubObjectScaler::GetSourceImageSize() const {
    const Ref<Texture> texture = backgroundImage && backgroundImage->sprite ? backgroundImage->sprite->page : nullptr;
    if (!texture) {
        Log::Warning("Cannot determine source image size - background image, sprite, or texture is null.");
        // The stored size stands in, so CaptureLayout goes on unless that has a zero side.
        return sourceImageSize;
    }
    return {texture->Width(), texture->Height()};
}

// The point of the parent's rectangle where the target's lower anchor sits, in the parent's local
// space. With x running from -100 to 100, an anchor of 0 gives -100 and one of 0.5 gives 0.
static Vector2 ParentCorner(const RectTransform& target, const RectTransform& parent) {
    const Rect area = parent.LocalRect();
    return {area.x + area.width * target.AnchorMin().x, area.y + area.height * target.AnchorMin().y};
}

// The result is in the local space of the target's parent. CaptureLayout sets it against bounds
// local to the image, so the two agree for targets placed directly under the image.
Vector2 ImageSubObjectScaler::GetWorldPosition(Ref<RectTransform> target) {
    const Ref<RectTransform> parent = target->Parent().As<RectTransform>();
    return parent ? target->AnchoredPosition() + ParentCorner(*target, *parent) : Vector2{0, 0};
}

// The inverse of GetWorldPosition, returning the anchored position it has set. A target whose
// parent has no rectangle is not moved.
Vector2 ImageSubObjectScaler::SetWorldPosition(Ref<RectTransform> target, Vector2 point) {
    const Ref<RectTransform> parent = target->Parent().As<RectTransform>();
    if (!parent)
        return {0, 0};
    const Vector2 anchored = point - ParentCorner(*target, *parent);
    target->SetAnchoredPosition(anchored);
    return anchored;
}

void ImageSubObjectScaler::CaptureLayout() {
    if (!backgroundImage)
        return Log::Warning("Background image not set.");
    sourceImageSize = GetSourceImageSize();
    if (sourceImageSize.x == 0 || sourceImageSize.y == 0)
        return Log::Warning("Could not determine valid source image size.");
    const Rect bounds = GetActualImageBounds();
    for (ScaledObject& object : objects) {
        if (!object.target)
            continue;
        const Vector2 point = GetWorldPosition(object.target);
        // For bounds that start at (-150, -75) and measure 300 x 150, the point (0, 0) is stored
        // as (0.5, 0.5).
        object.relativePosition = (point - bounds.Min()) / bounds.Size();
        // This only warns: a place outside 0 to 1 is recorded and applied like the others.
        if (glm::any(glm::lessThan(object.relativePosition, Vector2(0))) ||
            glm::any(glm::greaterThan(object.relativePosition, Vector2(1))))
            Log::Warning("  WARNING: {0} is positioned outside image bounds! This may cause issues.",
                         object.target->sceneObject->name);
        if (object.scaleSize)
            object.relativeSize = object.target->Size() / bounds.Size();
    }
}

void ImageSubObjectScaler::ApplyLayout() {
    if (!backgroundImage)
        return;
    const Rect bounds = GetActualImageBounds();
    for (const ScaledObject& object : objects) {
        if (!object.target)
            continue;
        SetWorldPosition(object.target, bounds.Min() + bounds.Size() * object.relativePosition);
        // A relative width of 0.1 becomes 30 in bounds 300 wide and 60 in bounds 600 wide.
        if (object.scaleSize)
            object.target->SetSize(bounds.Size() * object.relativeSize);
    }
}

} // namespace Tarv

namespace Tarv {

REGISTER_COMPONENT(TiledSpritePanner);

void TiledSpritePanner::Awake() {
    image = sceneObject->GetComponent<Image>();
    // Without a material SetTexture can still change the sprite, but Update and OnDestroy return
    // at once.
    if (!unlitShader)
        return Log::Error("TiledSpritePanner on {0} has no unlit shader, so it cannot pan", sceneObject->name);
    material = Material::Create(unlitShader);
    material->SetInt("_SrcBlend", 1);
    material->SetInt("_DstBlend", 1);
    if (image)
        image->material = material;
}

// Needs the image that Awake looks up. An empty sprite keeps the current picture and only restarts
// the panning, which is how OnEnable uses it.
void TiledSpritePanner::SetTexture(Ref<Sprite> sprite) {
    if (!image)
        return;
    if (sprite)
        image->sprite = sprite;
    if (image->sprite) {
        // A sprite's own texture is the picture alone, which repeats.
        const Ref<Texture> texture = image->sprite->OwnTexture();
        if (texture && texture != cachedTexture) {
            cachedTexture = texture;
            if (material)
                material->SetTexture("_MainTex", texture);
        }
    }
    offset = {0, 0};
}

void TiledSpritePanner::Update() {
    if (!material)
        return;
    // Keeps only the fraction: 1.25 becomes 0.25 and -0.25 becomes 0.75. The picture repeats, so
    // the jump does not show, and the offset does not lose precision by growing.
    const auto wrap = [](float value) { return std::clamp(value - std::floor(value), 0.f, 1.f); };
    // A speed of 50 moves 50 * 0.001 = 0.05 of the picture per second, a full pass in 20 seconds.
    const float step = Time::UnscaledDelta() * SpeedMultiplier;
    offset = {wrap(offset.x + panXSpeed * step), wrap(offset.y + panYSpeed * step)};
    material->SetVector("_MainTex_ST", {1, 1, offset.x, offset.y});
}

void TiledSpritePanner::OnDestroy() {
    if (!material)
        return;
    material->SetVector("_MainTex_ST", {1, 1, 0, 0});
    // The image may have been given another material since, and that one is left in place. The
    // panner's own is taken off before it is released.
    if (image && image->material == material)
        image->material = nullptr;
    Assets::Release(std::exchange(material, nullptr));
}

} // namespace Tarv
