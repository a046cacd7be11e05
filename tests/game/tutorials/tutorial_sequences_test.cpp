/*
 * Follows tutorial sequences from being chosen to being saved as done. Tests build sequences in
 * memory and put them in the fixture's database, which picks one by triggers, conditions and
 * priority; the manager then runs its steps until one returns something to wait for. Presses, menu
 * states and frames carry a held sequence further, and its end is written to the account and may
 * start a chained sequence. Tests of marker placement, narration keys, step parsing, object
 * lookup, hidden graphics, metric counters and menu retriggers stand beside these.
 */
#include "engine/data/serialise.h"
#include "game/account/account_fixture.h"
#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "game/tutorials/masks.h"
#include "game/tutorials/narration.h"
#include "game/tutorials/tutorial_actions.h"
#include "game/tutorials/tutorial_manager.h"
#include "game/tutorials/unlockables_database.h"

using namespace Tarv;

namespace {

/// A step that counts its runs and holds for as long as the test says.
class CountingAction : public ITutorialAction {
public:
    // Left empty so that runs counts calls of Execute alone.
    void ExecuteImmediate() override {}
    // The count goes up before the callback, so a callback can tell the first run by runs == 1.
    // The wait is read after the callback: an empty one lets the manager go straight on to the
    // next step, a filled one holds the sequence here.
    std::optional<TutorialStepWaitingFor> Execute() override {
        ++runs;
        if (onExecute)
            onExecute();
        return wait;
    }

    int runs = 0;
    std::optional<TutorialStepWaitingFor> wait;
    std::function<void()> onExecute;
};

// Without a state name the node keeps its default trigger; with one it becomes ready only when a
// menu reports that state. Tests that just choose a sequence pass a null action, since no step is
// run.
TutorialNode Node(std::shared_ptr<ITutorialAction> action, std::string state = "") {
    TutorialNode node;
    node.Action = std::move(action);
    if (!state.empty()) {
        node.Trigger = TutorialNode::TriggerType::PrefabStateMachineEvent;
        node.TriggerOnPrefabStateMachineEvent = state;
    }
    return node;
}

// The pointer returned is the one that goes into the database, so a test can change a condition,
// priority or save key afterwards and the next pick sees it.
std::shared_ptr<TutorialSequence> Sequence(std::string key, std::vector<TutorialNode> nodes, int priority = 0) {
    auto sequence = std::make_shared<TutorialSequence>();
    sequence->SetKey(std::move(key));
    sequence->Sequence = std::move(nodes);
    sequence->Priority = priority;
    return sequence;
}

class TutorialSequences : public AccountFixture {
protected:
    // An account is logged in before the manager exists, and the manager is pointed at this
    // fixture's own database instead of shipped data.
    TutorialSequences() {
        LogIn();
        host = SceneObject::Create("Tutorials");
        manager = host->AddComponent<TutorialManager>();
        manager->tutorialData = &database;
    }
    // The manager holds the address of the database member. A destructor's body runs before the
    // members are destroyed, so the manager goes while the database is still there.
    ~TutorialSequences() override { DestroyImmediate(host); }

    std::string Decisions() const { return DebugLogs::Instance().Get("TUTORIAL_DECISIONS"); }
    // Asks the database without starting anything, so a test can pick repeatedly under changed
    // conditions. A chain key turns the question into a chained start aimed at that one sequence.
    std::string Pick(const CurrentSequenceTriggers& triggers, const std::string& chain = "") {
        const auto picked = database.PickBestTutorialToStart(nullptr, triggers, chain);
        return picked ? picked->Key() : "";
    }

