// Whether the pieces of a screen keep out of each other's way.
//
// A piece is an object that takes touches (with everything drawn below it, such as a timer pill under a button), or
// an object shown without anything tappable below it. `NAME/*` makes each shown child of NAME a piece of its own, as
// for the cards of a column. Each condition logs what is in the way when it does not hold.

#include "engine/base/log.h"
#include "engine/render/graphic.h"
#include "engine/render/screen.h"
#include "engine/ui/pointer_events.h"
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
                Log::Info("{0} overlaps {1}", Describe(pieces[one]), Describe(pieces[other]));
                apart = false;
            }
        }
    }
    for (const Piece& piece : pieces) {
        if (TakesTouches(piece.object) && !TouchPoint(piece.object)) {
            Log::Info("{0} cannot be touched", Describe(piece));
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
            Log::Info("{0} lies over {1}", Describe(piece), Describe({other, *area}));
            clear = false;
        }
    }
    return clear;
}
PLAYTEST_CONDITION("clear", AreClear);

} // namespace
} // namespace Playtest
