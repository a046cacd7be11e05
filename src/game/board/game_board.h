#pragma once

#include "game/board/cell_grid.h"
#include "game/board/input_lock.h"
#include "game/board/level/game_state.h"
#include "game/board/level/level.h"
#include "game/board/zevod.h"
#include "game/board/zevod_source.h"

namespace Engine {
class Camera;
class SpriteMask;
} // namespace Engine

namespace Velvorn::Game::Common {

using Tarv::BQY::InputLockState;

/// The match-3 board: its cells, the player's swaps, what happens to matches, and how tiles fall and are refilled.
/// Every per-cell list has the cell in column x and row y at `x + y * Width()`. Row 0 is the top row.
class GameBoard : public Component {
public:
    /// Two tiles whose exchange makes a match.
    struct Swap {
        Ref<Tile> tileA;
        Ref<Tile> tileB;

        bool Is(Ref<Tile> first, Ref<Tile> second) const {
            return (tileA == first && tileB == second) || (tileA == second && tileB == first);
        }
    };
    /// As detected: horizontal, vertical, T, L, four-square, line. As ranked: see `PrioritizeMatches`.
    using MatchesByKind = std::array<ZevodList, 6>;
    using Callback = std::function<void()>;

    static constexpr GridPosition LeftDirection{-1, 0};
    static constexpr GridPosition RightDirection{1, 0};
    static constexpr GridPosition UpDirection{0, -1};
    static constexpr GridPosition DownDirection{0, 1};
    /// The four squares that a cell is a corner of.
    static constexpr GridPosition SquareOffsets[4][4] = {{{0, 0}, {1, 0}, {0, 1}, {1, 1}},
                                                         {{0, 0}, {-1, 0}, {0, 1}, {-1, 1}},
                                                         {{0, 0}, {1, 0}, {0, -1}, {1, -1}},
                                                         {{0, 0}, {-1, 0}, {0, -1}, {-1, -1}}};
    static constexpr float SMOOTH_ANIM_BASE_TIME = 0.05f;
    static constexpr float SMOOTH_ANIM_SPEED_MODIFIER = 1.2f;
    static constexpr float SMOOTH_ANIM_MIN_SPEED = 1;
    static constexpr float SMOOTH_ANIM_MAX_SPEED = 2.5f;
    static constexpr float SMOOTH_ANIM_SPEED_STEP = 0.3f;

    GameBoard();

    /// Begins play on the level that has been built.
    void StartGame();
    void UpdateCascadeStrategy();
    Tarv::BQY::IGameBoardState* CurrentState() const;

    // Cells (game_board_cells.cpp)

    int Width() const { return level ? level->width : 0; }
    int Height() const { return level ? level->height : 0; }
    bool IsInside(int x, int y) const { return x >= 0 && y >= 0 && x < Width() && y < Height(); }
    int CellIndex(int x, int y) const { return x + y * Width(); }
    GridPosition CellAt(int index) const { return {index % Width(), index / Width()}; }
    /// In the world. Throws for a cell that is not on the board.
    Vector3 CellPosition(int x, int y) const;
    /// -1 for a tile that is not in the grid.
    int IndexOf(Ref<Tile> tile) const;
    /// Whether `IndexOf` finds the tile. It looks at the tile's own cell first, where a tile of the grid mostly is.
    bool Holds(Ref<Tile> tile) const;
    /// Empty for an empty cell and outside the board.
    Ref<Tile> GetTile(int x, int y) const;
    void SetTile(Ref<Tile> tile, int x, int y);
    /// Null outside the board.
    LevelTile* LevelTileAt(int x, int y) const;
    /// Replaces what the level records for a cell; the cell keeps its overlay.
    void RecordLevelTile(int x, int y, std::shared_ptr<LevelTile> record);
    bool IsHole(int x, int y) const;
    /// `honeys`, `ices`, `syrups1` or `syrups2`.
    std::vector<Ref<SceneObject>>& Overlays(ElementType kind);
    /// Puts a new overlay on a cell, and records it.
    void PlaceOverlay(ElementType kind, int x, int y, int sortingOrder = -1);

    /// Whether a slot machine stands there. Nothing falls into such a cell.
    bool IsOccupied(int x, int y) const { return occupiedPositions.Contains(x, y) && occupiedPositions.At(x, y); }
    /// On the board, and neither a tile nor a hole nor a slot machine.
    bool IsFreeCell(int x, int y) const;
    void MarkPositionAsOccupied(int x, int y) { occupiedPositions.At(x, y) = true; }
    /// Ignores a cell that is not on the board.
    void MarkTilePositionAsOccupied(int x, int y);
    void RemoveOccupiedPosition(int x, int y);
    void ResetOccupiedPositions();
    void EnsureOccupiedPositionsArraySize();

