/*
 * Checks that the outline component puts an object of its own behind an image, lets its strength
 * run on the scaled or the unscaled clock as the shared timing says, and switches that object off
 * with the image.
 */
#include "engine/render/image.h"
#include "engine/render/outline_highlight.h"
#include "engine/scene/transform.h"
#include "support/frames.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

TEST(OutlineHighlight, PulsesBehindItsImageOnTheClockItIsGiven) {
    const Ref<SceneObject> panel = SceneObject::CreateRect("Panel");
    const Ref<SceneObject> chest = SceneObject::CreateRect("Chest", panel->transform);
    chest->AddComponent<Image>();
    const Ref<OutlineHighlight> highlight = chest->AddComponent<OutlineHighlight>();
    highlight->pulsesPerSecond = 1;
    RunFrames();
    ASSERT_EQ(panel->transform->ChildCount(), 2);
    EXPECT_EQ(panel->transform->GetChild(0)->sceneObject->name, "Chest Outline"); // Drawn first: behind.

    const auto strengths = [&] {
        std::vector<float> seen;
        for (int frame = 0; frame < 20; ++frame) {
            RunFrames();
            seen.push_back(highlight->Strength());
        }
        return seen;
    };
    // Compares just the first and the last of the samples, which lie 19 frames apart.
    const auto moving = [](const std::vector<float>& seen) { return seen.front() != seen.back(); };
    EXPECT_TRUE(moving(strengths()));
    Time::SetScale(0);
    RunFrames();
    EXPECT_FALSE(moving(strengths())); // The game's time stands still, and so does the pulse.
    OutlineHighlight::SetTiming(Timing::Unscaled);
    EXPECT_TRUE(moving(strengths()));
    // Timing and scale are static settings that outlive the test, so both are put back.
    OutlineHighlight::SetTiming(Timing::Scaled);
    Time::SetScale(1);

    // The outline is the chest's sibling, so hiding the chest does not hide it through the tree:
    // its own flag must change, and at once, as no frame runs in between.
    chest->SetActive(false);
    EXPECT_FALSE(panel->transform->GetChild(0)->sceneObject->IsActiveSelf());
}

} // namespace
} // namespace Engine
