// What content may set on the manager, wire to its events, and call on it.

#include "engine/render/sprite.h"
#include "engine/scene/register.h"
#include "game/hub/game_manager.h"
#include "game/hub/icons_database.h"
#include "game/levels/chapters_database.h"
#include "game/tutorials/gameplay_tutorials_database.h"

// Passes the member names as one string, followed by the members themselves: ADD_FIELDS(a, b)
// becomes Add("a, b", a, b). The visitor has to pair names with arguments by position, so each
// entry must be a plain member name without a comma of its own. Line breaks in a list do no harm,
// since the preprocessor turns them into single spaces. The macro expects a variable named
// fieldVisitor where it is used.
#define ADD_FIELDS(...) fieldVisitor.Add(#__VA_ARGS__, __VA_ARGS__)

// The body of this template is in a source file, so a new kind of visitor needs its instantiation
// here as well. A member that is missing from the lists below is not shown to the visitor, even
// though the class declares it.
template <class Visitor>
void GameManagerVavuzZevod3::VisitFields(Visitor& fieldVisitor) {
    // This list mixes types, among them an enum and text, so Add must accept different types in
    // one call. CurrentPersistentFTUETest and CurrentGameplayVariant are also written by
    // ApplyStartSettings in the home scene once the game scene has loaded, so on that path values
    // set by content are replaced.
    ADD_FIELDS(gameContainerTemplate, iconsDatabase, gameplayTutorialsDatabase, currentArtStyle,
               CurrentPersistentFTUETest, CurrentGameplayVariant, persistentLevelTutorials, currentTest, currentABCTest,
               currentFTUEDialoguePath, buildingSceneFeatures, minimalTutorial, isBoostingSlots, forcePayoutToCoins,
               enemyName, enemySpriteAvatar);
    ADD_FIELDS(chaptersDatabase);

    // Binding the member to a reference first settles the type that Add sees: Event<Color>,
    // whatever the member's own declared type is. It compiles only while the member can be bound
    // as such an event, so a change of its colour argument shows up here.
    Event<Color>& sparkles = onSparklesUpwardsVerticalUIFX;
    // The name is written out by hand because the macro would pass on the name of the local
    // reference, "sparkles". Keep the text equal to the member's name when that is renamed; the
    // compiler does not check it.
    fieldVisitor.Add("onSparklesUpwardsVerticalUIFX", sparkles);
    // The spelling of each member becomes the name the visitor gets, so renaming one here and in
    // the class also changes the name that content has to use.
    ADD_FIELDS(onGameboardStarted, gameboardStartEvent, onInputDown, onTileSelected, onGameboardInteraction,
               onGameboardUnpressed, gameBoardHandlingMatches, onZevodMade, onCascadeCompleted, onComboResolved,
               onSuggestedZevodStart, tileLerpComplete, onSuggestHighlight, onTileSortingGroupsReset, onTileExploded,
               onVavuzBombExploded, onShortBoostGlowEntered, onColorEliminatorActiveEvent, onBoostAnimationActivated,
               onAutomatch, onAutoZevodReset, gameboardGlowIdleStateEntered, gameboardGlowIdleStateExited,
               gameboardIdleEntered, onAllProcessesComplete, onVavuzScoreKeeperProcessCompleted, onSlotMachineEnded,
               onSlotReelStop, slotMachineBonusSound, onBoostActivated, honeyTileElementSpawned,
               syrup1TileElementSpawned, syrup2TileElementSpawned, chocolateTileElementSpawned,
               marshmallowTileElementSpawned, iceTileElementSpawned, onObjectiveSpawnedMarshMallows,
               onCollectableSpawned, onBetButtonPressed, onBetMultiplierChanged);
    // Each call carries its own string, so a member can move from one list to another as long as
    // its name and value move together, which the macro sees to. What changes is the order in
    // which the visitor meets it.
    ADD_FIELDS(onBetMultiplierLimitReached, onFreeSpinsActive, onBonusReelStateChanged, onCardMatchingMinigameCompleted,
               onRaidMinigameCompleted, onBagRevealed, onMinigameQueueCountDecremented, onVavuzQueueCountChecked,
               onColorBountyEvent, onCasinoCashoutArrival, onCasinoCashoutDeparture, onTripleFlipArrival,
               onTripleFlipDeparture, onVaultHeistArrival, onVaultHeistDeparture, onFakeFriendBroadcast,
               temporaryCoinTextValue, summonDoobers, onSpawnCoinDoobersVictoryMoment, onSpawnCoinDoobersRandomly,
               onClaimReward, onDooberDeactivated, onPlayerLevelCurrencyCollected, onEvergreenDooberCollectStart,
               onShieldRushDooberCollectStart, onCompetitiveDooberCollectStart, onShieldRushDooberCollected,
               onCompetitiveEventDooberCollected, onEventSlotsDooberCollected, onMarshmallowDooberQueueEvent,
               spawnConfetti, spawnConfettiOnly, spawnFireworks, spawnFireworksCards, glowScreenTopBottom,
               onRainbowPresetChanges, onGameboardLevelsZevodMade, onGameboardLevelsBoostTapped,
               onGameboardLevelsBoostUsed, onGameboardLevelsProgressBarUpdateStart);
    // Some names begin with another complete name: onPurchaseConfirmationPopupDeparture also
    // starts the variants ending in GameboardLevels, FTUE and StoreChain. Names must therefore be
    // compared whole, not by how they begin.
    ADD_FIELDS(
        onGameboardLevelsProgressBarUpdateEnd, onGameboardLevelsBackgroundChanged, onGameboardLevelsNewLevelLoaded,
        onGameboardLevelsFadeInComplete, onPopupBlackScreenTransitionCircleEffectFadeToBlackComplete,
        onGameboardLevelsVictoryStart, onPlayerVictorySkip, onGameboardLevelsResultEnd, onGameboardLevelsOutOfMoves,
        onGameboardLevelsOutOfMovesPopupComplete, onGameboardLevelsQuitConfirmation, onGameboardLevelsRetryConfirmation,
        onGameboardLevelsAreaCompleteConfirmationPopupDeparture, onLevelsGoalsPopupAppeared, onLevelGoalsLoaded,
        onGoalProgress, onMarshmallowCollected, onGoalsCompleted, onGoalProgressUpdated, onMovesUpdated,
        onGameModeChanged, setGameboardLevelsGoalsToOne, onForceGameboardLevelsVictory,
        onCanvasGameboardLevelsTowerDeparture, onMenuDeparture, onPopupUnregistered, canShowPopup,
        onObjectivePopupActive, noMovesPopupActivated, onPopupAvatarSelectionActive, onDailyLoginPopupStateChanged,
        onPlinkoStorePopupStateActivated, onPlinkoRewardConfirmationPopupStateChanged,
        onPurchaseConfirmationPopupDeparture, onPurchaseConfirmationPopupDepartureGameboardLevels,
        onPurchaseConfirmationPopupDepartureFTUE, onPurchaseConfirmationPopupDepartureStoreChain,
        onPauseButtonGameScene, onUnPauseButtonGameScene, onGameUnpaused);
    // Underscores and capitals are kept exactly as written, as in
    // onBuildingSceneB_Build_Button_Pressed, so a tidier spelling would be a different name to the
    // visitor.
    ADD_FIELDS(onPauseButtonPressed, onExitGameScene, onGameSceneFocusedEvent, onMainUIButtonsVisibilityChanged,
               showBuildButton, onBuildButtonPressed, onGoZevodButtonPressed, onBuildingSceneB_Build_Button_Pressed,
               onUpgradeButtonPressed, onBuildingCanvasUpgradeButtonPressed, onBuildingCanvasEnabled,
               onBuildingCanvasDisabled, onOpenDoubleDoors, onCloseDoubleDoors, onLevelUpPanelOpen,
               onLevelUpPanelClosed, onCasinoCompletedPanelOpen, onCasinoCompletedPanelClosed,
               onPlayerLevelsProgressPanelOpen, onPlayerLevelsProgressPanelClosed, onDisablePlayerLevelsScrollView,
               onCasinoInfoChanged, onCasinoCompleted, onFirstCasinoCompleted, onCasinoUnlockedPanelButtonPressed,
               onFaceBookRewardsClaimed, onPlayerProfileContinueButtonPressed, onPlayerProfileNameChanged,
               onPlayerProfileAvatarChanged, onPlayerProfilePopupClosed, onModalDialogueTextFinished,
               onModalSequenceCompleted, autoProgressModalSequence, checkTutorialStepCount8, onStartMarshmallowTutorial,
               onHideWorldSpaceFTUEFloatingGlove, onFTUEGloveDisableListener, onPersistentFTUECompleted,
               onObjectiveRewardCollected, objectiveRewarded);
}

