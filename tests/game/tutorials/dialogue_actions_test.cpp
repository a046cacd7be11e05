/*
 * Runs tutorial actions built from JSON against the live game scene and checks what they leave
 * behind: bubbles, canvases, spawned objects, raised events and log lines. A test names an action
 * type in its JSON, runs the immediate part and reads the result from the scene or the game
 * manager, with a wait in between where the action works after a delay. Objects registered under a
 * test's own key hang below the game's canvas and are destroyed when that test ends. One listener
 * object is given as the owner of the event handlers and goes before the board does.
 */
#include "engine/data/serialise.h"
#include "engine/render/canvas.h"
#include "engine/text/label.h"
#include "engine/ui/selectable.h"
#include "game/account/persistent_data.h"
#include "game/board_test.h"
#include "game/hub/dialogue/modal_dialog_bubble_controller.h"
#include "game/hub/game_manager.h"
#include "game/hub/registration.h"
#include "game/social/player_profile_view.h"
#include "game/tutorials/dialogue_actions.h"
#include "game/tutorials/gameplay_tutorials_database.h"

namespace {

using Bubble = ModalDialogBubbleController;

/// The guide's actions on the live game scene, each built from its tutorial data as content writes it.
class DialogueActions : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        manager = GameManagerVavuzZevod3::Instance();
        // The tests pass this object along with handlers that capture their local variables by
        // reference, so it must not be used to keep a handler beyond its test.
        listener = SceneObject::Create("Listener");
    }
    void TearDown() override {
        if (listener)
            DestroyImmediate(listener);
        BoardTest::TearDown();
    }

    // The "$type" entry picks the concrete action, and the other entries fill its fields. Fields
    // left out keep their defaults, which several tests rely on to check those defaults.
    static std::shared_ptr<Tarv::ITutorialAction> Action(std::string_view json) {
        return FromJsonText<std::shared_ptr<Tarv::ITutorialAction>>(std::string(json));
    }
    /// Runs the action's immediate part.
    static void Execute(std::string_view json) { Action(json)->ExecuteImmediate(); }

    // Bubbles that have closed can still exist, so only those active and enabled are counted as
    // open.
    static std::vector<Ref<Bubble>> OpenBubbles() {
        std::vector<Ref<Bubble>> open;
        for (Bubble* bubble : Bubble::Existing())
            if (bubble->IsActiveAndEnabled())
                open.emplace_back(bubble);
        return open;
    }

    /// A registered object of the test's own under the game's canvas, with a child "Inner".
    Ref<SceneObject> Registered(const std::string& key) {
        const Ref<SceneObject> object = SceneObject::Create(key);
        object->AddComponent<RectTransform>();
        // Local values are kept when the parent changes, so the object takes its place relative to
        // the canvas and not where it stood in the world.
        object->transform->SetParent(manager->GameCanvas()->transform, Keep::Local);
        const Ref<SceneObject> inner = SceneObject::Create("Inner");
        inner->AddComponent<RectTransform>();
        inner->transform->SetParent(object->transform, Keep::Local);
        // Actions find their objects by key through the manager, so without this the object would
        // be in the scene but out of their reach.
        manager->RegisterGameObject(key, object);
        return object;
    }

    Ref<GameManagerVavuzZevod3> manager;
    Ref<SceneObject> listener;
};

