// Whether the pieces of a screen keep out of each other's way.
//
// A piece is an object that takes touches (with everything drawn below it, such as a timer pill under a button), or
// an object shown without anything tappable below it. `NAME/*` makes each shown child of NAME a piece of its own, as
// for the cards of a column. Each condition logs what is in the way when it does not hold, and names it in the failure.

#include "engine/base/log.h"
#include "engine/render/canvas.h"
#include "engine/render/graphic.h"
#include "engine/render/screen.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/scroll_view.h"
#include "playtest/driver.h"
#include "playtest/expression.h"
#include "playtest/screen.h"

namespace Playtest {
namespace {

using namespace Engine;

/// Pieces that share less than this many pixels each way merely touch.
constexpr float Touching = 1;

struct Piece {
    Ref<SceneObject> object;
    Rect box;
};

bool TakesTouches(Ref<SceneObject> object) {
    return Pointers::FindHandler<IPointerHandler>(object) == object && Pointers::IsTappable(object);
}

/// The box around what is drawn at or below the object.
std::optional<Rect> DrawnBox(const SceneObject& object) {
    std::optional<Rect> box;
    for (const Ref<Renderer>& renderer : object.GetComponentsInChildren<Renderer>()) {
        if (!IsShown(*renderer->sceneObject))
            continue;
        std::optional<Rect> drawn = RectOnScreen(*renderer->sceneObject);
        // What a mask hides is not in the way.
        for (const Ref<RectMask>& mask : renderer->GetComponentsInParent<RectMask>()) {
            if (drawn && mask->IsEnabled())
                drawn = drawn->Intersection(RectOnScreen(*mask->sceneObject).value_or(Rect()));
        }
        if (!drawn || drawn->width <= 0 || drawn->height <= 0)
            continue;
        box = box ? Rect::FromCorners(glm::min(box->Min(), drawn->Min()), glm::max(box->Max(), drawn->Max())) : *drawn;
    }
    return box;
}

void CollectTappable(const Transform& transform, std::vector<Ref<SceneObject>>& found) {
    const Ref<SceneObject> object = transform.sceneObject;
    if (!object->IsActive())
        return;
    if (TakesTouches(object) && IsShown(*object)) {
        found.push_back(object);
        return;
    }
    for (const Transform* child : transform.ChildList())
        CollectTappable(*child, found);
}

void AddPiece(Ref<SceneObject> object, std::vector<Piece>& pieces) {
    std::vector<Ref<SceneObject>> tappable;
    CollectTappable(*object->transform, tappable);
    if (tappable.empty() && IsShown(*object))
        tappable.push_back(object);
    for (const Ref<SceneObject>& piece : tappable) {
        if (const std::optional<Rect> box = DrawnBox(*piece))
            pieces.push_back({piece, *box});
    }
}

/// The pieces that the names stand for, from the rest of the arguments.
std::vector<Piece> TakePieces(Arguments& arguments) {
    std::vector<Piece> pieces;
    while (!arguments.IsEmpty()) {
        std::string name = arguments.Word();
        const bool eachChild = name.ends_with("/*");
        if (eachChild)
            name.resize(name.size() - 2);
        for (const Ref<SceneObject>& object : FindObjects(name)) {
            if (!eachChild) {
                AddPiece(object, pieces);
                continue;
            }
            for (const Transform* child : object->transform->ChildList()) {
                if (child->sceneObject->IsActive())
                    AddPiece(child->sceneObject, pieces);
            }
        }
    }
    return pieces;
}

bool InTheWay(const Rect& one, const Rect& other) {
    const Rect shared = one.Intersection(other);
    return shared.width >= Touching && shared.height >= Touching;
}

/// Logs what is in the way, and gives it to the failure.
void Report(std::string what) {
    Log::Info("{0}", what);
    Explain(std::move(what));
}

std::string Describe(const Piece& piece) {
    // Pixels from the top left, as `tree` gives them.
    return Format("{0} [{1}, {2}, {3}, {4}]", piece.object->Path(), RoundToInt(piece.box.x),
                  RoundToInt(Screen::Size().y - piece.box.y - piece.box.height), RoundToInt(piece.box.width),
                  RoundToInt(piece.box.height));
}

/// Holds when every piece can be touched and no two of them overlap.
bool AreApart(Driver& driver, Arguments& arguments) {
    driver.Launch();
    const std::vector<Piece> pieces = TakePieces(arguments);
    bool apart = true;
    for (size_t one = 0; one < pieces.size(); ++one) {
        for (size_t other = one + 1; other < pieces.size(); ++other) {
            if (InTheWay(pieces[one].box, pieces[other].box)) {
                Report(Format("{0} overlaps {1}", Describe(pieces[one]), Describe(pieces[other])));
                apart = false;
            }
        }
    }
    for (const Piece& piece : pieces) {
        if (TakesTouches(piece.object) && !TouchPoint(piece.object)) {
            Report(Format("{0} cannot be touched", Describe(piece)));
            apart = false;
        }
    }
    return apart;
}
PLAYTEST_CONDITION("apart", AreApart);

/// `clear OTHER NAME…`: holds when no piece of the names lies over what OTHER draws, which must be shown.
bool AreClear(Driver& driver, Arguments& arguments) {
    driver.Launch();
    const std::string otherName = arguments.Word();
    const Ref<SceneObject> other = FindShown(otherName);
    const std::optional<Rect> area = other ? DrawnBox(*other) : std::nullopt;
    if (!area)
        throw Failure(Format("{0} is not shown", otherName));
    bool clear = true;
    for (const Piece& piece : TakePieces(arguments)) {
        if (InTheWay(piece.box, *area)) {
            Report(Format("{0} lies over {1}", Describe(piece), Describe({other, *area})));
            clear = false;
        }
    }
    return clear;
}
PLAYTEST_CONDITION("clear", AreClear);

/// `inside OUTER NAME…`: holds when every piece of the names lies within OUTER's own rectangle, which must be shown.
bool AreInside(Driver& driver, Arguments& arguments) {
    driver.Launch();
    const std::string outerName = arguments.Word();
    const Ref<SceneObject> outer = FindShown(outerName);
    const std::optional<Rect> area = outer ? RectOnScreen(*outer) : std::nullopt;
    if (!area)
        throw Failure(Format("{0} is not shown", outerName));
    const auto within = [&area](const Rect& box) {
        return glm::all(glm::greaterThan(box.Min() + Touching, area->Min())) &&
               glm::all(glm::lessThan(box.Max() - Touching, area->Max()));
    };
    bool inside = true;
    for (const Piece& piece : TakePieces(arguments)) {
        if (!within(piece.box)) {
            Report(Format("{0} reaches out of {1}", Describe(piece), Describe({outer, *area})));
            inside = false;
        }
    }
    return inside;
}
PLAYTEST_CONDITION("inside", AreInside);

constexpr int MostRevealDrags = 8;
constexpr double SettleSeconds = 0.5;

/// A share of the screen's height.
constexpr float ShortestDrag = 0.03f;

/// Whether a finger put down there drags the list: something else on top, such as a popup, takes it instead.
bool DragsList(Vector2 point, const ScrollView& list) {
    const Ref<SceneObject> hit = Pointers::HitTest(point);
    return hit && Pointers::FindHandler<IDragHandler>(hit) == list.sceneObject;
}

/// Where a drag of `reach` pixels upwards can start in the view so that it moves the list: the middle of its path at
/// the view's centre if a finger there reaches the list, else as near to that as one does.
std::optional<Vector2> DragStart(const ScrollView& list, const Rect& view, float reach) {
    const Vector2 centred = view.Center() - Vector2(0, reach / 2);
    constexpr int Spots = 8;
    for (int step = 0; step <= Spots; ++step) {
        // Out from the centred start, up and down in turns, keeping the whole drag inside the view.
        const float offset = (step + 1) / 2 * (step % 2 ? 1.0f : -1.0f) * (view.height - std::abs(reach)) / Spots;
        const Vector2 start = centred + Vector2(0, offset);
        if (view.Contains(start) && view.Contains(start + Vector2(0, reach)) && DragsList(start, list))
            return start;
    }
    return std::nullopt;
}

/// `reveal NAME`: drags the list that holds the object, as a player would, until it is in view.
void Reveal(Driver& driver, Arguments& arguments, Json& reply) {
    driver.Launch();
    const std::string name = arguments.Text();
    const std::vector<Ref<SceneObject>> found = FindObjects(name);
    if (found.empty())
        throw Failure(Format("There is no {0}", name));
    const Ref<SceneObject> object = found.front();
    const Ref<ScrollView> list = object->GetComponentInParent<ScrollView>();
    if (!list)
        throw Failure(Format("{0} is in no list", name));
    for (int drags = 0;; ++drags) {
        const Rect view = ScreenRect(*list->Viewport());
        const std::optional<Rect> box = RectOnScreen(*object);
        if (!box)
            throw Failure(Format("{0} has no place on the screen", name));
        // Screen pixels grow upwards: content below the view comes up with a drag upwards.
        float shift = 0;
        if (box->y < view.y)
            shift = std::min(view.y - box->y, view.height - box->height);
        else if (box->y + box->height > view.y + view.height)
            shift = -std::min(box->y + box->height - view.y - view.height, view.height - box->height);
        // A shorter drag would be a tap; what lies out of view by less than that still takes a touch.
        if (std::abs(shift) < ShortestDrag * Screen::Size().y) {
            reply["drags"] = drags;
            return;
        }
        if (drags == MostRevealDrags)
            throw Failure(Format("{0} is still out of view after {1} drags", name, drags));
        const float reach = std::clamp(shift, -view.height * 0.8f, view.height * 0.8f);
        const std::optional<Vector2> start = DragStart(*list, view, reach);
        if (!start) {
            const Ref<SceneObject> hit = Pointers::HitTest(view.Center());
            throw Failure(Format("{0} is out of view, and its list {1} takes no drag: {2}", name,
                                 list->sceneObject->Path(),
                                 hit ? Format("it is covered by {0}", hit->Path()) : "nothing there takes touches"));
        }
        Drag(driver, *start, *start + Vector2(0, reach));
        driver.Wait(SettleSeconds);
    }
}
PLAYTEST_COMMAND("reveal", "NAME", Reveal);

} // namespace
} // namespace Playtest
