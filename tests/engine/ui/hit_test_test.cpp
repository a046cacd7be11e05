#include "engine/physics/collider.h"
#include "engine/render/stage.h"
#include "engine/ui/pointer_events.h"

namespace Engine {
namespace {

class Tappable : public Component, public IPointerClickHandler {
public:
    void OnPointerClick(PointerEvent&) override {}
};

using Touches = Stage;

std::string NamesAt(Vector2 screenPoint) {
    std::string names;
    for (const PointerHit& hit : Pointers::HitTestAll(screenPoint))
        names += (names.empty() ? "" : " ") + hit.object->name;
    return names;
}

// The frontmost hit alone is sought without the colliders when an overlay covers them, and must be the first of all
// the hits wherever the colliders and the canvases stand.
TEST_F(Touches, TheFrontmostHitIsTheFirstOfAllTheHits) {
    const Vector2 center = Screen::Size() / 2.f;
    const Ref<SpriteRenderer> piece = AddSprite("piece", MakeSprite(Bitmap(10, 10)));
    piece->sortingOrder = 5;
    piece->sceneObject->AddComponent<BoxCollider2D>();
    piece->sceneObject->AddComponent<Tappable>();
    const Ref<Canvas> world = SceneObject::CreateRect("World")->AddComponent<Canvas>();
    world->SetMode(RenderMode::ScreenSpaceCamera);
    world->Fit();
    AddImage("backdrop", world, {40, 40});
    const Ref<Image> banner = AddImage("banner", canvas, {20, 20});
    const Ref<GraphicRaycaster> raycaster = canvas->sceneObject->AddComponent<GraphicRaycaster>();

    struct Case {
        bool bannerShows;
        bool canvasTakesTouches;
        int worldOrder;
        const char* all;
    };
    for (const Case& each : {
             Case{true, true, 0, "banner piece backdrop"},
             Case{true, false, 0, "piece backdrop"},
             Case{false, true, 0, "piece backdrop"},
             Case{false, true, 9, "backdrop piece"},
             Case{true, true, 9, "banner backdrop piece"},
         }) {
        banner->SetEnabled(each.bannerShows);
        raycaster->SetEnabled(each.canvasTakesTouches);
        world->sortingOrder = each.worldOrder;
        const std::string all = NamesAt(center);
        EXPECT_EQ(all, each.all);
        const Ref<SceneObject> front = Pointers::HitTest(center);
        EXPECT_EQ(front ? front->name : "", all.substr(0, all.find(' ')));
        EXPECT_EQ(Pointers::IsOverInterface(center), front != piece->sceneObject);
    }
    EXPECT_EQ(Pointers::HitTest(center + Vector2(30, 0)), nullptr);
}

// A collider's place among the others is looked up only when a touch hits more than one thing; a raycaster is looked
// for only while one is disabled somewhere. Each change must still reach the touch.
TEST_F(Touches, TheFrontmostFollowsOrdersAndRaycastersWhereverTheyChange) {
    const Vector2 center = Screen::Size() / 2.f;
    const auto addPiece = [&](std::string name, int order) {
        const Ref<SpriteRenderer> piece = AddSprite(std::move(name), MakeSprite(Bitmap(10, 10)));
        piece->sortingOrder = order;
        piece->sceneObject->AddComponent<BoxCollider2D>();
        piece->sceneObject->AddComponent<Tappable>();
        return piece;
    };
    const auto frontName = [&] {
        const Ref<SceneObject> front = Pointers::HitTest(center);
        return front ? front->name : "";
    };
    const Ref<SpriteRenderer> low = addPiece("low", 1);
    EXPECT_EQ(frontName(), "low");
    addPiece("high", 2);
    EXPECT_EQ(frontName(), "high");
    low->sortingOrder = 3;
    EXPECT_EQ(frontName(), "low");
    low->sceneObject->SetActive(false);
    EXPECT_EQ(frontName(), "high");

    // A disabled raycaster elsewhere leaves the banner's canvas taking touches; one on its own canvas does not.
    AddImage("banner", canvas, {20, 20});
    EXPECT_EQ(frontName(), "banner");
    const Ref<Canvas> other = SceneObject::CreateRect("Other")->AddComponent<Canvas>();
    const Ref<GraphicRaycaster> elsewhere = other->sceneObject->AddComponent<GraphicRaycaster>();
    elsewhere->SetEnabled(false);
    EXPECT_EQ(frontName(), "banner");
    const Ref<GraphicRaycaster> own = canvas->sceneObject->AddComponent<GraphicRaycaster>();
    own->SetEnabled(false);
    EXPECT_EQ(frontName(), "high");
    own->SetEnabled(true);
    EXPECT_EQ(frontName(), "banner");
    own->SetEnabled(false);
    EXPECT_EQ(frontName(), "high");
    DestroyImmediate(own);
    DestroyImmediate(elsewhere);
    EXPECT_EQ(frontName(), "banner");
}

} // namespace
} // namespace Engine