    /// Puts resting tiles that have strayed back on their cells; with `bypassChecks`, moving ones too.
    void ValidateTilePositions(bool bypassChecks = false);
    /// Whether it had to move the tile.
    bool ValidateSingleTilePosition(Ref<Tile> tile);
    /// Ends every movement, and puts every tile on its cell.
    void ForceBoardTilesToCorrectPositions();
    /// Rewrites the level's cell records from the tiles that stand there now.
    void UpdateLevelTileData();

    // Input locks and gates (game_board.cpp)

    void SetInputLock(InputLockState state, bool enabled) { _inputLockManager.SetInputLock(state, enabled); }
    /// Whether all of these flags are set.
    bool IsInputLockedForState(InputLockState state) const { return _inputLockManager.HasFlag(state); }
    bool IsAnyInputLockSet(InputLockState states) const {
        return (_inputLockManager._inputLockState & states) != InputLockState::None;
    }
    void SetAllInputLocksToFalse() { _inputLockManager.ResetInputLocks(); }
    void ResetUserInputState() { SetAllInputLocksToFalse(); }
    void SetLockInputForTutorial(bool enabled) { SetInputLock(InputLockState::TutorialFromDatabase, enabled); }
    bool IsInputLocked() const;
    bool IsInputActionAllowed();
    bool IsGameActionBlocked() const { return minigameQueueCount != 0; }
    /// Out of Moves, it starts the out-of-moves popups.
    bool CanSwap();
    bool HasSufficientMovesCurrency(bool suppressPopup);

    // The player's move (game_board_swaps.cpp)

    void SetSelectedTile(Ref<Tile> tile);
    /// Selects the tile, or the tile under the ice, that a pointer has hit.
    void HandleTileSelection(Ref<SceneObject> hit);
    /// The selected tile was dragged onto `hitTile`.
    void HandleTileSwapInput(Ref<Tile> hitTile);
    /// `combo` is null unless the two tiles form a pair of specials.
    void HandleSwapCompletion(Ref<Tile> selected, Ref<Tile> hitTile, std::shared_ptr<Combo> combo,
                              bool isColorAgnosticSwap);
    /// Plays the swap last shown as a hint, free of charge.
    void PerformSwap();
    Routine SwapTiles(Ref<Tile> tileA, Ref<Tile> tileB);
    /// Exchanges two tiles in the grid and tells them their new cells; moves neither. False unless both are in it.
    bool ExchangeInGrid(Ref<Tile> tileA, Ref<Tile> tileB);

    // Matches (game_board_matches.cpp, game_board_bounties.cpp)

    /// Detects and processes matches; whether there were any. The two tiles default to `selectedTile` and `swapTile`.
    bool HandleMatches(ZevodSource zevodSource, bool skipDetectPossibleSwaps = false, Ref<Tile> selected = nullptr,
                       Ref<Tile> hitTile = nullptr);
    /// A quick look: once it has found a row or a column it tries no shape.
    MatchesByKind DetectMatches();
    bool HasStandingMatch();
    /// The matches that `HandleMatches` would choose. They share no tile.
    ZevodList DetectFreshMatches();
    /// Lines of five, Ts, Ls, lines of four, squares, the line detector's.
    static MatchesByKind PrioritizeMatches(const MatchesByKind& allMatches);
    void HandleMatchedTiles(const ZevodList& matches, const ZevodSource& zevodSource);
    static bool IsBoostFormationExperimentActive();
    bool ShouldProcessSlotReelCandidates() const;
    /// Offers a batch of matches, colour by colour, to the colour bounty.
    void LogZevodDetails(const ZevodList& matches);
    /// The same for one tile that a booster explodes.
    void LogZevodDetails(Ref<Tile> singleTile, PayoutNames payoutType);

    // Falling and refilling (game_board_gravity.cpp, diagonal_moves.cpp)

