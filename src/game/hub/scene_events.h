#pragma once

#include "game/core/game_events.h"
#include "game/core/gameplay_forward.h"

/// The looks of the rainbow shader. RainbowWhiteShaderApplier gives it the name `PresetType`.
enum class RainbowPresetType : int;

namespace Velvorn::Game::Common {
/// `Traditional` is the goal-and-moves mode, `Brisquay` the slot board.
ENUM(GameMode, Traditional, Brisquay);
} // namespace Velvorn::Game::Common

/// The events through which the features of the game scene talk to each other. They are members of the scene's manager:
/// `GameManagerVavuzZevod3::Instance()->onZevodMade`.
struct SceneEvents {
    using Text = const std::string&;
    using Goals = const std::vector<std::shared_ptr<Velvorn::Game::Common::Goal>>&;
    using GameMode = Velvorn::Game::Common::GameMode;

    struct SparklesUpwardsVerticalUIFXEvent : Event<Color> {
        void Invoke(Color color = Color(1, 1, 1, 1)) const { Event::Invoke(color); }
    };

    // Board, input, matching and cascades
    using OnGameboardStartedEvent = Event<>;
    OnGameboardStartedEvent onGameboardStarted;
    using GameboardStartEvent = Event<>;
    GameboardStartEvent gameboardStartEvent;
    using OnInputDownEvent = Event<>;
    OnInputDownEvent onInputDown;
    using OnTileSelectedEvent = Event<>;
    OnTileSelectedEvent onTileSelected;
    using OnGameboardInteraction = Event<>;
    OnGameboardInteraction onGameboardInteraction;
    using OnGameboardUnpressed = Event<>;
    OnGameboardUnpressed onGameboardUnpressed;
    using GameBoardHandlingMatches = Event<>;
    GameBoardHandlingMatches gameBoardHandlingMatches;
    using OnZevodMadeEvent = Event<>;
    OnZevodMadeEvent onZevodMade;
    using OnCascadeCompletedEvent = Event<>;
    OnCascadeCompletedEvent onCascadeCompleted;
    using OnComboResolvedEvent = Event<>;
    OnComboResolvedEvent onComboResolved;
    using OnSuggestedZevodStartEvent = Event<>;
    OnSuggestedZevodStartEvent onSuggestedZevodStart;
    using TileLerpComplete = Event<>;
    TileLerpComplete tileLerpComplete;
    using OnSuggestHighlightEvent = Event<>;
    OnSuggestHighlightEvent onSuggestHighlight;
    using OnTileSortingGroupsResetEvent = Event<>;
    OnTileSortingGroupsResetEvent onTileSortingGroupsReset;
    using OnTileExplodedEvent = Event<>;
    OnTileExplodedEvent onTileExploded;
    using OnVavuzBombExplodedEvent = Event<>;
    OnVavuzBombExplodedEvent onVavuzBombExploded;
    using OnShortBoostGlowEnteredEvent = Event<>;
    OnShortBoostGlowEnteredEvent onShortBoostGlowEntered;
    using ColorEliminatorActiveEvent = Event<bool>;
    ColorEliminatorActiveEvent onColorEliminatorActiveEvent;
    using OnBoostAnimationActivated = Event<bool>;
    OnBoostAnimationActivated onBoostAnimationActivated;
    using OnAutomatchEvent = Event<>;
    OnAutomatchEvent onAutomatch;
    using OnAutoZevodResetEvent = Event<>;
    OnAutoZevodResetEvent onAutoZevodReset;
    using GameboardGlowIdleStateEntered = Event<>;
    GameboardGlowIdleStateEntered gameboardGlowIdleStateEntered;
    using GameboardGlowIdleStateExited = Event<>;
    GameboardGlowIdleStateExited gameboardGlowIdleStateExited;
    using GameboardIdleEntered = Event<>;
    GameboardIdleEntered gameboardIdleEntered;
    using OnAllProcessesCompleteEvent = Event<>;
    OnAllProcessesCompleteEvent onAllProcessesComplete;
    using OnVavuzScoreKeeperProcessCompletedEvent = Event<>;
    OnVavuzScoreKeeperProcessCompletedEvent onVavuzScoreKeeperProcessCompleted;
    using OnSlotMachineEndedEvent = Event<>;
    OnSlotMachineEndedEvent onSlotMachineEnded;
    using OnSlotReelStopEvent = Event<>;
    OnSlotReelStopEvent onSlotReelStop;
    using SlotMachineBonusSoundEvent = Event<float>;
    SlotMachineBonusSoundEvent slotMachineBonusSound; ///< Pitch.
    using OnBoostActivated = Event<Tarv::BQY::GameEvents::ObjectiveBoostType, int>;
    OnBoostActivated onBoostActivated; ///< Boost type, boost amount.