TEST_F(DialogueActions, TheGuidesBubbleShowsItsLinesNameAndTailAndTheLocalizedLinesComeFirst) {
    Execute(R"({"$type": "Tarv.SpawnModalDialogAction", "nameTag": "Mr. BQY", "tailPosition": "TopLeft",
                "dialogueTexts": ["Plain line", "Second"], "showGroupDownArrow": true})");
    auto open = OpenBubbles();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0]->textLabel->Text(), "Plain line");
    EXPECT_EQ(open[0]->nametag->Text(), "Mr. BQY");
    EXPECT_TRUE(open[0]->tails.at(Bubble::DialogueTailPosition::TopLeft)->IsActive());
    EXPECT_FALSE(open[0]->tails.at(Bubble::DialogueTailPosition::MiddleLeft)->IsActive());
    // Checks where the bubble was put, since the canvas it hangs under decides what it is drawn
    // over.
    EXPECT_EQ(open[0]->transform->Parent()->sceneObject,
              manager->GetRegisteredGameObject("CanvasParticleImageEffects"));
    // This closes the bubble although "Second" has not been shown. The wait gives it time to go,
    // so that the next count sees just the bubble opened after it.
    open[0]->AutoProgressModalSequence();
    Run("wait 1");
    ASSERT_TRUE(OpenBubbles().empty());

    // The localized lines win over the plain ones; with neither the bubble still opens, with a warning.
    Execute(R"({"$type": "Tarv.SpawnModalDialogAction", "dialogueTexts": ["Plain line"],
                "localizedDialogueTexts": [{"key": "Continue", "fallback": "Continue"}]})");
    open = OpenBubbles();
    ASSERT_EQ(open.size(), 1u);
    // The text behind the key depends on the language in use, so the test asks only that it is
    // neither the plain line nor empty.
    EXPECT_NE(open[0]->textLabel->Text(), "Plain line");
    EXPECT_FALSE(open[0]->textLabel->Text().empty());
    open[0]->AutoProgressModalSequence();
    Run("wait 1");
    Execute(R"({"$type": "Tarv.SpawnModalDialogAction"})");
    EXPECT_TRUE(Holds(R"(logged "No dialogue texts provided for modal dialog")"));
    // The previous bubble was closed and given a second to go, so the one counted here is the
    // bubble without any text.
    EXPECT_EQ(OpenBubbles().size(), 1u);
}

TEST_F(DialogueActions, ABareBubbleOpensCentredOnItsCanvasAndAutoProgressClosesItAfterItsDelay) {
    Execute(R"({"$type": "Tarv.SimpleSpawnModalAction"})");
    auto open = OpenBubbles();
    ASSERT_EQ(open.size(), 1u);
    const Ref<RectTransform> rect = open[0]->GetRect();
    EXPECT_EQ(rect->AnchoredPosition(), Vector2(0, 0));
    EXPECT_EQ(rect->Pivot(), Vector2(0.5f, 0.5f));
    // Two lines are set so that ending the sequence can be told apart from moving on to the next
    // line.
    open[0]->SetTexts({"One", "Two"});

    int completed = 0;
    manager->onModalSequenceCompleted.Add(listener, [&] { ++completed; });
    Execute(R"({"$type": "Tarv.AutoProgressModalSequenceAction", "initialDelay": 0.5})");
    // At 0.4 s the delay of 0.5 s is still running, so nothing has changed. The next wait brings
    // the total to 0.6 s, past the delay.
    Run("wait 0.4");
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(open[0]->textLabel->Text(), "One");
    Run("wait 0.2");
    EXPECT_EQ(completed, 1) << "the queued line is dropped";
    // The completion event comes before the bubble has gone, so closing gets time of its own.
    Run("wait 1");
    EXPECT_TRUE(OpenBubbles().empty());
}

