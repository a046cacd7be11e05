#include "engine/render/canvas.h"
#include "engine/render/display.h"
#include "engine/render/screen.h"
#include "engine/scene/scenes.h"
#include "engine/window/headless_window.h"
#include "support/frames.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

float Luminance(const Pixel& pixel) {
    return (0.299f * pixel.r + 0.587f * pixel.g + 0.114f * pixel.b) / 255;
}

/// The steepest step between neighbours of a row inside `box` (pixels, top down), as a share of the box's contrast.
/// A crisp edge is crossed in one pixel; an enlarged or blurred one takes several.
float Crispness(const Bitmap& picture, Rect box) {
    float darkest = 1, brightest = 0, steepest = 0;
    for (int y = int(box.y); y < int(box.y + box.height); ++y) {
        for (int x = int(box.x); x + 1 < int(box.x + box.width); ++x) {
            const float here = Luminance(picture.At(x, y)), next = Luminance(picture.At(x + 1, y));
            darkest = std::min(darkest, here);
            brightest = std::max(brightest, here);
            steepest = std::max(steepest, std::abs(next - here));
        }
    }
    return steepest / std::max(brightest - darkest, 1e-3f);
}

/// The picture at half the size and back, as a screen that only enlarges its text would show it.
Bitmap Enlarged(const Bitmap& picture) {
    Bitmap result(picture.width, picture.height);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x)
            result.At(x, y) = picture.At(x / 2 * 2, y / 2 * 2);
    }
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 1; x < picture.width; x += 2) {
            const Pixel& left = picture.At(x - 1, y / 2 * 2);
            const Pixel& right = picture.At(std::min(x + 1, picture.width - 1), y / 2 * 2);
            result.At(x, y) = {uint8_t((left.r + right.r) / 2), uint8_t((left.g + right.g) / 2),
                               uint8_t((left.b + right.b) / 2), 255};
        }
    }
    return result;
}

TEST(KitPicture, TextIsCrispAtBothPhoneSizes) {
    for (const Vector2Int& size : {Vector2Int(540, 960), Vector2Int(1080, 1920)}) {
        Screen::SetWindowSize(size.x, size.y);
        const Ref<Scene> scene = Scenes::Load("KitGallery");
        RunFrames(2);
        // Never closed: closing the last window unloads the GL driver, whose leftovers the leak checker cannot name.
        static std::vector<HeadlessWindow*> windows;
        Display display;
        const Bitmap picture = windows.emplace_back(new HeadlessWindow(size))->Capture([&] { display.Draw(); });

        for (const char* name : {"Title/Label", "Gold/Label", "Match/Label", "Moves/Label"}) {
            const Ref<SceneObject> label = Scenes::FindObject(name);
            ASSERT_TRUE(label) << name;
            Rect box = ScreenRect(*label->GetComponent<RectTransform>());
            box.y = float(size.y) - box.y - box.height;
            EXPECT_GT(Crispness(picture, box), 0.6f) << name << " at " << size.x;
            if (size.x == 1080)
                EXPECT_LT(Crispness(Enlarged(picture), box), 0.6f) << name << " enlarged";
        }
        Scenes::Unload(scene);
        RunFrames(2);
    }
}

} // namespace
} // namespace Engine
