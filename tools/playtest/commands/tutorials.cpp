// What the guide shows a new player: its words, the gloves and masks that point at a button, and the hand that glides
// over the board between the two gems of a swap.

#include "engine/base/format.h"
#include "engine/base/text_utility.h"
#include "engine/base/time.h"
#include "engine/render/image.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scenes.h"
#include "engine/text/label.h"
#include "engine/ui/pointer_events.h"
#include "game/board/board_scene.h"
#include "game/board/tiles/tile.h"
#include "game/effects/fades/sprite_faders.h"
#include "game/tutorials/masks.h"
#include "playtest/board.h"
#include "playtest/driver.h"
#include "playtest/screen.h"

namespace Playtest {
namespace {

using namespace Engine;

/// How far up from a glove the button it points at may sit.
constexpr int GloveReach = 3;

bool IsGlove(const SceneObject& object) {
    const Ref<Image> image = object.GetComponent<Image>();
    const Ref<Sprite> sprite = image ? (image->overrideSprite ? image->overrideSprite : image->sprite) : nullptr;
    return sprite && sprite->name == "icon_glove" && IsShown(object);
}

/// A name that `tap` finds: the button's own, after its parent's.
std::string TapName(const SceneObject& object) {
    const Ref<Transform> parent = object.transform->Parent();
    return parent ? Format("{0}/{1}", parent->Name(), object.name) : object.name;
}

/// What takes touches at or below `within`: each object with a component that handles a press or a click.
std::vector<Ref<SceneObject>> Pressables(const Transform& within) {
    std::vector<Ref<SceneObject>> found;
    ComponentSearch{within.sceneObject.Get(), ComponentSearch::Scope::Children}.Run(
        &found, [](void* result, Component& component) {
            if (ComponentCast<IPointerClickHandler>(component) || ComponentCast<IPointerDownHandler>(component))
                static_cast<std::vector<Ref<SceneObject>>*>(result)->push_back(component.sceneObject);
            return false;
        });
    return found;
}

/// The active thing to press at or below `within`, outside `glove`'s branch, nearest to the glove.
Ref<SceneObject> NearestButton(const Transform& within, const Transform& glove, Vector2 gloveCentre) {
    Ref<SceneObject> nearest;
    float best = std::numeric_limits<float>::max();
    for (const Ref<SceneObject>& object : Pressables(within)) {
        // A mask's hole is a clear button over the one it lets through.
        if (object->transform->IsChildOf(glove.sceneObject->transform) || !object->IsActive())
            continue;
        const std::optional<Rect> rect = RectOnScreen(*object);
        const float distance = rect ? glm::distance(rect->Center(), gloveCentre) : best;
        if (distance < best) {
            best = distance;
            nearest = object;
        }
    }
    return nearest;
}

/// The button a glove points at: the first one up its parents, or the nearest one among what they hold.
Ref<SceneObject> PointedAt(const SceneObject& glove) {
    const Vector2 centre = RectOnScreen(glove).value_or(Rect()).Center();
    Ref<Transform> holder = glove.transform;
    for (int step = 0; step < GloveReach && holder->Parent(); ++step) {
        const Ref<Transform> above = holder->Parent();
        if (const auto own = Pressables(*above); !own.empty() && own.front() == above->sceneObject)
            return above->sceneObject;
        if (const Ref<SceneObject> button = NearestButton(*above, *holder, centre))
            return button;
        holder = above;
    }
    return nullptr;
}

void CollectGloves(const Transform& transform, std::vector<Ref<SceneObject>>& found) {
    if (!transform.sceneObject->IsActive())
        return;
    if (IsGlove(*transform.sceneObject))
        found.push_back(transform.sceneObject);
    for (const Transform* child : transform.ChildList())
        CollectGloves(*child, found);
}

std::optional<GridPosition> CellOf(Ref<Transform> transform) {
    using Velvorn::Game::Common::Tile;
    const Ref<Tile> tile = transform ? transform->sceneObject->GetComponent<Tile>() : nullptr;
    return tile ? std::optional(tile->Cell()) : std::nullopt;
}

/// Where the glove's fingertip is in its picture, as a share of it from its bottom left corner.
constexpr Vector2 Fingertip{0.41f, 0.88f};

/// The cell whose gem lies under `point` of the world, as a touch there finds it.
std::optional<GridPosition> CellAt(Vector3 point) {
    const Ref<GameBoard> board = Velvorn::Game::Common::BoardScene::Board();
    if (!board || board->tilePositions.empty() || board->Width() <= 0)
        return std::nullopt;
    int nearest = 0;
    for (int index = 1; index < Count(board->tilePositions); ++index) {
        if (glm::distance(board->tilePositions[index], point) < glm::distance(board->tilePositions[nearest], point))
            nearest = index;
    }
    if (glm::distance(board->tilePositions[nearest], point) >= board->tileW * 0.5f)
        return std::nullopt;
    return GridPosition(nearest % board->Width(), nearest / board->Width());
}

/// The cells that the hand's fingertip is over where its glide starts and where it ends, as the player sees them.
Json FingertipCells(const LoopingLerpAndFade& hand) {
    const Ref<SpriteRenderer> picture = hand.spriteRenderer;
    if (!picture || !picture->sprite)
        return Json();
    const Rect bounds = picture->sprite->Bounds();
    const Vector3 tipNow = picture->transform->LocalToWorld() * glm::vec4(bounds.x + Fingertip.x * bounds.width,
                                                                          bounds.y + Fingertip.y * bounds.height, 0, 1);
    const Vector3 at = hand.transform->Position();
    const std::optional<GridPosition> from = CellAt(tipNow + hand.GlideStart() - at);
    const std::optional<GridPosition> to = CellAt(tipNow + hand.GlideEnd() - at);
    if (!from || !to)
        return Json();
    return Json::Array{from->x, from->y, to->x, to->y};
}

/// The guide's bubble on show, either kind: a dialogue's, which its "Dim" moves on, or a narration's, which its
/// "Catcher" does.
struct Bubble {
    std::string text;
    Ref<SceneObject> moveOn;
};

Bubble BubbleOnShow() {
    for (const Ref<SceneObject>& text : FindObjects("Bubble/Text")) {
        const Ref<Label> label = text->GetComponent<Label>();
        const Ref<Transform> bubble = text->transform->Parent();
        const Ref<Transform> root = bubble ? bubble->Parent() : nullptr;
        if (!label || !root || !IsShown(*text))
            continue;
        for (const Transform* child : root->ChildList()) {
            if (child->Name() == "Dim" || child->Name() == "Catcher")
                return {label->PlainText(), child->sceneObject};
        }
    }
    return {};
}

/// `bubble`: the guide's words on show; `pointsAt`: what its gloves point at, as `tap` takes it; `masked`: the ID of
/// the button a mask lets through (tapped through the mask's `Hole/Tap`); `swap`: the cells the board's hand glides
/// from and to; `fingertip`: the cells its fingertip glides from and to, as the player sees them.
Json ReadTutorial(Driver&) {
    Json tutorial = Json::Object{};
    tutorial["bubble"] = BubbleOnShow().text;

    std::vector<Ref<SceneObject>> gloves;
    Scenes::ForEachRoot([&](Transform& root) { CollectGloves(root, gloves); });
    Json::Array pointsAt;
    for (const Ref<SceneObject>& glove : gloves) {
        if (const Ref<SceneObject> button = PointedAt(*glove))
            pointsAt.push_back(TapName(*button));
    }
    tutorial["pointsAt"] = pointsAt;

    const Ref<Tarv::MaskManager> masks = Tarv::MaskManager::Exists() ? Tarv::MaskManager::Instance() : nullptr;
    tutorial["masked"] = masks && masks->IsMasking() ? masks->CurrentFocusedButtonWrapper.ID : "";

    tutorial["swap"] = Json();
    tutorial["fingertip"] = Json();
    for (const Ref<LoopingLerpAndFade>& hand :
         ComponentSearch{nullptr, ComponentSearch::Scope::AllScenes}.All<LoopingLerpAndFade>()) {
        const std::optional<GridPosition> from = CellOf(hand->startPosition), to = CellOf(hand->endPosition);
        if (hand->IsActiveAndEnabled() && from && to) {
            tutorial["swap"] = Json::Array{from->x, from->y, to->x, to->y};
            tutorial["fingertip"] = FingertipCells(*hand);
            break;
        }
    }
    return tutorial;
}
PLAYTEST_STATE("tutorial", ReadTutorial);

constexpr double SecondsBetweenTouches = 0.5;
/// A swap takes longer to play out than a tap.
constexpr double SecondsBetweenSwaps = 2;
constexpr double PatienceSeconds = 10;
constexpr double SteadySeconds = 0.25;

bool AsksForSomething(const Json& tutorial) {
    return !tutorial["bubble"].AsString().empty() || !tutorial["pointsAt"].AsArray().empty() ||
           !tutorial["masked"].AsString().empty() || !tutorial["swap"].IsNull();
}

/// One touch of what the guide asks for: its bubble if that takes a tap, else what a glove points at, else the swap.
/// Answers what it touched, or nothing if none of them can be reached now.
std::string TouchWhatIsAsked(Driver& driver, const Json& tutorial) {
    if (const Bubble bubble = BubbleOnShow(); bubble.moveOn) {
        if (const std::optional<Vector2> point = TouchPoint(bubble.moveOn)) {
            // The last tap may take the bubble away.
            std::string name = bubble.moveOn->name;
            Tap(driver, *point);
            return name;
        }
    }
    for (const Json& name : tutorial["pointsAt"].AsArray()) {
        if (const std::optional<Vector2> point = TouchPoint(name.AsString())) {
            Tap(driver, *point);
            return name.AsString();
        }
    }
    if (const Json& swap = tutorial["swap"]; !swap.IsNull()) {
        const Json::Array& cells = swap.AsArray();
        const auto cell = [&](size_t at) { return static_cast<int>(cells[at].AsInt()); };
        SwapCells(driver, {cell(0), cell(1)}, {cell(2), cell(3)});
        return "swap";
    }
    return "";
}

/// Waits for the guide to ask something, then does it as a player would, until it asks for something else: taps its
/// bubble, taps what its glove or mask points at, or makes the swap its hand shows, again while nothing changes.
void Follow(Driver& driver, Arguments&, Json& reply) {
    if (!driver.RunUntil([&] { return AsksForSomething(ReadTutorial(driver)); }, PatienceSeconds))
        throw Failure("The guide asks for nothing");
    const Json asked = ReadTutorial(driver);
    const double start = Time::UnscaledNow();
    double nextTouch = start;
    std::vector<std::string> touched;
    while (ReadTutorial(driver) == asked) {
        if (Time::UnscaledNow() - start > PatienceSeconds)
            throw Failure(
                Format("The guide did not go on from {0} after touches of [{1}]", asked.Dump(), Join(", ", touched)));
        if (Time::UnscaledNow() >= nextTouch) {
            const std::string what = TouchWhatIsAsked(driver, asked);
            if (!what.empty())
                touched.push_back(what);
            nextTouch = Time::UnscaledNow() + (what == "swap" ? SecondsBetweenSwaps : SecondsBetweenTouches);
        }
        driver.Step();
    }
    // A step of the guide may take a few frames to put away all it showed.
    Json now = ReadTutorial(driver);
    for (double steady = Time::UnscaledNow(); Time::UnscaledNow() - steady < SteadySeconds;) {
        driver.Step();
        if (Json next = ReadTutorial(driver); next != now) {
            now = std::move(next);
            steady = Time::UnscaledNow();
        }
    }
    reply["touched"] = Json::Array(touched.begin(), touched.end());
    reply["now"] = now;
}
PLAYTEST_COMMAND("follow", "", Follow);

} // namespace
} // namespace Playtest
