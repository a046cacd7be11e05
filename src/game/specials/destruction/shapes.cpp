/*
 * Destroys groups of tiles: rings around a centre, the neighbours of a tile, a line to the board's
 * edge, or the whole board. Rings, lines and neighbours go through Blast, which sets off boosts,
 * destroys other tiles and returns the slot machine this leaves, if there is one. Rings and lines
 * run as coroutines, so they hold their targets as TileUse and look them up again before the hit.
 * The slot rings and the line end in FinishExplosion, while the whole-board path waits for its
 * machines to go and then unlocks the cascades.
 */
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/core/debug_logs.h"
#include "game/hub/game_manager.h"
#include "game/matching/cascades/cascade_manager.h"
#include "game/slots/pooled_objects.h"
#include "game/slots/slot_machine.h"
#include "game/slots/slot_reel_helper.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/specials/explode_tiles_gameboard_helper.h"

namespace Velvorn::Game::Common {
namespace {

// Waited through AtGameSpeed, whereas the rings that spawn slots pause in real time.
constexpr float PlainRingSeconds = 0.2f;
constexpr float SlotRingRealSeconds = 0.1f;
// Tested before a ring starts, not during its pause. At 0.1 s a ring, radius 2 needs about 0.2 s,
// so a normal bomb stays far below it.
constexpr float RingTimeoutRealSeconds = 10;

// Rounding turns a slanted vector such as (0.707, -0.707) into the whole step (1, -1), so a
// diagonal moves one column and one row at a time.
GridPosition LineStep(ProjectileMovement::Direction direction) {
    // The projectiles' y points up the screen and the rows count down it, hence the mirrored Up and Down.
    return GridPosition(glm::round(ProjectileMovement::VectorOf(direction)));
}

} // namespace

std::span<const GridPosition> ExplodeTilesGameboardHelper::NeighbourOffsets(Reach reach) {
    // The four straight steps must stay in front: Cross takes the first 4 entries and Square all
    // 8. The array is static because the returned span points into it.
    static constexpr GridPosition offsets[] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    return std::span(offsets).first(reach == Reach::Cross ? 4 : 8);
}

// Returns null for a missing tile, for one that is gone after the trigger, and where no machine
// was spawned, so callers test the result before they store it.
Ref<VavuzSlotMachineSpriteRenderer> ExplodeTilesGameboardHelper::Blast(Ref<Tile> tile) {
    if (!tile)
        return nullptr;
    // Taken before the trigger, which can send the tile back to its pool. Get() then yields
    // nothing and ExplodeTileViaBooster returns null, instead of hitting a tile that has already
    // gone.
    const TileUse target(tile);
    TriggerAllBombTypes(tile, ZevodSourceType::BoostExplodedByBoost);
    // A boost has usually been removed by its own combo, which also pays its machine.
    return ExplodeTileViaBooster(target.Get(), true);
}

// Runs once per shape, after the last hit, so the score check and the gravity pass do not depend
// on how many tiles were destroyed.
void ExplodeTilesGameboardHelper::FinishExplosion() {
    BoardScene::ScoreKeeper().CheckBoostMergeScore(1);
    _gameBoard->ApplyGravity();
}

// With slots on, onComplete runs at the end of the coroutine. With slots off it runs before the
// later rings have gone off, so a caller must not read it as a sign that the tiles are gone.
void ExplodeTilesGameboardHelper::ExplodeTilesRadiusAndSpawnSlotReels(GridPosition center, int radius,
                                                                      SlotListCallback onComplete, Reach reach) {
    if (SlotsAreOn()) {
        StartRoutine(ExplodeTilesRadiusRobustCoroutine(center, radius, reach, std::move(onComplete)));
        return;
    }
    StartRoutine(ExplodeTilesRadiusCoroutine(center, radius, reach));
    if (onComplete)
        onComplete({});
}

// Hits the cells whose larger offset from the centre equals the distance. Distance 2 scans 25
// cells and keeps the 16 on the border; Cross reduces these to the four at (2, 0), (-2, 0), (0, 2)
// and (0, -2).
void ExplodeTilesGameboardHelper::BlastRing(GridPosition center, int distance, Reach reach,
                                            SlotMachineList& spawnedSlotMachines) {
    // Targets are collected first and hit afterwards, because one blast may set off a boost that
    // removes others of the same ring. Those then come back empty from Get() and Blast ignores
    // them.
    std::vector<TileUse> targets;
    for (int i = -distance; i <= distance; ++i) {
        for (int j = -distance; j <= distance; ++j) {
            const bool isOnRing = std::max(std::abs(i), std::abs(j)) == distance;
            const Ref<Tile> tile = _gameBoard->GetTile(center.x + i, center.y + j);
            if (isOnRing && (reach == Reach::Square || i == 0 || j == 0) && IsTileExplodable(tile))
                targets.emplace_back(tile);
        }
    }
    for (const TileUse& target : targets) {
        if (const auto machine = Blast(target.Get()))
            spawnedSlotMachines.push_back(machine);
    }
    // Depends on targets found, not on tiles destroyed: the effect appears at the centre once per
    // ring that had a target, so up to twice for radius 2.
    if (!targets.empty())
        SpawnPooled("VavuzBombBomb", _gameBoard->CellPosition(center.x, center.y));
}

// The variant without slots. Rings start at distance 1, so the centre tile itself is not hit here.
Routine ExplodeTilesGameboardHelper::ExplodeTilesRadiusCoroutine(GridPosition center, int radius, Reach reach) {
    BoardScene::Manager().onVavuzBombExploded.Invoke();
    // Lives in the coroutine's frame, so it is held across the pauses until the routine ends.
    const ActiveBoost running;
    SlotMachineList none;
    for (int distance = 1; distance <= radius; ++distance) {
        BlastRing(center, distance, reach, none);
        co_await AtGameSpeed(PlainRingSeconds);
    }
}

Routine ExplodeTilesGameboardHelper::ExplodeTilesRadiusRobustCoroutine(GridPosition center, int radius, Reach reach,
                                                                       SlotListCallback onComplete) {
    const double startTime = Time::UnscaledNow();
    BoardScene::Manager().onVavuzBombExploded.Invoke();
    ActiveBoost running;
    // The centre is noted before the first ring but blasted after the last, and its TileUse tells
    // whether the same tile is still there by then. An empty centre cell leaves the optional
    // empty.
    const Ref<Tile> centerTile = _gameBoard->GetTile(center.x, center.y);
    const std::optional<TileUse> centerUse = centerTile ? std::optional(TileUse(centerTile)) : std::nullopt;

    SlotMachineList spawnedSlotMachines;
    for (int distance = 1; distance <= radius; ++distance) {
        // A timeout ends the rings and nothing else: the centre, the final gravity pass and
        // onComplete still follow, so the caller gets the machines spawned so far.
        if (Time::UnscaledNow() - startTime > RingTimeoutRealSeconds) {
            Log::Warning("[ExplodeTilesRadiusRobustCoroutine] TIMEOUT after {0}s at radius {1}", RingTimeoutRealSeconds,
                         distance);
            break;
        }
        BlastRing(center, distance, reach, spawnedSlotMachines);
        co_await RealSeconds(SlotRingRealSeconds);
    }
    if (const auto machine = centerUse ? Blast(centerUse->Get()) : nullptr)
        spawnedSlotMachines.push_back(machine);

    co_await Seconds(0.05);
    FinishExplosion();
    // Released by hand so that onComplete already runs without this boost being held as active;
    // otherwise it would last until the callback had returned.
    running.Release();
    DebugLogs::Add("ExplodeTilesGameboardHelper",
                   "[ExplodeTilesRadiusRobustCoroutine] Completed in {0:F2}s, spawned {1} slots",
                   Time::UnscaledNow() - startTime, spawnedSlotMachines.size());
    if (onComplete)
        onComplete(spawnedSlotMachines);
}

SlotMachineList ExplodeTilesGameboardHelper::ExplodeAdjacentTiles(Ref<Tile> targetTile, Reach reach, Ref<Tile> spared) {
    if (!targetTile) {
        Log::Warning("[ExplodeTilesAdjacentAndSpawnSlots_Robust] targetTile is null");
        return {};
    }
    SlotMachineList machines;
    // Copied before the loop, so the centre stays put whatever the blasts do to targetTile.
    const GridPosition center = targetTile->Cell();
    for (const GridPosition& offset : NeighbourOffsets(reach)) {
        const Ref<Tile> tile = _gameBoard->GetTile(center.x + offset.x, center.y + offset.y);
        if (!tile || tile == targetTile || tile == spared || tile->State != Tile::TileState::Normal)
            continue;
        // Marks the tile while its blast runs. A call of this method made during that blast skips
        // it through the State test above, so two neighbouring boosts cannot keep hitting each
        // other.
        tile->State = Tile::TileState::PendingExplosion;
        if (const auto machine = Blast(tile))
            machines.push_back(machine);
        // Fruit, locks and damaged blockers survive, and may be hit again.
        tile->State = Tile::TileState::Normal;
    }
    return machines;
}

void ExplodeTilesGameboardHelper::ExplodeFullLine(GridPosition origin, Direction direction,
                                                  SlotCallback onSlotCreated) {
    if (_gameBoard->IsInside(origin.x, origin.y))
        StartRoutine(ExplodeFullLineCoroutine(origin, direction, std::move(onSlotCreated)));
}

Routine ExplodeTilesGameboardHelper::ExplodeFullLineCoroutine(GridPosition origin, Direction direction,
                                                              SlotCallback onSlotCreated) {
    // The line is fixed before the first wait and includes the origin. From (3, 5) with the step
    // (0, 1) it takes rows 5, 6, 7 and on to the edge; tiles that arrive later are not hit.
    std::vector<TileUse> targets;
    for (GridPosition cell = origin; _gameBoard->IsInside(cell.x, cell.y); cell += LineStep(direction)) {
        if (const Ref<Tile> tile = _gameBoard->GetTile(cell.x, cell.y); IsTileExplodable(tile))
            targets.emplace_back(tile);
    }
    co_await NextFrame();

    // The player must not swap them out of the line before their turn comes.
    const auto pin = [&targets](bool pinned) {
        // Unpinning asks the movement instead of writing false, so a tile that is really moving
        // keeps its mark.
        for (const TileUse& target : targets) {
            if (const Ref<Tile> tile = target.Get())
                tile->isMoving = pinned || tile->movement.IsActive();
        }
    };
    {
        pin(true);
        // Runs when the block closes, before gravity is applied, and also if the coroutine is
        // destroyed during a wait, so survivors do not stay pinned.
        const Finally freeSurvivors([&pin] { pin(false); });
        for (const TileUse& target : targets) {
            // A target that has already gone costs no pause, while one that survives its hit still
            // does.
            if (!target.Get())
                continue;
            if (const auto machine = Blast(target.Get()); machine && onSlotCreated)
                onSlotCreated(machine);
            co_await AtGameSpeed(_cachedRocketTileDestructionSpeed);
        }
    }
    co_await AtGameSpeed(0.1f);
    FinishExplosion();
}

void ExplodeTilesGameboardHelper::ExplodeAllTilesWithoutSlots() {
    // Walks a copy of the list, because ExplodeTileViaBooster empties entries of the board's own
    // list on the way.
    for (const Ref<Tile>& tile : TileList(_gameBoard->tiles)) {
        if (tile && tile->sceneObject->IsActive() && !tile->HasSpecialBlock())
            ExplodeTileViaBooster(tile, false);
    }
}

Task<> ExplodeTilesGameboardHelper::ExplodeAllTilesAndSpawnSlotReels(ZevodSource zevodSource) {
    {
        // ExplodeTile reads this flag, so a match exploded during the clearing leaves no machine
        // of its own. The scope ends before the new machines are placed.
        shouldSpawnSlots = false;
        const Finally restore([this] { shouldSpawnSlots = true; });
        ExplodeAllTilesWithoutSlots();
    }
    const SlotReelHelper::PlacedMachines placed =
        SlotReelHelper::ExplodeTilesSpawnSlots(*_gameBoard, _gameBoard->Width(), _gameBoard->Height(), true);
    if (placed.tiles.empty())
        co_return;
    for (const auto& machine : placed.tiles) {
        machine->BringToFront();
        machine->sceneObject->SetActive(true);
    }
    // Noted before the round starts, so that the wait below can tell when a machine has left, even
    // if its object is reused.
    const std::vector<TileUse> standing(placed.tiles.begin(), placed.tiles.end());
    BoardScene::ScoreKeeper().ProcessInitialSlotMachines({.machines = placed.tiles,
                                                          .symbolColor = "default",
                                                          .middleMachine = placed.middleTiles.at(0),
                                                          .explodedTilesCount = Count(placed.tiles),
                                                          .zevodSource = zevodSource});

    const auto isStanding = [](const TileUse& machine) { return bool(machine.Get()); };
    while (std::ranges::any_of(standing, isStanding))
        co_await NextFrame(CancelToken(_gameBoard));
    // Comes after the wait, so the manual lock holds for as long as a machine of this round
    // stands.
    _gameBoard->_cascadeManager->UnlockCascadeFromManualLock();
}

void ExplodeTilesGameboardHelper::BoostSlots_ProcessSlotMachines(const SlotMachineList& slotMachines,
                                                                 std::vector<PayoutNames> zevodContext,
                                                                 const ZevodSource& zevodSource) {
    if (slotMachines.empty())
        return;
    // Of an even number this takes the later of the two central machines: index 2 for four
    // machines as well as for five. The return above keeps an empty list from being indexed.
    const Ref<VavuzSlotMachineSpriteRenderer> middle = slotMachines[slotMachines.size() / 2];
    BoardScene::ScoreKeeper().ProcessInitialSlotMachines({.machines = slotMachines,
                                                          .symbolColor = "default",
                                                          .middleMachine = middle,
                                                          .explodedTilesCount = Count(slotMachines),
                                                          .coinTextReference = middle->sceneObject,
                                                          .zevodSource = zevodSource,
                                                          .zevodContext = std::move(zevodContext)});
}

} // namespace Velvorn::Game::Common
