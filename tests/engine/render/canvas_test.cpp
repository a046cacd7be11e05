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

} // namespace
} // namespace Engine
