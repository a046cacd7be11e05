/*
 * Drives buttons, lists, scroll hints, a slider, toggles and a text input of the KitGallery scene
 * as fingers, keys and game code would, and checks what the player would see. A test finds its
 * control by object name, queues input or changes a property, runs frames so that the engine acts
 * on it, and then reads clicks, tints, scales or scroll positions. Input and property changes
 * alone are not enough in most tests: the frames between the steps decide what each expectation
 * sees. Several tests guard shortcuts that controls take while at rest, by making one change at a
 * time and requiring it to show.
 */
#include "engine/base/allocations.h"
#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "engine/scene/scenes.h"
#include "engine/text/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_hints.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_input.h"
#include "support/touches.h"

namespace Engine {
namespace {

// GoogleTest builds a new fixture for each test, so the click count starts at zero and the scene
// is loaded again; changes that one test makes to a control are not meant to reach the next.
class Controls : public testing::Test {
protected:
    void SetUp() override {
        Scenes::Load("KitGallery");
        RunFrames(2);
    }
    // An exception that the log has counted fails the test even when its own expectations held.
    void TearDown() override { EXPECT_EQ(Log::ExceptionCount(), 0); }

    template <class T>
    static Ref<T> Find(std::string_view name) {
        // The name has to be that of an object in the loaded scene with such a component, as the
        // result is used straight away.
        return Scenes::FindObject(name)->GetComponent<T>();
    }
    void CountClicks(Ref<Button> button) {
        // The listener writes to the fixture, so the clicks of all buttons passed here add up in
        // one counter.
        button->onClick.Add(button, [this] { ++clicks; });
    }