    TutorialDatabase database;
    Ref<SceneObject> host;
    Ref<TutorialManager> manager;
};

TEST_F(TutorialSequences, TheReadySequenceOfHighestPriorityThatIsNotDoneIsChosen) {
    auto low = Sequence("low", {Node(nullptr)}, 5);
    auto high = Sequence("high", {Node(nullptr)}, 10);
    // Has the highest priority, 50, but its first step needs SomeMenu. Without that state
    // readiness outweighs priority, and the choice falls between 10 and 5.
    auto elsewhere = Sequence("elsewhere", {Node(nullptr, "SomeMenu")}, 50);
    database.Elements = {low, high, elsewhere};
    EXPECT_EQ(Pick({}), "high");

    high->SaveKeyOnDone = "high-done";
    // The account stores a save key with FTUE1_ in front, so high-done is looked up as
    // FTUE1_high-done.
    Account().SetBool("FTUE1_high-done", true);
    EXPECT_EQ(Pick({}), "low");
    // The decision log is compared only in builds that keep its lines; the picks themselves are
    // checked in all of them.
    if (DebugLogs::KeepsLines) {
        EXPECT_NE(Decisions().find("Tutorial is done: SaveKey indicates completion."), std::string::npos);
        EXPECT_NE(Decisions().find("Best is low"), std::string::npos);
    }
    EXPECT_EQ(Pick({.LatestPrefabState = "SomeMenu"}), "elsewhere");

    // Now nothing is left: high is done, low is disabled and elsewhere still lacks its menu.
    low->Disabled = true;
    EXPECT_EQ(Pick({}), "");
}

TEST_F(TutorialSequences, AChainedStartPicksOnlyItsTargetAndTheChainConditionSeesIt) {
    auto first = Sequence("first", {Node(nullptr)}, 99);
    auto second = Sequence("second", {Node(nullptr)});
    second->Conditions = {"Chain Triggered From Sequence"};
    database.Elements = {first, second};
    EXPECT_EQ(Pick({}), "first");
    // Even without a rival the second sequence does not start by itself, so its earlier loss was
    // not merely a matter of priority.
    database.Elements = {second};
    EXPECT_EQ(Pick({}), "");
    if (DebugLogs::KeepsLines)
        EXPECT_NE(Decisions().find("Invalid - Condition Chain Triggered From Sequence false (Not Chained Sequence)"),
                  std::string::npos);
    database.Elements = {first, second};
    // The chain target beats a sequence of priority 99, which is turned down for not being the
    // target.
    EXPECT_EQ(Pick({}, "second"), "second");
    if (DebugLogs::KeepsLines)
        EXPECT_NE(Decisions().find("Invalid - Not Chained Target"), std::string::npos);

    // An unknown condition counts as unmet instead of being skipped, so a misspelt name keeps its
    // sequence from starting, even as the chain target.
    second->Conditions = {"No Such Condition"};
    EXPECT_EQ(Pick({}, "second"), "");
    std::string reason;
    EXPECT_FALSE(TutorialConditionManager::Instance().Test("No Such Condition", "", nullptr, reason));
    EXPECT_EQ(reason, "Condition not found");
}

TEST_F(TutorialSequences, SagaLevelBoundsAndRejectionsAreWrittenDown) {
    struct Case {
        int atLevel, beforeLevel, sagaLevel;
        bool starts;
        const char* line;
    };
    // A bound of -1 means no bound. The lower bound is inclusive and the upper one exclusive: at
    // saga level 3, AtSagaLevel 3 starts and BeforeSagaLevel 3 does not.
    const Case cases[] = {
        {3, -1, 2, false, "Failed: Saga level 2 is below required level 3."},
        {3, -1, 3, true, ""},
        {-1, 3, 3, false, "Failed: Saga level 3 is above or equal to before level 3."},
        {-1, 3, 2, true, ""},
        {-1, -1, 0, true, ""},
    };
    for (const Case& c : cases) {
        auto sequence = Sequence("saga", {Node(nullptr)});
        sequence->AtSagaLevel = c.atLevel;
        sequence->BeforeSagaLevel = c.beforeLevel;
        Account().wallet.Replace("SagaLevel", c.sagaLevel);
        std::string log;
        EXPECT_EQ(sequence->CanStart(log), c.starts) << c.sagaLevel;
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
    }

    // Once invalid, the first step is not tested, but every condition still is.
    auto disabled = Sequence("disabled", {Node(nullptr, "Elsewhere")});
    disabled->Disabled = true;
    disabled->Conditions = {"Local Interstitial Ready"};
    database.Elements = {disabled};
    EXPECT_EQ(Pick({}), "");
    if (DebugLogs::KeepsLines) {
        EXPECT_NE(Decisions().find("Invalid - Disabled"), std::string::npos);
        EXPECT_NE(Decisions().find("Invalid - Condition Local Interstitial Ready false (No Local Interstitials)"),
                  std::string::npos);
        EXPECT_EQ(Decisions().find("step #0 not ready"), std::string::npos);
    }
}

TEST_F(TutorialSequences, ImmediateStepsRunWithinTheStartAndTheEndIsSavedAndChained) {
    auto action = std::make_shared<CountingAction>();
    auto first = Sequence("first", {Node(action), Node(action), Node(action)});
    first->SaveKeyOnDone = "first";
    first->ChainStartTutorial = "second";
    auto second = Sequence("second", {Node(action), Node(action)});
    second->Conditions = {"Chain Triggered From Sequence"};
    second->SaveKeyOnDone = "second";
    database.Elements = {first, second};

    manager->ManualTryStartTutorial();
    // Both sequences share one counting action: three steps of the first and two of the second
    // make 5. No frame has been run, so the whole chain ended inside the call above.
    EXPECT_EQ(action->runs, 5);
    EXPECT_TRUE(Account().GetBool("FTUE1_first"));
    EXPECT_TRUE(Account().GetBool("FTUE1_second"));
    EXPECT_FALSE(manager->CurrentSequence);

    // Done once, never again.
    manager->ManualTryStartTutorial();
    EXPECT_EQ(action->runs, 5);

    // The unlockables' dump ends with each sequence and its done test.
    const std::string dump = UnlockablesDatabase().GetDump();
    const size_t section = dump.find("\n--- TUTORIAL COMPLETION ---\n");
    ASSERT_NE(section, std::string::npos);
    // The search starts at the section heading, so an earlier mention of the name does not count.
    // Format writes the expected flag, which spares the test from spelling out how a true value is
    // printed.
    EXPECT_NE(dump.find(Format("first: {0} (", true), section), std::string::npos) << dump;
    EXPECT_NE(dump.find(Format("second: {0} (", true), section), std::string::npos) << dump;
}

TEST_F(TutorialSequences, AStepKeyedOnAMenuStateWaitsForItAndATriggerClearsTheState) {
    auto action = std::make_shared<CountingAction>();
    action->wait = TutorialStepWaitingFor{.ButtonPress = true};
    auto sequence = Sequence("menus", {Node(action, "Shop"), Node(action, "Shop")});
    database.Elements = {sequence};

    GlobalEvents::Instance().onPrefabStateReady.Invoke("Elsewhere", nullptr);
    EXPECT_FALSE(manager->CurrentSequence);
    // The matching state starts the sequence inside the event itself, without a frame. The first
    // step then holds for its button press.
    GlobalEvents::Instance().onPrefabStateReady.Invoke("Shop", nullptr);
    EXPECT_EQ(manager->CurrentSequence, sequence);
    EXPECT_EQ(action->runs, 1);

    // The press comes, but a trigger has replaced the menu state since: the next step waits.
    action->wait.reset();
    // The click releases the wait, but the next step is looked at in a later frame. That leaves
    // room for the trigger below to replace the Shop state, on which the second step would
    // otherwise run.
    manager->OnMaskedButtonClicked(nullptr);
    GlobalEvents::Instance().onTutorialTrigger.Invoke("TestTrigger");
    RunFrames(2);
    EXPECT_EQ(action->runs, 1);
    // A state that arrives while it runs only counts in the next frame.
    GlobalEvents::Instance().onPrefabStateReady.Invoke("Shop", nullptr);
    EXPECT_EQ(action->runs, 1);
    RunFrames(1);
    EXPECT_EQ(action->runs, 2);
    EXPECT_FALSE(manager->CurrentSequence);
}

TEST_F(TutorialSequences, AStepThatStartsAnotherSequenceLeavesThatOneInCharge) {
    auto chained = std::make_shared<CountingAction>();
    chained->wait = TutorialStepWaitingFor{.ButtonPress = true};
    auto next = Sequence("next", {Node(chained)});
    auto ending = std::make_shared<CountingAction>();
    auto first = Sequence("first", {Node(ending), Node(ending)});
    first->SaveKeyOnDone = "first";
    // Runs inside Execute, while the manager is still in the middle of starting the first
    // sequence. When the call returns, the manager has to notice that another sequence is in
    // charge. Otherwise it would run the second ending step, making runs 2, or save the first
    // sequence as done.
    ending->onExecute = [&] {
        // What an action that ends its sequence and starts another does, inside its own start.
        if (ending->runs == 1) {
            manager->CheatClear();
            manager->StartSequence(next);
        }
    };
    database.Elements = {first};
    manager->ManualTryStartTutorial();
    EXPECT_EQ(manager->CurrentSequence, next);
    EXPECT_TRUE(manager->CurrentSequenceWaitingFor && manager->CurrentSequenceWaitingFor->ButtonPress);
    EXPECT_EQ(ending->runs, 1);
    EXPECT_FALSE(Account().GetBool("FTUE1_first"));

    // A step that starts its own sequence over leaves the new run where it stopped: not saved as done.
    manager->CheatClear();
    auto restarting = std::make_shared<CountingAction>();
    auto holding = std::make_shared<CountingAction>();
    holding->wait = TutorialStepWaitingFor{.ButtonPress = true};
    auto again = Sequence("again", {Node(restarting), Node(holding)});
    again->SaveKeyOnDone = "again";
    // The inner start runs restarting a second time, where the test on runs stops the recursion,
    // and goes on to hold at step 1. The outer start then returns to find the same sequence object
    // current, so comparing sequences alone cannot tell the two runs apart; going on from there
    // would run holding twice or save the key.
    restarting->onExecute = [&] {
        if (restarting->runs == 1)
            manager->StartSequence(again);
    };
    manager->StartSequence(again);
    EXPECT_EQ(manager->CurrentSequence, again);
    EXPECT_EQ(manager->CurrentSequenceStep, 1);
    EXPECT_TRUE(manager->CurrentSequenceWaitingFor && manager->CurrentSequenceWaitingFor->ButtonPress);
    EXPECT_EQ(holding->runs, 1);
    EXPECT_FALSE(Account().GetBool("FTUE1_again"));
}

TEST_F(TutorialSequences, AStepWaitsForItsButtonToExistAndCheatClearForgetsTheSequence) {
    auto press = std::make_shared<WaitForPressButtonAction>();
    press->FocusOnButton = "NoSuchButton";
    auto sequence = Sequence("press", {Node(press)});
    sequence->SaveKeyOnDone = "press";
    database.Elements = {sequence};
    manager->ManualTryStartTutorial();
    ASSERT_TRUE(manager->CurrentSequenceWaitingFor);
    // The button is missing, so the step waits for it to exist before a press can matter, and
    // passing frames do not skip it.
    EXPECT_TRUE(manager->CurrentSequenceWaitingFor->ButtonToExist);
    RunFrames(3);
    EXPECT_EQ(manager->CurrentSequence, sequence);

    // Dropping the sequence is not finishing it: its save key stays unset.
    manager->CheatClear();
    RunFrames(2);
    EXPECT_FALSE(manager->CurrentSequence);
    EXPECT_FALSE(Account().GetBool("FTUE1_press"));
}

TEST(TutorialMasks, TheMarkerStandsWhereTheButtonLeavesRoom) {
    const Vector2 screen = {1080, 1920};
    struct Case {
        Vector2 point;
        MaskAnimDirection expected;
    };
    // Height counts upwards, so a button near the top gets its marker below. The last two points
    // lie either side of 1344, seven tenths of the 1920 height: 1345 still gives Below, while 1343
    // falls to the choice between left and right. There x 540, exactly half the width, counts with
    // the left half and gives Right.
    const Case cases[] = {
        {{540, 1800}, MaskAnimDirection::Below}, {{540, 100}, MaskAnimDirection::Above},
        {{900, 960}, MaskAnimDirection::Left},   {{200, 960}, MaskAnimDirection::Right},
        {{540, 1345}, MaskAnimDirection::Below}, {{540, 1343}, MaskAnimDirection::Right},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AutoMaskPositioner::LocationFor(c.point, screen), c.expected) << c.point.x << "," << c.point.y;
}

// Both numbers count from 0. The first adds no letter at 0, then B at 1 and C at 2; the second is
// written one higher, so (2, 1) becomes C_2.
TEST(TutorialNarration, GroupKeysNameTheVariantsByLetter) {
    EXPECT_EQ(NarrationGroup::BuildKey("Hi", 0, 0), "Hi_1");
    EXPECT_EQ(NarrationGroup::BuildKey("Hi", 0, 2), "Hi_3");
    EXPECT_EQ(NarrationGroup::BuildKey("Hi", 1, 0), "Hi_B_1");
    EXPECT_EQ(NarrationGroup::BuildKey("Hi", 2, 1), "Hi_C_2");
}

// The class of a step comes from the $type text. An unregistered name throws while the data is
// read, so it cannot slip through as a step without an action.
TEST(TutorialData, AnUnknownStepClassIsRefused) {
    EXPECT_NO_THROW(
        FromJsonText<TutorialNode>(R"({"Action": {"$type": "Tarv.WaitForNarrationAction", "NarrationID": "x"}})"));
    EXPECT_ANY_THROW(FromJsonText<TutorialNode>(R"({"Action": {"$type": "Tarv.DeleteEverythingAction"}})"));
}

} // namespace

