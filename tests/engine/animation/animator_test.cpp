#include "engine/animation/animator.h"

#include "engine/animation/animation_set.h"
#include "engine/data/content.h"
#include "engine/scene/template.h"
#include "support/frames.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

class AnimatorTest : public testing::Test {
protected:
    void SetUp() override {
        Content::Provide("templates/Puppet.json", R"({
            "components": {"Animator": {"controller": {
                "start": "Open", "parameters": {"Rating": 0}, "on": {"Rating >= 4": "Cheer"},
                "states": {
                    "Open": {"Arm:scale": [[0, 0], [0.5, 2, "Linear"]], "events": [[0.25, "Half"]], "next": "Idle"},
                    "Idle": {"loop": true, "Arm:offsetY": [[0, 0], [1, 4, "Linear"]], "on": {"Hide": "Gone"}},
                    "Gone": {"Arm:active": false},
                    "Cheer": {"Arm:rotation": [[0, 0], [0.5, 90]]}},
                "skins": {"long": {"Arm:x": 7}}}}},
            "children": [{"name": "Arm", "position": [0, 1]}]})");
        RunFrames();
        animator = Instantiate(Assets::Load<Template>("Puppet"))->GetComponent<Animator>();
        arm = animator->transform->Find("Arm");
    }

    Ref<Animator> animator;
    Ref<Transform> arm;
};

TEST_F(AnimatorTest, PlaysOnIntoALoopAndPutsBackWhatItLeaves) {
    std::string notes;
    for (auto* event : {&animator->onEvent, &animator->onStateCompleted})
        event->Add(animator, [&](const std::string& name) { notes += name + " "; });
    EXPECT_EQ(arm->LocalScale().x, 0);
    RunSeconds(0.25);
    EXPECT_NEAR(arm->LocalScale().x, 1, 1e-3f);
    RunSeconds(1.75);
    EXPECT_EQ(notes, "Half Open Idle ");
    EXPECT_EQ(arm->LocalScale().x, 1);
    EXPECT_NEAR(arm->LocalPosition().y, 3, 1e-3f);

    animator->sceneObject->SetActive(false);
    EXPECT_EQ(arm->LocalPosition().y, 1);
    animator->sceneObject->SetActive(true);
    EXPECT_EQ(animator->CurrentState(), "Open");
}

TEST_F(AnimatorTest, TriggersWaitForTheirStateAndParametersLeadFromAnywhere) {
    animator->SetTrigger("Hide");
    RunSeconds(0.4);
    EXPECT_EQ(animator->CurrentState(), "Open");
    RunSeconds(0.2);
    EXPECT_FALSE(arm->sceneObject->IsActive());

    animator->SetTrigger("Idle");
    RunFrames();
    EXPECT_TRUE(arm->sceneObject->IsActive());
    animator->SetFloat("Rating", 5);
    RunSeconds(1);
    EXPECT_NEAR(arm->LocalEulerAngles().z, 90, 0.01f);
}

TEST_F(AnimatorTest, TracksAndSkinsCombineAndACompletionMayDestroyTheObject) {
    animator->SetSkin("long");
    animator->Play("Cheer", {.track = 1, .onComplete = [&] {
                                 EXPECT_EQ(animator->CurrentState(), "Idle");
                                 EXPECT_EQ(arm->LocalPosition().x, 7);
                                 DestroyImmediate(animator->sceneObject);
                             }});
    RunSeconds(1);
    EXPECT_FALSE(animator);
}

// A channel that adds or multiplies meets the value at rest, frame after frame, and deactivating puts that back.
TEST_F(AnimatorTest, AddingAndMultiplyingChannelsMeetTheValueAtRest) {
    Content::Provide("animations/Breathe.json", R"({"states": {"Breathe": {
        "Arm:grow": [[0, 1], [1, 3, "Linear"]], "Arm:offsetX": [[0, 0], [1, 4, "Linear"]], "Arm:y": 5}}})");
    animator->controller = Assets::Load<AnimationSet>("Breathe");
    RunFrames();
    arm->SetLocalScale({2, 2, 1});
    animator->Play("Breathe");
    RunSeconds(0.5);
    EXPECT_NEAR(arm->LocalScale().x, 4, 0.05f);
    EXPECT_NEAR(arm->LocalPosition().x, 2, 0.05f);
    EXPECT_EQ(arm->LocalPosition().y, 5);
    RunSeconds(1);
    EXPECT_EQ(arm->LocalScale().x, 6);
    EXPECT_EQ(arm->LocalPosition().x, 4);

    animator->sceneObject->SetActive(false);
    EXPECT_EQ(arm->LocalScale().x, 2);
    EXPECT_EQ(arm->LocalPosition(), Vector3(0, 1, 0));
}