    // Board elements spawned
    using HoneyTileElementSpawnedEvent = Event<>;
    HoneyTileElementSpawnedEvent honeyTileElementSpawned;
    using Syrup1TileElementSpawnedEvent = Event<>;
    Syrup1TileElementSpawnedEvent syrup1TileElementSpawned;
    using Syrup2TileElementSpawnedEvent = Event<>;
    Syrup2TileElementSpawnedEvent syrup2TileElementSpawned;
    using ChocolateTileElementSpawnedEvent = Event<>;
    ChocolateTileElementSpawnedEvent chocolateTileElementSpawned;
    using MarshmallowTileElementSpawnedEvent = Event<>;
    MarshmallowTileElementSpawnedEvent marshmallowTileElementSpawned;
    using IceTileElementSpawnedEvent = Event<>;
    IceTileElementSpawnedEvent iceTileElementSpawned;
    using OnObjectiveSpawnedMarshMallowsEvent = Event<>;
    OnObjectiveSpawnedMarshMallowsEvent onObjectiveSpawnedMarshMallows;
    using OnCollectableSpawnedEvent = Event<>;
    OnCollectableSpawnedEvent onCollectableSpawned;

    // Payouts, bets, bonus rounds and minigames
    using OnBetButtonPressedEvent = Event<>;
    OnBetButtonPressedEvent onBetButtonPressed;
    using OnBetMultiplierChangedEvent = Event<int>;
    OnBetMultiplierChangedEvent onBetMultiplierChanged; ///< New multiplier.
    using OnBetMultiplierLimitReachedEvent = Event<bool>;
    OnBetMultiplierLimitReachedEvent onBetMultiplierLimitReached; ///< Is at limit.
    using OnFreeSpinsActiveEvent = Event<bool>;
    OnFreeSpinsActiveEvent onFreeSpinsActive;
    using OnBonusReelStateChanged = Event<bool>;
    OnBonusReelStateChanged onBonusReelStateChanged;
    using OnCardMatchingMinigameCompletedEvent = Event<>;
    OnCardMatchingMinigameCompletedEvent onCardMatchingMinigameCompleted;
    using OnRaidMinigameCompleted = Event<>;
    OnRaidMinigameCompleted onRaidMinigameCompleted;
    using OnBagRevealedEvent = Event<>;
    OnBagRevealedEvent onBagRevealed;
    using OnMinigameQueueCountDecremented = Event<>;
    OnMinigameQueueCountDecremented onMinigameQueueCountDecremented;
    using OnVavuzQueueCountCheckedEvent = Event<int>;
    OnVavuzQueueCountCheckedEvent onVavuzQueueCountChecked; ///< Queue count.
    using OnColorBountyEvent = Event<Text, int>;
    OnColorBountyEvent onColorBountyEvent; ///< Color, amount.
    using CasinoCashoutArrivalEvent = Event<>;
    CasinoCashoutArrivalEvent onCasinoCashoutArrival;
    using CasinoCashoutDepartureEvent = Event<>;
    CasinoCashoutDepartureEvent onCasinoCashoutDeparture;
    using TripleFlipArrivalEvent = Event<>;
    TripleFlipArrivalEvent onTripleFlipArrival;
    using TripleFlipDepartureEvent = Event<>;
    TripleFlipDepartureEvent onTripleFlipDeparture;
    using VaultHeistArrivalEvent = Event<>;
    VaultHeistArrivalEvent onVaultHeistArrival;
    using VaultHeistDepartureEvent = Event<>;
    VaultHeistDepartureEvent onVaultHeistDeparture;
    using OnFakeFriendBroadcast = Event<Text, Ref<Sprite>>;
    OnFakeFriendBroadcast onFakeFriendBroadcast; ///< Friend name, friend sprite.
    using TemporaryCoinTextValue = Event<int>;
    TemporaryCoinTextValue temporaryCoinTextValue; ///< Coin value.