#include "game/tutorials/staging_actions.h"

namespace {

TEST_F(TutorialSequences, TutorialObjectsAreFoundByLooserFormsOfTheirName) {
    const Ref<SceneObject> bet = SceneObject::Create("betbutton_2");
    const Ref<SceneObject> shield = SceneObject::Create("HudShieldCounter");
    // The name matches although its case and hyphen differ. The fallback lookup below is looser
    // still and accepts an object whose name merely contains the wanted one.
    EXPECT_EQ(GameObjectHelper::FindTutorialObject("Bet-Button_2"), bet);
    EXPECT_EQ(GameObjectHelper::GetGameObjectWithFallback("ShieldCounter", 0), shield);
    EXPECT_EQ(GameObjectHelper::GetGameObjectWithFallback("", 0), nullptr);
    EXPECT_EQ(GameObjectHelper::GetGameObjectWithFallback("NothingOfThatName", 0), nullptr);
    EXPECT_EQ(AdjustedCell({3, 4}), Vector2Int(3, 6));
    // The fixture destroys just its own host, and these lookups go by name through the scene, so
    // leftovers could be found by another test.
    DestroyImmediate(bet);
    DestroyImmediate(shield);
}

} // namespace

#include "engine/render/image.h"
#include "game/tutorials/tutorial_scene_scripts.h"