// A state played out leaves the animator at rest, which only a parameter, a trigger or another set ends.
TEST_F(AnimatorTest, APlayedOutStateWaitsForAParameterATriggerOrAnotherSet) {
    animator->Play("Gone");
    RunSeconds(1);
    EXPECT_FALSE(arm->sceneObject->IsActive());
    animator->SetFloat("Rating", 5);
    RunSeconds(1);
    EXPECT_EQ(animator->CurrentState(), "Cheer");
    EXPECT_NEAR(arm->LocalEulerAngles().z, 90, 0.01f);

    animator->SetFloat("Rating", 0);
    RunSeconds(1);
    animator->SetTrigger("Gone");
    RunFrames();
    EXPECT_EQ(animator->CurrentState(), "Gone");
    EXPECT_FALSE(arm->sceneObject->IsActive());
    RunSeconds(1);

    Content::Provide("animations/Shrug.json", R"({"states": {"Shrug": {"Arm:scale": [[0, 3]]}}})");
    animator->controller = Assets::Load<AnimationSet>("Shrug");
    RunFrames();
    EXPECT_TRUE(arm->sceneObject->IsActive());
    animator->Play("Shrug");
    EXPECT_EQ(arm->LocalScale().x, 3);
}

// The frames pass over animators at rest by a mark of each, kept in the order of the list: another set given during a
// frame reaches a later one in that frame, and one stirred after earlier ones left the list still moves.
TEST_F(AnimatorTest, AnAnimatorAtRestNoticesAnotherSetAndAStirAfterTheListShrinks) {
    Content::Provide("animations/Shrug.json", R"({"parameters": {"Rating": 0}, "on": {"Rating >= 4": "Shrug"},
        "states": {"Shrug": {"Arm:scale": [[0, 3]]}}})");
    const Ref<Animator> middle = Instantiate(Assets::Load<Template>("Puppet"))->GetComponent<Animator>();
    const Ref<Animator> last = Instantiate(Assets::Load<Template>("Puppet"))->GetComponent<Animator>();
    const Ref<Transform> lastArm = last->transform->Find("Arm");
    for (const Ref<Animator>& each : {animator, middle, last})
        each->Play("Gone");
    RunSeconds(1);
    ASSERT_FALSE(lastArm->sceneObject->IsActive());

    animator->onStateCompleted.Add(Owner::Forever(), [last](const std::string& state) {
        if (state == "Cheer")
            last->controller = Assets::Load<AnimationSet>("Shrug");
    });
    animator->Play("Cheer");
    while (animator->NormalizedTime() < 1)
        RunFrames();
    // Bound to the other set in the same frame, it put back what the first one changed.
    EXPECT_TRUE(lastArm->sceneObject->IsActive());

    DestroyImmediate(animator->sceneObject);
    middle->sceneObject->SetActive(false);
    RunSeconds(1);
    last->SetFloat("Rating", 5);
    RunFrames();
    EXPECT_EQ(last->CurrentState(), "Shrug");
    EXPECT_EQ(lastArm->LocalScale().x, 3);

    middle->sceneObject->SetActive(true);
    middle->Play("Gone");
    RunSeconds(1);
    middle->SetFloat("Rating", 5);
    RunSeconds(1);
    EXPECT_EQ(middle->CurrentState(), "Cheer");
}

