/*
 * Sends menu events to stacked and single state machines and checks which screen is current, which
 * popups survive and how many pops were announced. An event enters a state, the machine spawns its
 * prefab and puts an entry on the stack, and popups also appear in a registry of their own. A
 * close can come from an event, the back key, a tap, a script or the registry, and the tests make
 * these overlap to show that each closes one thing. Later tests cover button scripts and the
 * system dialog, whose timing matters in the same way.
 */
#include "engine/ui/selectable.h"
#include "game/account/persistent_data.h"
#include "game/core/global_events.h"
#include "game/menus/button_script.h"
#include "game/menus/menu_test.h"
#include "game/menus/prefab_state_machine.h"
#include "game/menus/system_popups.h"
#include "game/menus/unified_popup_behaviour.h"
#include "playtest/screen.h"
#include "support/debug_build.h"

namespace Tarv {
namespace {

// Goes through the global manager, as menu events from buttons do, and not straight to a machine.
// The callers read the machine right afterwards, so the event has to be handled before this
// returns.
void Send(std::string menuEvent) {
    PrefabStateMachineManager::Instance().SendMenuEvent(std::move(menuEvent));
}

class MenuStack : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        machine = Spawn("PopupStack")->GetComponent<PrefabStackMachine>();
        // The three states share one prefab and differ by key alone, so a test that mixes up two
        // popups can tell them apart by reference or by CurrentKey.
        for (const char* key : {"A", "B", "C"})
            machine->States.push_back({.Key = key, .Prefab = Assets::Load<Template>("StackPopup")});
        // Counts just the events that carry the popup's pop key. A popup taken out from under a
        // newer one sends no such event, so pops staying at 0 shows that the top of the stack was
        // left alone.
        GlobalEvents::Instance().onUIEvent.Add(machine, [this](const GlobalEvents::UIEvent& event) {
            pops += event.Data == UnifiedPopupBehaviour::POPUP_STATE_KEY;
        });
    }

    // Returns the popup on the machine's newest instance, so it must be read before anything else
    // opens. Screens without a popup behaviour are opened with Send instead.
    Ref<UnifiedPopupBehaviour> Open(std::string key) {
        Send(std::move(key));
        return machine->SpawnedInstance->GetComponent<UnifiedPopupBehaviour>();
    }

    /// A state "Screen": a plain screen with no popup behaviour of its own.
    void AddScreen() {
        Content::Provide("templates/test/PlainScreen.json", R"({"rect": {"anchor": "stretch"}})");
        machine->States.push_back({.Key = "Screen", .Prefab = Assets::Load<Template>("PlainScreen")});
    }

    Ref<PrefabStackMachine> machine;
    int pops = 0;
};

TEST_F(MenuStack, OnePopOrOneBackKeyClosesOnlyTheNewest) {
    SKIP_UNLESS_DEBUG_BUILD();
    // The declarations run from left to right, so A ends up lowest and C on top.
    const auto first = Open("A"), second = Open("B"), third = Open("C");
    // Asking for the state that is already current gives back the same instance and stacks no
    // second one.
    EXPECT_EQ(Open("C"), third);
    Run("expect logged \"Menu Change [C]\"");
    Send("PopupMainPopState");
    Run("wait 1");
    // References to destroyed popups turn false, so this reads as: C is gone, A and B remain.
    EXPECT_TRUE(first && second && !third);

    Run("key Escape");
    Run("wait 1");
    EXPECT_TRUE(first && !second);
    EXPECT_EQ(machine->CurrentKey, "A");
}

TEST_F(MenuStack, APopupClosedTwiceOverKeepsTheDefaultStateBelowTheNext) {
    Open("A");
    Send("PopupMainPopState");
    // Sent while the first close is still under way. It must not take the default entry as well,
    // or the stack would hold just B after the next open, not the two entries expected.
    Send("PopupMainPopState");
    Run("wait 1");
    Open("B");
    ASSERT_EQ(machine->menuStack.size(), 2u);
    EXPECT_EQ(machine->menuStack.front().key, machine->Default.stateKey);
    Send("PopupMainPopState");
    Run("wait 1");
    EXPECT_EQ(machine->CurrentKey, machine->Default.stateKey);
}