namespace {

TEST_F(TutorialSequences, HiddenGraphicsComeBackAsTheyWereAtTheFirstHide) {
    const Ref<SceneObject> panel = SceneObject::Create("Panel");
    const Ref<Image> shown = panel->AddComponent<Image>();
    const Ref<Image> off = SceneObject::Create("Off", panel->transform)->AddComponent<Image>();
    off->SetEnabled(false);
    const Ref<TutorialListenerImageController> controller = panel->AddComponent<TutorialListenerImageController>();
    RunFrames(1);

    controller->SetGraphicsVisibility(false);
    EXPECT_FALSE(shown->IsEnabled());
    off->SetEnabled(true); // By other code, meanwhile.
    // A second hide must not record the states afresh. Off was disabled at the first hide and has
    // been enabled since; recording that now would make the show below bring it back enabled.
    controller->SetGraphicsVisibility(false);
    controller->SetGraphicsVisibility(true);
    EXPECT_TRUE(shown->IsEnabled());
    EXPECT_FALSE(off->IsEnabled());
    DestroyImmediate(panel);
}

TEST_F(TutorialSequences, AMetricCounterStartsAtOneAndIsKeptInTheAccount) {
    // This local host hides the fixture's member of the same name, which the fixture's destructor
    // still destroys. It is kept inactive until both names are set, because the counter's key,
    // MetricCounter_Board_Swap, is built from them.
    const Ref<SceneObject> host = SceneObject::Create("Metric", nullptr);
    host->SetActive(false);
    const Ref<OnDisableLogMetric> metric = host->AddComponent<OnDisableLogMetric>();
    metric->dataName = "Board";
    metric->actionName = "Swap";
    host->SetActive(true);
    EXPECT_EQ(Account().GetInt("MetricCounter_Board_Swap"), 1);
    metric->LogMetricTutorial();
    EXPECT_EQ(Account().GetInt("MetricCounter_Board_Swap"), 2);
    DestroyImmediate(host);
}

} // namespace

