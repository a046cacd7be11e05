#include "engine/render/canvas.h"
#include "engine/render/stage.h"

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
    EXPECT_TRUE(inner->IsRootCanvas());
    const Ref<Canvas> added = holder->AddComponent<Canvas>();
    EXPECT_EQ(inner->RootCanvas(), added);

    EXPECT_FLOAT_EQ(inner->ScaleFactor(), 1);
    const Ref<CanvasScaler> scaler = holder->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ConstantPixelSize;
    scaler->scaleFactor = 2;
    EXPECT_FLOAT_EQ(inner->ScaleFactor(), 2);
    holder->SetActive(false);
    holder->SetActive(true);
    EXPECT_FLOAT_EQ(inner->ScaleFactor(), 2);
}

// A root canvas that stands as its last fit left it is not placed again; anything that fit reads must still move it.
TEST_F(Canvases, FollowTheScreenTheCameraAndWhatMovesThemOnceFitted) {
    const auto fitted = [](const Canvas& each) {
        const RectTransform& rectangle = *each.transform->AsRect();
        return std::tuple(rectangle.Size(), rectangle.Position(), rectangle.LocalScale());
    };
    canvas->Fit();
    EXPECT_EQ(fitted(*canvas), std::tuple(Vector2(120, 200), Vector3(60, 100, 0), Vector3(1)));
    canvas->transform->SetPosition({5, 5, 0});
    canvas->Fit();
    EXPECT_EQ(fitted(*canvas), std::tuple(Vector2(120, 200), Vector3(60, 100, 0), Vector3(1))) << "moved by hand";
    Screen::SetWindowSize(240, 400);
    canvas->Fit();
    EXPECT_EQ(fitted(*canvas), std::tuple(Vector2(240, 400), Vector3(120, 200, 0), Vector3(1))) << "a new screen";

    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = camera;
    canvas->Fit();
    const auto [size, center, scale] = fitted(*canvas);
    EXPECT_EQ(center, Vector3(0, 0, 90));
    EXPECT_FLOAT_EQ(scale.y, 2 * camera->HalfSize().y / 400);
    camera->transform->SetPosition({3, 4, -10});
    canvas->Fit();
    EXPECT_EQ(std::get<1>(fitted(*canvas)), Vector3(3, 4, 90)) << "the camera moved";
    camera->orthographicSize = 20;
    canvas->Fit();
    EXPECT_FLOAT_EQ(std::get<2>(fitted(*canvas)).y, 2 * camera->HalfSize().y / 400) << "the camera zoomed out";
    canvas->planeDistance = 50;
    canvas->Fit();
    EXPECT_EQ(std::get<1>(fitted(*canvas)), Vector3(3, 4, 40)) << "nearer the camera";
    const Ref<SceneObject> holder = SceneObject::Create("Holder");
    holder->transform->SetLocalScale(2);
    canvas->transform->SetParent(holder->transform);
    canvas->Fit();
    EXPECT_FLOAT_EQ(canvas->transform->WorldScale().y, 2 * camera->HalfSize().y / 400) << "under a scaled parent";
}

} // namespace
} // namespace Engine