    /// `onComplete` runs when the last tile that this call set moving has landed, or at once if there was none.
    void ProcessSingleColumnGravity(int columnIndex, float gameSpeedMultiplier, Callback onComplete = nullptr);
    void CreateNewTilesAtTopOfColumn(float gameSpeedMultiplier, int colIndex, Callback onComplete = nullptr);
    /// Gravity, then refill.
    void ProcessEmptySpaceAndTileCreationForColumn(float gameSpeedMultiplier, int colIndex,
                                                   Callback onComplete = nullptr);
    int GetEmptyTilesCountInColumn(int column) const;
    /// Leaves out the cells below a marshmallow.
    int GetTotalEmptySpaces() const;
    /// Whether that count is above 0. It stops at the first such cell.
    bool HasEmptySpaces() const;
    /// Whether the nearest tile above the cell is a marshmallow, so that it can only be filled from the side.
    bool IsBelowMarshmallow(int x, int y) const;
    /// The rows where new tiles come in: the top, and in the slot mode also the first free cell below a tile that never
    /// falls, which nothing else would fill there.
    std::vector<int> RefillTops(int column) const;
    int GetColumnActiveTweenCount(int columnIndex) const;
    static float GetSmoothAdaptiveSpeedMultiplier(int totalEmptySpaces);
    bool NeedsCascadeProcessing() const;
    bool GameboardLevelsNeedsCascadeProcessing() const { return activeTweenCounter > 0; }
    bool IsGravityLocked() const;
    void BeginCascade();
    void CheckAllTileCascadeAnimationCompleted();
    /// Asks the board to look at itself again after something changed it. It moves no tile by itself.
    void ApplyGravity();
    void VavuzApplyGravityAsync();
    void OnGameBoardIdle();
    /// Fills the cells below marshmallows; gives the columns it touched.
    Task<OrderedSet<int>> HandleDiagonalFills();
    /// Whether a resting tile that can fall stands there.
    bool IsTileValidForDiagonalFill(int x, int y) const;

    // Reshuffling (game_board_regeneration.cpp)

    bool ShouldRegenerateLevel();
    void DetectPossibleSwapsOrRegenerateLevel();
    void CheckRegenerate();
    /// With the popup and its pauses. It does nothing on a busy board.
    Routine RegenerateLevel();
    void ForceInstantBoardRegeneration();
    /// Searches afresh, and stores the answer, which `PossibleSwaps` then gives.
    const std::vector<Swap>& RefreshPossibleSwaps();
    /// The same for a caller that does not look at the answer: the cells are read now, and the swaps tried on them
    /// when `PossibleSwaps` is first asked, if it is asked before the next search.
    void RefreshPossibleSwapsLater();
    /// What the last search found.
    const std::vector<Swap>& PossibleSwaps() const;
    void ClearPossibleSwaps();

    // Boosts, boosters and changed tiles (game_board_boosters.cpp)

    /// The tap on the selected special tile.
    void HandleBoosterInput();
    /// Spends the bet for a special tile, unless the scripted first matches are still running.
    void ChargeForBoost();
    void OnBoosterModeEnabled() { StopSuggestingZevod(); }
    void OnBoosterModeDisabled() {}
    void ConsumeBooster(UI::BuyBoosterButton& button);
    bool HasBoostComponents(const TileList& uniqueTiles, Ref<Tile> selected, Ref<Tile> hitTile) const;
    void HandleBoostMoveCostForTraditionalMode(bool isBoostZevod);
    void SubtractGameboardLevelsMoves(ZevodSourceType zevodSource);
    void OnDemandCombo(Ref<Tile> tile, BombType bombType);
    void ColorEliminatorEvent(const ColorEliminatorRequest& request);
    /// Puts `newTile` in the place of `tile`, which goes back to its pool.
    bool PlaceNewTile(Ref<Tile> tile, Ref<Tile> newTile, int x, int y);
    void ChangeTileToSpecialCandy(int x, int y, SpecialCandyType specialCandyType);
    void ChangeTileType(int x, int y, CandyColor newColor);
    void AwardBoostActivation(Ref<Tile> tile);

    // Questions, and small jobs on the view (game_board_queries.cpp)

