/*
 * Runs the colour eliminator's event as one object that lives across several routines. Play
 * launches the beams, and each beam gets its own Impact routine that clears its target and may
 * leave a boost or a slot machine there. Once the beams have landed, Play clears what is left,
 * releases the cascade lock, sets off the new boosts or the whole board, pays the machines and
 * ends the turn. The routines share the lists of targets, beams, created boosts and machines.
 * Finish runs however Play ends, and makes up for the closing steps if the event was cut short.
 */
#include "game/specials/color_eliminator_gameboard_helper.h"

#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/spawning/spawn_tiles_game_board_helper.h"
#include "game/core/debug_logs.h"
#include "game/hub/game_manager.h"
#include "game/matching/cascades/cascade_manager.h"
#include "game/slots/pooled_objects.h"
#include "game/slots/slot_machine.h"
#include "game/sound/game_haptics.h"
#include "game/specials/explode_tiles_gameboard_helper.h"

namespace Velvorn::Game::Common::ColorEliminatorGameboardHelper {
namespace {

/// Between the beams that make boosts, and between those boosts as they go off; at game speed 1.
constexpr float BoostIntervalSeconds = 0.2f;

/// One run of the event.
class EliminatorEvent : public std::enable_shared_from_this<EliminatorEvent> {
public:
    EliminatorEvent(GameBoard& gameBoard, ColorEliminatorRequest from);

    Routine Play();

private:
    Routine FireBeams();
    Routine Impact(TileUse target, size_t beam);
    Ref<Tile> CreateBoost(GridPosition cell) const;
    void RemoveBeam(size_t beam);
    void RemoveBeams();
    void ShowEffect(Vector3 position) const;
    void ClearRemainingTargets();
    void ExplodeAdjacentTilesFromGridList(const std::vector<GridPosition>& cells);
    Routine SetOffCreatedBoosts();
    void ClearWholeBoard();
    bool ProcessSlotMachines();
    void EndTurn();
    void Finish();

    Ref<GameBoard> board;
    Ref<ExplodeTilesGameboardHelper> explosions;
    ColorEliminatorRequest request;
    // Fixed for the whole run, so that beams and impacts stay in step if the game speed changes.
    // The waits made with AtGameSpeed read the current speed instead.
    const float speed = BoardScene::GameSpeed();
    /// What the targets turn into; `None` if they are only cleared.
    BombType createdKind = BombType::None;
    bool bothTilesAreColorEliminator = false;
    /// On the slot board, the beams of two eliminators wait in their cells for the machines.
    bool beamsLinger = false;
    Vector3 origin{0};
    // Tiles may go while beams are in flight, so Get is asked again at each use and its answer
    // checked for null.
    std::vector<TileUse> targets;

