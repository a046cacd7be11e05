/*
 * Finds scene objects by name or path, judges whether they are visible, and plays a finger on the
 * screen. A search walks the active part of the scene tree and keeps the objects whose path fits;
 * their renderers then decide what is shown. A touch by name tries several spots on each object
 * until a hit test reaches it. Tap and Drag queue pointer events and step the driver after each,
 * so press, move and release fall in separate steps.
 */
#include "playtest/screen.h"

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/draw_order.h"
#include "engine/render/graphic.h"
#include "engine/render/screen.h"
#include "engine/scene/scenes.h"
#include "engine/ui/pointer_events.h"
#include "playtest/driver.h"

namespace Playtest {

using namespace Engine;

namespace {

constexpr int FingerId = 0;
constexpr int DragFrames = 12;
constexpr float FaintestAlpha = 0.01f;
/// Shares of an object's rectangle at which a touch is tried: the middle, then places around it.
const Vector2 TouchSpots[] = {{0.5f, 0.5f}, {0.5f, 0.2f}, {0.5f, 0.8f}, {0.2f, 0.5f}, {0.8f, 0.5f}, {0.5f, 0.03f}};

Rect WholeScreen() {
    return Rect::FromCorners({0, 0}, Screen::Size());
}

// An inactive object hides its whole subtree from the search. A match is added before its children
// are searched, so parents come ahead of their descendants, and FindShown and TouchPoint take the
// first that fits.
void Collect(const Transform& transform, std::string_view name, std::vector<Ref<SceneObject>>& found) {
    if (!transform.sceneObject->IsActive())
        return;
    if (transform.Name() == name)
        found.push_back(transform.sceneObject);
    for (const Transform* child : transform.ChildList())
        Collect(*child, name, found);
}

// Enabled groups multiply: 0.5 inside 0.5 gives 0.25. A disabled group counts as 1 and cannot end
// the walk; an enabled one that ignores its parents still adds its own alpha before the break.
float GroupAlpha(const Renderer& renderer) {
    float alpha = 1;
    for (const Ref<CanvasGroup>& group : renderer.GetComponentsInParent<CanvasGroup>()) {
        alpha *= group->IsEnabled() ? group->alpha : 1;
        if (group->IsEnabled() && group->ignoreParentGroups)
            break;
    }
    return alpha;
}

Rect DrawnRect(Renderer& renderer) {
    if (const Ref<RectTransform> rectangle = renderer.GetRect())
        return ScreenRect(*rectangle);
    const Ref<Camera> camera = CameraOf(*renderer.sceneObject);
    const Rect bounds = renderer.Bounds();
    return Rect::FromCorners(WorldToScreenPoint(camera, Vector3(bounds.Min(), 0)),
                             WorldToScreenPoint(camera, Vector3(bounds.Max(), 0)));
}

bool IsDrawn(Renderer& renderer) {
    if (!renderer.IsActiveAndEnabled() || renderer.transform->IsCollapsed())
        return false;
    const auto canvases = renderer.GetComponentsInParent<Canvas>();
    // With no canvas above it all_of is true, so a renderer outside a canvas passes. Being covered
    // by another object does not matter here; the hit test in TouchPoint finds that out.
    return std::ranges::all_of(canvases, [](Ref<Canvas> canvas) { return canvas->IsEnabled(); }) &&
           renderer.Tint().a * GroupAlpha(renderer) >= FaintestAlpha && DrawnRect(renderer).Overlaps(WholeScreen());
}

/// A button's caption takes no touches itself, but touching it presses the button.
bool Reaches(Ref<SceneObject> hit, Ref<SceneObject> object) {
    // The handler is tested for null first, as otherwise two objects without one would compare
    // equal and seem to reach each other.
    return hit && (hit->transform->IsChildOf(object->transform) ||
                   (Pointers::FindHandler<IPointerHandler>(hit) &&
                    Pointers::FindHandler<IPointerHandler>(hit) == Pointers::FindHandler<IPointerHandler>(object)));
}

std::string WhyUnreachable(std::string_view name) {
    const Ref<SceneObject> object = FindShown(name);
    if (!object)
        return Format(Scenes::FindObject(name, Include::Inactive) ? "{0} is hidden" : "There is no {0}", name);
    // The value is there: FindShown saw a drawn renderer, so even an object without a
    // RectTransform has a box.
    const Ref<SceneObject> hit = Pointers::HitTest(RectOnScreen(*object).value().Center());
    return hit ? Format("{0} is covered by {1}", name, hit->Path()) : Format("{0} takes no touches", name);
}

} // namespace

std::vector<Ref<SceneObject>> FindObjects(std::string_view nameOrPath) {
    std::vector<Ref<SceneObject>> found;
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole text is the name.
    Scenes::ForEachRoot([&](Transform& root) { Collect(root, nameOrPath.substr(nameOrPath.rfind('/') + 1), found); });
    // The slash in front keeps the match to whole names: Shop/Buy becomes /Shop/Buy, which fits
    // /Menu/Shop/Buy but not /Menu/BigShop/Buy.
    const std::string ending = Format(nameOrPath.starts_with('/') ? "{0}" : "/{0}", nameOrPath);
    std::erase_if(found, [&](Ref<SceneObject> object) { return !("/" + object->Path()).ends_with(ending); });
    return found;
}

bool IsShown(const SceneObject& object) {
    return std::ranges::any_of(object.GetComponentsInChildren<Renderer>(),
                               [](Ref<Renderer> renderer) { return IsDrawn(*renderer); });
}

Ref<SceneObject> FindShown(std::string_view nameOrPath) {
    for (const Ref<SceneObject>& object : FindObjects(nameOrPath)) {
        if (IsShown(*object))
            return object;
    }
    return nullptr;
}

std::optional<Rect> RectOnScreen(const SceneObject& object) {
    if (const RectTransform* rectangle = object.transform->AsRect())
        return ScreenRect(*rectangle);
    std::optional<Rect> box;
    for (const Ref<Renderer>& renderer : object.GetComponentsInChildren<Renderer>()) {
        if (!IsDrawn(*renderer))
            continue;
        const Rect drawn = DrawnRect(*renderer);
        box = box ? Rect::FromCorners(glm::min(box->Min(), drawn.Min()), glm::max(box->Max(), drawn.Max())) : drawn;
    }
    return box;
}

std::optional<Vector2> TouchPoint(Ref<SceneObject> object) {
    // Nothing moves between the spots tried, so one walk over what takes touches answers for all of them.
    const DrawOrder::Held held;
    // Clipping comes before the spots are placed, so they fall on the visible part: a rectangle
    // from x -100 to 300 is cut to 0 to 300, and its middle is tried at 150.
    const Rect area = RectOnScreen(*object).value_or(Rect()).Intersection(WholeScreen());
    for (const Vector2& spot : TouchSpots) {
        const Vector2 point = area.Min() + area.Size() * spot;
        if (area.Contains(point) && Reaches(Pointers::HitTest(point), object))
            return point;
    }
    return std::nullopt;
}

std::optional<Vector2> TouchPoint(std::string_view nameOrPath) {
    const DrawOrder::Held held;
    for (const Ref<SceneObject>& object : FindObjects(nameOrPath)) {
        if (const auto point = TouchPoint(object))
            return point;
    }
    return std::nullopt;
}

void Tap(Driver& driver, Vector2 point, double holdSeconds) {
    Input::QueuePointerDown(FingerId, point);
    driver.Step();
    driver.Wait(holdSeconds);
    Input::QueuePointerUp(FingerId, point);
    driver.Step();
    driver.Step(); // A button's script takes its first step in the frame after the click.
}

void Tap(Driver& driver, std::string_view nameOrPath, double holdSeconds) {
    // The search walks the scenes' roots, so the launch must come before it.
    driver.Launch();
    const std::optional<Vector2> point = TouchPoint(nameOrPath);
    if (!point)
        throw Failure(WhyUnreachable(nameOrPath));
    Tap(driver, *point, holdSeconds);
}

void Drag(Driver& driver, Vector2 from, Vector2 to) {
    Input::QueuePointerDown(FingerId, from);
    driver.Step();
    for (int frame = 1; frame <= DragFrames; ++frame) {
        // Counting starts at 1 because the press was already at the start. Over 120 pixels each
        // move is 10, and the twelfth lands on the target before the finger lifts. The cast keeps
        // the division from dropping its fraction.
        Input::QueuePointerMove(FingerId, Lerp(from, to, static_cast<float>(frame) / DragFrames));
        driver.Step();
    }
    Input::QueuePointerUp(FingerId, to);
    driver.Step();
}

} // namespace Playtest