TEST_F(MenuStack, APopupIsDeadAtFirstAndThenClosesWithOnePop) {
    const auto popup = Open("A");
    // Read with no wait after opening beyond the event itself, so the popup is still at its
    // starting scale. It grows from 0.8 to 1 within 0.33 seconds.
    EXPECT_FLOAT_EQ(popup->transform->LocalScale().x, 0.8f);
    Run("wait 0.33");
    EXPECT_FLOAT_EQ(popup->transform->LocalScale().x, 1);
    Run("tap 5 5");
    // Full size doesn't yet mean closable: closing is enabled some time later, and the tap made
    // before that is dropped, not remembered.
    EXPECT_FALSE(popup->IsCloseEnabled());
    Run("wait 0.4");
    ASSERT_TRUE(popup && popup->IsCloseEnabled());

    Run("tap 5 5");
    // The tap and this call both ask for the same close and must make one pop between them. That
    // pop comes with a delay: none after 0.1 seconds, one after 0.3.
    popup->ClosePopup();
    Run("wait 0.1");
    EXPECT_EQ(pops, 0);
    Run("wait 0.2");
    EXPECT_EQ(pops, 1);
    EXPECT_EQ(machine->transform->ChildCount(), 0);
}

TEST_F(MenuStack, ItsCloseTappedWhileItGrowsInIsDroppedAndOnceOpenClosesIt) {
    // Its close grows in under the finger, and a tap that lifts where it pressed counts on a button that grew; but the
    // close stays off while the popup opens.
    const auto popup = Open("A");
    Run("tap Close");
    Run("wait 1");
    EXPECT_EQ(pops, 0);
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->sceneObject->IsActiveSelf());

    Run("tap Close");
    // The same tap works now because the popup has finished opening, which shows that the earlier
    // one was refused for its timing and not for its place.
    Run("wait 1");
    EXPECT_EQ(pops, 1);
    EXPECT_FALSE(popup);
}

TEST_F(MenuStack, APopupThatIsGoneNeverTakesAnotherClose) {
    const auto lowest = Open("A"), middle = Open("B"), top = Open("C");
    Run("wait 1");
    // A popup that is switched off leaves the registry even though nothing closed it, so the check
    // at the end finds just the lowest.
    middle->sceneObject->SetActive(false);
    top->ClosePopup();
    // The top popup is already closing, so this second request must not pass on to the popups
    // below. The two requests add up to one pop.
    Send("PopupMainPopState");
    Run("wait 1");
    EXPECT_EQ(pops, 1);
    EXPECT_EQ(UnifiedPopupRegistry::Instance().popups, std::vector{lowest});
}

TEST_F(MenuStack, APopupCloseShutsTheScreenOnTopAndNotThePopupBelowIt) {
    AddScreen();
    const auto below = Open("A");
    Send("Screen");
    Run("wait 1");
    UnifiedPopupRegistry& registry = UnifiedPopupRegistry::Instance();
    // The registry's newest popup is A, but the screen lies over it. The close therefore pops the
    // screen, and A becomes current again while still open.
    registry.TriggerCloseForActivePopup();
    Run("wait 1");
    EXPECT_EQ(pops, 1);
    EXPECT_EQ(machine->CurrentKey, "A");
    ASSERT_TRUE(below);
    EXPECT_TRUE(below->sceneObject->IsActiveSelf());

    // On top again, the popup takes the next close itself.
    registry.TriggerCloseForActivePopup();
    Run("wait 1");
    EXPECT_EQ(pops, 2);
    EXPECT_EQ(machine->CurrentKey, machine->Default.stateKey);
    EXPECT_TRUE(registry.popups.empty());
}

TEST_F(MenuStack, APopupThatClosesUnderANewerOneTakesOutItsOwnEntry) {
    // Such as the chat closing while a minigame's popup opens over it: the minigame stays and closes in its turn.
    const auto below = Open("A"), middle = Open("B"), newest = Open("C");
    Run("wait 1");
    below->ClosePopup();
    // Both close while C covers them. Their entries come out of the middle of the stack, so no pop
    // is announced and C stays current.
    middle->ClosePopup();
    Run("wait 1");
    EXPECT_EQ(pops, 0);
    EXPECT_TRUE(!below && !middle);
    ASSERT_TRUE(newest);
    EXPECT_TRUE(newest->sceneObject->IsActiveSelf());
    EXPECT_EQ(machine->CurrentKey, "C");

    newest->ClosePopup();
    Run("wait 1");
    EXPECT_EQ(pops, 1);
    // Only the default entry is left. Had the entries of A or B stayed behind, the pop of C would
    // have uncovered a state whose popup no longer exists.
    ASSERT_EQ(machine->menuStack.size(), 1u);
    EXPECT_EQ(machine->CurrentKey, machine->Default.stateKey);
    EXPECT_TRUE(UnifiedPopupRegistry::Instance().popups.empty());
}

