/*
 * Gathers the scene's signals in one struct, so that a sender and its listeners need to share only
 * this header and the manager that holds it. A sender calls Invoke on a member, and a listener
 * adds itself with its owner and later removes itself by that owner, as
 * PlayerLevelButtonPulseEffect does in OnEnable and OnDisable. The template arguments are the
 * whole payload, and the struct has no field that keeps the last one. The macro declares a nested
 * type beside each member, so both names must be unique within the struct.
 */
#pragma once

#include "game/core/game_events.h"
#include "game/core/gameplay_forward.h"

/// The looks of the rainbow shader. RainbowWhiteShaderApplier gives it the name `PresetType`.
enum class RainbowPresetType : int;

namespace Velvorn::Game::Common {
/// `Traditional` is the goal-and-moves mode, `Brisquay` the slot board.
ENUM(GameMode, Traditional, Brisquay);
} // namespace Velvorn::Game::Common

/// Declares the event type `Type`, an `Event` of the arguments that follow, and the member `member` of that type.
#define SCENE_EVENT(Type, member, ...)                                                                                 \
    using Type = Event<__VA_ARGS__>;                                                                                   \
    Type member

/// The events through which the features of the game scene talk to each other. They are members of the scene's manager:
/// `GameManagerVavuzZevod3::Instance()->onZevodMade`.
struct SceneEvents {
    using Text = const std::string&;
    using Goals = const std::vector<std::shared_ptr<Velvorn::Game::Common::Goal>>&;
    using GameMode = Velvorn::Game::Common::GameMode;

    // Hides the base's Invoke so that the colour may be left out: Invoke() sends opaque white.
    // Listeners still receive a Color. The default exists only on this type; through a reference
    // to the base Event<Color> the colour has to be given.
    struct SparklesUpwardsVerticalUIFXEvent : Event<Color> {
        void Invoke(Color color = Color(1, 1, 1, 1)) const { Event::Invoke(color); }
    };

    // Board, input, matching and cascades
    SCENE_EVENT(OnGameboardStartedEvent, onGameboardStarted);
    // Separate from onGameboardStarted, and nothing here ties the two together. A listener must
    // join the one that its sender raises.
    SCENE_EVENT(GameboardStartEvent, gameboardStartEvent);
    SCENE_EVENT(OnInputDownEvent, onInputDown);
    // Carries no tile, so a listener that needs to know which one was chosen has to find out
    // elsewhere. The same goes for the other board events without arguments.
    SCENE_EVENT(OnTileSelectedEvent, onTileSelected);
    SCENE_EVENT(OnGameboardInteraction, onGameboardInteraction);
    SCENE_EVENT(OnGameboardUnpressed, onGameboardUnpressed);
    SCENE_EVENT(GameBoardHandlingMatches, gameBoardHandlingMatches);
    SCENE_EVENT(OnZevodMadeEvent, onZevodMade);
    SCENE_EVENT(OnCascadeCompletedEvent, onCascadeCompleted);
    // Passes no size or score of the combo, only the fact.
    SCENE_EVENT(OnComboResolvedEvent, onComboResolved);
    SCENE_EVENT(OnSuggestedZevodStartEvent, onSuggestedZevodStart);
    SCENE_EVENT(TileLerpComplete, tileLerpComplete);
    SCENE_EVENT(OnSuggestHighlightEvent, onSuggestHighlight);
    SCENE_EVENT(OnTileSortingGroupsResetEvent, onTileSortingGroupsReset);
    SCENE_EVENT(OnTileExplodedEvent, onTileExploded);
    SCENE_EVENT(OnVavuzBombExplodedEvent, onVavuzBombExploded);
    SCENE_EVENT(OnShortBoostGlowEnteredEvent, onShortBoostGlowEntered);
    // One event with a flag instead of a pair of events, so a listener has to read the argument to
    // know which way the state went.
    SCENE_EVENT(ColorEliminatorActiveEvent, onColorEliminatorActiveEvent, bool);
    // Despite the name, Invoke(false) reaches listeners just as Invoke(true) does, so test the
    // flag.
    SCENE_EVENT(OnBoostAnimationActivated, onBoostAnimationActivated, bool);
    SCENE_EVENT(OnAutomatchEvent, onAutomatch);
    SCENE_EVENT(OnAutoZevodResetEvent, onAutoZevodReset);
    // Entering and leaving are two events without arguments. A listener that follows the state
    // must join both, or it will never see one of the changes.
    SCENE_EVENT(GameboardGlowIdleStateEntered, gameboardGlowIdleStateEntered);
    SCENE_EVENT(GameboardGlowIdleStateExited, gameboardGlowIdleStateExited);
    // Not part of the glow pair above, and it has no counterpart in this struct for leaving the
    // state.
    SCENE_EVENT(GameboardIdleEntered, gameboardIdleEntered);
    SCENE_EVENT(OnAllProcessesCompleteEvent, onAllProcessesComplete);
    SCENE_EVENT(OnVavuzScoreKeeperProcessCompletedEvent, onVavuzScoreKeeperProcessCompleted);
    SCENE_EVENT(OnSlotMachineEndedEvent, onSlotMachineEnded);
    // Does not say which reel stopped. A listener that needs the number must keep its own count
    // and reset it for the next spin.
    SCENE_EVENT(OnSlotReelStopEvent, onSlotReelStop);
    /// Pitch.
    SCENE_EVENT(SlotMachineBonusSoundEvent, slotMachineBonusSound, float);
    /// Boost type, boost amount.
    SCENE_EVENT(OnBoostActivated, onBoostActivated, Tarv::BQY::GameEvents::ObjectiveBoostType, int);