REGISTER_COMPONENT(GameManagerVavuzZevod3);
// Methods that content may call are listed one by one, and a new one needs a line of its own. The
// Debug methods and the summary in diagnostics.cpp are not in this list, so they are reached from
// code and not through these registrations.
REGISTER_CALLABLE(GameManagerVavuzZevod3, ForceUnlockAll);
REGISTER_CALLABLE(GameManagerVavuzZevod3, SetAllRegisteredSortingGroupsToDefault);
REGISTER_CALLABLE(GameManagerVavuzZevod3, UpdateButtonInteractivity);
REGISTER_CALLABLE(GameManagerVavuzZevod3, StartSuggestHighlight);
REGISTER_CALLABLE(GameManagerVavuzZevod3, StopSuggestHighlight);
REGISTER_CALLABLE(GameManagerVavuzZevod3, StartColliderStateProcessing);
REGISTER_CALLABLE(GameManagerVavuzZevod3, StopColliderStateProcessing);
REGISTER_CALLABLE(GameManagerVavuzZevod3, LoadCurrentLevelWithDatabaseSupport);
REGISTER_CALLABLE(GameManagerVavuzZevod3, LoadSpecificTraditionalLevel);
REGISTER_CALLABLE(GameManagerVavuzZevod3, SetNewGameboard);
REGISTER_CALLABLE(GameManagerVavuzZevod3, BroadcastGameMode);
REGISTER_CALLABLE(GameManagerVavuzZevod3, HandleVictoryCondition);
REGISTER_CALLABLE(GameManagerVavuzZevod3, TriggerGameboardLevelsOutOfMoves);
REGISTER_CALLABLE(GameManagerVavuzZevod3, GameboardLevelsOutOfMovesPopupComplete);
REGISTER_CALLABLE(GameManagerVavuzZevod3, MarkAreaRewardRevealPending);
REGISTER_CALLABLE(GameManagerVavuzZevod3, ClearAreaRewardRevealPending);
REGISTER_CALLABLE(GameManagerVavuzZevod3, IncreaseMinigameQueueCount);
REGISTER_CALLABLE(GameManagerVavuzZevod3, CallDecrementMinigame);
REGISTER_CALLABLE(GameManagerVavuzZevod3, SetPlayerInputMatchesPrimaryStrategy);
REGISTER_CALLABLE(GameManagerVavuzZevod3, SetPlayerInputMatchesSecondaryStrategy);
REGISTER_CALLABLE(GameManagerVavuzZevod3, ShowPlayerLevelsPanel);
REGISTER_CALLABLE(GameManagerVavuzZevod3, CheckPlayerLevelUpCheat);
REGISTER_CALLABLE(GameManagerVavuzZevod3, RedoPlayerLevelUpPanel);
REGISTER_CALLABLE(GameManagerVavuzZevod3, StartFacebookLoginRewardCheck);