TEST_F(MenuStack, APopupsOwnCloseClosesItAlsoUnderANewerScreen) {
    AddScreen();
    const auto below = Open("A");
    Run("wait 1");
    Send("Screen");
    // Its close button, tapped just as the screen came over it.
    below->sceneObject->GetComponentInChildren<DynamicButtonScript>()->RunScript();
    Run("wait 1");
    EXPECT_FALSE(below);
    // The popup's entry was removed from below the screen. A plain pop would have closed the
    // screen instead and counted 1.
    EXPECT_EQ(pops, 0);
    EXPECT_EQ(machine->CurrentKey, "Screen");
}

TEST_F(MenuStack, AScreensOwnCloseClosesItAlsoUnderANewerPopup) {
    // Such as the player-levels road, whose doors press its close as they shut, while a minigame opens over it.
    Content::Provide("templates/test/DoorScreen.json", R"({"rect": {"anchor": "stretch"}, "children": [
        {"name": "Doors", "components": {"ButtonScript": {"Script": [{"Action": "UnifiedPopupClose"}]}}}]})");
    machine->States.push_back({.Key = "Doors", .Prefab = Assets::Load<Template>("DoorScreen")});
    Send("Doors");
    // Kept now because SpawnedInstance moves on to the popup opened next.
    const Ref<SceneObject> screen = machine->SpawnedInstance;
    const auto newest = Open("A");
    Run("wait 1");
    // The script sits on a screen with no popup behaviour, so the close has to find the stack
    // entry its button belongs to. Closing the top would hit A.
    screen->GetComponentInChildren<ButtonScript>()->RunScript();
    Run("wait 1");
    EXPECT_FALSE(screen);
    EXPECT_EQ(pops, 0);
    ASSERT_TRUE(newest);
    EXPECT_TRUE(newest->sceneObject->IsActiveSelf());
    EXPECT_EQ(machine->CurrentKey, "A");

    // On top, the screen's close pops it as before.
    Send("Doors");
    machine->SpawnedInstance->GetComponentInChildren<ButtonScript>()->RunScript();
    Run("wait 1");
    EXPECT_EQ(pops, 1);
    EXPECT_EQ(machine->CurrentKey, "A");
}

TEST_F(MenuStack, AStateMayOpenAnotherAsItIsEntered) {
    // The last state is C, so entering C sends A from inside its own enter callback.
    machine->States.back().OnStateEnter.Add(machine, [] { Send("A"); });
    Send("C");
    ASSERT_EQ(machine->menuStack.size(), 3u);
    // C must be on the stack before its callback opens A. Were it added afterwards, the two keys
    // above the default would read AC.
    EXPECT_EQ(machine->menuStack[1].key + machine->menuStack[2].key, "CA");
}

TEST_F(MenuStack, AButtonScriptWaitsInRealTimeAndRestartsOnASecondTap) {
    Make("Go", R"({"template": "ButtonGreen", "components": {"ButtonScript": {"ButtonID": "GO", "Script": [
        {"Action": "DelaySeconds", "Command": "1"},
        {"Action": "OrvaneComponentAction", "TargetObject": ".", "ComponentType": "Image", "MethodName": "Nothing"},
        {"Action": "MenuChange", "State": "B"}]}}})");
    // At four times the speed, a delay in game time would be over after a quarter of a second. The
    // script's one second has to ignore the scale.
    Time::SetScale(4);
    Run("tap Go");
    Run("wait 0.8");
    // Restarts the script 0.8 seconds into its delay. At 1.6 seconds after the tap the first run
    // would have reached B, but the new one is just 0.8 seconds in; at 1.2 seconds it gets there.
    ButtonManager::Instance().Find("GO").at(0).Owner->ForceTriggerButton(false);
    Run("wait 0.8");
    EXPECT_NE(machine->CurrentKey, "B");
    Run("wait 0.4");
    EXPECT_EQ(machine->CurrentKey, "B");
    Run("expect logged \"Force stopping previous script\" == 1");
    // A method that doesn't exist is logged and the script goes on to its menu change. It is
    // logged once because the first run was stopped before reaching that step.
    Run("expect logged \"Could not find method Nothing on component Image\" == 1");
}