    // Board elements spawned
    SCENE_EVENT(HoneyTileElementSpawnedEvent, honeyTileElementSpawned);
    // Each kind of element has an event of its own and passes no argument, so a listener for
    // several kinds must join several events, and a new kind needs a new declaration here.
    SCENE_EVENT(Syrup1TileElementSpawnedEvent, syrup1TileElementSpawned);
    SCENE_EVENT(Syrup2TileElementSpawnedEvent, syrup2TileElementSpawned);
    SCENE_EVENT(ChocolateTileElementSpawnedEvent, chocolateTileElementSpawned);
    SCENE_EVENT(MarshmallowTileElementSpawnedEvent, marshmallowTileElementSpawned);
    SCENE_EVENT(IceTileElementSpawnedEvent, iceTileElementSpawned);
    // Easily confused with marshmallowTileElementSpawned, from which it differs in more than the
    // capital M: the two are independent events.
    SCENE_EVENT(OnObjectiveSpawnedMarshMallowsEvent, onObjectiveSpawnedMarshMallows);
    SCENE_EVENT(OnCollectableSpawnedEvent, onCollectableSpawned);

    // Payouts, bets, bonus rounds and minigames
    SCENE_EVENT(OnBetButtonPressedEvent, onBetButtonPressed);
    /// New multiplier.
    SCENE_EVENT(OnBetMultiplierChangedEvent, onBetMultiplierChanged, int);
    /// Is at limit.
    SCENE_EVENT(OnBetMultiplierLimitReachedEvent, onBetMultiplierLimitReached, bool);
    // The same event serves for the start and the end of the state, told apart by the flag.
    SCENE_EVENT(OnFreeSpinsActiveEvent, onFreeSpinsActive, bool);
    SCENE_EVENT(OnBonusReelStateChanged, onBonusReelStateChanged, bool);
    SCENE_EVENT(OnCardMatchingMinigameCompletedEvent, onCardMatchingMinigameCompleted);
    SCENE_EVENT(OnRaidMinigameCompleted, onRaidMinigameCompleted);
    SCENE_EVENT(OnBagRevealedEvent, onBagRevealed);
    // Passes no count, unlike onVavuzQueueCountChecked, so a listener that shows the number has to
    // get it from there or from the queue's owner.
    SCENE_EVENT(OnMinigameQueueCountDecremented, onMinigameQueueCountDecremented);
    /// Queue count.
    SCENE_EVENT(OnVavuzQueueCountCheckedEvent, onVavuzQueueCountChecked, int);
    /// Color, amount.
    SCENE_EVENT(OnColorBountyEvent, onColorBountyEvent, Text, int);
    // The arrivals and departures of these three minigames are separate events without arguments.
    // Whatever a listener changes on an arrival it can undo only by joining the matching departure
    // too.
    SCENE_EVENT(CasinoCashoutArrivalEvent, onCasinoCashoutArrival);
    SCENE_EVENT(CasinoCashoutDepartureEvent, onCasinoCashoutDeparture);
    SCENE_EVENT(TripleFlipArrivalEvent, onTripleFlipArrival);
    SCENE_EVENT(TripleFlipDepartureEvent, onTripleFlipDeparture);
    SCENE_EVENT(VaultHeistArrivalEvent, onVaultHeistArrival);
    SCENE_EVENT(VaultHeistDepartureEvent, onVaultHeistDeparture);
    /// Friend name, friend sprite.
    SCENE_EVENT(OnFakeFriendBroadcast, onFakeFriendBroadcast, Text, Ref<Sprite>);
    /// Coin value.
    SCENE_EVENT(TemporaryCoinTextValue, temporaryCoinTextValue, int);

