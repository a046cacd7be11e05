/*
 * Checks that canvases find the canvas and scaler above them and are placed correctly on the
 * screen, before a camera or in the world. Much of this guards remembered results: a canvas may
 * skip work while nothing changed, so tests first let it settle, then change one thing and look at
 * it again. Single canvases are placed through Fit, whole frames through FitEnabled. The expected
 * place is either worked out from screen and camera or taken from another canvas that has the same
 * settings.
 */
#include "engine/render/canvas.h"
#include "engine/render/stage.h"
#include "engine/scene/scene_graph.h"

namespace Engine {
namespace {

using Canvases = Stage;

// A canvas keeps what it found above it while objects are only switched on and off, as pooled ones are every frame.
TEST_F(Canvases, FindTheirOuterCanvasAndScalerAgainWhenTheTreeChanges) {
    const Ref<Canvas> inner = AddImage("Panel", canvas, {10, 10})->sceneObject->AddComponent<Canvas>();
    EXPECT_EQ(inner->RootCanvas(), canvas);

    canvas->sceneObject->SetActive(false);
    EXPECT_EQ(inner->RootCanvas(), canvas) << "an inactive canvas still holds it";
    canvas->sceneObject->SetActive(true);

    const Ref<SceneObject> holder = SceneObject::CreateRect("Holder");
    inner->transform->SetParent(holder->transform);
    // The holder carries no canvas yet, so the inner one becomes a root and must drop the canvas
    // it found before.
    EXPECT_TRUE(inner->IsRootCanvas());
    // The tree above the inner canvas stays the same here; a component alone is added, and that
    // too must make it search again.
    const Ref<Canvas> added = holder->AddComponent<Canvas>();
    EXPECT_EQ(inner->RootCanvas(), added);

    EXPECT_FLOAT_EQ(inner->ScaleFactor(), 1);
    // The inner canvas has already answered 1, so the scaler added above it must replace a
    // remembered absence.
    const Ref<CanvasScaler> scaler = holder->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(ScaleMode::ConstantPixelSize);
    scaler->SetScaleFactor(2);
    EXPECT_FLOAT_EQ(inner->ScaleFactor(), 2);
    holder->SetActive(false);
    holder->SetActive(true);
    EXPECT_FLOAT_EQ(inner->ScaleFactor(), 2);
}

// A root canvas that stands as its last fit left it is not placed again; anything that fit reads must still move it.
TEST_F(Canvases, FollowTheScreenTheCameraAndWhatMovesThemOnceFitted) {
    // Gives size, position and local scale as one value, so that a single comparison covers the
    // whole placement.
    const auto fitted = [](const Canvas& each) {
        const RectTransform& rectangle = *each.transform->AsRect();
        return std::tuple(rectangle.Size(), rectangle.Position(), rectangle.LocalScale());
    };
    canvas->Fit();
    // An overlay canvas takes the window's 120 by 200 and stands at its centre, (60, 100).
    EXPECT_EQ(fitted(*canvas), std::tuple(Vector2(120, 200), Vector3(60, 100, 0), Vector3(1)));
    // The screen has not changed, so a fit that compared just the screen would leave the canvas
    // where it was moved.
    canvas->transform->SetPosition({5, 5, 0});
    canvas->Fit();
    EXPECT_EQ(fitted(*canvas), std::tuple(Vector2(120, 200), Vector3(60, 100, 0), Vector3(1))) << "moved by hand";
    Screen::SetWindowSize(240, 400);
    canvas->Fit();
    EXPECT_EQ(fitted(*canvas), std::tuple(Vector2(240, 400), Vector3(120, 200, 0), Vector3(1))) << "a new screen";

    canvas->SetMode(RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    canvas->Fit();
    const auto [size, center, scale] = fitted(*canvas);
    // The canvas stands in front of the camera by its plane distance: from z = -10 a distance of
    // 100 leads to 90, and the 50 set below leads to 40.
    EXPECT_EQ(center, Vector3(0, 0, 90));
    // The 400 pixels of the window's height must fill the camera's view, which is twice its half
    // size high.
    EXPECT_FLOAT_EQ(scale.y, 2 * camera->HalfSize().y / 400);
    camera->transform->SetPosition({3, 4, -10});
    canvas->Fit();
    EXPECT_EQ(std::get<1>(fitted(*canvas)), Vector3(3, 4, 90)) << "the camera moved";
    camera->orthographicSize = 20;
    canvas->Fit();
    EXPECT_FLOAT_EQ(std::get<2>(fitted(*canvas)).y, 2 * camera->HalfSize().y / 400) << "the camera zoomed out";
    canvas->SetPlaneDistance(50);
    canvas->Fit();
    EXPECT_EQ(std::get<1>(fitted(*canvas)), Vector3(3, 4, 40)) << "nearer the camera";
    const Ref<SceneObject> holder = SceneObject::Create("Holder");
    holder->transform->SetLocalScale(2);
    canvas->transform->SetParent(holder->transform);
    canvas->Fit();
    // The world scale is compared, because the parent's factor of 2 has to be made up for by a
    // local scale half as large.
    EXPECT_FLOAT_EQ(canvas->transform->WorldScale().y, 2 * camera->HalfSize().y / 400) << "under a scaled parent";
}

// A still canvas is passed over by what its fit read, and a frame whose fits find nothing changed passes over them all,
// so each setting that the game assigns between frames must still move it at the next frame: it must stand where a
// canvas made afresh with the same settings stands.
TEST_F(Canvases, FollowEverySettingAssignedBetweenFrames) {
    Ref<CanvasScaler> scaler = canvas->sceneObject->AddComponent<CanvasScaler>();
    scaler->SetReferenceResolution({60, 100});
    // Rotation and world scale are included here, as the changes below also turn the camera and
    // scale a parent.
    const auto placed = [](const Canvas& each) {
        const RectTransform& rectangle = *each.transform->AsRect();
        return std::tuple(rectangle.Size(), rectangle.Position(), rectangle.Rotation(), rectangle.WorldScale());
    };
    // Builds a second canvas under the same parent with the current settings, fits it once and
    // returns its place. It has no earlier fit to rely on, so it shows where the first one ought
    // to stand.
    const auto afresh = [&] {
        const Ref<SceneObject> object = SceneObject::CreateRect("Fresh", canvas->transform->Parent());
        object->transform->SetLocalPosition(canvas->transform->LocalPosition());
        // The scaler is null between the step that destroys it and the one that adds another, and
        // the fresh canvas then goes without one too.
        if (scaler) {
            const Ref<CanvasScaler> copy = object->AddComponent<CanvasScaler>();
            copy->SetEnabled(scaler->IsEnabled());
            copy->SetUiScaleMode(scaler->UiScaleMode());
            copy->SetReferenceResolution(scaler->ReferenceResolution());
            copy->SetMatchMode(scaler->MatchMode());
            copy->SetMatchWidthOrHeight(scaler->MatchWidthOrHeight());
            copy->SetScaleFactor(scaler->ScaleFactor());
        }
        const Ref<Canvas> fresh = object->AddComponent<Canvas>();
        fresh->SetMode(canvas->Mode());
        fresh->SetWorldCamera(canvas->WorldCamera());
        fresh->SetPlaneDistance(canvas->PlaneDistance());
        fresh->Fit();
        const auto where = placed(*fresh);
        // Removed at once, so that the fresh canvas does not take part in the frame's next fits.
        DestroyImmediate(object);
        return where;
    };
    Ref<Camera> other;
    const Ref<SceneObject> holder = SceneObject::Create("Holder");
    // The steps run in this order on one canvas and their effects add up. Moving one may leave a
    // later step without effect, as the camera settings matter while the canvas is in camera mode.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"the reference", [&] { scaler->SetReferenceResolution({240, 100}); }},
        {"the match", [&] { scaler->SetMatchMode(ScreenMatchMode::Shrink); }},
        {"the weighing", [&] { scaler->SetMatchMode(ScreenMatchMode::MatchWidthOrHeight); }},
        {"the weight", [&] { scaler->SetMatchWidthOrHeight(1); }},
        {"a constant size", [&] { scaler->SetUiScaleMode(ScaleMode::ConstantPixelSize); }},
        {"the factor", [&] { scaler->SetScaleFactor(4); }},
        {"the scaler off", [&] { scaler->SetEnabled(false); }},
        {"the scaler on", [&] { scaler->SetEnabled(true); }},
        {"the screen", [&] { Screen::SetWindowSize(150, 200); }},
        {"the rectangle by hand", [&] { canvas->GetRect()->SetSize({7, 9}); }},
        {"the pivot by hand", [&] { canvas->GetRect()->SetPivot({0, 1}); }},
        {"a camera canvas", [&] { canvas->SetMode(RenderMode::ScreenSpaceCamera); }},
        {"the plane", [&] { canvas->SetPlaneDistance(30); }},
        {"the camera's size", [&] { camera->orthographicSize = 20; }},
        {"the camera's zoom", [&] { camera->zoom = 2; }},
        {"the camera moved", [&] { camera->transform->SetPosition({3, 4, -10}); }},
        {"the camera turned", [&] { camera->transform->SetEulerAngles({0, 0, 30}); }},
        {"a new main camera",
         [&] {
             // This camera must outlive the first one: once the first is destroyed further down,
             // the zoom set on this one is what the canvas has to follow.
             other = SceneObject::Create("Other")->AddComponent<Camera>();
             other->depth = 1;
         }},
        {"its width", [&] { other->fitWidth = 100; }},
        {"a camera of its own", [&] { canvas->SetWorldCamera(camera); }},
        {"which moves", [&] { camera->transform->SetPosition({-3, 0, -10}); }},
        {"and is gone", [&] { DestroyImmediate(camera->sceneObject); }},
        {"its camera zooms", [&] { other->zoom = 3; }},
        {"an overlay again", [&] { canvas->SetMode(RenderMode::ScreenSpaceOverlay); }},
        {"under a parent", [&] { canvas->transform->SetParent(holder->transform); }},
        {"the parent moves", [&] { holder->transform->SetPosition({7, 8, 0}); }},
        {"and grows", [&] { holder->transform->SetLocalScale(3); }},
        {"a component more", [&] { canvas->sceneObject->AddComponent<CanvasGroup>(); }},
        {"the scaler gone at the frame's end",
         [&] {
             // Destroy merely marks the component and DestroyPending removes it. The reference is
             // cleared last, since Destroy needs it and the fresh canvas must no longer copy from
             // it.
             Destroy(Ref<Component>(scaler));
             SceneGraph::DestroyPending();
             scaler = nullptr;
         }},
        {"a scaler again",
         [&] {
             scaler = canvas->sceneObject->AddComponent<CanvasScaler>();
             scaler->SetReferenceResolution({30, 50});
         }},
    };
    for (const auto& [change, make] : changes) {
        // Twice, so that the change falls on a frame after one that found every canvas standing still.
        Canvas::FitEnabled();
        Canvas::FitEnabled();
        make();
        // A single frame must be enough to take up the change; the second fit below checks that
        // the canvas then stays in place.
        Canvas::FitEnabled();
        EXPECT_EQ(placed(*canvas), afresh()) << change;
        Canvas::FitEnabled();
        EXPECT_EQ(placed(*canvas), afresh()) << change << ", once more";
    }
}

// A canvas inside another, or in the world, is never placed, and a still frame's fits pass over it: once it is neither,
// the next fit places it as the root canvas beside it is placed.
TEST_F(Canvases, PlaceACanvasOnceItIsNoLongerInsideAnotherOrInTheWorld) {
    const auto placed = [](const Canvas& each) {
        const RectTransform& rectangle = *each.transform->AsRect();
        return std::tuple(rectangle.Size(), rectangle.Position(), rectangle.WorldScale());
    };
    const Ref<Canvas> inner = AddImage("Panel", canvas, {10, 10})->sceneObject->AddComponent<Canvas>();
    const Ref<Canvas> world = SceneObject::CreateRect("World")->AddComponent<Canvas>();
    world->SetMode(RenderMode::WorldSpace);
    world->GetRect()->SetSize({10, 10});
    Canvas::FitEnabled();
    // The second pass is one in which nothing changed, so the canvases below are altered after
    // having been passed over.
    Canvas::FitEnabled();
    // Neither canvas has taken the window's size: the inner one belongs to its outer canvas, the
    // other to the world.
    EXPECT_EQ(inner->GetRect()->Size(), Vector2(10, 10));
    EXPECT_EQ(world->GetRect()->Size(), Vector2(10, 10));

    // Without a parent the inner canvas is a root, though none of its own settings changed.
    inner->transform->SetParent(nullptr);
    Canvas::FitEnabled();
    EXPECT_EQ(placed(*inner), placed(*canvas)) << "out of its canvas";
    // Here the tree stays as it is and the mode alone makes the canvas one that has to be placed.
    world->SetMode(RenderMode::ScreenSpaceOverlay);
    Canvas::FitEnabled();
    EXPECT_EQ(placed(*world), placed(*canvas)) << "out of the world";
}

} // namespace
} // namespace Engine
