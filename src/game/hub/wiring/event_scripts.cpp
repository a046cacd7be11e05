// Scripts that raise a scene event when their object is shown, hidden or called, and scripts that hide on one.

#include "game/account/player_account_data.h"
#include "game/board/game_board.h"
#include "game/hub/popups/popup_systems_manager.h"
#include "game/hub/wiring/scene_link.h"
#include "game/slots/vavuz_score_keeper.h"

using namespace SceneLink;
using Tarv::PlayerAccountData;
using Tarv::BQY::InputLockState;

namespace {

// Does nothing without a manager or a board, so popups can call it from OnDisable even when the
// board has already gone.
void ReleaseBoardLock(InputLockState lock) {
    if (Manager() && Manager()->Board())
        Manager()->Board()->SetInputLock(lock, false);
}

/// Raises its event with true when it is shown and with false when it is hidden.
template <Event<bool> SceneEvents::* ShownEvent>
class ShownAnnouncer : public Component {
public:
    void OnEnable() override { Raise(ShownEvent, true); }
    void OnDisable() override { Raise(ShownEvent, false); }
};

} // namespace

// Each instantiation is a separate type without a plain name of its own, so the name it is
// registered under is given as text. Another event with a bool needs just one more line here.
REGISTER_COMPONENT_AS(ShownAnnouncer<&SceneEvents::onObjectivePopupActive>, "ObjectivePopupInvoker");
REGISTER_COMPONENT_AS(ShownAnnouncer<&SceneEvents::onBoostAnimationActivated>, "InvokeBoostAnimation");
REGISTER_COMPONENT_AS(ShownAnnouncer<&SceneEvents::onDailyLoginPopupStateChanged>, "InvokeDailyObjectiveArrival");
REGISTER_COMPONENT_AS(ShownAnnouncer<&SceneEvents::onPopupAvatarSelectionActive>, "InvokeEventsPopupAvatarSelection");

// Raised by showing or hiding

struct OnEnableInvokePauseGameManagerVavuzZevod3 : Component {
    // Raises the pause half alone. The matching event comes from
    // OnDisableInvokeUnpauseGameManagerVavuzZevod3, so an object that should pause and then resume
    // needs both components.
    void OnEnable() override { Raise(&SceneEvents::onPauseButtonGameScene); }
};
REGISTER_COMPONENT(OnEnableInvokePauseGameManagerVavuzZevod3);

struct OnDisableInvokeUnpauseGameManagerVavuzZevod3 : Component {
    void OnDisable() override {
        Raise(&SceneEvents::onUnPauseButtonGameScene);
        Log::Info("OnDisableInvokeUnpauseGameManagerVavuzZevod3: OnDisable invoked onUnPauseButtonGameScene");
    }
};
REGISTER_COMPONENT(OnDisableInvokeUnpauseGameManagerVavuzZevod3);

struct OnEnableInvokeCanvasBuildingActive : Component {
    void OnEnable() override { Raise(&SceneEvents::onBuildingCanvasEnabled); }
    void OnDisable() override { Raise(&SceneEvents::onBuildingCanvasDisabled); }
};
REGISTER_COMPONENT(OnEnableInvokeCanvasBuildingActive);

struct InvokeConfettiAndFireworks : Component {
    // Tied to enabling, so hiding the object and showing it again asks for both effects once more.
    void OnEnable() override {
        Raise(&SceneEvents::spawnConfetti, 3, 0.2f);
        Raise(&SceneEvents::onSparklesUpwardsVerticalUIFX);
    }
};
REGISTER_COMPONENT(InvokeConfettiAndFireworks);

struct LevelGoalsPopupEventInvoker : Component {
    void Start() override { Raise(&SceneEvents::onLevelsGoalsPopupAppeared); }
};
REGISTER_COMPONENT(LevelGoalsPopupEventInvoker);

struct OnDisablePlinkoMinigamePanel : Component {
    // Reports the closing alone: this component does not send true when the panel opens.
    void OnDisable() override { Raise(&SceneEvents::onPlinkoRewardConfirmationPopupStateChanged, false); }
};
REGISTER_COMPONENT(OnDisablePlinkoMinigamePanel);

struct OnDisablePopupDeparture : Component {
    void OnDisable() override { Raise(&SceneEvents::onMenuDeparture); }
};
REGISTER_COMPONENT(OnDisablePopupDeparture);

struct FreeGoldWinPopupOnDisable : Component {
    // Bound to the popup's disappearance rather than to a button, so closing it by other means
    // releases the lock too.
    void OnDisable() override { ReleaseBoardLock(InputLockState::InFreeSequence); }
};
REGISTER_COMPONENT(FreeGoldWinPopupOnDisable);

/// Tells the popup queue that its popup has gone.
struct PopupSystemsManageGameStateToggle : Component {
    void OnDisable() override { Finish("OnDisable"); }
    void OnDestroy() override { Finish("OnDestroy"); }