    // Reward fly-ins and effects
    Event<Ref<SceneObject>, Ref<SceneObject>, int, Ref<Sprite>>
        summonDoobers; ///< Target object, target canvas object, count, doober icon.
    /// Count, delay, coin amount.
    SCENE_EVENT(SpawnCoinDoobersVictoryMomentEvent, onSpawnCoinDoobersVictoryMoment, int, float, int);
    // Takes no count, delay or amount, unlike onSpawnCoinDoobersVictoryMoment, so the listener has
    // to settle these itself.
    SCENE_EVENT(SpawnCoinDoobersRandomlyEvent, onSpawnCoinDoobersRandomly);
    /// Reward type, amount.
    SCENE_EVENT(OnClaimRewardEvent, onClaimReward, Text, int);
    /// Doober type, points, sequence id.
    SCENE_EVENT(OnDooberDeactivatedEvent, onDooberDeactivated, Text, int, int);
    /// Amount.
    SCENE_EVENT(OnPlayerLevelCurrencyCollected, onPlayerLevelCurrencyCollected, int);
    /// Is active, evergreen event name.
    SCENE_EVENT(OnEvergreenDooberCollectStartEvent, onEvergreenDooberCollectStart, bool, Text);
    /// Is active, event name.
    SCENE_EVENT(OnShieldRushDooberCollectStartEvent, onShieldRushDooberCollectStart, bool, Text);
    /// Is active, event name.
    SCENE_EVENT(OnCompetitiveDooberCollectStartEvent, onCompetitiveDooberCollectStart, bool, Text);
    // The collected events pass neither a name nor an amount. A listener that needs the event's
    // name must keep it from the matching start event, which carries it.
    SCENE_EVENT(ShieldRushDooberCollected, onShieldRushDooberCollected);
    SCENE_EVENT(CompetitiveEventDooberCollected, onCompetitiveEventDooberCollected);
    // Has no start event in this struct to take a name from.
    SCENE_EVENT(EventSlotsDooberCollected, onEventSlotsDooberCollected);
    SCENE_EVENT(OnMarshmallowDooberQueueEvent, onMarshmallowDooberQueueEvent);
    /// Burst count, duration.
    SCENE_EVENT(SpawnConfettiEvent, spawnConfetti, int, float);
    /// Burst count, duration.
    SCENE_EVENT(SpawnConfettiOnly, spawnConfettiOnly, int, float);
    // These two are declared without the macro, so they have no type name of their own. Unlike the
    // confetti events they take no burst count or duration.
    Event<> spawnFireworks;
    Event<> spawnFireworksCards;
    // Uses the type declared at the top of the struct, so it can be raised with or without a
    // colour.
    SparklesUpwardsVerticalUIFXEvent onSparklesUpwardsVerticalUIFX;
    SCENE_EVENT(GlowScreenTopBottomEvent, glowScreenTopBottom);
    /// Preset type, duration.
    SCENE_EVENT(OnRainbowPresetChanges, onRainbowPresetChanges, RainbowPresetType, float);