    // Reward fly-ins and effects
    Event<Ref<SceneObject>, Ref<SceneObject>, int, Ref<Sprite>>
        summonDoobers; ///< Target object, target canvas object, count, doober icon.
    using SpawnCoinDoobersVictoryMomentEvent = Event<int, float, int>;
    SpawnCoinDoobersVictoryMomentEvent onSpawnCoinDoobersVictoryMoment; ///< Count, delay, coin amount.
    using SpawnCoinDoobersRandomlyEvent = Event<>;
    SpawnCoinDoobersRandomlyEvent onSpawnCoinDoobersRandomly;
    using OnClaimRewardEvent = Event<Text, int>;
    OnClaimRewardEvent onClaimReward; ///< Reward type, amount.
    using OnDooberDeactivatedEvent = Event<Text, int, int>;
    OnDooberDeactivatedEvent onDooberDeactivated; ///< Doober type, points, sequence id.
    using OnPlayerLevelCurrencyCollected = Event<int>;
    OnPlayerLevelCurrencyCollected onPlayerLevelCurrencyCollected; ///< Amount.
    using OnEvergreenDooberCollectStartEvent = Event<bool, Text>;
    OnEvergreenDooberCollectStartEvent onEvergreenDooberCollectStart; ///< Is active, evergreen event name.
    using OnShieldRushDooberCollectStartEvent = Event<bool, Text>;
    OnShieldRushDooberCollectStartEvent onShieldRushDooberCollectStart; ///< Is active, event name.
    using OnCompetitiveDooberCollectStartEvent = Event<bool, Text>;
    OnCompetitiveDooberCollectStartEvent onCompetitiveDooberCollectStart; ///< Is active, event name.
    using ShieldRushDooberCollected = Event<>;
    ShieldRushDooberCollected onShieldRushDooberCollected;
    using CompetitiveEventDooberCollected = Event<>;
    CompetitiveEventDooberCollected onCompetitiveEventDooberCollected;
    using EventSlotsDooberCollected = Event<>;
    EventSlotsDooberCollected onEventSlotsDooberCollected;
    using OnMarshmallowDooberQueueEvent = Event<>;
    OnMarshmallowDooberQueueEvent onMarshmallowDooberQueueEvent;
    using SpawnConfettiEvent = Event<int, float>;
    SpawnConfettiEvent spawnConfetti; ///< Burst count, duration.
    using SpawnConfettiOnly = Event<int, float>;
    SpawnConfettiOnly spawnConfettiOnly; ///< Burst count, duration.
    Event<> spawnFireworks;
    Event<> spawnFireworksCards;
    SparklesUpwardsVerticalUIFXEvent onSparklesUpwardsVerticalUIFX;
    using GlowScreenTopBottomEvent = Event<>;
    GlowScreenTopBottomEvent glowScreenTopBottom;
    using OnRainbowPresetChanges = Event<RainbowPresetType, float>;
    OnRainbowPresetChanges onRainbowPresetChanges; ///< Preset type, duration.