    // Uses no member of the component, just the shared manager, so it can serve both hooks. The
    // write is skipped when there is no manager left, but the log line still shows which hook ran.
    static void Finish(std::string_view hook) {
        Log::Info("[PopupSystemsManageGameStateToggle] {0}", hook);
        if (const Ref<PopupSystemsManager> popups = PopupSystemsManager::Instance())
            popups->popupInProgress = false;
    }
};
REGISTER_COMPONENT(PopupSystemsManageGameStateToggle);

/// Announces that the level-up panel or the casino-completed panel opens and closes.
class CasinoEventInvoker : public Component {
    FIELDS(eventType, invokeEvents)

public:
    NESTED_ENUM(CasinoEventType, LevelUpPanel, CasinoCompletedPanel);

    void OnEnable() override {
        Announce("Open", &SceneEvents::onLevelUpPanelOpen, &SceneEvents::onCasinoCompletedPanelOpen);
    }
    void OnDisable() override {
        Announce("Closed", &SceneEvents::onLevelUpPanelClosed, &SceneEvents::onCasinoCompletedPanelClosed);
    }

    CasinoEventType eventType = CasinoEventType::LevelUpPanel;
    // When false, the component stays silent: neither the opening nor the closing is raised or
    // logged.
    bool invokeEvents = true;

private:
    // The caller passes the event for each panel and eventType picks one. With
    // CasinoCompletedPanel, OnDisable ends up raising onCasinoCompletedPanelClosed and logs the
    // change as "Closed".
    void Announce(std::string_view change, Event<> SceneEvents::* levelUp, Event<> SceneEvents::* casinoCompleted) {
        // Without a manager the event is dropped, not kept for later.
        if (!invokeEvents || !Manager())
            return;
        Raise(eventType == CasinoEventType::LevelUpPanel ? levelUp : casinoCompleted);
        Log::Info("[CasinoEventInvoker] Invoked {0} {1} event", eventType, change);
    }
};
REGISTER_COMPONENT(CasinoEventInvoker);

/// Announces that the purchase confirmation has gone, and reports its first opening and closing as tutorial steps.
class PurchaseConfirmationPopupEventInvoker : public Component {
public:
    // The first opening sets "PurchaseConfirmationPopupEventInvoker-Open-Complete" in the account;
    // later openings find it and report nothing.
    void OnEnable() override { ReportOnce("Open-Complete", "TM3_Fake_Rewards_Popup_Open", "Open"); }

    void OnDisable() override {
        Raise(&SceneEvents::onPurchaseConfirmationPopupDepartureStoreChain);
        Raise(&SceneEvents::onPurchaseConfirmationPopupDepartureFTUE);
        // This flag is set on every closing and is separate from the two that ReportOnce keeps. It
        // is written before the last of the three departure events, so a listener of that event
        // can already read it as true. The std::string is needed because two plain character
        // pointers cannot be added.
        PlayerAccountData::Instance().SetBool(FlagPrefix + std::string("complete"), true);
        Raise(&SceneEvents::onPurchaseConfirmationPopupDepartureGameboardLevels);
        ReportOnce("CloseButton-Pressed", "TM3_Fake_Rewards_Popup_Close", "Close");
    }

private:
    // Part of the keys stored in the account. With another prefix the old flags would no longer be
    // found, and both tutorial steps would be reported again.
    static constexpr const char* FlagPrefix = "PurchaseConfirmationPopupEventInvoker-";

    // The flag lives in the account, not in the component, so a new instance of the popup does not
    // repeat a step that the account has already recorded.
    static void ReportOnce(const std::string& flag, const std::string& step, std::string_view change) {
        PlayerAccountData& account = PlayerAccountData::Instance();
        if (account.GetBool(FlagPrefix + flag))
            return;
        // Set before the event goes out, so a listener that causes this step to be reached again
        // finds the flag and no second report follows.
        account.SetBool(FlagPrefix + flag, true);
        GlobalEvents::Instance().onFTUEEvent.Invoke(GlobalEvents::FTUEEvent(step, "TM3"));
        Log::Info("PurchaseConfirmationPopupEventInvoker: CollectMetrics{0}Panel Data: {1} TM3", change, step);
    }
};
REGISTER_COMPONENT(PurchaseConfirmationPopupEventInvoker);

// Raised by a control

struct InvokeOnGameUnPaused : Component {
    void InvokeOnGameUnpaused() { Raise(&SceneEvents::onGameUnpaused); }
};
REGISTER_COMPONENT(InvokeOnGameUnPaused);
REGISTER_CALLABLE(InvokeOnGameUnPaused, InvokeOnGameUnpaused);

struct InvokePlayerProfileContinueButtonPressed : Component {
    void InvokePlayerProfileContinueButtonPressedEvent() { Raise(&SceneEvents::onPlayerProfileContinueButtonPressed); }
};
REGISTER_COMPONENT(InvokePlayerProfileContinueButtonPressed);
REGISTER_CALLABLE(InvokePlayerProfileContinueButtonPressed, InvokePlayerProfileContinueButtonPressedEvent);

