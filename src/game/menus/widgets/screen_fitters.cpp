/*
 * Fits rectangles and canvases to the screen. PinToSafeArea turns the safe area into anchors at
 * start and again whenever Update sees it differ from the last one applied; its cut-out checks
 * decide whether the top edge counts. OverlaySizeFitter instead stretches a rectangle over the
 * full screen by mapping the screen's corners into its parent's space. The last two components
 * adapt layout to the canvas: one converts the safe width from pixels into canvas units, the other
 * picks a scaler balance from the configuration by exact resolution.
 */
#include "game/menus/widgets/screen_fitters.h"

#include "engine/render/canvas.h"
#include "engine/render/screen.h"
#include "engine/scene/register.h"
#include "engine/ui/layout.h"
#include "game/board/level/game_configuration.h"
#include "services/device/device.h"

namespace Tarv {

REGISTER_COMPONENT(PinToSafeArea);
REGISTER_COMPONENT(OverlaySizeFitter);
REGISTER_CALLABLE(OverlaySizeFitter, ApplySelectedSizingStrategy);

namespace {

bool IsIPhone() {
    return Services::Device().Facts().platform == Services::Platform::IPhone;
}

// Sorts by the centre's share of the screen width, with 0.4 to 0.6 as the middle. On a screen 1000
// wide, a cut-out from 450 to 550 has its centre at 0.5 and is "CENTER", while one from 0 to 200
// lies at 0.1 and is "LEFT".
std::string_view SideOf(const Rect& cutout) {
    const float center = cutout.Center().x / Screen::Size().x;
    return center < 0.4f ? "LEFT" : center > 0.6f ? "RIGHT" : "CENTER";
}

float RightInset() {
    return Screen::Size().x - Screen::SafeArea().Max().x;
}

} // namespace

void PinToSafeArea::Start() {
    if (enableDebugLogs)
        LogCutouts();
    ApplySafeArea();
}

void PinToSafeArea::Update() {
    // Comparing each frame catches changes such as a rotation, while an unchanged area costs no
    // layout work.
    if (Screen::SafeArea() != lastSafeArea)
        ApplySafeArea();
}

void PinToSafeArea::ApplySafeArea() {
    // Remembering the area here is what stops Update from applying it again on the next frame.
    const Rect safe = lastSafeArea = Screen::SafeArea();
    // Anchors are fractions of the parent, so pixels divided by the screen size fit only a parent
    // that fills the screen. On a height of 2000, a safe area from 100 to 1900 gives 0.05 and
    // 0.95.
    const Vector2 low = safe.Min() / Screen::Size();
    const Vector2 high = safe.Max() / Screen::Size();
    const bool ignoresTop = ignoreIfOnlyCenterCutout && IsCenterCutout();
    const Vector2 min{safeSides.left ? low.x : 0, safeSides.bottom ? low.y : 0};
    const Vector2 max{safeSides.right ? high.x : 1, safeSides.top && !ignoresTop ? high.y : 1};
    GetRect()->SetAnchors(min, max);
    // With zero offsets the edges lie exactly on the anchors.
    GetRect()->SetOffsets({0, 0}, {0, 0});

    // Diagnose tests the flag too, but leaving here also saves working out its arguments.
    if (!enableDebugLogs)
        return;
    Diagnose("Screen dimensions: {0}x{1}", Screen::Width(), Screen::Height());
    Diagnose("Safe Area: x={0}, y={1}, width={2}, height={3}", safe.x, safe.y, safe.width, safe.height);
    Diagnose("Safe Area Edges: left={0}, right={1}, bottom={2}, top={3}", safe.x, safe.Max().x, safe.y, safe.Max().y);
    Diagnose("Center cutout detected: {0}, Ignoring top safe area: {1}", IsCenterCutout(), ignoresTop);
    Diagnose("Final anchors - Min: ({0:F4}, {1:F4}), Max: ({2:F4}, {3:F4})", min.x, min.y, max.x, max.y);
}

bool PinToSafeArea::IsCenterCutout() const {
    if (IsIPhone())
        return true;
    // Just the first reported cut-out is judged; without one, the side insets have to serve as
    // evidence.
    return Screen::cutouts.empty() ? InsetsSuggestCenterCutout() : IsSmallAndCentered(Screen::cutouts.front());
}

bool PinToSafeArea::IsSmallAndCentered(const Rect& cutout) const {
    return SideOf(cutout) == "CENTER" && cutout.width <= maxCutoutWidthPercent * Screen::Size().x;
}

bool PinToSafeArea::InsetsSuggestCenterCutout() const {
    const float left = Screen::SafeArea().x;
    // Each side may take up half the permitted width: at 0.165 on a screen 1000 wide, equal insets
    // of up to 82.5 pass. Two zero insets pass as well.
    return Approximately(left, RightInset()) && left <= maxCutoutWidthPercent * Screen::Size().x / 2;
}

void PinToSafeArea::LogCutouts() const {
    const Vector2 screen = Screen::Size();
    Diagnose("Beginning cutout analysis...");
    Diagnose("Found {0} cutouts", Screen::cutouts.size());
    if (IsIPhone() && Screen::cutouts.empty())
        Diagnose("No cutouts detected (standard iPhone without Dynamic Island)");
    for (const Rect& cutout : Screen::cutouts) {
        if (IsIPhone()) {
            Diagnose("Cutout: CENTER (Dynamic Island) at y={0}, w={1}px ({2:P1}), h={3}px", cutout.y, cutout.width,
                     cutout.width / screen.x, cutout.height);
            continue;
        }
        Diagnose("Cutout: {0} at {1:P1} (x={2}-{3}, y={4}, w={5}px ({6:P1}), h={7}px)", SideOf(cutout),
                 cutout.Center().x / screen.x, cutout.x, cutout.Max().x, cutout.y, cutout.width,
                 cutout.width / screen.x, cutout.height);
        Diagnose("Classification: {0} cutout",
                 IsSmallAndCentered(cutout) ? "CENTERED (like Dynamic Island)" : "EDGE/CORNER");
    }

    const float left = Screen::SafeArea().x;
    // The safe area's y is measured from the bottom, so the top inset is what remains above its
    // maximum.
    const float top = screen.y - Screen::SafeArea().Max().y;
    Diagnose("Safe Area Insets - Top: {0}px ({1:P1}), Left: {2}px ({3:P1}), Right: {4}px ({5:P1})", top, top / screen.y,
             left, left / screen.x, RightInset(), RightInset() / screen.x);
    Diagnose("Safe area suggests: {0} cutout (symmetrical sides: {1})",
             InsetsSuggestCenterCutout() ? "CENTERED" : "EDGE/CORNER", Approximately(left, RightInset()));
}

void OverlaySizeFitter::ApplySelectedSizingStrategy() {
    const Ref<Canvas> nearest = GetComponentInParent<Canvas>(Include::Inactive);
    const Ref<RectTransform> parent = transform->Parent().As<RectTransform>();
    if (strategy == SizingStrategy::None || !nearest || !parent)
        return;
    const Ref<Canvas> canvas = nearest->RootCanvas();
    const Ref<RectTransform> rect = GetRect();
    // The size set below is in the parent's units, so a scale other than 1 would make the
    // rectangle miss the screen's edges.
    rect->SetLocalScale(1);
    if (parent == canvas->transform)
        return rect->FillParent();

    // Both screen corners are expressed in the parent's local space, which accounts for the
    // parent's own position and scale.
    const std::optional<Vector2> bottomLeft = ScreenToLocalPoint(*parent, {0, 0}, canvas->ViewCamera());
    const std::optional<Vector2> topRight = ScreenToLocalPoint(*parent, Screen::Size(), canvas->ViewCamera());
    if (!bottomLeft || !topRight)
        return; // The parent is scaled to nothing.
    // With pivot and anchors at the bottom left, the anchored position counts from the parent's
    // lower corner, and the size delta is the whole size. If that corner is (-100, -50) and the
    // screen's is (-300, -200), the position becomes (-200, -150).
    rect->SetPivot({0, 0});
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetAnchoredPosition(*bottomLeft - parent->LocalRect().Min());
    rect->SetSizeDelta(*topRight - *bottomLeft);
}

} // namespace Tarv