    // The goal-and-moves mode
    using OnGameboardLevelsZevodMadeEvent = Event<>;
    OnGameboardLevelsZevodMadeEvent onGameboardLevelsZevodMade;
    using OnGameboardLevelsBoostTappedEvent = Event<>;
    OnGameboardLevelsBoostTappedEvent onGameboardLevelsBoostTapped;
    using OnGameboardBoostUsedEvent = Event<>;
    OnGameboardBoostUsedEvent onGameboardLevelsBoostUsed;
    using OnGameboardLevelsProgressBarUpdateStart = Event<float>;
    OnGameboardLevelsProgressBarUpdateStart onGameboardLevelsProgressBarUpdateStart; ///< Target fill amount.
    using OnGameboardLevelsProgressBarUpdateEnd = Event<float>;
    OnGameboardLevelsProgressBarUpdateEnd onGameboardLevelsProgressBarUpdateEnd; ///< Target fill amount.
    using OnGameboardLevelsBackgroundChanged = Event<Text>;
    OnGameboardLevelsBackgroundChanged onGameboardLevelsBackgroundChanged; ///< Background name.
    using OnGameboardLevelsNewLevelLoaded = Event<>;
    OnGameboardLevelsNewLevelLoaded onGameboardLevelsNewLevelLoaded;
    using OnGameboardLevelsFadeInCompleteEvent = Event<>;
    OnGameboardLevelsFadeInCompleteEvent onGameboardLevelsFadeInComplete;
    using OnPopupBlackScreenTransitionCircleEffectFadeToBlackComplete = Event<>;
    OnPopupBlackScreenTransitionCircleEffectFadeToBlackComplete
        onPopupBlackScreenTransitionCircleEffectFadeToBlackComplete;
    using OnGameboardLevelsVictoryStartEvent = Event<>;
    OnGameboardLevelsVictoryStartEvent onGameboardLevelsVictoryStart;
    using OnPlayerVictorySkipEvent = Event<>;
    OnPlayerVictorySkipEvent onPlayerVictorySkip;
    using OnGameboardLevelsResultEndEvent = Event<Text>;
    OnGameboardLevelsResultEndEvent onGameboardLevelsResultEnd; ///< Level result.
    using OnGameboardLevelsOutOfMovesEvent = Event<>;
    OnGameboardLevelsOutOfMovesEvent onGameboardLevelsOutOfMoves;
    using OnGameboardLevelsOutOfMovesPopupCompleteEvent = Event<>;
    OnGameboardLevelsOutOfMovesPopupCompleteEvent onGameboardLevelsOutOfMovesPopupComplete;
    using OnGameboardLevelsQuitConfirmationEvent = Event<bool>;
    OnGameboardLevelsQuitConfirmationEvent onGameboardLevelsQuitConfirmation; ///< Show confirmation.
    using OnGameboardLevelsRetryConfirmationEvent = Event<>;
    OnGameboardLevelsRetryConfirmationEvent onGameboardLevelsRetryConfirmation;
    using OnGameboardLevelsAreaCompleteConfirmationPopupDepartureEvent = Event<>;
    OnGameboardLevelsAreaCompleteConfirmationPopupDepartureEvent
        onGameboardLevelsAreaCompleteConfirmationPopupDeparture;
    using OnLevelsGoalsPopupAppearedEvent = Event<>;
    OnLevelsGoalsPopupAppearedEvent onLevelsGoalsPopupAppeared;
    using OnLevelGoalsLoadedEvent = Event<Goals, int>;
    OnLevelGoalsLoadedEvent onLevelGoalsLoaded; ///< Goals, level id.
    using OnGoalProgressEvent = Event<Text, int>;
    OnGoalProgressEvent onGoalProgress; ///< Goal type, amount.
    using OnMarshmallowCollectedEvent = Event<int, Vector3>;
    OnMarshmallowCollectedEvent onMarshmallowCollected; ///< Amount, world position.
    using OnGoalsCompletedEvent = Event<Goals, int>;
    OnGoalsCompletedEvent onGoalsCompleted; ///< Goals, level id.
    using OnGoalProgressUpdatedEvent = Event<Goals, int>;
    OnGoalProgressUpdatedEvent onGoalProgressUpdated; ///< Goals, level id.
    using OnMovesUpdatedEvent = Event<int, int, int>;
    OnMovesUpdatedEvent onMovesUpdated;
    using OnGameModeChangedEvent = Event<GameMode, Text>;
    OnGameModeChangedEvent onGameModeChanged; ///< Game mode, game mode string.
    using SetGameboardLevelsGoalsToOne = Event<>;
    SetGameboardLevelsGoalsToOne setGameboardLevelsGoalsToOne;
    using OnForceGameboardLevelsVictoryEvent = Event<>;
    OnForceGameboardLevelsVictoryEvent onForceGameboardLevelsVictory;
    using OnCanvasGameboardLevelsTowerDeparture = Event<>;
    OnCanvasGameboardLevelsTowerDeparture onCanvasGameboardLevelsTowerDeparture;
    using OnMenuDepartureEvent = Event<>;
    OnMenuDepartureEvent onMenuDeparture;