TEST_F(DialogueActions, PressingButtonsClicksTheRegisteredOnesAndReleasesTheEventWhenNoneWasClicked) {
    // Called for its side effect alone, so the result is ignored and the event need not exist. The
    // copy must be there before the category is added, so that the look-ups below find that
    // category in it.
    manager->gameplayTutorialsDatabase->GetTutorialEvent("Control", "none"); // Makes the runtime copy.
    manager->gameplayTutorialsDatabase->GetDatabase()->tutorialCategories.push_back(
        {.categoryName = "ActionsUnderTest", .events = {{.waitForAction = true, .eventName = "press"}}});
    // The event is looked up afresh on each use, so no pointer into the category list is held
    // while that list could change.
    const auto event = [&] {
        return manager->gameplayTutorialsDatabase->GetTutorialEvent("ActionsUnderTest", "press");
    };

    // The key may name an object that only holds the button, so the button is searched for among
    // its children as well.
    const Ref<Button> store = manager->GetRegisteredGameObject("StoreButton")->GetComponentInChildren<Button>();
    ASSERT_TRUE(store);
    int clicks = 0;
    // Counts clicks through the button's own event, which shows that the action goes the same way
    // as a press by the player.
    store->onClick.Add(listener, [&] { ++clicks; });
    Execute(R"({"$type": "Tarv.ClickRegisteredButtonAction", "buttonKeys": ["StoreButton"],
                "_category": "ActionsUnderTest", "_step": "press"})");
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(event()->waitForAction) << "a click leaves the event to the click";
    // The click reached the real store button, so Escape is sent to leave whatever it opened
    // before the next part.
    Run("key Escape");

    // The step lives in its event as long as the event, which the delayed release asks of it.
    const auto none =
        Action(R"({"$type": "Tarv.ClickRegisteredButtonAction", "_category": "ActionsUnderTest", "_step": "press"})");
    // With no button keys there is nothing to click and no click that could release the event
    // later, so the action releases it itself, at once and then again after a delay.
    none->ExecuteImmediate();
    EXPECT_FALSE(event()->waitForAction);
    EXPECT_TRUE(Holds(R"(logged "Executing ClickRegisteredButtonAction for 0 buttons")"));
    // Raised again by hand, because the first release has already lowered it and the delayed one
    // would otherwise change nothing that can be seen.
    event()->waitForAction = true;
    Run("wait 0.15");
    EXPECT_FALSE(event()->waitForAction) << "released again a tenth of a second later";
    // Takes the test's category out again, which leaves the manager's database with the categories
    // it had. Events looked up from it must not be used after this.
    std::erase_if(manager->gameplayTutorialsDatabase->GetDatabase()->tutorialCategories,
                  [](const auto& category) { return category.categoryName == "ActionsUnderTest"; });
}

TEST_F(DialogueActions, AMenuEventOpensThePlayersProfileAsTheGuidesOwn) {
    Execute(R"({"$type": "Tarv.SendMenuEventAction"})");
    // The action passes its data through the persistent store under the view's name. The JSON
    // gives no fields, so the view, the event and this data all come from the defaults.
    const auto data = Tarv::PersistentData::Instance().Get<Tarv::PlayerProfileViewInitData>("PlayerProfileView");
    EXPECT_TRUE(data.IsFTUE);
    EXPECT_TRUE(Holds(R"(logged "Sent menu event - View: PlayerProfileView, Event: Settings, Data: ")"));
    // The log line shows only that the event was sent; waiting for the popup shows that something
    // answered it.
    Run("until shown PlayerProfilePopup within 5");
}

TEST_F(DialogueActions, CommandsReachARegisteredObjectAndMissingPiecesWarnOnlyWhenAsked) {
    const Ref<SceneObject> object = Registered("CommandsUnderTest");
    const Ref<SceneObject> managed = object->transform->Find("Inner")->sceneObject;
    const Ref<RegisterGameObject> registration = object->AddComponent<RegisterGameObject>();
    registration->manageGameObjectArray = true;
    // The command works on the objects in this list, so the child is switched off while the
    // registered object stays the one addressed.
    registration->managedGameObjects = {managed};
    Execute(R"({"$type": "Tarv.SendCommandsToRegisteredGameObjectAction", "gameObjectKey": "CommandsUnderTest",
                "commands": ["DisableManagedObjects", "nonsense"]})");
    // The unknown command "nonsense" does not stop the known one, and it still counts towards the
    // two in the log line.
    EXPECT_FALSE(managed->IsActive());
    EXPECT_TRUE(Holds(R"(logged "Sent 2 commands to GameObject with key: CommandsUnderTest")"));

    Execute(R"({"$type": "Tarv.SendCommandsToRegisteredGameObjectAction", "gameObjectKey": "NoSuchKeyQuiet",
                "commands": ["fadeout"], "logWarnings": false})");
    // The quiet and the loud case use different keys, so a log line from one cannot be taken for
    // the other.
    EXPECT_FALSE(Holds(R"(logged "GameObject not found for key: NoSuchKeyQuiet")"));
    Execute(R"({"$type": "Tarv.SendCommandsToRegisteredGameObjectAction", "gameObjectKey": "NoSuchKeyLoud",
                "commands": ["fadeout"]})");
    EXPECT_TRUE(Holds(R"(logged "GameObject not found for key: NoSuchKeyLoud")"));
    DestroyImmediate(object);
}

