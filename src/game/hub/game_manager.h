#pragma once

#include "game/account/unlock_checker.h"
#include "game/hub/registries.h"
#include "game/hub/scene_events.h"

#include <variant>

class ChaptersDatabase;
class DooberManagerUISpace;
class IconsDatabase;
class ReActivateGameObjectTimer;
class UniversalObjectPoolingSpawner;

namespace Game::Tutorials {
class GameplayTutorialsDatabase;
}
namespace Sorbel3Kit::Scripts::Game::Objectives {
class ObjectiveManager;
}
namespace Tarv {
class ButtonScript;
class WaitForInputActionAllowed;
} // namespace Tarv
namespace Velvorn::Common {
class autopilothandler;
}
namespace Velvorn::Game::Common {
class GameEventAggregator;
struct GameboardLevelData;
} // namespace Velvorn::Game::Common

/// The hub of the game scene. Through it the features reach the board, the scene's events and each other's objects,
/// and ask whether the board is at rest. Whatever may run before its start-up has finished asks `Ready`, or hands a
/// callback to `WhenReady`.
class GameManagerVavuzZevod3 : public Tarv::SingletonComponent<GameManagerVavuzZevod3>,
                               public SceneEvents,
                               public Tarv::IUnlockChecker {
public:
    using GameBoard = Velvorn::Game::Common::GameBoard;
    using GameboardLevelData = Velvorn::Game::Common::GameboardLevelData;
    using Tile = Velvorn::Game::Common::Tile;
    using ZevodSource = Velvorn::Game::Common::ZevodSource;
    using RuleValue = std::variant<bool, int>;

    NESTED_ENUM(PopupType, Blocking, NonBlocking);
    /// `TurnBased` goes with the goal-and-moves mode, `RealTime` with the slot board.
    NESTED_ENUM(MatchingMechanics, TurnBased, RealTime);
    NESTED_ENUM(ArtStyle, Default, Cartoon1, Style3);
    NESTED_ENUM(ABTesting, OpenZevod3, OpenBuildingScene);
    NESTED_ENUM(ActiveLevelScene, None, Gameplay, Building, Saga);
    NESTED_ENUM(ABCTest, None, NoLevelScene, RC4);
    NESTED_ENUM(FTUEPath, Default, RC4);
    NESTED_ENUM(FTUEDialoguePath, None, RC5, RC6, MinimalTutorial);
    NESTED_ENUM(FTUEStartLevel, BuildingScene, LevelScene, RC5);
    NESTED_ENUM(BuildingSceneFeatures, None, UseIntro);
    NESTED_ENUM(MinimalTutorial, None, Enabled);
    NESTED_ENUM(PersistentLevelTutorials, none, persistent_level_ftue_1, persistent_level_ftue_2);
    NESTED_ENUM(PersistentFTUETests, Version1, Version2NoObjectives);
    NESTED_ENUM(ForceMinigames, none, triple_flip, vault_heist);
    NESTED_ENUM(SlotReelVibrationDirection, North, NorthNorthEast, NorthEast, EastNorthEast, East, EastSouthEast,
                SouthEast, SouthSouthEast, South, SouthSouthWest, SouthWest, WestSouthWest, West, WestNorthWest,
                NorthWest, NorthNorthWest);
    NESTED_ENUM(AutomatchBehavior, Default, Quick, Wave);

    struct PopupInfo {
        Ref<SceneObject> popup;
        PopupType type;
    };

    /// It wakes before the rest of its scene.
    static constexpr int ExecutionOrder = -300;

    // Start-up and rules (manager/start_up.cpp)

    static bool InstanceExistsAndIsInitialised() { return Exists() && isInitialized; }
    /// The manager once its start-up has finished, and empty otherwise.
    static Ref<GameManagerVavuzZevod3> Ready() { return InstanceExistsAndIsInitialised() ? Instance() : nullptr; }
    /// Runs `callback` now, or at the end of the start-up.
    static void WhenReady(std::function<void()> callback);

    /// The score keeper's board; empty until both are there.
    Ref<GameBoard> Board() const;
    /// False for an absent rule, and for a number that is 0.
    bool IsRuleOn(const std::string& key) const;
    bool isUsingFtue16Payouts() const { return IsRuleOn("ftue-payouts-1-6"); }
    bool IsTraditionalZevod3ExperimentTest() const { return IsRuleOn("ftue-zevod3"); }
    bool isFtueZevod3Experiment() const { return IsTraditionalZevod3ExperimentTest(); }
    bool IsBoostAutoTriggerExperimentActive() const { return IsRuleOn("boosts-auto-trigger"); }
    MatchingMechanics GetMatchingMechanics() const { return currentGameMode; }
    void SetMatchingMechanics(MatchingMechanics mode) { currentGameMode = mode; }
    Ref<Canvas>& GameCanvas() { return gameObjectManagerHelper->gameCanvas; }

    void StartGameplayTutorialHelperMethod(Text nextCategory, Text nextStep, bool bypassQueue = false,
                                           int32_t skipSteps = 0);
    bool CheckForTutorialInProgress() const;
    void SetWaitForAction(Text categoryName, Text eventName, bool value);
    bool CheckUnlock(Text unlockKey, Text normalizedKey, std::string* logBuilder) override;
    void ForceUnlockAll();
    /// `delay` is in game seconds. The callback lives as long as the manager, so it must capture `Ref`s.
    void StartCoroutineWithDelay(std::function<void()> callback, float delay);

    // Registries (manager/registries.cpp)

    void RegisterGameObject(Text key, Ref<SceneObject> object, bool shouldRespectTutorialState = false,
                            bool shouldKeepButtonsDisabled = false);
    void UnregisterGameObject(Text key, Ref<SceneObject> object);
    /// The first active object of the key, or else its first.
    Ref<SceneObject> GetRegisteredGameObject(Text key) const;
    const std::vector<Ref<SceneObject>>& GetRegisteredGameObjects(Text key) const;
    GameObjectRegistry& GetGameObjectRegistry() { return gameObjectRegistry; }
    /// A component of the key's object; empty if either is missing.
    template <class T>
    Ref<T> GetRegisteredComponent(Text key) const {
        const Ref<SceneObject> object = GetRegisteredGameObject(key);
        return object ? object->GetComponent<T>() : nullptr;
    }
    /// Whether the key has an object.
    bool SetRegisteredObjectActive(Text key, bool active);

    /// The board is paused while any popup is registered.
    void RegisterPopup(Ref<SceneObject> popup, PopupType popupType);
    void UnregisterPopup(Ref<SceneObject> popup);
    void RemoveDestroyedPopups();
    bool HasBlockingPopups() const;
    bool HasActivePopups() const { return !popupsActive.empty(); }

    void RegisterTile(Ref<Tile> tile);
    void UnregisterTile(Ref<Tile> tile);
    void RegisterUniversalCoinText(Ref<SceneObject> object);
    void RegisterCanvasZevod3GoalElement(Ref<SceneObject> object);
    void SetActiveGameObjectByName(Text key, bool isActive);
    void MapGameSceneGameObject(Text key, Ref<SceneObject> object);
    void RegisterButtonToDisableDuringMatches(Ref<Button> button);
    void RegisterButtonToEnableDuringMatches(Ref<Button> button);
    std::vector<Ref<Button>> GetRegisteredButtons(Text key) const;
    Ref<Button> GetFirstRegisteredButton(Text key) const;

    void RegisterReactivationTimer(Ref<ReActivateGameObjectTimer> timer);
    void UnregisterReactivationTimer(Ref<ReActivateGameObjectTimer> timer);
    /// Hides a registered timer's object for `delay` game seconds.
    void StartReactivationTimer(Ref<ReActivateGameObjectTimer> timer, float delay);
    void ReEnableGameObject(Ref<SceneObject> object);
    void SetAllRegisteredSortingGroupsToDefault();

    // Idle tests and loops (manager/idle.cpp). Without a board every test is false.

    bool GameboardIdle() const;
    bool GameboardIdleSaveMonitor() const;
    bool InputHandleGameboardLevelsIdle() const;
    bool GameboardLevelsIdle() const;
    bool GameboardIdle_ForAutomatch() const;
    bool GameboardIdleFreeSpins() const;
    bool ShouldButtonsBeInteractive() const;
    bool HasActiveGameplayStates() const;
    bool HasPopupBlockers() const;
    /// Whether the game scene is there and no popup or other screen has paused it.
    bool IsSceneUpdating() const;

    void UpdateButtonInteractivity();
    /// The board hosts this loop.
    Routine ConstantGameSceneUpdates();
    /// With the override, hints are shown even where the rules have them off.
    void StartSuggestHighlight(bool overrideGameplayRule = false);
    void StopSuggestHighlight();
    void StartColliderStateProcessing();
    void StopColliderStateProcessing() { isProcessingColliders = false; }
    void ProcessRegisteredTilesInstantly();
    Routine CheckInputActionAllowedCoroutine(std::shared_ptr<Tarv::WaitForInputActionAllowed> action);

    // Levels of the goal-and-moves mode (manager/levels.cpp, manager/level_results.cpp)

    /// Null for level 0.
    std::shared_ptr<Velvorn::Game::Common::Level> LoadLevel(int levelNumber) const;
    int GetCurrentGameboardLevel();
    void LoadCurrentLevelWithDatabaseSupport();
    void LoadLevelFromDatabaseData(const GameboardLevelData* levelData);
    void LoadCurrentLevelFallback();
    void LoadAndBroadcastGoalsFromResources(int resourcesLevel, int gameboardLevel);
    void BroadcastTutorialEventsFromLevelData(const GameboardLevelData& levelData);
    void LoadSpecificTraditionalLevel(int levelNumber);
    void SetNewGameboard();
    void SetActiveLevelScene(ActiveLevelScene scene) { currentActiveLevelScene = scene; }
    bool useLargerPersistentBoard() const { return true; }
    void DebugLoadLevel1();
    void DebugLoadLevel2();
    void DebugLoadLevel3();
    void DebugLoadLevel4();
    float GetCurrentLevelCascadeMultiplier();

    /// What the level database says of the level on the board.
    GameMode GetCurrentGameMode() const;
    std::string GetCurrentGameModeString() const { return EnumName(GetCurrentGameMode()); }
    std::string InvokeCurrentGameMode() const { return GetCurrentGameModeString(); }
    void BroadcastGameMode();
    bool IsTraditionalMode() const { return GetCurrentGameMode() == GameMode::Traditional; }
    bool IsBrisquayMode() const { return GetCurrentGameMode() == GameMode::Brisquay; }
    /// The mode on screen, whatever the database says.
    bool IsTraditionalGameMode() const { return currentGameMode == MatchingMechanics::TurnBased; }

    /// "Victory" or "Defeat". The first result wins: others are dropped until it has been dealt with.
    void AddToGameboardLevelsQueue(Text item);
    void HandleVictoryCondition();
    void TriggerGameboardLevelsOutOfMoves();
    void GameboardLevelsOutOfMovesPopupComplete();
    void MarkAreaRewardRevealPending();
    void ClearAreaRewardRevealPending();

    // Minigames, boosts and payouts (manager/payouts.cpp)

    /// Sets the board's count to 1, so one release frees the board however many were queued.
    void IncreaseMinigameQueueCount();
    /// `delay` is in real seconds.
    void CallDecrementMinigame(float delay);
    Routine DecrementMinigameQueueCountCoroutine(float delay);
    void UpdateVavuzQueueCount(int newCount);
    void ForceFunBonusMinigameCards(bool force);
    bool BoostsAreActive() const;
    void RegisterActiveBoost();
    void UnregisterActiveBoost(float realSecondsDelay = 0);
    void SetPlayerInputMatchesPrimaryStrategy();
    void SetPlayerInputMatchesSecondaryStrategy();
    bool IsUsingSecondaryZevodPayouts() const;
    bool IsSecondaryPayoutsCompleted() const;
    bool IsPlayerInputMatchesWithinPayoutRange() const;
    ZevodSource EnrichZevodSourceWithGameState(const ZevodSource& source) const;
    /// 0, 1, ..., length - 1, 0, ... over successive calls.
    int GetNextCycleIndex(int length) { return length < 1 ? 0 : static_cast<int>(randomCycleCounter++ % length); }
    bool isCascadeManagerInProgress() const;

    void TriggerColorBountyEvent(Text color, int amount) { onColorBountyEvent.Invoke(color, amount); }
    void TriggerRedBountyEvent(int amount) { TriggerColorBountyEvent("Red", amount); }
    void TriggerBlueBountyEvent(int amount) { TriggerColorBountyEvent("Blue", amount); }
    void TriggerGreenBountyEvent(int amount) { TriggerColorBountyEvent("Green", amount); }
    void TriggerPurpleBountyEvent(int amount) { TriggerColorBountyEvent("Purple", amount); }
    void TriggerMarshmallowCollectedEvent(int amount, Vector3 position) {
        onMarshmallowCollected.Invoke(amount, position);
    }
    void TriggerGoalProgressEvent(Text goalType, int amount) { onGoalProgress.Invoke(goalType, amount); }
    void RewardObjective(Text objectiveName) { objectiveRewarded.Invoke(objectiveName); }

    // Short presentations and the player's first steps (manager/presentation.cpp)

    void PlayPlayerLevelsPanelEvent(bool showDoobers);
    void ShowPlayerLevelsPanel() { PlayPlayerLevelsPanelEvent(false); }
    void CloseDoors(Ref<Tarv::ButtonScript> collectButton);
    void CheckPlayerLevelUpCheat();
    void RedoPlayerLevelUpPanel();
    void StartFacebookLoginRewardCheck();
    Routine CheckFacebookLoginReward();
    /// True once in a scene, and only when the first casino is complete.
    bool CheckAndBroadcastFirstCasinoCompletion();
    bool IsFtueFirstCasinoCompleted() const;
    /// Stops the game clock; the tutorial that it starts sets it going again.
    Task<> StartShieldProtectionTutorial(Ref<SceneObject> shield);
    void SendManualTutorialMetrics(Text data, Text action);
    bool IsNoObjectives() const { return CurrentPersistentFTUETest == PersistentFTUETests::Version2NoObjectives; }
    static bool IsPersistentFTUEIncomplete();
    /// At `target`, or else at the key's object.
    void SpawnWorldSpaceUIEffect(Text registeredKey, Text poolTag, Ref<RectTransform> target = nullptr);
    void InvokeParticleEffectOnRectTransform(Text poolTag, Ref<RectTransform> target);
    void RandomizeSlotReelVibrationDirection();
    Ref<Sprite> GetEventSlotsCollectSprite() const;
    void AdjustObjectivesPivotPosition(float heightOffset);
    void SetAllGoalElementsScale(bool setToZero);

    // Reports for developers (manager/diagnostics.cpp)

    /// Everything that keeps the board from taking input. Out of Moves, asking starts the out-of-moves popups.
    std::string GetGameSceneSummary();
    static std::string GetBuildInfoSummary();
    Vector2Int GetGameboardGridDimensions() const;
    int GetGameboardWidth() const { return GetGameboardGridDimensions().x; }
    int GetGameboardHeight() const { return GetGameboardGridDimensions().y; }
    std::string InvokeGameboardGridDimensions() const;
    void DebugReinitializeTileCache();
    void DebugValidateGridIndexAccuracy();
    void DebugFullBoardStateDiagnosis();
    void DebugTileAtPosition() { DebugTileAtSpecificPosition(4, 4); }
    void DebugTileAtSpecificPosition(int x, int y);
    void DebugBroadcastCasinoInfo();
    void DebugBroadcastCasinoInfoDirect();
    void DebugForceCheckFTUE();
    void ResetBoolFTUE_TutorialSave2();

    /// The list is in manager/content.cpp, where it costs the compiler least.
    template <class Visitor>
    void VisitFields(Visitor& fieldVisitor);

    // The scene's services. Each of those that are components enters itself here.
    Ref<VavuzScoreKeeper> vavuzScoreKeeper;
    Ref<UniversalObjectPoolingSpawner> universalObjectPoolingSpawner;
    Ref<DooberManagerUISpace> dooberManagerUISpace;
    Ref<Velvorn::Common::autopilothandler> autoPilotHandler;
    Ref<Sorbel3Kit::Scripts::Game::Objectives::ObjectiveManager> objectiveManager;
    Ref<GameObjectManagerHelper> gameObjectManagerHelper;
    Ref<IconsDatabase> iconsDatabase;
    Ref<ChaptersDatabase> chaptersDatabase;
    Ref<Game::Tutorials::GameplayTutorialsDatabase> gameplayTutorialsDatabase; ///< May be absent.
    std::shared_ptr<Velvorn::Game::Common::GameEventAggregator> eventAggregator;
    Ref<Template> gameContainerTemplate;
    Ref<SceneObject> gameContainer;

    // Rules and variants
    OrderedMap<std::string, RuleValue> GameplayRules;
    MatchingMechanics currentGameMode = MatchingMechanics::RealTime;
    AutomatchBehavior CurrentAutomatchBehavior = AutomatchBehavior::Default;
    ForceMinigames CurrentForceMinigames = ForceMinigames::none;
    ArtStyle currentArtStyle = ArtStyle::Cartoon1;
    PersistentFTUETests CurrentPersistentFTUETest = PersistentFTUETests::Version2NoObjectives;
    PersistentLevelTutorials persistentLevelTutorials = PersistentLevelTutorials::none;
    ABTesting currentTest = ABTesting::OpenZevod3;
    ABCTest currentABCTest = ABCTest::None;
    FTUEDialoguePath currentFTUEDialoguePath = FTUEDialoguePath::None;
    BuildingSceneFeatures buildingSceneFeatures = BuildingSceneFeatures::None;
    MinimalTutorial minimalTutorial = MinimalTutorial::None;
    std::string CurrentGameplayVariant;
    bool useControlGameboardSize = true;
    bool isBoostingSlots = true;
    bool forcePayoutToCoins = false;

    // What is going on
    ActiveLevelScene currentActiveLevelScene = ActiveLevelScene::None;
    SlotReelVibrationDirection currentSlotReelVibrationDirection = SlotReelVibrationDirection::North;
    bool IsGameboardFocused = true;
    bool NoObjectivesPopupLock = true;
    bool changingGameboard = false;
    bool disableAttackMinigame = false;
    bool disableCardMatchingMinigame = false;
    bool useJoker = false;
    bool isWildCardsActive = false;
    int pfxGemExplosionCount = 0;
    std::string enemyName;
    Ref<Sprite> enemySpriteAvatar;

    // The goal-and-moves mode
    std::vector<std::string> GameboardLevelsQueueItem;
    std::string GameboardLevelsLevelIndexRef; ///< The variants group of the level that was chosen.
    std::string LastLoadedVariantsGroupName;
    bool GameboardLevelsVictoryPending = false;
    bool AreaRewardRevealPending = false;

    std::vector<PopupInfo> popupsActive;
    std::vector<Ref<Tile>> registeredTiles;
    std::vector<Ref<SceneObject>> CanvasGoalGroup;

    void Awake() override;
    void OnDestroy() override;
    void OnQuit() override;

private:
    void AddInternalListeners();
    void OnZevodMadeInternal();
    void OnCascadeCompletedInternal();
    void SetExperimentRelatedStates();
    void CheckBounties();
    void CheckGameboardHints();
    void CheckFtueZevod3();
    void CheckBoostAutoTriggerBoostFormationExperiment();
    void CheckTM3Levels();
    void LoadGameContainer();
    static void ProcessPendingCallbacks();

    void SetSceneUpdating(bool updating);
    /// The key under which the button, or the nearest of its parents, is registered.
    std::optional<std::string> FindRegistryKey(const Button& button);
    bool CanShowHint() const;
    Routine SuggestHighlightLoop(bool overrideGameplayRule);
    Routine ProcessRegisteredTilesColliderStates();

    const GameboardLevelData* FindChosenLevelData();
    Routine StartGameboardLevelsQueueCoroutine();
    Routine ProcessGameboardLevelsQueue();
    Routine WaitForLevelToSettle();
    Routine ShowOutOfMovesPopupWhenIdle();

    static inline bool isInitialized = false;
    static inline bool isQuitting = false;
    static inline std::vector<std::function<void()>> pendingCallbacks;

    GameObjectRegistry gameObjectRegistry;
    OrderedMap<std::string, bool> respectTutorialState;
    OrderedMap<std::string, bool> keepButtonsDisabled;
    OrderedMap<Ref<SceneObject>, std::string> keyOfObject;
    std::vector<Ref<ReActivateGameObjectTimer>> registeredReactivationTimers;
    /// Whether the last `UpdateButtonInteractivity` found the buttons pressable and the board idle.
    bool wasBoardCalm = true;

    RoutineHandle suggestHighlightCoroutine;
    RoutineHandle colliderCoroutine;
    RoutineHandle gameboardLevelsQueueCoroutine;
    bool isProcessingColliders = false;
    bool isProcessingGameboardLevelsQueue = false;
    bool hasAnnouncedFirstCasinoCompletion = false;
    int64_t randomCycleCounter = 0;
};