#include "game/menus/prefab_state_machine.h"

namespace {

TEST_F(TutorialSequences, ARetriggerOfTheStateItIsHandlingRebroadcastsOnceAndClearsItsProperties) {
    const Ref<SceneObject> machineHost = SceneObject::Create("Machine");
    machineHost->SetActive(false);
    const Ref<PrefabStateMachine> machine = machineHost->AddComponent<PrefabStateMachine>();
    // Named while inactive, so that the machine is registered as Loop once its host is enabled;
    // the retrigger finds it by that name.
    machine->Name = "Loop";
    machineHost->SetActive(true);
    RunFrames(1);
    ASSERT_TRUE(PrefabStateMachineManager::Instance().GetStateMachine("Loop"));
    machine->CurrentKey = "Shop";

    database.Retriggers = {{.OnStateMachineEvent = "Shop",
                            .RetriggerStateMachineByName = "Loop",
                            .Actions = {.PropertiesToClear = {"seen-shop"}}}};
    int received = 0;
    GlobalEvents::Instance().onPrefabStateReady.Add(machineHost, [&] { ++received; });
    Account().SetBool("seen-shop", true);
    GlobalEvents::Instance().onPrefabStateReady.Invoke("Shop", nullptr);
    // One call comes from the Invoke above and one from the machine announcing Shop again. That
    // second Shop matches the same retrigger, so without a stop on repeats the broadcast would go
    // round endlessly.
    EXPECT_EQ(received, 2);
    EXPECT_FALSE(Account().GetBool("seen-shop"));
    EXPECT_EQ(manager->NowTriggering.LatestPrefabState, "Shop");
    DestroyImmediate(machineHost);
}

} // namespace