struct OnBuildingSceneB_Build_Button_PressedInvoker : Component {
    void InvokeOnBuildingSceneB_Build_Button_Pressed() {
        // A missing manager is worth a warning but does not stop the event, which is raised either
        // way.
        if (!Manager())
            Log::Warning("GameManagerVavuzZevod3 instance is not available.");
        Raise(&SceneEvents::onBuildingSceneB_Build_Button_Pressed);
    }
};
REGISTER_COMPONENT(OnBuildingSceneB_Build_Button_PressedInvoker);
REGISTER_CALLABLE(OnBuildingSceneB_Build_Button_PressedInvoker, InvokeOnBuildingSceneB_Build_Button_Pressed);

struct InvokeJokerGameboard : Component {
    void SetNewGameboard() { Manager()->SetNewGameboard(); }
};
REGISTER_COMPONENT(InvokeJokerGameboard);
REGISTER_CALLABLE(InvokeJokerGameboard, SetNewGameboard);

struct InvokeNextOutOfMovesPopupSequence : Component {
    // Clears the NoMovesPopupShowing lock on the board; without a board the call has no effect.
    void InvokeOutOfMovesToTrue() { ReleaseBoardLock(InputLockState::NoMovesPopupShowing); }
};
REGISTER_COMPONENT(InvokeNextOutOfMovesPopupSequence);
REGISTER_CALLABLE(InvokeNextOutOfMovesPopupSequence, InvokeOutOfMovesToTrue);

// Hidden by an event

struct ListenToOnZevodMade : LastingListener {
    // Starts listening in Start, where the Listener types below do so in OnEnable.
    void Start() override { HideOn(&SceneEvents::onZevodMade); }
};
REGISTER_COMPONENT(ListenToOnZevodMade);

struct ListenerOnBuildingCanvasGoZevodButtonPressed : Listener {
    void OnEnable() override { HideOn(&SceneEvents::onGoZevodButtonPressed); }
};
REGISTER_COMPONENT(ListenerOnBuildingCanvasGoZevodButtonPressed);

struct ListenToBuildButtonPressed : Listener {
    // Waits for the same event as ListenerOnBuildingCanvasGoZevodButtonPressed and differs from it
    // in the text it passes along.
    void OnEnable() override { HideOn(&SceneEvents::onGoZevodButtonPressed, "Build button pressed"); }
};
REGISTER_COMPONENT(ListenToBuildButtonPressed);

struct ListenToModalContinueButton : Listener {
    void OnEnable() override {
        HideOn(&SceneEvents::onPlayerProfileContinueButtonPressed, "OnPlayerProfileContinueButtonPressed");
    }
};
REGISTER_COMPONENT(ListenToModalContinueButton);

struct ListenToBQYFadeTransition : Listener {
    void OnEnable() override {
        // Shared by both events, so the text does not tell which of them arrived.
        constexpr std::string_view Line = "ListenToBQYFadeTransition: OnGameboardLevelsFadeInComplete";
        // Either transition may finish first, and whichever does hides the object.
        HideOn(&SceneEvents::onPopupBlackScreenTransitionCircleEffectFadeToBlackComplete, Line);
        HideOn(&SceneEvents::onGameboardLevelsFadeInComplete, Line);
    }
};
REGISTER_COMPONENT(ListenToBQYFadeTransition);

struct ClosePopupsListener : Component {
    void OnEnable() override {
        // This event belongs to VavuzScoreKeeper and not to SceneEvents, so the handler is added
        // by hand. It captures this component, which therefore has to take it out again itself.
        VavuzScoreKeeper::closeSpecialAwardsPopUp.Add(this, [this] {
            sceneObject->SetActive(false);
            Log::Info("Special Awards Pop-Up Closed");
        });
    }
    // Balances the Add in OnEnable. Without it the handler could outlive the component, and each
    // new showing would add another one.
    void OnDisable() override { VavuzScoreKeeper::closeSpecialAwardsPopUp.RemoveAll(this); }
};
REGISTER_COMPONENT(ClosePopupsListener);

/// Hides its first child when the out-of-moves popup closes, or is no longer needed.
class CheckMovesCurrencyAndDeactivate : public Listener {
public:
    void OnEnable() override {
        // The listener passes the popup's state straight on: true is just remembered, false also
        // hides the child.
        Listen(&SceneEvents::noMovesPopupActivated, [this](bool isActivated) { SetPopupShown(isActivated); });
        const auto board = Manager() ? Manager()->Board() : nullptr;
        // Covers a player who gained moves while this object was disabled: the flag still says
        // that the popup is up, but it is no longer needed. With the flag at false the child is
        // left alone.
        if (board && board->HasSufficientMovesCurrency(false) && noMovesPopupShown)
            SetPopupShown(false);
    }

private:
    // Showing the child is not done here; a true value changes the flag and nothing else. Hiding
    // relies on the object having at least one child, and on that child being the first.
    void SetPopupShown(bool shown) {
        noMovesPopupShown = shown;
        if (!shown)
            transform->GetChild(0)->sceneObject->SetActive(false);
    }

    // Starts as false, so enabling the object before any popup event does not hide the child.
    bool noMovesPopupShown = false;
};
REGISTER_COMPONENT(CheckMovesCurrencyAndDeactivate);