// Another set marks only its own animator: one given the set of another, by copy, rebinds, and a copy of a set held
// apart from any animator stirs none.
TEST_F(AnimatorTest, AnAnimatorAtRestGivenTheSetOfAnotherRebinds) {
    Content::Provide("animations/Shrug.json", R"({"states": {"Shrug": {"Arm:scale": [[0, 3]]}}})");
    const Ref<Animator> shrugging = Instantiate(Assets::Load<Template>("Puppet"))->GetComponent<Animator>();
    shrugging->controller = Assets::Load<AnimationSet>("Shrug");
    animator->Play("Gone");
    RunSeconds(1);
    ASSERT_FALSE(arm->sceneObject->IsActive());

    AnimationSetRef apart = animator->controller;
    apart = shrugging->controller;
    RunFrames();
    EXPECT_FALSE(arm->sceneObject->IsActive());
    EXPECT_EQ(animator->CurrentState(), "Gone");

    animator->controller = shrugging->controller;
    RunFrames();
    EXPECT_TRUE(arm->sceneObject->IsActive());
    animator->Play("Shrug");
    EXPECT_EQ(arm->LocalScale().x, 3);
}

// The list closes up from the first animator switched off: those before it and those after it still move when stirred,
// and one switched on again joins at the end.
TEST_F(AnimatorTest, AnimatorsAroundOneSwitchedOffStillMove) {
    const Ref<Animator> middle = Instantiate(Assets::Load<Template>("Puppet"))->GetComponent<Animator>();
    const Ref<Animator> last = Instantiate(Assets::Load<Template>("Puppet"))->GetComponent<Animator>();
    for (const Ref<Animator>& each : {animator, middle, last})
        each->Play("Gone");
    RunSeconds(1);

    middle->SetEnabled(false);
    RunFrames();
    middle->SetEnabled(true);
    RunFrames();
    last->SetEnabled(false);
    RunFrames();
    for (const Ref<Animator>& each : {animator, middle})
        each->SetFloat("Rating", 5);
    RunSeconds(1);
    for (const Ref<Animator>& each : {animator, middle})
        EXPECT_EQ(each->CurrentState(), "Cheer");
    EXPECT_EQ(last->CurrentState(), "");
}

// Animators move in the order they were enabled: one at rest that an earlier one stirs moves in the same frame, and one
// that a later one stirs waits for the next.
TEST_F(AnimatorTest, OneAtRestStirredDuringAFrameMovesInItsPlaceInTheOrder) {
    const Ref<Animator> later = Instantiate(Assets::Load<Template>("Puppet"))->GetComponent<Animator>();
    const auto cheerOnCompletion = [](const Ref<Animator>& cheering, const Ref<Animator>& stirred) {
        cheering->onStateCompleted.Add(Owner::Forever(), [stirred](const std::string& state) {
            if (state == "Cheer")
                stirred->SetFloat("Rating", 5);
        });
    };
    cheerOnCompletion(animator, later);
    cheerOnCompletion(later, animator);
    animator->Play("Gone");
    later->Play("Gone");
    RunSeconds(1);

    animator->Play("Cheer");
    while (later->CurrentState() == "Gone" && animator->CurrentState() == "Cheer" && animator->NormalizedTime() < 1)
        RunFrames();
    EXPECT_EQ(later->CurrentState(), "Cheer");
    EXPECT_GE(animator->NormalizedTime(), 1);

    // The earlier one, stirred by the later one's completion, moves in the frame after.
    RunSeconds(1);
    for (const Ref<Animator>& each : {animator, later})
        each->SetFloat("Rating", 0);
    animator->Play("Gone");
    RunSeconds(1);
    later->Play("Cheer");
    while (later->NormalizedTime() < 1)
        RunFrames();
    EXPECT_EQ(animator->CurrentState(), "Gone");
    RunFrames();
    EXPECT_EQ(animator->CurrentState(), "Cheer");
}

TEST(AnimationSetTest, AFaultNamesItsPlace) {
    Content::Provide("animations/Bad.json", R"({"states": {"Open": {"Arm:scale": [[0, 1], [1, 2, "Wobbly"]]}}})");
    try {
        Assets::Load<AnimationSet>("Bad");
        FAIL();
    } catch (const ContentError& error) {
        EXPECT_NE(std::string(error.what()).find("Bad: Open: Arm:scale: unknown easing Wobbly"), std::string::npos)
            << error.what();
    }
}

} // namespace
} // namespace Engine