    int clicks = 0;
};

TEST_F(Controls, AButtonClicksOnlyWhenReleasedOverItWhileInteractable) {
    const auto button = Find<Button>("Match");
    const Vector2 center = ScreenCenterOf(button->sceneObject);
    int presses = 0;
    Selectable::onAnyPressed.Add(button, [&] { ++presses; });
    CountClicks(button);

    TapAt(center);
    EXPECT_EQ(clicks, 1);
    // Released 400 away from the button: this counts as a press but not as a click.
    Drag(center, center + Vector2(0, 400));
    Input::QueuePointerDown(0, center);
    // Releasing everything before the finger lifts cancels the click, though all three events are
    // queued ahead of the same frame; the press itself still counts.
    Input::QueueReleaseAll();
    Input::QueuePointerUp(0, center);
    RunFrames();
    // Three presses: the tap, the drag and the cancelled touch. Only the tap clicked, which the
    // last check of the test confirms.
    EXPECT_EQ(presses, 3);

    button->interactable = false;
    TapAt(center);
    // Made interactable again before the raycaster goes off, so that the second tap is refused
    // because of the raycaster alone.
    button->interactable = true;
    Find<GraphicRaycaster>("Gallery")->SetEnabled(false);
    TapAt(center);
    EXPECT_EQ(presses, 3);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Controls, AButtonTakesTheTapOfAFingerThatItMovedUnder) {
    const auto button = Find<Button>("Match");
    CountClicks(button);
    const Vector3 place = button->transform->LocalPosition();
    const Vector2 pressed = ScreenCenterOf(button->sceneObject);
    // Pressed, then moved further than its own height, as the buttons of a popup that grows in are; the finger lifts
    // where it pressed, or follows the button, or goes its own way.
    const auto pressMoveAndRelease = [&](auto releasePoint) {
        // The press point was measured once, before any move, so each run has to begin with the
        // button back at its first place.
        Input::QueuePointerDown(0, pressed);
        RunFrames();
        const Vector2 size = ScreenRect(*button->transform->AsRect()).Size();
        button->transform->SetLocalPosition(place + Vector3(0, -1.5f * size.y, 0));
        RunFrames();
        Input::QueuePointerUp(0, releasePoint(ScreenCenterOf(button->sceneObject)));
        RunFrames();
        button->transform->SetLocalPosition(place);
        RunFrames();
    };
    pressMoveAndRelease([&](Vector2) { return pressed; });
    EXPECT_EQ(clicks, 1);
    pressMoveAndRelease([](Vector2 moved) { return moved; });
    EXPECT_EQ(clicks, 2);
    // Both points miss the button and the press point. If the press was at y 0 and the button, 100
    // high, moved to -150, the finger lifts here at 150, and in the next run at -300.
    pressMoveAndRelease([&](Vector2 moved) { return pressed + (pressed - moved); });
    pressMoveAndRelease([&](Vector2 moved) { return moved + (moved - pressed); });
    EXPECT_EQ(clicks, 2);
}

TEST_F(Controls, AButtonCoveredWhileItIsPressedTakesNoTap) {
    const auto button = Find<Button>("Match");
    CountClicks(button);
    const Vector2 pressed = ScreenCenterOf(button->sceneObject);
    Input::QueuePointerDown(0, pressed);
    RunFrames();
    // A popup's dimming comes up over the screen, and the button moves under it.
    const Ref<SceneObject> cover = SceneObject::CreateRect("Cover", Scenes::FindObject("Gallery")->transform);
    // Anchors from corner to corner with no size delta stretch the cover over its whole parent.
    cover->transform->AsRect()->SetAnchors(Vector2(0), Vector2(1));
    cover->transform->AsRect()->SetSizeDelta(Vector2(0));
    cover->AddComponent<Image>();
    // The button moves as well, so the allowance for a button that moved under a finger is in
    // play, and the cover must still win over it.
    button->transform->SetLocalPosition(button->transform->LocalPosition() + Vector3(0, -20, 0));
    RunFrames();
    Input::QueuePointerUp(0, pressed);
    RunFrames();
    EXPECT_EQ(clicks, 0);

    DestroyImmediate(cover);
    // The centre is measured again because the button stays 20 lower. The click shows that only
    // the cover had stopped the earlier one.
    TapAt(ScreenCenterOf(button->sceneObject));
    EXPECT_EQ(clicks, 1);
}

TEST_F(Controls, ASquashLeavesTheScaleThatGameCodeSet) {
    const auto button = Find<Button>("Match");
    // The click comes while the button is still squashed. Doubling a squashed 0.9 and keeping it
    // would end at 1.8, so the exact 2 expected below requires the squash to stay out of the scale
    // that game code sets.
    button->onClick.Add(button, [&] { button->transform->SetLocalScale(button->transform->LocalScale() * 2.f); });
    Input::QueuePointerDown(0, ScreenCenterOf(button->sceneObject));
    RunFrames();
    EXPECT_LT(button->transform->LocalScale().y, 0.95f);
    Input::QueuePointerUp(0, ScreenCenterOf(button->sceneObject));
    RunSeconds(1);
    EXPECT_EQ(button->transform->LocalScale(), Vector3(2));
}

// A control at rest skips its late update's work: each thing that changes its state must still show.
TEST_F(Controls, AButtonAtRestShowsEachChangeOfItsState) {
    const auto button = Find<Button>("Match");
    const Vector2 center = ScreenCenterOf(button->sceneObject);
    const Vector3 restScale = button->transform->LocalScale();
    const auto tint = [&] { return button->targetGraphic->stateTint; };
    button->disabledSprite = nullptr; // So that being disabled shows as a tint.
    RunSeconds(1);
    ASSERT_EQ(tint(), button->colors.normal);

    // Written to the field here and through the setter below: both ways have to wake a button at
    // rest.
    button->interactable = false;
    RunSeconds(1);
    EXPECT_EQ(tint(), button->colors.disabled);
    button->SetInteractable(true);
    RunFrames();
    EXPECT_NE(tint(), button->colors.normal) << "the tint fades back";
    RunSeconds(1);
    EXPECT_EQ(tint(), button->colors.normal);

    Input::QueuePointerDown(0, center);
    // The finger stays down for the whole second, so the tint has time to settle on the pressed
    // colour.
    RunSeconds(1);
    EXPECT_EQ(tint(), button->colors.pressed);
    EXPECT_LT(button->transform->LocalScale().y, restScale.y);
    Input::QueuePointerUp(0, center);
    RunSeconds(1);
    EXPECT_EQ(tint(), button->colors.normal);
    EXPECT_EQ(button->transform->LocalScale(), restScale);
}

TEST_F(Controls, AListTakesTheDragFromItsButtonCoastsAndSpringsBack) {
    const auto list = Find<ScrollView>("List");
    const Ref<SceneObject> row = Scenes::FindObject("Row3");
    // The row becomes a button itself, so the drag below starts on something that would otherwise
    // take the touch as a click.
    CountClicks(row->AddComponent<Button>());
    EXPECT_FLOAT_EQ(list->VerticalNormalizedPosition(), 1);

    Drag(ScreenCenterOf(row), ScreenCenterOf(row) + Vector2(0, 150));
    EXPECT_EQ(clicks, 0);
    // Position 1 is the top and 0 the bottom. Just after the drag the list is still short of the
    // end; its remaining speed carries it there, and after three seconds it must rest at the end,
    // not beyond it.
    EXPECT_GT(list->VerticalNormalizedPosition(), 0.3f);
    RunSeconds(3);
    EXPECT_NEAR(list->VerticalNormalizedPosition(), 0, 0.001f);

    list->SetVerticalNormalizedPosition(1);
    EXPECT_NEAR(list->content->AnchoredPosition().y, 0, 0.01f);
    Tap(row);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Controls, ScrollHintsShowWhichWayTheHiddenRowsLieAndFadeOnceNoneDo) {
    const auto list = Find<ScrollView>("List");
    const Ref<ScrollHints> hints = list->sceneObject->AddComponent<ScrollHints>();
    hints->before = SceneObject::CreateRect("Above", list->transform);
    hints->after = SceneObject::CreateRect("Below", list->transform);
    // Only the lower hint gets a group to fade by; the upper one has none and switches on and off
    // at once.
    hints->after->AddComponent<CanvasGroup>();
    hints->scrollView = list;
    RunSeconds(1);
    // At the top: more lies below only.
    EXPECT_FALSE(hints->before->IsActiveSelf());
    EXPECT_TRUE(hints->after->IsActiveSelf());
    EXPECT_FLOAT_EQ(hints->after->GetComponent<CanvasGroup>()->alpha, 1);

    list->SetVerticalNormalizedPosition(0.5f);
    RunFrames(1);
    EXPECT_TRUE(hints->before->IsActiveSelf());
    EXPECT_TRUE(hints->after->IsActiveSelf());

    // At the bottom the lower hint fades out before it goes.
    list->SetVerticalNormalizedPosition(0);
    RunFrames(2);
    EXPECT_TRUE(hints->after->IsActiveSelf());
    EXPECT_LT(hints->after->GetComponent<CanvasGroup>()->alpha, 1);
    RunSeconds(1);
    EXPECT_TRUE(hints->before->IsActiveSelf());
    EXPECT_FALSE(hints->after->IsActiveSelf());

    // Rows that all fit show no hint.
    for (const char* row : {"Row2", "Row3", "Row4", "Row5"})
        Scenes::FindObject(row)->SetActive(false);
    RunSeconds(1);
    EXPECT_FALSE(hints->before->IsActiveSelf());
    EXPECT_FALSE(hints->after->IsActiveSelf());
}

// A list keeps what it found of its content's bounds while nothing they follow from changes: each change must still be
// seen, the same as by a list that looks for the first time.
TEST_F(Controls, AListSeesEveryChangeToItsContentAndViewport) {
    const auto list = Find<ScrollView>("List");
    // The reference answer: a new list over the same content and viewport has kept nothing yet. It
    // is destroyed before any frame runs, so it never gets to move the content it shares.
    const auto afresh = [&] {
        const Ref<ScrollView> twin = SceneObject::CreateRect("Twin")->AddComponent<ScrollView>();
        twin->content = list->content;
        twin->viewport = list->Viewport();
        const auto found = std::pair(twin->HiddenSize(), twin->NormalizedPosition());
        DestroyImmediate(twin->sceneObject);
        return found;
    };
    const Ref<RectTransform> content = list->content;
    const Ref<RectTransform> view = list->Viewport();
    const Ref<RectTransform> middle = SceneObject::CreateRect("Middle", view)->transform->AsRect();
    const Ref<RectTransform> other = SceneObject::CreateRect("Other", view)->transform->AsRect();
    other->SetSize({50, 4000});
    // The changes pile up, so their order matters: moving and shrinking the middle level only
    // affects the content once it has been parented there, and the last entry makes that level the
    // viewport.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"scrolled", [&] { content->SetAnchoredPosition(content->AnchoredPosition() + Vector2(0, 40)); }},
        {"a row less", [&] { Scenes::FindObject("Row5")->SetActive(false); }},
        {"a taller content", [&] { content->SetSizeDelta(content->SizeDelta() + Vector2(0, 300)); }},
        {"the content's pivot", [&] { content->SetPivot({0.5f, 0.2f}); }},
        {"the content scaled", [&] { content->SetLocalScale(0.5f); }},
        {"a level between", [&] { content->SetParent(middle, Keep::Local); }},
        {"which moves", [&] { middle->SetLocalPosition({0, -60, 0}); }},
        {"and shrinks", [&] { middle->SetLocalScale({1, 0.25f, 1}); }},
        {"a shorter view", [&] { view->SetSizeDelta(view->SizeDelta() - Vector2(0, 80)); }},
        {"the view's pivot", [&] { view->SetPivot({0.5f, 1}); }},
        {"another content", [&] { list->content = other; }},
        {"another view", [&] { list->viewport = middle; }},
    };
    const auto spans = [&] {
        const ScrollView::Spans both = list->HiddenSizeAndPosition();
        return std::pair(both.hidden, both.position);
    };
    // No frame runs in this loop, so a stale answer cannot be hidden by a late update. Asking
    // before each change makes sure that the list has something kept which the change must then
    // invalidate.
    for (const auto& [change, make] : changes) {
        EXPECT_EQ(spans(), afresh()) << "before " << change << ", both at once";
        EXPECT_EQ(std::pair(list->HiddenSize(), list->NormalizedPosition()), afresh()) << "before " << change;
        make();
        // Both at once first, as the hints ask, while what it kept is of the list before the change.
        EXPECT_EQ(spans(), afresh()) << change << ", both at once";
        EXPECT_EQ(std::pair(list->HiddenSize(), list->NormalizedPosition()), afresh()) << change;
    }
}

// A list at rest passes over its late update while nothing that it reads changes: each change that sets it moving, or
// that it must tell its listeners of, is still seen in the frame after it is made.
TEST_F(Controls, AListAtRestSeesEveryChangeThatSetsItMoving) {
    const auto list = Find<ScrollView>("List");
    const Ref<RectTransform> content = list->content;
    const Ref<RectTransform> view = list->Viewport();
    const Ref<RectTransform> other = SceneObject::CreateRect("Other", view)->transform->AsRect();
    other->SetSize({50, 4000});
    // Far out of place, so that an elastic list has to pull it back once it becomes the content.
    other->SetAnchoredPosition({0, -2500});
    int told = 0;
    list->onValueChanged.Add(list, [&] { ++told; });
    // From the top, where the anchored position is 0, this leaves the content at -120, past its
    // end.
    const auto pull = [&] { content->SetAnchoredPosition(content->AnchoredPosition() - Vector2(0, 120)); };
    struct Change {
        std::string what;
        /// Made while the list is at rest; then it stays at rest for a while.
        std::function<void()> stage;
        /// What sets it moving.
        std::function<void()> make;
    };
    const std::vector<Change> changes = {
        {"a speed given by code", [] {}, [&] { list->velocity = {0, 900}; }},
        {"pulled past its end by code", [] {}, pull},
        {"scrolled by code", [] {}, [&] { list->SetVerticalNormalizedPosition(0.5f); }},
        {"a taller content", [] {}, [&] { content->SetSizeDelta(content->SizeDelta() + Vector2(0, 30)); }},
        {"springy again",
         [&] {
             // Without bounds the pulled content stays where it is, so the list can rest out of
             // place until the spring is turned on again.
             list->movement = ScrollView::Movement::Unrestricted;
             pull();
         },
         [&] { list->movement = ScrollView::Movement::Elastic; }},
        {"vertical again",
         [&] {
             // With the vertical axis off nothing brings the pulled content back, until the axis
             // is turned on again.
             list->vertical = false;
             pull();
         },
         [&] { list->vertical = true; }},
        {"another content, out of place", [] {}, [&] { list->content = other; }},
    };
    for (const auto& [what, stage, make] : changes) {
        // The content is put back first, because the scroll position set next applies to whichever
        // content the list has. Two seconds then let the motion of the previous case die down.
        list->content = content;
        list->SetVerticalNormalizedPosition(1);
        RunSeconds(2);
        stage();
        RunSeconds(1);
        const Vector2 staged = list->content->AnchoredPosition();
        // The stage may have told listeners itself, so counting starts only now; the ten frames
        // then prove that the list really rests before the change is made.
        told = 0;
        RunFrames(10);
        EXPECT_EQ(told, 0) << what << ": at rest";
        EXPECT_EQ(list->content->AnchoredPosition(), staged) << what << ": at rest";
        make();
        // Taken after the change but before the frame, so that a move made by the change itself is
        // not mistaken for one made by the list.
        const Vector2 made = list->content->AnchoredPosition();
        RunFrames(1);
        EXPECT_GT(told, 0) << what;
        // Scrolling by code moves the content at once and leaves nothing for the frame to do, and
        // a content that grows while at its top need not move; for these two it is enough that
        // listeners are told.
        if (what != "scrolled by code" && what != "a taller content")
            EXPECT_NE(list->content->AnchoredPosition(), made) << what << ": it moves";
    }
}

// A list without bounds comes to rest without working them out: from its first frame, and after it is pulled.
TEST_F(Controls, AnUnrestrictedListComesToRestFromItsFirstFrame) {
    const Ref<ScrollView> loose = SceneObject::CreateRect("Loose")->AddComponent<ScrollView>();
    loose->movement = ScrollView::Movement::Unrestricted;
    loose->vertical = true;
    loose->content = SceneObject::CreateRect("Content", loose->transform)->transform->AsRect();
    loose->content->SetSize({100, 900});
    int told = 0;
    loose->onValueChanged.Add(loose, [&] { ++told; });
    RunFrames(3);
    // Told once for the first frames and not again, which shows that the list has come to rest.
    EXPECT_EQ(told, 1);
    loose->content->SetAnchoredPosition({0, -40});
    RunFrames(3);
    EXPECT_EQ(told, 2);
    // With no bounds there is no spring, so the content stays exactly where it was put, after one
    // more call to the listeners.
    EXPECT_EQ(loose->content->AnchoredPosition(), Vector2(0, -40));
}

// The hints keep the group that they fade by until the components of a hint change.
TEST_F(Controls, ScrollHintsFadeByAGroupThatComesOrGoes) {
    const auto list = Find<ScrollView>("List");
    const Ref<ScrollHints> hints = list->sceneObject->AddComponent<ScrollHints>();
    hints->before = SceneObject::CreateRect("Above", list->transform);
    hints->after = SceneObject::CreateRect("Below", list->transform);
    hints->scrollView = list;
    RunSeconds(1);
    EXPECT_TRUE(hints->after->IsActiveSelf());
    const Ref<CanvasGroup> group = hints->after->AddComponent<CanvasGroup>();
    // Starting at half makes a single frame of fading visible as a rise.
    group->alpha = 0.5f;
    RunFrames(1);
    EXPECT_GT(group->alpha, 0.5f) << "it fades in by the new group";
    list->SetVerticalNormalizedPosition(0);
    RunFrames(2);
    EXPECT_TRUE(hints->after->IsActiveSelf()) << "fading out";
    // Removed in the middle of the fade, so hints that still held on to the old group would go on
    // fading instead of hiding at once.
    DestroyImmediate(group);
    RunFrames(1);
    EXPECT_FALSE(hints->after->IsActiveSelf()) << "without its group it goes at once";

    hints->after = SceneObject::CreateRect("Other", list->transform);
    const Ref<CanvasGroup> its = hints->after->AddComponent<CanvasGroup>();
    its->alpha = 0.25f;
    list->SetVerticalNormalizedPosition(1);
    RunFrames(1);
    EXPECT_TRUE(hints->after->IsActiveSelf());
    EXPECT_GT(its->alpha, 0.25f) << "another hint fades in by its own group";
    EXPECT_LT(its->alpha, 1);
}

TEST_F(Controls, SlidersAndTogglesFollowTheFinger) {
    const auto slider = Find<Slider>("Slider");
    slider->SetMaxValue(2);
    Tap(slider->sceneObject);
    // The middle of a range from 0 to 2.
    EXPECT_NEAR(slider->Value(), 1, 0.01f);
    // Released far past the right end and off the slider: the value follows the finger sideways
    // and stops at exactly the maximum.
    Drag(ScreenCenterOf(slider->sceneObject), {2000, 0});
    EXPECT_EQ(slider->Value(), 2);

    const auto first = Find<Toggle>("Toggle");
    const auto second = Find<Toggle>("Off");
    first->group = second->group = first->sceneObject->AddComponent<ToggleGroup>();
    Tap(second->sceneObject);
    // The second tap on the toggle that is on must not turn it off, as the group keeps one of its
    // toggles on.
    Tap(second->sceneObject);
    EXPECT_FALSE(first->IsOn());
    EXPECT_TRUE(second->IsOn());
}

TEST_F(Controls, ATextInputEditsWholeCharactersWithinItsLimit) {
    const auto input = Find<TextInput>("Name");
    std::string submitted;
    input->characterLimit = 4;
    input->onSubmit.Add(input, [&](const std::string& text) { submitted = text; });
    Tap(input->sceneObject);
    // The line break is dropped and Z, o, ë and 🎰 fill the limit of 4, so the exclamation marks
    // are refused. Counted in UTF-8 bytes, "Zoë" alone would have used it up.
    Input::QueueText("Zoë\n🎰!!");
    PressKey(Key::LeftArrow);
    // The caret stands before 🎰, so this removes the whole ë. Of the "ey" typed next, e fits as
    // the fourth character and y does not.
    PressKey(Key::Backspace);
    Input::QueueText("ey");
    PressKey(Key::Enter);
    EXPECT_EQ(submitted, "Zoe🎰");
    EXPECT_FALSE(Input::wantsText);
}

TEST_F(Controls, AStillScreenIsNotLaidOutAgainAndAllocatesNothing) {
    const int rebuilds = Layout::RebuildCount();
    const int64_t labelLayouts = Label::LayoutCount();
    // Created after the layout counts are taken, since a new object outside the interface must not
    // cause a layout. The five frames after it let its own allocations pass before those are
    // counted.
    SceneObject::Create("Unrelated");
    RunFrames(5);
    const int64_t allocations = AllocationCount();
    RunFrames(30);
    EXPECT_EQ(Layout::RebuildCount(), rebuilds);
    EXPECT_EQ(Label::LayoutCount(), labelLayouts);
    if (AllocationsAreCounted())
        EXPECT_EQ(AllocationCount() - allocations, 0);
}

} // namespace
} // namespace Engine