// A looping script starts again by itself, and waits while its runner is switched off.
TEST_F(MenuTest, ALoopingScriptStartsAgainOnlyWhileItsRunnerIsOn) {
    const auto runner = Make("Loop", R"({"template": "ButtonGreen", "components": {"DynamicButtonScript": {
        "ButtonID": "LOOP", "ActionWhenDone": "LoopForever", "Script": [
            {"Action": "DelaySeconds", "Command": "0.5"},
            {"Action": "SetPersistentToCommandText", "PersistentKey": "Looped", "Command": "yes"}]}}})")
                            ->GetComponent<DynamicButtonScript>();
    PersistentData& data = PersistentData::Instance();
    runner->RunScript();
    for (int pass = 0; pass < 3; ++pass) {
        Run("wait 0.7");
        // Remove tells whether the key was there and clears it, so each turn needs a fresh write.
        // A pass takes about 0.5 seconds, which puts at least one in every wait of 0.7.
        EXPECT_TRUE(data.Remove("Looped")) << pass;
    }

    runner->SetEnabled(false);
    Run("wait 0.7");
    // A pass already under way may still write after the switch-off, so its result is thrown away
    // before the quiet stretch is measured.
    data.Remove("Looped");
    Run("wait 1.5");
    EXPECT_FALSE(data.Remove("Looped")) << "no pass while switched off";
    runner->SetEnabled(true);
    Run("wait 0.7");
    EXPECT_TRUE(data.Remove("Looped"));
}

TEST_F(MenuTest, ASingleStateMachineSwapsWithTheStateBefore) {
    const auto machine = Make("Menu", R"({"children": [{"name": "Home"}, {"name": "Shop"}], "components": {
        "PrefabStateMachine": {"Default": "Home", "PrevState": "Back", "States": [
            {"Key": "Home", "ObjectToEnable": "Home"}, {"Key": "Shop", "ObjectToEnable": "Shop"}]}}})");
    // The first Back has no earlier state to go to, so Home stays. After Shop, one Back leads home
    // and the next leads to Shop again: going back swaps the last two states and doesn't walk down
    // a history.
    for (const auto& [event, showsShop] : {std::pair{"Back", false}, {"Shop", true}, {"Back", false}, {"Back", true}}) {
        Send(event);
        EXPECT_EQ(machine->Find("Shop")->IsActive(), showsShop) << event;
        EXPECT_NE(machine->Find("Home")->IsActive(), showsShop) << event;
    }
}

TEST_F(MenuTest, TheSystemDialogCanBeFollowedByAnotherAndAnswersTheBackKey) {
    // One dialog object serves every message here. The first answer opens the second message from
    // within its own callback, so closing the first must not hide what the callback has just
    // shown.
    const auto dialog = Spawn("SystemPopups")->GetComponent<SystemPopups>();
    std::string answers;
    dialog->ShowPopupOk(
        "First",
        [&] { dialog->ShowPopupOkCancel("Second", " ", [&] { answers += "ok"; }, "No", [&] { answers += "cancel"; }); },
        "Go on");
    Run("wait 0.5");
    Run("key Escape");
    Run("wait 0.5");
    Run("expect text Message == \"Second\"");
    // The caption passed for this button was a single space, and a blank one falls back to OK.
    Run("expect text Ok/Label == \"OK\"");
    Run("expect not shown Retry");
    Run("key Escape");
    // It eases out, answers nothing more on its way, and lets touches through to the screen below.
    Run("expect shown Message");
    Run("expect not tappable Ok");
    // Pressed while the dialog eases out. A second answer would make the string longer than the
    // one cancel expected below.
    Run("key Escape");
    Run("wait 0.3");
    Run("expect not shown Message");
    EXPECT_EQ(answers, "cancel");

    // One asked for while the last is on its way out stays.
    dialog->ShowPopupOk("Third");
    Run("key Escape");
    dialog->ShowPopupOk("Fourth");
    // Long enough for the third message's way out to have ended, which must not take the fourth
    // with it.
    Run("wait 0.5");
    Run("expect text Message == \"Fourth\"");
    Run("expect tappable Ok");
}

TEST_F(MenuTest, AButtonThatIsSwitchedOffIsNotTappable) {
    Spawn("SystemPopups")->GetComponent<SystemPopups>()->ShowPopupOk("Wait");
    // The dialog needs time to open, and the button has to be tappable first, so that the later
    // refusal can come from switching it off.
    Run("until tappable Ok within 1");
    const Ref<Engine::Selectable> ok = Engine::Scenes::FindObject("Ok")->GetComponent<Engine::Selectable>();
    ok->SetInteractable(false);
    Run("wait 0.1");
    // It is still drawn and a finger still reaches it, its caption too, but a tap would do nothing.
    Run("expect shown Ok");
    for (const char* name : {"Ok", "Ok/Label"}) {
        EXPECT_TRUE(Playtest::TouchPoint(name).has_value()) << name;
        EXPECT_FALSE(Holds(Format("tappable {0}", name))) << name;
    }
    ok->SetInteractable(true);
    Run("expect tappable Ok/Label");
}

} // namespace
} // namespace Tarv