    int64_t CalcMovesRemaining() const;
    /// The gems of `color` in an unbroken run from the cell, not counting the cell.
    int GetSequenceLength(int startX, int startY, GridPosition direction, CandyColor color) const;
    bool CheckForSquareZevod(int x, int y, CandyColor color) const;
    /// How long a line a gem of `color` would make there, up to 5; a square counts 4, and a longer line 0.
    int GetBestZevodTypeForColor(int x, int y, CandyColor color) const;
    /// The level's colours, strongest first.
    std::vector<CandyColor> GetPotentialMatchingColors(int x, int y) const;
    float GetBoardEmptiness() const;
    /// The row of the column's highest tile, or -1.
    int GetTopTileYPosition(int column) const;
    float GetTopTileWorldYPosition(int column) const;
    bool IsIceTile(Ref<SceneObject> hit) const;
    /// Its rows count from the bottom.
    CellGrid<TileSummary> GetBoardTileSummary() const;
    /// Fits the camera to a board of this size in the world.
    void ComputeBoardScale(float boardWidth, float boardHeight);
    void ClearSuggestedZevod() { suggestedZevod.clear(); }
    /// Stops the hint routine, and clears the hint.
    void StopSuggestingZevod();
    void SetGhostTrailOff();
    void ActivateTombstoneSlotMachine();
    void InvokeVavuzScoreKeeperProcessCompleted();

    FIELDS(gameScene, gameUi, boosterBar, tilePool, fxPool, boardCenter, tileWindow, GameSceneCamera,
           _spawnTilesGameBoardHelper, _ftue_TutorialManagerGameBoardHelper, _zevodDetectorGameboard,
           _explodeTilesGameboardHelper, useDebugLogs)

    // The scene
    Ref<Scenes::GameScene> gameScene;
    Ref<GameUi> gameUi;
    Ref<UI::BoosterBar> boosterBar;
    Ref<TilePool> tilePool;
    Ref<FxPool> fxPool;
    Ref<Transform> boardCenter;
    /// Hides new tiles until they have fallen into the board.
    Ref<SpriteMask> tileWindow;
    Ref<Camera> GameSceneCamera;
    Ref<SpawnTilesGameBoardHelper> _spawnTilesGameBoardHelper;
    Ref<FTUE_TutorialManagerGameBoardHelper> _ftue_TutorialManagerGameBoardHelper;
    Ref<ZevodDetectorGameBoard> _zevodDetectorGameboard;
    Ref<ExplodeTilesGameboardHelper> _explodeTilesGameboardHelper;
    Ref<VavuzScoreKeeper> _vavuzScoreKeeper;
    Ref<GameManagerVavuzZevod3> _gameManagerVavuzZevod3;
    bool useDebugLogs = false;

    // The board's own machinery. The cascade engine and the state controller exist from `Start` on.
    std::shared_ptr<Tarv::BQY::CascadeManager> _cascadeManager;
    std::shared_ptr<Tarv::BQY::GameBoardStateController> _gameboardStateController;
    std::shared_ptr<Tarv::BQY::TileDestructionTracker> _tileDestructionTracker;
    std::shared_ptr<ComboDetector> comboDetector;
    std::unique_ptr<ZevodDetector> horizontalZevodDetector, verticalZevodDetector, tShapedZevodDetector,
        lShapedZevodDetector, fourSquareZevodDetector, lineZevodDetector;
    Tarv::BQY::GameInputLockManager _inputLockManager;

    // The level
    std::shared_ptr<Level> level;
    int levelID = 0;
    std::shared_ptr<GameConfiguration> gameConfig;
    GameState gameState;
    std::vector<CollectableType> eligibleCollectables;

    // The cells. Slot machines are never in `tiles`; they mark `occupiedPositions`.
    TileList tiles;
    std::vector<Vector3> tilePositions;
    std::vector<Ref<SceneObject>> honeys, ices, syrups1, syrups2;
    CellGrid<bool> occupiedPositions;
    /// The tiles along the edge when the level was built, clockwise from the top left.
    std::vector<Ref<Transform>> gameboardBoundaryTransformList;
    /// One cell, in world units.
    float tileW = 0;
    float tileH = 0;

    // The player's move. The cells are those that the two tiles moved into.
    Ref<Tile> selectedTile, swapTile, automatchLastSelectedTile;
    Ref<Tile> lastSelectedTile, lastOtherSelectedTile;
    int lastSelectedTileX = 0, lastSelectedTileY = 0;
    int lastOtherSelectedTileX = 0, lastOtherSelectedTileY = 0;
    bool _drag = false;
    int usedMoves = 0;
    int usedAutoMoves = 0;
    int64_t movesCurrency = 0;

    // Hints
    std::optional<Swap> lastHighlightedSwap;
    TileList suggestedZevod;
    RoutineHandle suggestedZevodCoroutine;
    bool vavuzHighlightLimitReached = false;