#include "engine/render/canvas.h"
#include "engine/render/screen.h"

namespace {

TEST(TutorialMasks, TheMarkerStandsBesideTheButtonTurnedAndBouncingTowardsIt) {
    Screen::SetWindowSize(1080, 1920);
    const Ref<Canvas> canvas = SceneObject::CreateRect("Canvas")->AddComponent<Canvas>();
    struct Case {
        Vector2 at; ///< From the canvas's centre.
        MaskAnimDirection side;
        float turn;
        Vector3 bounce;
    };
    // The places are offsets from (540, 960), the middle of the screen. A button at (0, 700) is
    // thus centred at height 1660, in the top part, and gets its marker below; one at (300, 0) is
    // at x 840, in the right half, and gets it on the left.
    const Case cases[] = {
        {{0, 700}, MaskAnimDirection::Below, 180, {0, -1, 0}},
        {{0, -700}, MaskAnimDirection::Above, 0, {0, 1, 0}},
        {{300, 0}, MaskAnimDirection::Left, 90, {-1, 0, 0}},
        {{-300, 0}, MaskAnimDirection::Right, 270, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        const Ref<RectTransform> button = SceneObject::CreateRect("Button", canvas->transform)->transform->AsRect();
        button->SetSize({200, 300});
        button->SetAnchoredPosition(c.at);
        const Ref<SceneObject> marker = SceneObject::CreateRect("Marker", canvas->transform);
        marker->transform->AsRect()->SetSize({100, 100});
        const Ref<SimpleBouncer> bouncer = marker->AddComponent<SimpleBouncer>();
        // Made anew for each case, because a positioner remembers that it has turned and bounced
        // its marker and does not do so again.
        AutoMaskPositioner positioner;
        positioner.PositionAnimPointingTo(button, marker->transform->AsRect(), marker->transform, false, bouncer);

        const Rect target = ScreenRect(*button);
        const Vector2 centre = ScreenRect(*marker->transform->AsRect()).Center();
        EXPECT_EQ(AutoMaskPositioner::LocationFor(target.Center(), Screen::Size()), c.side);
        // Adding 360 before the remainder brings a negative angle into the expected range: -90
        // becomes 270.
        EXPECT_NEAR(std::fmod(marker->transform->LocalEulerAngles().z + 360, 360), c.turn, 0.01f) << EnumName(c.side);
        EXPECT_NEAR(glm::distance(bouncer->bounceDirection, c.bounce), 0, 1e-4f) << EnumName(c.side);
        switch (c.side) {
        case MaskAnimDirection::Below:
            // The strictest of the four checks: the marker's centre must clear the button's lower
            // edge, 150 under its centre, where the other sides compare centres alone.
            EXPECT_LT(centre.y, target.Center().y - target.height / 2) << EnumName(c.side);
            break;
        case MaskAnimDirection::Above: EXPECT_GT(centre.y, target.Center().y) << EnumName(c.side); break;
        case MaskAnimDirection::Left: EXPECT_LT(centre.x, target.Center().x) << EnumName(c.side); break;
        case MaskAnimDirection::Right: EXPECT_GT(centre.x, target.Center().x) << EnumName(c.side); break;
        }
        // Turned and bounced once: a later move of the same mask keeps them.
        marker->transform->SetLocalEulerAngles({0, 0, 5});
        positioner.PositionAnimPointingTo(button, marker->transform->AsRect(), marker->transform, false, bouncer);
        EXPECT_NEAR(marker->transform->LocalEulerAngles().z, 5, 0.01f);
        DestroyImmediate(button->sceneObject);
        DestroyImmediate(marker);
    }
    DestroyImmediate(canvas->sceneObject);
}

} // namespace