    Ref<SceneObject> animation;
    /// In the order of launch; empty once removed.
    std::vector<Ref<SceneObject>> beams;
    // Filled by the impacts, and gone through later by SetOffCreatedBoosts.
    std::vector<TileUse> allInstantiatedTiles;
    // Guards the place in the score keeper's queue against being given back twice, and tells
    // Finish whether the event got that far.
    bool hasEndedTurn = false;
};

EliminatorEvent::EliminatorEvent(GameBoard& gameBoard, ColorEliminatorRequest from)
    : board(&gameBoard), explosions(gameBoard._explodeTilesGameboardHelper), request(std::move(from)) {
    // The two tiles are back in their pools, and the first boost that is made may be one of them: read them now.
    const bool isA = request.tileA->HasVavuzColorEliminator();
    const Ref<Tile> eliminator = isA ? request.tileA : request.tileB;
    const Ref<Tile> partner = isA ? request.tileB : request.tileA;
    origin = eliminator->transform->Position();
    // A tap passes the same tile twice, which must not count as a pair of eliminators.
    bothTilesAreColorEliminator = partner != eliminator && partner->HasVavuzColorEliminator();
    beamsLinger = bothTilesAreColorEliminator && SlotsAreOn();
    // A tap and a pair both leave the kind at None, so their beams only clear. With a line bomb as
    // partner, each target becomes a line bomb.
    if (!partner->HasVavuzColorEliminator())
        createdKind = partner->BoostType();

    if (bothTilesAreColorEliminator) {
        // The combo's own targets are replaced by every cell; cells without a tile are dropped by
        // the loop below.
        request.tileProjectileTargets.clear();
        for (int x = 0; x < board->Width(); ++x) {
            for (int y = 0; y < board->Height(); ++y)
                request.tileProjectileTargets.push_back(board->GetTile(x, y));
        }
    }
    for (const Ref<Tile>& target : request.tileProjectileTargets) {
        if (target)
            targets.emplace_back(target);
    }
}

Routine EliminatorEvent::Play() {
    ActiveBoost running;
    // Declared after the running boost and so destroyed before it: Finish does its work while the
    // boost still counts, unless it was released early.
    const Finally finish([this] { Finish(); });
    const Ref<GameManagerVavuzZevod3> manager = &BoardScene::Manager();
    request.zevodSource.LogSummary("ColorEliminatorHelper.START");
    ColorEliminatorNormalBoostActive = true;
    // An empty flavour keeps the flag just set, while an unknown one clears it again.
    SetColorEliminatorNormalBoostActivePayout(request.slotMachineSpawnBehavior);
    DoubleColorEliminatorBoostActive = bothTilesAreColorEliminator;
    manager->StartCoroutineWithDelay([manager] { manager->onColorEliminatorActiveEvent.Invoke(true); }, 0);
    BoardScene::PlaySound("ColorEliminatorActivate1");
    animation = SpawnPooled("Anim_ColorElimBoost", origin);

    co_await FireBeams();
    SpawnPooled("VavuzBombBomb", origin);
    // Emptied here, so that Finish does not switch off a pooled object that may be in use
    // elsewhere by then.
    if (animation)
        std::exchange(animation, nullptr)->SetActive(false);
    co_await Seconds(0.2);
    BoardScene::PlaySound("ColorEliminatorExplode1");
    if (!beamsLinger)
        RemoveBeams();
    // A pair of eliminators comes through here too, before the whole board is cleared further
    // down.
    if (createdKind == BombType::None)
        ClearRemainingTargets();
    else
        co_await Seconds(1);

    Tarv::BQY::GameEvents::Instance().onRequestDelaySave.Invoke();
    // Not awaited: the columns are released while the blasts below go on. The dice flavour holds
    // them longer, 4.5 seconds at game speed 1 instead of 1.
    ReleaseManualLockAfter(board, request.slotMachineSpawnBehavior == Flavours::Dice ? 4.5f : 1);
    if (bothTilesAreColorEliminator)
        ClearWholeBoard();
    else
        co_await SetOffCreatedBoosts();
    SpawnPooled("VavuzBombBomb", origin);
    co_await Seconds(1);

    // Machines are handed over before the turn ends, so that their payout is under way when the
    // score keeper checks its queues.
    if (ProcessSlotMachines())
        co_await Seconds(0.5);
    EndTurn();
    // Outside the level mode, the boost goes on counting through the last pause.
    if (BoardScene::IsLevelMode())
        running.Release();
    co_await Seconds(2);
}

Routine EliminatorEvent::FireBeams() {
    // Clearing 64 tiles at the default 0.1 takes 6.4 seconds of launches at speed 1, and half of
    // that at speed 2.
    const float interval = createdKind == BombType::None ? request.delayForEachLaserProjectile : BoostIntervalSeconds;
    for (const TileUse& target : targets) {
        const Ref<Tile> tile = target.Get();
        if (!tile)
            continue;
        // A beam is stored even if the pool gave none, so that its index still matches the launch.
        // Impacts hold the index because the vector may move its elements as it grows.
        const Ref<SceneObject> beam = beams.emplace_back(SpawnPooled("Cinematic_ProjectileColorAnimator", origin));
        if (const Ref<Projectile> projectile = beam ? beam->GetComponent<Projectile>() : nullptr) {
            projectile->travelTime = request.projectileTravelTime / speed;
            projectile->targetPosition = tile->transform->Position();
        }
        Tarv::GameHaptics::ColorBomb(1);
        board->StartRoutine(Impact(target, beams.size() - 1));
        co_await Seconds(interval / speed);
    }
    // Lets the last beam land. With three beams 0.1 apart and a flight of 0.7, they land at 0.7,
    // 0.8 and 0.9, and this returns at 1.0.
    co_await Seconds(request.projectileTravelTime / speed);
}

// Runs beside the launches, one routine per beam, and waits as long as the projectile flies so
// that the hit falls on its arrival.
Routine EliminatorEvent::Impact(TileUse target, size_t beam) {
    co_await Seconds(request.projectileTravelTime / speed);
    // In the level mode the beams only mark what is to be cleared, and all of it goes together.
    const bool onlyMarks = BoardScene::IsLevelMode() && createdKind == BombType::None;
    if (!onlyMarks && !beamsLinger)
        RemoveBeam(beam);
    const Ref<Tile> tile = target.Get();
    if (!tile)
        co_return;

    if (!onlyMarks)
        explosions->ExplodeTileViaBooster(tile, false);
    // Copied before a boost is made, since the pool may hand out this very tile again. The steps
    // below use the cell, not the tile.
    const GridPosition cell = tile->Cell();
    if (const Ref<Tile> boost = CreateBoost(cell))
        allInstantiatedTiles.emplace_back(boost);
    if (request.slotMachineSpawnBehavior == Flavours::OnTap && SlotsAreOn()) {
        if (const auto machine = explosions->SpawnSlotsOnExplode(cell))
            request.slotMachines.push_back(machine);
    }
    ShowEffect(board->CellPosition(cell.x, cell.y));
}

Ref<Tile> EliminatorEvent::CreateBoost(GridPosition cell) const {
    SpawnTilesGameBoardHelper& spawner = *board->_spawnTilesGameBoardHelper;
    // With None nothing is made, and the target is simply cleared.
    switch (createdKind) {
    case BombType::VavuzBomb: return spawner.CreateVavuzBombFromColorEliminator(cell.x, cell.y);
    case BombType::VavuzLineBomb: return spawner.CreateVavuzLineBombFromColorEliminator(cell.x, cell.y);
    case BombType::VavuzDice: return spawner.CreateVavuzDiceFromColorEliminator(cell.x, cell.y);
    default: return nullptr;
    }
}

void EliminatorEvent::ShowEffect(Vector3 position) const {
    if (!request.effectTag.empty())
        SpawnPooled(request.effectTag, position);
}

void EliminatorEvent::RemoveBeam(size_t beam) {
    // The entry is emptied, not erased, so the other indices stay valid and removing a beam twice
    // does nothing.
    if (const Ref<SceneObject> object = std::exchange(beams.at(beam), nullptr)) {
        ShowEffect(object->transform->Position());
        object->SetActive(false);
    }
}

void EliminatorEvent::RemoveBeams() {
    for (size_t beam = 0; beam < beams.size(); ++beam)
        RemoveBeam(beam);
}

void EliminatorEvent::ClearRemainingTargets() {
    // Collected before the first blast, which could take some of the targets away.
    std::vector<GridPosition> cells;
    for (const TileUse& target : targets) {
        if (const Ref<Tile> tile = target.Get(); tile && tile->candy)
            cells.push_back(tile->Cell());
    }
    if (BoardScene::IsLevelMode())
        ExplodeAdjacentTilesFromGridList(cells);
    // Clears the targets that still have their candy, whether the impacts only marked them or the
    // blasts above missed them.
    for (const TileUse& target : targets) {
        Tarv::GameHaptics::ColorBomb(1);
        if (const Ref<Tile> tile = target.Get(); tile && tile->candy)
            explosions->ExplodeTileViaBooster(tile, false);
    }
}

/// Boosts beside the cells are spared.
void EliminatorEvent::ExplodeAdjacentTilesFromGridList(const std::vector<GridPosition>& cells) {
    // Neighbouring targets reach the same cells more than once. Looking the tile up at each hit
    // skips one that has already gone.
    const auto hit = [this](GridPosition cell) {
        const Ref<Tile> tile = board->GetTile(cell.x, cell.y);
        if (tile && tile->sceneObject->IsActive() && !tile->IsBoost())
            explosions->ExplodeTileViaBooster(tile, false);
    };
    for (const GridPosition& cell : cells) {
        for (const GridPosition& offset : explosions->NeighbourOffsets(ExplodeTilesGameboardHelper::Reach::Cross))
            hit(cell + offset);
        hit(cell);
    }
}

Routine EliminatorEvent::SetOffCreatedBoosts() {
    // The loop pauses between boosts, so it walks a copy that stays valid if the list changes
    // meanwhile. For a plain tap the list is empty and nothing happens.
    for (const TileUse& created : std::vector(allInstantiatedTiles)) {
        // The blast of an earlier one may have taken it.
        const Ref<Tile> boost = created.Get();
        if (!boost)
            continue;
        explosions->ExplodeTileViaBooster(boost, false);
        // The kind comes from the event and not from the boost, which has just been exploded.
        board->OnDemandCombo(boost, createdKind);
        if (createdKind == BombType::VavuzDice)
            ShowEffect(boost->transform->Position());
        co_await AtGameSpeed(BoostIntervalSeconds);
    }
}

void EliminatorEvent::ClearWholeBoard() {
    if (SlotsAreOn())
        explosions->ExplodeAllTilesAndSpawnSlotReels(request.zevodSource);
    else
        explosions->ExplodeAllTilesWithoutSlots();
    // Takes away the beams that lingered in their cells; if they were removed earlier, this does
    // nothing.
    RemoveBeams();
}

/// Whether there were any.
bool EliminatorEvent::ProcessSlotMachines() {
    // Taking the list out leaves it empty, so a later call from Finish cannot pay the same
    // machines again.
    const SlotMachineList machines = std::exchange(request.slotMachines, {});
    if (machines.empty())
        return false;
    DebugLogs::Add("ZEVOD_LOG", "Processing {0} slot machines from ColorEliminator combo", machines.size());
    const ZevodSource source = BoardScene::Manager()
                                   .EnrichZevodSourceWithGameState(request.zevodSource)
                                   .WithContext("Boost Type", std::string("ColorEliminatorGameboardHelper"))
                                   .WithContext("Display Name", std::string("ColorEliminator Explosion Event"));
    explosions->BoostSlots_ProcessSlotMachines(machines, {PayoutNames::ColorEliminatorBoostPayoutActive}, source);
    return true;
}

void EliminatorEvent::EndTurn() {
    // The delay is scaled here because EndBoostTurn gets it as a plain number: 3 at speed 2 is
    // passed on as 1.5.
    if (!std::exchange(hasEndedTurn, true))
        EndBoostTurn(request.delayBeforeCheckAllQueuesCompleted / speed, request.zevodSource.Type());
}

/// Runs however the event ends.
void EliminatorEvent::Finish() {
    // Comes before the check of the board, because the flags are global and would otherwise stay
    // set after the scene has gone.
    ResetColorEliminatorNormalBoostActive();
    if (!board || !board->IsActiveAndEnabled())
        return;
    // The event was cut short. Beams and animation go back, the columns are released, machines
    // placed so far are paid, and the turn ends; otherwise the place in the queue would stay
    // taken.
    if (!hasEndedTurn) {
        RemoveBeams();
        if (animation)
            animation->SetActive(false);
        board->_cascadeManager->UnlockCascadeFromManualLock();
        ProcessSlotMachines();
        EndTurn();
    }
    BoardScene::Manager().onColorEliminatorActiveEvent.Invoke(false);
}

} // namespace

void StartColorEliminatorEvent(GameBoard& gameBoard, const ColorEliminatorRequest& request) {
    // The event works on its own copy of the request, so the caller's may go as soon as this
    // returns.
    gameBoard.StartRoutine(std::make_shared<EliminatorEvent>(gameBoard, request)->Play());
}

bool SetColorEliminatorNormalBoostActivePayout(std::string_view boostType) {
    if (boostType.empty())
        return false;
    // The comparison is exact: "Bomb" sets the flag, "bomb" clears it. The flag for two
    // eliminators is left alone.
    ColorEliminatorNormalBoostActive = boostType == Flavours::Bomb || boostType == Flavours::OnTap ||
                                       boostType == Flavours::Dice || boostType == Flavours::Fireworks;
    return ColorEliminatorNormalBoostActive;
}

void ResetColorEliminatorNormalBoostActive() {
    ColorEliminatorNormalBoostActive = DoubleColorEliminatorBoostActive = false;
}

} // namespace Velvorn::Game::Common::ColorEliminatorGameboardHelper