TEST_F(DialogueActions, ACanvasGoesOnTheObjectOrItsNamedChildAndItsModeFollowsTheTutorial) {
    const Ref<SceneObject> object = Registered("CanvasUnderTest");
    Execute(R"({"$type": "Tarv.AddCanvasToGameObjectAction", "RegisteredGameObjectKey": "CanvasUnderTest",
                "TargetGameObjectName": "Inner", "SortingOrder": 7})");
    const Ref<Canvas> inner = object->transform->Find("Inner")->sceneObject->GetComponent<Canvas>();
    ASSERT_TRUE(inner);
    EXPECT_TRUE(inner->overrideSorting);
    EXPECT_EQ(inner->sortingOrder, 7);
    // The canvas went to the named child alone. The next step needs this too, as it expects to
    // find the registered object without one.
    EXPECT_FALSE(object->GetComponent<Canvas>());

    // A parent that is not there leaves the found object as the target; disabling where none is adds none.
    Execute(R"({"$type": "Tarv.AddCanvasToGameObjectAction", "RegisteredGameObjectKey": "CanvasUnderTest",
                "TargetGameObjectName": "NoSuchParent", "SearchInParents": true, "DisableCanvas": true})");
    EXPECT_FALSE(object->GetComponent<Canvas>());
    EXPECT_TRUE(Holds(R"(logged "Parent GameObject with name 'NoSuchParent' not found for 'CanvasUnderTest'.")"));
    Execute(R"({"$type": "Tarv.AddCanvasToGameObjectAction", "RegisteredGameObjectKey": "CanvasUnderTest"})");
    // Without a target name the registered object itself gets the canvas, and the render mode
    // actions below find it there by the same key.
    const Ref<Canvas> own = object->GetComponent<Canvas>();
    ASSERT_TRUE(own);

    Execute(R"({"$type": "Tarv.SetCanvasRenderModeAction", "canvasGameObjectKey": "CanvasUnderTest",
                "renderMode": "WorldSpace"})");
    EXPECT_EQ(own->Mode(), Engine::RenderMode::WorldSpace);
    // No mode is given, so the default applies. The canvas is in world space at this point, which
    // makes the change to overlay visible.
    Execute(R"({"$type": "Tarv.SetCanvasRenderModeAction", "canvasGameObjectKey": "CanvasUnderTest"})");
    EXPECT_EQ(own->Mode(), Engine::RenderMode::ScreenSpaceOverlay);
    DestroyImmediate(object);
}