    // Popups, panels, buttons and tutorials
    using OnPopupUnregistered = Event<>;
    OnPopupUnregistered onPopupUnregistered;
    using CanShowPopup = Event<>;
    CanShowPopup canShowPopup;
    using OnObjectivePopupActive = Event<bool>;
    OnObjectivePopupActive onObjectivePopupActive;
    using NoMovesPopupActivatedEvent = Event<bool>;
    NoMovesPopupActivatedEvent noMovesPopupActivated;
    using OnPopupAvatarSelectionActive = Event<bool>;
    OnPopupAvatarSelectionActive onPopupAvatarSelectionActive;
    using OnDailyLoginPopupStateChanged = Event<bool>;
    OnDailyLoginPopupStateChanged onDailyLoginPopupStateChanged;
    using OnPlinkoStorePopupStateActivated = Event<bool>;
    OnPlinkoStorePopupStateActivated onPlinkoStorePopupStateActivated;
    using OnPlinkoRewardConfirmationPopupStateChanged = Event<bool>;
    OnPlinkoRewardConfirmationPopupStateChanged onPlinkoRewardConfirmationPopupStateChanged;
    using OnPurchaseConfirmationPopupDeparture = Event<>;
    OnPurchaseConfirmationPopupDeparture onPurchaseConfirmationPopupDeparture;
    using OnPurchaseConfirmationPopupDepartureGameboardLevels = Event<>;
    OnPurchaseConfirmationPopupDepartureGameboardLevels onPurchaseConfirmationPopupDepartureGameboardLevels;
    using OnPurchaseConfirmationPopupDepartureFTUE = Event<>;
    OnPurchaseConfirmationPopupDepartureFTUE onPurchaseConfirmationPopupDepartureFTUE;
    using OnPurchaseConfirmationPopupDepartureStoreChain = Event<>;
    OnPurchaseConfirmationPopupDepartureStoreChain onPurchaseConfirmationPopupDepartureStoreChain;
    using OnPauseButtonGameSceneEvent = Event<>;
    OnPauseButtonGameSceneEvent onPauseButtonGameScene;
    using OnUnPauseButtonGameSceneEvent = Event<>;
    OnUnPauseButtonGameSceneEvent onUnPauseButtonGameScene;
    using OnGameUnpausedEvent = Event<>;
    OnGameUnpausedEvent onGameUnpaused;
    using OnPauseButtonPressedEvent = Event<>;
    OnPauseButtonPressedEvent onPauseButtonPressed;
    using OnExitGameSceneEvent = Event<>;
    OnExitGameSceneEvent onExitGameScene;
    using OnGameSceneFocusedEvent = Event<>;
    OnGameSceneFocusedEvent onGameSceneFocusedEvent;
    using OnMainUIButtonsVisibilityChanged = Event<bool>;
    OnMainUIButtonsVisibilityChanged onMainUIButtonsVisibilityChanged;
    using ShowBuildButton = Event<>;
    ShowBuildButton showBuildButton;
    using OnBuildButtonPressedEvent = Event<>;
    OnBuildButtonPressedEvent onBuildButtonPressed;
    using OnGoZevodButtonPressedEvent = Event<>;
    OnGoZevodButtonPressedEvent onGoZevodButtonPressed;
    using OnBuildingSceneB_Build_Button_PressedEvent = Event<>;
    OnBuildingSceneB_Build_Button_PressedEvent onBuildingSceneB_Build_Button_Pressed;
    using OnUpgradeButtonPressedEvent = Event<Ref<SceneObject>>;
    OnUpgradeButtonPressedEvent onUpgradeButtonPressed; ///< Button.
    using OnBuildingCanvasUpgradeButtonPressed = Event<>;
    OnBuildingCanvasUpgradeButtonPressed onBuildingCanvasUpgradeButtonPressed;
    using OnBuildingCanvasEnabled = Event<>;
    OnBuildingCanvasEnabled onBuildingCanvasEnabled;
    using OnBuildingCanvasDisabled = Event<>;
    OnBuildingCanvasDisabled onBuildingCanvasDisabled;
    using OpenDoubleDoorsEvent = Event<>;
    OpenDoubleDoorsEvent onOpenDoubleDoors;
    using CloseDoubleDoorsEvent = Event<>;
    CloseDoubleDoorsEvent onCloseDoubleDoors;
    using OnLevelUpPanelOpen = Event<>;
    OnLevelUpPanelOpen onLevelUpPanelOpen;
    using OnLevelUpPanelClosed = Event<>;
    OnLevelUpPanelClosed onLevelUpPanelClosed;
    using OnCasinoCompletedPanelOpen = Event<>;
    OnCasinoCompletedPanelOpen onCasinoCompletedPanelOpen;
    using OnCasinoCompletedPanelClosed = Event<>;
    OnCasinoCompletedPanelClosed onCasinoCompletedPanelClosed;
    using OnPlayerLevelsProgressPanelOpen = Event<>;
    OnPlayerLevelsProgressPanelOpen onPlayerLevelsProgressPanelOpen;
    using OnPlayerLevelsProgressPanelClosed = Event<>;
    OnPlayerLevelsProgressPanelClosed onPlayerLevelsProgressPanelClosed;
    using OnDisablePlayerLevelsScrollView = Event<>;
    OnDisablePlayerLevelsScrollView onDisablePlayerLevelsScrollView;
    using OnCasinoInfoChangedEvent = Event<Text, Ref<Sprite>, Ref<Sprite>, bool>;
    OnCasinoInfoChangedEvent onCasinoInfoChanged; ///< Casino name, cabinet sprite, background sprite, is first load.
    using OnCasinoCompletedEvent = Event<>;
    OnCasinoCompletedEvent onCasinoCompleted;
    using OnFirstCasinoCompletedEvent = Event<>;
    OnFirstCasinoCompletedEvent onFirstCasinoCompleted;
    using OnCasinoUnlockedPanelButtonPressedEvent = Event<>;
    OnCasinoUnlockedPanelButtonPressedEvent onCasinoUnlockedPanelButtonPressed;
    using OnFaceBookRewardsClaimed = Event<>;
    OnFaceBookRewardsClaimed onFaceBookRewardsClaimed;
    using OnPlayerProfileContinueButtonPressedEvent = Event<>;
    OnPlayerProfileContinueButtonPressedEvent onPlayerProfileContinueButtonPressed;
    using OnPlayerProfileNameChangedEvent = Event<>;
    OnPlayerProfileNameChangedEvent onPlayerProfileNameChanged;
    using OnPlayerProfileAvatarChangedEvent = Event<>;
    OnPlayerProfileAvatarChangedEvent onPlayerProfileAvatarChanged;
    using OnPlayerProfilePopupClosedEvent = Event<>;
    OnPlayerProfilePopupClosedEvent onPlayerProfilePopupClosed;
    using OnModalDialogueTextFinished = Event<>;
    OnModalDialogueTextFinished onModalDialogueTextFinished;
    using OnModalSequenceCompletedEvent = Event<>;
    OnModalSequenceCompletedEvent onModalSequenceCompleted;
    using AutoProgressModalSequence = Event<>;
    AutoProgressModalSequence autoProgressModalSequence;
    using CheckTutorialStepCount8 = Event<>;
    CheckTutorialStepCount8 checkTutorialStepCount8;
    using OnStartMarshmallowTutorial = Event<>;
    OnStartMarshmallowTutorial onStartMarshmallowTutorial;
    using OnHideWorldSpaceFTUEFloatingGloveEvent = Event<>;
    OnHideWorldSpaceFTUEFloatingGloveEvent onHideWorldSpaceFTUEFloatingGlove;
    using FTUEGloveDisableListener = Event<>;
    FTUEGloveDisableListener onFTUEGloveDisableListener;
    using OnPersistentFTUECompletedEvent = Event<>;
    OnPersistentFTUECompletedEvent onPersistentFTUECompleted;
    using OnObjectiveRewardCollectedEvent = Event<>;
    OnObjectiveRewardCollectedEvent onObjectiveRewardCollected;
    Event<Text> objectiveRewarded; ///< Objective name.
};
