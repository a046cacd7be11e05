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
    Event<> onGameboardStarted;
    Event<> gameboardStartEvent;
    Event<> onInputDown;
    Event<> onTileSelected;
    Event<> onGameboardInteraction;
    Event<> onGameboardUnpressed;
    Event<> gameBoardHandlingMatches;
    Event<> onZevodMade;
    Event<> onCascadeCompleted;
    Event<> onComboResolved;
    Event<> onSuggestedZevodStart;
    Event<> tileLerpComplete;
    Event<> onSuggestHighlight;
    Event<> onTileSortingGroupsReset;
    Event<> onTileExploded;
    Event<> onVavuzBombExploded;
    Event<> onShortBoostGlowEntered;
    Event<bool> onColorEliminatorActiveEvent;
    Event<bool> onBoostAnimationActivated;
    Event<> onAutomatch;
    Event<> onAutoZevodReset;
    Event<> gameboardGlowIdleStateEntered;
    Event<> gameboardGlowIdleStateExited;
    Event<> gameboardIdleEntered;
    Event<> onAllProcessesComplete;
    Event<> onVavuzScoreKeeperProcessCompleted;
    Event<> onSlotMachineEnded;
    Event<> onSlotReelStop;
    Event<float> slotMachineBonusSound;                                     ///< Pitch.
    Event<Tarv::BQY::GameEvents::ObjectiveBoostType, int> onBoostActivated; ///< Boost type, boost amount.

    // Board elements spawned
    Event<> honeyTileElementSpawned;
    Event<> syrup1TileElementSpawned;
    Event<> syrup2TileElementSpawned;
    Event<> chocolateTileElementSpawned;
    Event<> marshmallowTileElementSpawned;
    Event<> iceTileElementSpawned;
    Event<> onObjectiveSpawnedMarshMallows;
    Event<> onCollectableSpawned;

    // Payouts, bets, bonus rounds and minigames
    Event<> onBetButtonPressed;
    Event<int> onBetMultiplierChanged;       ///< New multiplier.
    Event<bool> onBetMultiplierLimitReached; ///< Is at limit.
    Event<bool> onFreeSpinsActive;
    Event<bool> onBonusReelStateChanged;
    Event<> onCardMatchingMinigameCompleted;
    Event<> onRaidMinigameCompleted;
    Event<> onBagRevealed;
    Event<> onMinigameQueueCountDecremented;
    Event<int> onVavuzQueueCountChecked; ///< Queue count.
    Event<Text, int> onColorBountyEvent; ///< Color, amount.
    Event<> onCasinoCashoutArrival;
    Event<> onCasinoCashoutDeparture;
    Event<> onTripleFlipArrival;
    Event<> onTripleFlipDeparture;
    Event<> onVaultHeistArrival;
    Event<> onVaultHeistDeparture;
    Event<Text, Ref<Sprite>> onFakeFriendBroadcast; ///< Friend name, friend sprite.
    Event<int> temporaryCoinTextValue;              ///< Coin value.

    // Reward fly-ins and effects
    Event<Ref<SceneObject>, Ref<SceneObject>, int, Ref<Sprite>>
        summonDoobers; ///< Target object, target canvas object, count, doober icon.
    Event<int, float, int> onSpawnCoinDoobersVictoryMoment; ///< Count, delay, coin amount.
    Event<> onSpawnCoinDoobersRandomly;
    Event<Text, int> onClaimReward;                    ///< Reward type, amount.
    Event<Text, int, int> onDooberDeactivated;         ///< Doober type, points, sequence id.
    Event<int> onPlayerLevelCurrencyCollected;         ///< Amount.
    Event<bool, Text> onEvergreenDooberCollectStart;   ///< Is active, evergreen event name.
    Event<bool, Text> onShieldRushDooberCollectStart;  ///< Is active, event name.
    Event<bool, Text> onCompetitiveDooberCollectStart; ///< Is active, event name.
    Event<> onShieldRushDooberCollected;
    Event<> onCompetitiveEventDooberCollected;
    Event<> onEventSlotsDooberCollected;
    Event<> onMarshmallowDooberQueueEvent;
    Event<int, float> spawnConfetti;     ///< Burst count, duration.
    Event<int, float> spawnConfettiOnly; ///< Burst count, duration.
    Event<> spawnFireworks;
    Event<> spawnFireworksCards;
    SparklesUpwardsVerticalUIFXEvent onSparklesUpwardsVerticalUIFX;
    Event<> glowScreenTopBottom;
    Event<RainbowPresetType, float> onRainbowPresetChanges; ///< Preset type, duration.

    // The goal-and-moves mode
    Event<> onGameboardLevelsZevodMade;
    Event<> onGameboardLevelsBoostTapped;
    Event<> onGameboardLevelsBoostUsed;
    Event<float> onGameboardLevelsProgressBarUpdateStart; ///< Target fill amount.
    Event<float> onGameboardLevelsProgressBarUpdateEnd;   ///< Target fill amount.
    Event<Text> onGameboardLevelsBackgroundChanged;       ///< Background name.
    Event<> onGameboardLevelsNewLevelLoaded;
    Event<> onGameboardLevelsFadeInComplete;
    Event<> onPopupBlackScreenTransitionCircleEffectFadeToBlackComplete;
    Event<> onGameboardLevelsVictoryStart;
    Event<> onPlayerVictorySkip;
    Event<Text> onGameboardLevelsResultEnd; ///< Level result.
    Event<> onGameboardLevelsOutOfMoves;
    Event<> onGameboardLevelsOutOfMovesPopupComplete;
    Event<bool> onGameboardLevelsQuitConfirmation; ///< Show confirmation.
    Event<> onGameboardLevelsRetryConfirmation;
    Event<> onGameboardLevelsAreaCompleteConfirmationPopupDeparture;
    Event<> onLevelsGoalsPopupAppeared;
    Event<Goals, int> onLevelGoalsLoaded;       ///< Goals, level id.
    Event<Text, int> onGoalProgress;            ///< Goal type, amount.
    Event<int, Vector3> onMarshmallowCollected; ///< Amount, world position.
    Event<Goals, int> onGoalsCompleted;         ///< Goals, level id.
    Event<Goals, int> onGoalProgressUpdated;    ///< Goals, level id.
    Event<int, int, int> onMovesUpdated;
    Event<GameMode, Text> onGameModeChanged; ///< Game mode, game mode string.
    Event<> setGameboardLevelsGoalsToOne;
    Event<> onForceGameboardLevelsVictory;
    Event<> onCanvasGameboardLevelsTowerDeparture;
    Event<> onMenuDeparture;

    // Popups, panels, buttons and tutorials
    Event<> onPopupUnregistered;
    Event<> canShowPopup;
    Event<bool> onObjectivePopupActive;
    Event<bool> noMovesPopupActivated;
    Event<bool> onPopupAvatarSelectionActive;
    Event<bool> onDailyLoginPopupStateChanged;
    Event<bool> onPlinkoStorePopupStateActivated;
    Event<bool> onPlinkoRewardConfirmationPopupStateChanged;
    Event<> onPurchaseConfirmationPopupDeparture;
    Event<> onPurchaseConfirmationPopupDepartureGameboardLevels;
    Event<> onPurchaseConfirmationPopupDepartureFTUE;
    Event<> onPurchaseConfirmationPopupDepartureStoreChain;
    Event<> onPauseButtonGameScene;
    Event<> onUnPauseButtonGameScene;
    Event<> onGameUnpaused;
    Event<> onPauseButtonPressed;
    Event<> onExitGameScene;
    Event<> onGameSceneFocusedEvent;
    Event<bool> onMainUIButtonsVisibilityChanged;
    Event<> showBuildButton;
    Event<> onBuildButtonPressed;
    Event<> onGoZevodButtonPressed;
    Event<> onBuildingSceneB_Build_Button_Pressed;
    Event<Ref<SceneObject>> onUpgradeButtonPressed; ///< Button.
    Event<> onBuildingCanvasUpgradeButtonPressed;
    Event<> onBuildingCanvasEnabled;
    Event<> onBuildingCanvasDisabled;
    Event<> onOpenDoubleDoors;
    Event<> onCloseDoubleDoors;
    Event<> onLevelUpPanelOpen;
    Event<> onLevelUpPanelClosed;
    Event<> onCasinoCompletedPanelOpen;
    Event<> onCasinoCompletedPanelClosed;
    Event<> onPlayerLevelsProgressPanelOpen;
    Event<> onPlayerLevelsProgressPanelClosed;
    Event<> onDisablePlayerLevelsScrollView;
    Event<Text, Ref<Sprite>, Ref<Sprite>, bool>
        onCasinoInfoChanged; ///< Casino name, cabinet sprite, background sprite, is first load.
    Event<> onCasinoCompleted;
    Event<> onFirstCasinoCompleted;
    Event<> onCasinoUnlockedPanelButtonPressed;
    Event<> onFaceBookRewardsClaimed;
    Event<> onPlayerProfileContinueButtonPressed;
    Event<> onPlayerProfileNameChanged;
    Event<> onPlayerProfileAvatarChanged;
    Event<> onPlayerProfilePopupClosed;
    Event<> onModalDialogueTextFinished;
    Event<> onModalSequenceCompleted;
    Event<> autoProgressModalSequence;
    Event<> checkTutorialStepCount8;
    Event<> onStartMarshmallowTutorial;
    Event<> onHideWorldSpaceFTUEFloatingGlove;
    Event<> onFTUEGloveDisableListener;
    Event<> onPersistentFTUECompleted;
    Event<> onObjectiveRewardCollected;
    Event<Text> objectiveRewarded; ///< Objective name.
};