    // The goal-and-moves mode
    SCENE_EVENT(OnGameboardLevelsZevodMadeEvent, onGameboardLevelsZevodMade);
    // A tap and a use are separate events, and nothing here makes one follow from the other. A
    // listener that counts spent boosts should not count taps.
    SCENE_EVENT(OnGameboardLevelsBoostTappedEvent, onGameboardLevelsBoostTapped);
    // The type's name lacks the `Levels` that the member's name has, so a search for one does not
    // find the other.
    SCENE_EVENT(OnGameboardBoostUsedEvent, onGameboardLevelsBoostUsed);
    /// Target fill amount.
    SCENE_EVENT(OnGameboardLevelsProgressBarUpdateStart, onGameboardLevelsProgressBarUpdateStart, float);
    /// Target fill amount.
    SCENE_EVENT(OnGameboardLevelsProgressBarUpdateEnd, onGameboardLevelsProgressBarUpdateEnd, float);
    /// Background name.
    SCENE_EVENT(OnGameboardLevelsBackgroundChanged, onGameboardLevelsBackgroundChanged, Text);
    // Gives no level id. Listeners that need the id or the goals get both from onLevelGoalsLoaded.
    SCENE_EVENT(OnGameboardLevelsNewLevelLoaded, onGameboardLevelsNewLevelLoaded);
    SCENE_EVENT(OnGameboardLevelsFadeInCompleteEvent, onGameboardLevelsFadeInComplete);
    SCENE_EVENT(OnPopupBlackScreenTransitionCircleEffectFadeToBlackComplete,
                onPopupBlackScreenTransitionCircleEffectFadeToBlackComplete);
    SCENE_EVENT(OnGameboardLevelsVictoryStartEvent, onGameboardLevelsVictoryStart);
    SCENE_EVENT(OnPlayerVictorySkipEvent, onPlayerVictorySkip);
    /// Level result.
    SCENE_EVENT(OnGameboardLevelsResultEndEvent, onGameboardLevelsResultEnd, Text);
    SCENE_EVENT(OnGameboardLevelsOutOfMovesEvent, onGameboardLevelsOutOfMoves);
    // Independent of onGameboardLevelsOutOfMoves: that one passes no argument to say whether a
    // popup follows, so work that must wait for the popup belongs here.
    SCENE_EVENT(OnGameboardLevelsOutOfMovesPopupCompleteEvent, onGameboardLevelsOutOfMovesPopupComplete);
    /// Show confirmation.
    SCENE_EVENT(OnGameboardLevelsQuitConfirmationEvent, onGameboardLevelsQuitConfirmation, bool);
    // Has no flag, unlike onGameboardLevelsQuitConfirmation, so it cannot tell listeners to hide a
    // confirmation again.
    SCENE_EVENT(OnGameboardLevelsRetryConfirmationEvent, onGameboardLevelsRetryConfirmation);
    SCENE_EVENT(OnGameboardLevelsAreaCompleteConfirmationPopupDepartureEvent,
                onGameboardLevelsAreaCompleteConfirmationPopupDeparture);
    // Does not bring the goals along; they travel with onLevelGoalsLoaded.
    SCENE_EVENT(OnLevelsGoalsPopupAppearedEvent, onLevelsGoalsPopupAppeared);
    /// Goals, level id.
    SCENE_EVENT(OnLevelGoalsLoadedEvent, onLevelGoalsLoaded, Goals, int);
    /// Goal type, amount.
    SCENE_EVENT(OnGoalProgressEvent, onGoalProgress, Text, int);
    /// Amount, world position.
    SCENE_EVENT(OnMarshmallowCollectedEvent, onMarshmallowCollected, int, Vector3);
    /// Goals, level id.
    SCENE_EVENT(OnGoalsCompletedEvent, onGoalsCompleted, Goals, int);
    /// Goals, level id.
    SCENE_EVENT(OnGoalProgressUpdatedEvent, onGoalProgressUpdated, Goals, int);
    // All three arguments are plain ints, so the compiler accepts them in any order: Invoke(5, 20,
    // 15) and Invoke(20, 5, 15) both build. Senders and listeners have to agree on the order, and
    // a change to it must be made in all of them together.
    SCENE_EVENT(OnMovesUpdatedEvent, onMovesUpdated, int, int, int);
    /// Game mode, game mode string.
    SCENE_EVENT(OnGameModeChangedEvent, onGameModeChanged, GameMode, Text);
    SCENE_EVENT(SetGameboardLevelsGoalsToOne, setGameboardLevelsGoalsToOne);
    SCENE_EVENT(OnForceGameboardLevelsVictoryEvent, onForceGameboardLevelsVictory);
    SCENE_EVENT(OnCanvasGameboardLevelsTowerDeparture, onCanvasGameboardLevelsTowerDeparture);
    SCENE_EVENT(OnMenuDepartureEvent, onMenuDeparture);

