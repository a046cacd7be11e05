/*
 * Implements the steps and start conditions that scripted tutorial sequences are built from. Each
 * step does its work in Execute and returns a TutorialStepWaitingFor that says what must happen
 * before the sequence goes on; an empty one waits for nothing. The three button steps share
 * HandleButtonAction and differ only in the action type they pass, and the two narration steps
 * share StartNarration in the same way. Waits on a masked button are released elsewhere, by
 * TutorialManager::OnMaskedButtonClicked.
 */
#include "game/tutorials/tutorial_actions.h"

#include "engine/data/serialise.h"
#include "game/account/player_account_data.h"
#include "game/core/debug_logs.h"
#include "game/menus/prefab_state_machine.h"
#include "game/online/ads.h"
#include "game/online/server_time.h"
#include "game/store/local_interstitial_ads.h"
#include "game/tutorials/masks.h"
#include "game/tutorials/narration.h"
#include "game/tutorials/tutorial_manager.h"

namespace Tarv {

// The closed table of the steps that scripted sequences may name.
REGISTER_KIND(ITutorialAction, FocusOnButtonAction, "Tarv.FocusOnButtonAction");
REGISTER_KIND(ITutorialAction, WaitForPressButtonAction, "Tarv.WaitForPressButtonAction");
REGISTER_KIND(ITutorialAction, AutoPressButtonAction, "Tarv.AutoPressButtonAction");
REGISTER_KIND(ITutorialAction, StartNarrationAction, "Tarv.StartNarrationAction");
REGISTER_KIND(ITutorialAction, WaitForNarrationAction, "Tarv.WaitForNarrationAction");
REGISTER_KIND(ITutorialAction, EndNarrationAction, "Tarv.EndNarrationAction");
REGISTER_KIND(ITutorialAction, MarkTimestampAction, "Tarv.MarkTimestampAction");
REGISTER_KIND(ITutorialAction, ClearSaveKeyAction, "Tarv.ClearSaveKeyAction");
REGISTER_KIND(ITutorialAction, SendPrefabStateAction, "Tarv.SendPrefabStateAction");
REGISTER_KIND(ITutorialAction, AskForInAppReviewAction, "Tarv.AskForInAppReviewAction");
REGISTER_KIND(ITutorialAction, Zevod3_ScrollToFirstBuildingButtonAction,
              "Tarv.Zevod3_ScrollToFirstBuildingButtonAction");

REGISTER_TUTORIAL_CONDITION("Tarv", Condition_ChainTriggeredFromSequence);
REGISTER_TUTORIAL_CONDITION("Tarv", Condition_LocalInterstitialReady);

// ---- Conditions

bool Condition_ChainTriggeredFromSequence::TestCondition(const std::string& chainedSequence, const TutorialSequence*,
                                                         std::string& reason) {
    // The reason is written on both paths, so text left by an earlier test does not survive a
    // success. A chained start from "Intro" passes; a start with no chained name fails with the
    // reason given here.
    reason = chainedSequence.empty() ? "Not Chained Sequence" : "";
    return !chainedSequence.empty();
}

const ConditionInfoAttribute* Condition_ChainTriggeredFromSequence::Info() const {
    // Built on the first call and shared by later ones. The pointer stays valid while the program
    // runs, and the caller must not delete it.
    static const ConditionInfoAttribute info{"Chain Triggered From Sequence",
                                             "Triggered when the sequence is chained."};
    return &info;
}

bool Condition_LocalInterstitialReady::TestCondition(const std::string&, const TutorialSequence*, std::string& reason) {
    // Asked afresh on each test, so the answer follows the ads that are waiting at that moment.
    const bool ready = LocalInterstitialAds::Instance().NeedToShow();
    reason = ready ? "" : "No Local Interstitials";
    return ready;
}

const ConditionInfoAttribute* Condition_LocalInterstitialReady::Info() const {
    static const ConditionInfoAttribute info{"Local Interstitial Ready",
                                             "Triggered when local interstitial ads are ready."};
    return &info;
}

// ---- Buttons

std::optional<TutorialStepWaitingFor>
ButtonActionHelper::HandleButtonAction(const std::string& id, const std::string& databaseKey, ActionType type) {
    const std::vector<ButtonNode> buttons = ButtonManager::Instance().Find(id, databaseKey);
    // Nothing is masked or pressed on this path. The step asks to be held until a button with this
    // name exists.
    if (buttons.empty()) {
        DebugLogs::Add("Tutorial", "No active button named {0} ({1}) - will wait for one to exist", id, databaseKey);
        return TutorialStepWaitingFor{.ButtonToExist = true};
    }
    if (buttons.size() > 1)
        DebugLogs::Add("Tutorial", "WARNING: Multiple active buttons named {0} ({1})", id, databaseKey);
    // With several matches the first one found is used, and the warning above is the only sign of
    // it. Names should therefore be unique among the active buttons.
    const ButtonNode& button = buttons.front();
    // Checked before the switch, so it holds for all three types: without a mask manager an
    // automatic press is not made either. The empty wait state keeps the sequence from hanging on
    // a button that cannot be masked.
    if (!MaskManager::Exists()) {
        DebugLogs::Add("Tutorial", "ERROR: No MaskManager to focus button {0} ({1})", id, databaseKey);
        return TutorialStepWaitingFor{};
    }
    DebugLogs::Add("Tutorial", "Masking button {0} ({1}) {2}, {3}", id, databaseKey, button.ID,
                   button.Owner ? button.Owner->GetDebugInfo() : std::string("none"));
    switch (type) {
    case ActionType::AutoPressButton:
        // A button without an owner cannot be triggered. The press is then skipped and the step
        // still ends.
        if (button.Owner)
            button.Owner->ForceTriggerButton(false);
        return TutorialStepWaitingFor{};
    case ActionType::WaitForPressFocusedButton:
        // The mask goes up before the wait is returned. The press on the masked button is what
        // clears ButtonPress, so the flag without the mask would leave the step waiting.
        MaskManager::Instance()->StartMasking(button, 0);
        return TutorialStepWaitingFor{.ButtonPress = true};
    case ActionType::FocusOnButton: break;
    }
    return TutorialStepWaitingFor{};
}

std::optional<TutorialStepWaitingFor> FocusOnButtonAction::Execute() {
    return ButtonActionHelper::HandleButtonAction(FocusOnButton, FocusOnButtonDatabaseKey,
                                                  ButtonActionHelper::ActionType::FocusOnButton);
}

std::optional<TutorialStepWaitingFor> WaitForPressButtonAction::Execute() {
    return ButtonActionHelper::HandleButtonAction(FocusOnButton, FocusOnButtonDatabaseKey,
                                                  ButtonActionHelper::ActionType::WaitForPressFocusedButton);
}

std::optional<TutorialStepWaitingFor> AutoPressButtonAction::Execute() {
    return ButtonActionHelper::HandleButtonAction(FocusOnButton, FocusOnButtonDatabaseKey,
                                                  ButtonActionHelper::ActionType::AutoPressButton);
}

// ---- Narration

namespace {

// Shared by both narration steps. The flag reaches the narration manager and also selects the
// wait, and the two must agree: true pairs with ContinueOnLastStep, false with WaitForCompletion.
std::optional<TutorialStepWaitingFor> StartNarration(const std::string& id, bool waitOnLastStep) {
    std::shared_ptr<NarrationSequence> sequence;
    if (TutorialManager::Exists())
        if (const Ref<NarrationDatabase> narrations = TutorialManager::Instance()->NarrationData())
            sequence = narrations->Find(id);
    // A missing manager, a missing database and an unknown ID all end up here. The step then waits
    // for nothing, because a narration that never started could never finish.
    if (!sequence) {
        Log::Error("Narration ID not found: {0}", id);
        return TutorialStepWaitingFor{};
    }
    Log::Info("Starting narration with ID: {0}", id);
    NarrationManager::Instance().StartNarration(sequence, waitOnLastStep);
    using NarrationWait = TutorialStepWaitingFor::NarrationWait;
    return TutorialStepWaitingFor{.Narration = waitOnLastStep ? NarrationWait::ContinueOnLastStep
                                                              : NarrationWait::WaitForCompletion};
}

} // namespace

std::optional<TutorialStepWaitingFor> StartNarrationAction::Execute() {
    return StartNarration(NarrationID, true);
}

std::optional<TutorialStepWaitingFor> WaitForNarrationAction::Execute() {
    return StartNarration(NarrationID, false);
}

std::optional<TutorialStepWaitingFor> EndNarrationAction::Execute() {
    // The counterpart of StartNarrationAction, which leaves its last line on screen. The call
    // names no narration, so it clears whichever one is showing.
    NarrationManager::Instance().Clear();
    return TutorialStepWaitingFor{};
}

// ---- Account, menus, store

std::optional<TutorialStepWaitingFor> MarkTimestampAction::Execute() {
    // A step with no key stores nothing and still ends normally. The time comes from the server,
    // so a changed device clock does not alter it.
    if (!TimestampKey.empty())
        PlayerAccountData::Instance().SetLong(TimestampKey, ServerTime::Instance().GetServerTime().Ticks());
    return TutorialStepWaitingFor{};
}

std::optional<TutorialStepWaitingFor> ClearSaveKeyAction::Execute() {
    // If this is the save key of a tutorial sequence, the reset removes the mark that
    // TutorialManager sets when that sequence ends.
    PlayerAccountData::Instance().ResetProperty(SaveKey);
    return TutorialStepWaitingFor{};
}

std::optional<TutorialStepWaitingFor> SendPrefabStateAction::Execute() {
    PrefabStateMachineManager::Instance().SendMenuEvent(State.stateKey, "", "", false);
    return TutorialStepWaitingFor{};
}

std::optional<TutorialStepWaitingFor> AskForInAppReviewAction::Execute() {
    // The request gives nothing back to the step, so the sequence goes on without knowing whether
    // the player left a review.
    InAppReview::RequestStoreReview();
    return TutorialStepWaitingFor{};
}

} // namespace Tarv