TEST_F(DialogueActions, AFlyInLandsOverItsTargetShiftedByItsOffsetAndCanStayOnTheCanvasAtItsOffset) {
    const Ref<SceneObject> target = manager->GetRegisteredGameObject("StoreButton");
    const Ref<Canvas> canvas = manager->GetRegisteredGameObject("CanvasGameButtons")->GetComponent<Canvas>();
    ASSERT_TRUE(target && canvas);
    // Only active children count, so objects that hang under the canvas but are switched off do
    // not disturb the comparison before and after.
    const auto spawnedUnder = [&](const Transform& parent) {
        std::vector<Ref<SceneObject>> found;
        for (Transform* child : parent.ChildList())
            if (child->sceneObject->IsActive())
                found.emplace_back(child->sceneObject);
        return found;
    };
    const size_t before = spawnedUnder(*canvas->transform).size();
    Execute(R"({"$type": "Tarv.SpawnDooberOnUIAction", "targetRectTransformKey": "StoreButton",
                "offset": {"x": 30, "y": -20}, "useLocalSpace": true})");
    const auto after = spawnedUnder(*canvas->transform);
    ASSERT_EQ(after.size(), before + 1);
    // The centre is taken from the rectangle and not from the object's position, because the two
    // differ when the pivot is off centre. A 100 by 40 rectangle with its pivot at the lower left
    // has its centre at (50, 20).
    const Vector3 centre =
        target->transform->TransformPoint({target->GetComponent<RectTransform>()->LocalRect().Center(), 0});
    // The offset is added after the point is brought into the canvas's space, so it is measured in
    // canvas units. A centre at (200, 100) there gives a landing point of (230, 80).
    const Vector3 landed = canvas->transform->InverseTransformPoint(centre) + Vector3(30, -20, 0);
    // The point passes through world space and back, so half a unit is allowed for rounding. The
    // new object is the last child, as it was added last.
    EXPECT_NEAR(after.back()->transform->LocalPosition().x, landed.x, 0.5f);
    EXPECT_NEAR(after.back()->transform->LocalPosition().y, landed.y, 0.5f);

    Execute(R"({"$type": "Tarv.SpawnDooberOnUIAction", "targetRectTransformKey": "StoreButton",
                "offset": {"x": 30, "y": -20}, "reparentToCanvas": true})");
    const Ref<SceneObject> kept = spawnedUnder(*canvas->transform).back();
    // Here the offset is the whole local position, and where the target stands plays no part. The
    // scale is checked because a change of parent could otherwise leave it other than 1.
    EXPECT_EQ(kept->transform->LocalPosition(), Vector3(30, -20, 0));
    EXPECT_EQ(kept->transform->LocalScale(), Vector3(1));

    // A missing canvas is reported before a missing target.
    Execute(R"({"$type": "Tarv.SpawnDooberOnUIAction", "canvasObjectKey": "NoCanvasHere",
                "targetRectTransformKey": "NoTargetHere"})");
    EXPECT_TRUE(Holds(R"(logged "Could not find game object with key: NoCanvasHere")"));
    EXPECT_FALSE(Holds(R"(logged "Could not find game object with key: NoTargetHere")"));
}

TEST_F(DialogueActions, TheGloveGoesAfterItsDelayInGameTimeAndTheMainButtonsFollowTheirSwitch) {
    int gloveOff = 0;
    manager->onFTUEGloveDisableListener.Add(listener, [&] { ++gloveOff; });
    Execute(R"({"$type": "Tarv.DisableFTUEGlove"})");
    // Without a delay the event is raised within the call, so no wait is needed before counting.
    EXPECT_EQ(gloveOff, 1);
    Time::SetScale(0.5f);
    Execute(R"({"$type": "Tarv.DisableFTUEGlove", "initialDelay": 2})");
    // At half speed the 2 s delay takes 4 s of real time. After 3.8 s only 1.9 s of game time have
    // passed; after 4.2 s it is 2.1 s.
    Run("wait 3.8");
    EXPECT_EQ(gloveOff, 1);
    Run("wait 0.4");
    EXPECT_EQ(gloveOff, 2) << "2 s of game time at half speed";
    // The time scale is shared by the whole game, so it is put back before anything else runs.
    Time::SetScale(1);

    std::vector<bool> shown;
    manager->onMainUIButtonsVisibilityChanged.Add(listener, [&](bool show) { shown.push_back(show); });
    Execute(R"({"$type": "Tarv.SetMainUIButtonsVisibilityAction", "showButtons": false})");
    Execute(R"({"$type": "Tarv.SetMainUIButtonsVisibilityAction"})");
    // The handler keeps the values in order: the explicit false first, then true from the action
    // that leaves the switch out.
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
}

} // namespace