    // Popups, panels, buttons and tutorials
    SCENE_EVENT(OnPopupUnregistered, onPopupUnregistered);
    // Named like a question, but it has no argument through which a listener could answer.
    SCENE_EVENT(CanShowPopup, canShowPopup);
    // From here to onPlinkoRewardConfirmationPopupStateChanged each event passes a flag, whether
    // its name ends in `Active`, `Activated` or `StateChanged`. Code that reacts to a popup's
    // opening must check for true, or it also runs when false is sent.
    SCENE_EVENT(OnObjectivePopupActive, onObjectivePopupActive, bool);
    SCENE_EVENT(NoMovesPopupActivatedEvent, noMovesPopupActivated, bool);
    SCENE_EVENT(OnPopupAvatarSelectionActive, onPopupAvatarSelectionActive, bool);
    SCENE_EVENT(OnDailyLoginPopupStateChanged, onDailyLoginPopupStateChanged, bool);
    SCENE_EVENT(OnPlinkoStorePopupStateActivated, onPlinkoStorePopupStateActivated, bool);
    SCENE_EVENT(OnPlinkoRewardConfirmationPopupStateChanged, onPlinkoRewardConfirmationPopupStateChanged, bool);
    // The plain event and the three variants after it are independent. Raising one does not raise
    // the others, so code that must hear of each departure has to join them all.
    SCENE_EVENT(OnPurchaseConfirmationPopupDeparture, onPurchaseConfirmationPopupDeparture);
    SCENE_EVENT(OnPurchaseConfirmationPopupDepartureGameboardLevels,
                onPurchaseConfirmationPopupDepartureGameboardLevels);
    SCENE_EVENT(OnPurchaseConfirmationPopupDepartureFTUE, onPurchaseConfirmationPopupDepartureFTUE);
    SCENE_EVENT(OnPurchaseConfirmationPopupDepartureStoreChain, onPurchaseConfirmationPopupDepartureStoreChain);
    SCENE_EVENT(OnPauseButtonGameSceneEvent, onPauseButtonGameScene);
    SCENE_EVENT(OnUnPauseButtonGameSceneEvent, onUnPauseButtonGameScene);
    // Distinct from onUnPauseButtonGameScene above, as onPauseButtonPressed is from
    // onPauseButtonGameScene. Check which one the sender raises before joining.
    SCENE_EVENT(OnGameUnpausedEvent, onGameUnpaused);
    SCENE_EVENT(OnPauseButtonPressedEvent, onPauseButtonPressed);
    SCENE_EVENT(OnExitGameSceneEvent, onExitGameScene);
    SCENE_EVENT(OnGameSceneFocusedEvent, onGameSceneFocusedEvent);
    // Showing and hiding share this event, so the flag decides.
    SCENE_EVENT(OnMainUIButtonsVisibilityChanged, onMainUIButtonsVisibilityChanged, bool);
    SCENE_EVENT(ShowBuildButton, showBuildButton);
    SCENE_EVENT(OnBuildButtonPressedEvent, onBuildButtonPressed);
    SCENE_EVENT(OnGoZevodButtonPressedEvent, onGoZevodButtonPressed);
    SCENE_EVENT(OnBuildingSceneB_Build_Button_PressedEvent, onBuildingSceneB_Build_Button_Pressed);
    /// Button.
    SCENE_EVENT(OnUpgradeButtonPressedEvent, onUpgradeButtonPressed, Ref<SceneObject>);
    // Does not pass the button, unlike onUpgradeButtonPressed, so a listener cannot tell from it
    // which one was pressed.
    SCENE_EVENT(OnBuildingCanvasUpgradeButtonPressed, onBuildingCanvasUpgradeButtonPressed);
    SCENE_EVENT(OnBuildingCanvasEnabled, onBuildingCanvasEnabled);
    SCENE_EVENT(OnBuildingCanvasDisabled, onBuildingCanvasDisabled);
    SCENE_EVENT(OpenDoubleDoorsEvent, onOpenDoubleDoors);
    SCENE_EVENT(CloseDoubleDoorsEvent, onCloseDoubleDoors);
    // This panel and the two after it report opening and closing through separate events without
    // arguments, where the popups above send one flag. A listener that tracks whether a panel is
    // open must join both of its events.
    SCENE_EVENT(OnLevelUpPanelOpen, onLevelUpPanelOpen);
    SCENE_EVENT(OnLevelUpPanelClosed, onLevelUpPanelClosed);
    SCENE_EVENT(OnCasinoCompletedPanelOpen, onCasinoCompletedPanelOpen);
    SCENE_EVENT(OnCasinoCompletedPanelClosed, onCasinoCompletedPanelClosed);
    SCENE_EVENT(OnPlayerLevelsProgressPanelOpen, onPlayerLevelsProgressPanelOpen);
    SCENE_EVENT(OnPlayerLevelsProgressPanelClosed, onPlayerLevelsProgressPanelClosed);
    SCENE_EVENT(OnDisablePlayerLevelsScrollView, onDisablePlayerLevelsScrollView);
    /// Casino name, cabinet sprite, background sprite, is first load.
    SCENE_EVENT(OnCasinoInfoChangedEvent, onCasinoInfoChanged, Text, Ref<Sprite>, Ref<Sprite>, bool);
    // Carries no casino name; onCasinoInfoChanged is the one that passes it. The event for the
    // first completion is separate, and nothing here raises the two together.
    SCENE_EVENT(OnCasinoCompletedEvent, onCasinoCompleted);
    SCENE_EVENT(OnFirstCasinoCompletedEvent, onFirstCasinoCompleted);
    SCENE_EVENT(OnCasinoUnlockedPanelButtonPressedEvent, onCasinoUnlockedPanelButtonPressed);
    SCENE_EVENT(OnFaceBookRewardsClaimed, onFaceBookRewardsClaimed);
    SCENE_EVENT(OnPlayerProfileContinueButtonPressedEvent, onPlayerProfileContinueButtonPressed);
    // Tells that the name changed but not what it is now, so listeners read the new one from
    // elsewhere. The avatar event below works the same way.
    SCENE_EVENT(OnPlayerProfileNameChangedEvent, onPlayerProfileNameChanged);
    SCENE_EVENT(OnPlayerProfileAvatarChangedEvent, onPlayerProfileAvatarChanged);
    SCENE_EVENT(OnPlayerProfilePopupClosedEvent, onPlayerProfilePopupClosed);
    // Concerns the text alone; the end of a whole sequence has its own event after it.
    SCENE_EVENT(OnModalDialogueTextFinished, onModalDialogueTextFinished);
    SCENE_EVENT(OnModalSequenceCompletedEvent, onModalSequenceCompleted);
    SCENE_EVENT(AutoProgressModalSequence, autoProgressModalSequence);
    // The number belongs to the name and is not an argument, so listeners receive no step count.
    SCENE_EVENT(CheckTutorialStepCount8, checkTutorialStepCount8);
    SCENE_EVENT(OnStartMarshmallowTutorial, onStartMarshmallowTutorial);
    SCENE_EVENT(OnHideWorldSpaceFTUEFloatingGloveEvent, onHideWorldSpaceFTUEFloatingGlove);
    SCENE_EVENT(FTUEGloveDisableListener, onFTUEGloveDisableListener);
    SCENE_EVENT(OnPersistentFTUECompletedEvent, onPersistentFTUECompleted);
    // Says nothing about which objective it was, unlike objectiveRewarded, which passes the name.
    SCENE_EVENT(OnObjectiveRewardCollectedEvent, onObjectiveRewardCollected);
    // Like the other Text arguments, the name arrives as a const reference. A listener that needs
    // it after the call must store a copy of the string, not the reference.
    Event<Text> objectiveRewarded; ///< Objective name.
};