namespace Velvorn::Game::UI {

REGISTER_COMPONENT(SafeAreaLayoutElement);
REGISTER_COMPONENT(AdjustCanvasToResolution);

void SafeAreaLayoutElement::Awake() {
    _layoutElement = sceneObject->GetOrAddComponent<LayoutElement>();
    _canvas = GetComponentInParent<Canvas>();
    if (!_canvas)
        Log::Error("SafeAreaLayoutElement: No Canvas found in parent hierarchy.");
    OnRectChanged();
}

void SafeAreaLayoutElement::OnRectChanged() {
    // The scale factor is pixels per canvas unit: a safe width of 1200 pixels at factor 2 gives a
    // minimum of 600.
    if (_canvas && _layoutElement)
        _layoutElement->minWidth = Screen::SafeArea().width / _canvas->ScaleFactor();
}

void AdjustCanvasToResolution::Start() {
    const Ref<CanvasScaler> canvasScaler = GetComponent<CanvasScaler>();
    if (!canvasScaler)
        return;
    // The manager's instance and its configuration must exist before this Start runs, as both are
    // dereferenced directly.
    const Common::GameConfiguration& config = *Common::PuzzleZevodManager::instance->gameConfig;
    // Width and height must both match exactly, so an entry for 1920x1080 does not serve
    // 1080x1920. The first match wins, and the default applies when there is none.
    const auto match = std::ranges::find_if(config.resolutionOverrides, [](const Common::ResolutionOverride& each) {
        return each.width == Screen::Width() && each.height == Screen::Height();
    });
    canvasScaler->SetMatchWidthOrHeight(match != config.resolutionOverrides.end() ? match->canvasScalingZevod
                                                                                  : config.defaultCanvasScalingZevod);
}

} // namespace Velvorn::Game::UI