    // The turn under way
    /// Machines that stand in exploded cells and wait for their payout round.
    std::vector<Ref<VavuzSlotMachineSpriteRenderer>> slotMachineCandidates;
    /// Hints for the payout, gathered while one batch of matches is processed.
    std::vector<PayoutNames> zevodContext;
    std::string explodedTileString;
    int activeTweenCounter = 0;
    int activeDiagonalTweenCounter = 0;
    int consecutiveCascades = 0;
    /// While it is not 0, swaps are refused.
    int minigameQueueCount = 0;
    int successfulMatchesMadeCounter = 0;
    bool didAnySpecialCandyExplodeRef = false;
    bool explodedChocolate = false;
    bool regeneratingLevel = false;
    /// Set when the animated reshuffle gave up, so that the board turning idle does not start it over and over on an
    /// arrangement that offers no swap however it lies. The next cascade clears it.
    bool regenerationGaveUp = false;
    bool _isDiagonalFillRunning = false;
    bool fullAuto = false;

    bool firstGameboardInitComplete = false;
    bool hasGameboardStartedGame = false;

    // Set by tutorials
    bool tapBoostsDisabled = false;
    bool lockZevodButtonOnTutorial = false;
    bool tutorialFinished = false;
    bool tutorialCompleted = false;
    int controlTileColorSpawnsForFTUE = -1;

private:
    struct ColumnPass;
    enum class FallKind { Gravity, Refill };

    void Start() override;
    void Update() override;
    static void DeactivateLoadingScreenCamera();
    void LinkToScene();
    void AddListeners();
    void OnFirstCasinoCompleted();

    bool IsIced(int index) const;
    int IndexOfHit(Ref<SceneObject> hit) const;
    void AcceptSwap(Ref<Tile> selected, Ref<Tile> hitTile, std::shared_ptr<Combo> combo, bool isColorAgnosticSwap);
    void RefuseSwap(Ref<Tile> selected, Ref<Tile> hitTile);
    /// Matching passes over gems that are moving or in the player's hand. Once they are free, what lined up with them
    /// is matched, unless the board is busy (its own cascade then finds it) or the wild cards' round holds matching
    /// back.
    void MatchWhatWasHeldBack();

    MatchesByKind DetectAllShapes();
    void BookPlayerMove();
    void ProcessMatchesWithOriginalLogic(const ZevodList& matches, const ZevodSource& zevodSource);
    Routine ProcessMatchesWithBoostFormation(ZevodList matches, ZevodSource zevodSource, int recursionDepth);
    Task<> ExecuteBoostFormationAsync(std::shared_ptr<BoostFormationManager> manager, Zevod match,
                                      ZevodSourceType source);
    /// The number of tiles it exploded.
    int ProcessRegularZevod(const Zevod& match, const ZevodSource& zevodSource);
    void UpdateZevodProcessingResults(int totalExplodedTileCount, const ZevodList& matches,
                                      const ZevodSource& zevodSource);
    void UpdateSelectedTileReferences(const Zevod& match);
    void ClearSelectedTileReferences();

    bool HasOccupiedGridOfLevelSize() const;
    int CountEmptySpaces(bool firstOnly) const;
    int LandingRow(int column, int row) const;
    void StartFall(Ref<Tile> tile, GridPosition cell, int rows, std::shared_ptr<ColumnPass> pass, FallKind kind);
    void Land(Ref<Tile> tile, GridPosition cell, ColumnPass& pass, FallKind kind);
    Routine TurnOffAsyncAutoZevod(float delay);

    void Shuffle();

    /// When the match detectors last found nothing at all: the revision of the cells they read, and which of them held
    /// a gem at rest. They read nothing else, so the same two find nothing again.
    struct MatchlessCells {
        uint64_t revision = 0;
        std::vector<char> gemsAtRest;
        bool operator==(const MatchlessCells&) const = default;
    };
    std::optional<MatchlessCells> lastMatchlessCells;

    /// What the last search found, or the search that will find it. Most of the board's searches made while a match is
    /// being handled are overtaken by the next one before anything looks at them.
    mutable std::vector<Swap> possibleSwaps;
    mutable std::function<std::vector<Swap>()> pendingSwapSearch;

    std::map<int, int> _columnTweenCounters;
    RoutineHandle disableAutoZevodCoroutine;
    bool selectedTileInZevod = false;
    bool swapTileInZevod = false;
    std::optional<double> tapControlsFreeSince;
    /// What the camera was last fitted to.
    Vector2 fittedSize;
};

} // namespace Velvorn::Game::Common
