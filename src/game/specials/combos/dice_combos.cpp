/*
 * Plays the combos in which dice fly from the combo's own tiles to other cells. A routine destroys
 * its tiles, lets a ComboTargeting choose cells from overlays and goals with random ones as a
 * fallback, and throws at the tiles found there. Flight and damage run separately: a pooled
 * projectile makes the flight, while the explosion helper destroys the target after a set delay.
 * Each explosion scheduled this way is counted in pendingCallbackCount, so that the routine can
 * wait for the resulting slot machines before it processes them and ends the turn.
 */
#include "game/specials/combos/dice_combos.h"

#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/tiles/tile_kinds.h"
#include "game/hub/game_manager.h"
#include "game/slots/pooled_objects.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/sound/game_haptics.h"

namespace Velvorn::Game::Common {

using Tarv::GameHaptics;

namespace {

// At game speed 1.
constexpr float ThrowSeconds = 1;
// Used both as the delay of the explosion in Carry and as the length of the cascade hold in
// TakeOff. The two must stay equal, or the board could move before the partner goes off.
constexpr float CarrySeconds = 2;

constexpr Vector3 TowardsTheEye{0, 0, -3};
constexpr float HapticLandingSeconds = 0.5f;
constexpr float EndPauseFactor = 3.5f;
constexpr float CarrierEndPauseFactor = 6;

} // namespace

ComboTargeting DiceCombo::NewTargeting() const {
    return {*board, tileA->Cell(), tileB->Cell()};
}

Ref<ProjectileMovementParabolic> DiceCombo::Throw(const std::string& poolTag, Ref<Tile> from, Ref<Tile> target) {
    const auto dice = SpawnPooled<ProjectileMovementParabolic>(poolTag, from->transform->Position() + TowardsTheEye);
    if (dice)
        dice->MoveProjectile(target->sceneObject);
    return dice;
}

void DiceCombo::ThrowAndExplode(Ref<Tile> target) {
    // Counted before the explosion is scheduled, so a wait that starts later cannot overlook this
    // target. The projectile itself does not matter here: if the pool has none, the target is
    // still destroyed after the same delay.
    ++pendingCallbackCount;
    Throw("Dice", tileA, target);
    explosions->ExplodeTileNonRecursiveWithDelay(target, ThrowSeconds, BombType::None, SlotCreatedCallback());
}

void DiceCombo::ExplodeNeighbours(Ref<Tile> dice, Ref<Tile> spared) {
    AddSlotMachines(explosions->ExplodeAdjacentTiles(dice, Reach::Cross, spared));
}

// The limit is on the total in `positions`, so the order of the calls is the order of preference.
// With a count of 4, one special tile and two cells below collectables leave room for one target
// colour, and no random cell is added.
void DiceCombo::TakeGoalTilesThenRandom(ComboTargeting& targeting, int count) {
    targeting.DestroySpecialTiles(count);
    targeting.TargetTilesBelowCollectables(count);
    targeting.DestroyTargetColorTiles(count);
    targeting.AddRandomTiles(count);
}

Routine VavuzDiceOnTap::Play() {
    comboSource = comboSource.WithContext("Combo", std::string("VavuzDiceOnTap"));
    Introduce("OnTapDice", "OnTapDice");
    comboSource.LogSummary("VavuzDiceOnTap.Resolve - Start");
    BoardScene::Manager().onShortBoostGlowEntered.Invoke();
    CheckColorEliminatorNormalBoostActive();
    tileA->State = Tile::TileState::PendingExplosion;
    ExplodeNeighbours(tileA, tileA);
    ExplodeOwnTile(tileA);

    ComboTargeting targeting = NewTargeting();
    targeting.TargetBestSpecialOverlays(1);
    targeting.AddRandomTiles(1);
    // A target that fails the test below is dropped without a replacement. It is not counted
    // either, so the wait after the loop does not expect a callback for it.
    for (const Ref<Tile>& target : targeting.Tiles()) {
        // Dice that hit each other could go on for ever.
        if (target->State == Tile::TileState::Normal && !target->HasVavuzDice())
            ThrowAndExplode(target);
    }

    co_await WaitForCallbacks();
    co_await Seconds(HandOffPauseSeconds);
    comboSource = comboSource.WithContext({{"slotCount", Count(allSlotMachines)},
                                           {"processingPhase", std::string("final")},
                                           {"processingTimestamp", Format("{0:HH:mm:ss.fff}", Clock::LocalNow())}});
    comboSource.LogSummary("VavuzDiceOnTap.ProcessSlots - Final");
    ProcessSlotMachines();
    EndTurn(EndPauseFactor);
}

Routine VavuzDiceCandyCombo::Play() {
    Introduce("VavuzDiceCandyCombo", "Dice + Candy Combo");
    BoardScene::Manager().onShortBoostGlowEntered.Invoke();
    CheckColorEliminatorNormalBoostActive();
    const Ref<Tile> dice = FindTile(BombType::VavuzDice);
    ExplodeNeighbours(dice, dice);
    ExplodeOwnTile(dice);

    ComboTargeting targeting = NewTargeting();
    targeting.TargetBestSpecialOverlays(1);
    TakeGoalTilesThenRandom(targeting, 1);
    for (const Ref<Tile>& target : targeting.Tiles())
        ThrowAndExplode(target);
    co_await WaitForCallbacksAndProcessSlots();
    EndTurn(EndPauseFactor);
}

Routine ExplodeSpecialTileVavuzDice::Play() {
    Introduce("ExplodeSpecialTileVavuzDice", "Special Dice Explosion");
    CheckColorEliminatorNormalBoostActive();
    const int count = tileA->HasVavuzDice() && tileB->HasVavuzDice() ? 3 : 1;
    // One tile blasts its neighbours. The other is spared because ExplodeOwnTiles destroys the
    // pair right after, and it would otherwise be hit twice.
    if (tileA.As<ColorBomb>())
        ExplodeNeighbours(tileA, tileB);
    else
        ExplodeNeighbours(tileB, tileA);
    ExplodeOwnTiles();

    ComboTargeting targeting = NewTargeting();
    // The count applies to each of the three overlays here, but to the total in the random step.
    // For two dice, three marshmallows and two cells of one syrup give five targets and no random
    // one, while a lone marshmallow is topped up with two random cells.
    targeting.TargetAllSpecialOverlays(count);
    targeting.AddRandomTiles(count);
    for (const Ref<Tile>& target : targeting.Tiles())
        ThrowAndExplode(target);
    GameHaptics::Dice(HapticLandingSeconds);
    co_await WaitForCallbacksAndProcessSlots();
    EndTurn(EndPauseFactor);
}

Routine ExplodeSpecialTileVavuzDice_ColorEliminatorVersion::Play() {
    constexpr int DiceCount = 4;
    Introduce("ExplodeSpecialTileVavuzDice_ColorEliminatorVersion", "Dice ColorEliminator Explosion");
    CheckColorEliminatorNormalBoostActive();
    BoardScene::Manager().onShortBoostGlowEntered.Invoke();
    ExplodeOwnTiles();

    ComboTargeting targeting = NewTargeting();
    if (BoardScene::IsLevelMode() && !BoardScene::Manager().IsFtueFirstCasinoCompleted())
        targeting.TargetMarshmallows(DiceCount);
    TakeGoalTilesThenRandom(targeting, DiceCount);
    for (const Ref<Tile>& target : targeting.Tiles())
        ThrowAndExplode(target);

    co_await WaitForCallbacks(3.5f);
    co_await Seconds(1);
    if (ProcessSlotMachines())
        co_await Seconds(0.5);
    EndTurn(5);
}

// The hold has to start before the pair is destroyed, or the gaps could set off a cascade while
// the dice is in the air. A dice must be present, which both callers check first.
void DiceCarrierCombo::TakeOff(Ref<Tile> partner) {
    CheckColorEliminatorNormalBoostActive();
    BoardScene::Manager().onShortBoostGlowEntered.Invoke();
    HoldCascadesFor(*board, CarrySeconds);
    ExplodeOwnTile(partner);
    ExplodeOwnTile(FindTile(BombType::VavuzDice));
}

// Nothing is counted or scheduled unless a dice was spawned, so an empty target or pool leaves no
// callback to wait for. The explosion is given the partner's boost type, where ThrowAndExplode
// passes None.
Ref<ProjectileMovementParabolic> DiceCarrierCombo::Carry(const std::string& poolTag, Ref<Tile> partner,
                                                         const std::string& picture, Ref<Tile> target) {
    const auto dice = target ? Throw(poolTag, FindTile(BombType::VavuzDice), target) : nullptr;
    if (!dice)
        return nullptr;
    dice->canFloatUpwards = true;
    ++pendingCallbackCount;
    explosions->ExplodeTileNonRecursiveWithDelay(target, CarrySeconds, partner->BoostType(), SlotCreatedCallback());
    if (const auto follower = SpawnPooled<Tarv::BQY::vavuzDiceFollower>("VavuzLineBombHorizontal_CinematicGraphic",
                                                                        partner->transform->Position())) {
        follower->targetPointgameObject = dice->sceneObject;
        follower->ChangeSprite(picture);
    }
    return dice;
}

Routine VavuzApacheVavuzBombCombo::Play() {
    Introduce("VavuzApacheVavuzBombCombo", "Apache + Bomb Combo");
    const Ref<Tile> bomb = FindTile(BombType::VavuzBomb);
    if (!bomb || !FindTile(BombType::VavuzDice)) {
        Log::Warning(
            "[VavuzApacheVavuzBombCombo] Neither tileA nor tileB contains a VavuzApache or vavuzBomb component.");
        co_return;
    }
    TakeOff(bomb);

    ComboTargeting targeting = NewTargeting();
    // The list is filled broadly because distance to the centre decides in the end. Order only
    // breaks ties, so an overlay wins over a random tile that is equally near.
    targeting.TargetAllSpecialOverlays(1);
    targeting.CollectAllTargetColorTiles();
    targeting.CollectAllRandomTiles();
    Carry("DiceBomb", bomb, "Bomb", targeting.GetClosestTileToCenter());
    GameHaptics::DiceBomb(HapticLandingSeconds);
    co_await WaitForCallbacksAndProcessSlots();
    EndTurn(CarrierEndPauseFactor);
}

Routine VavuzApacheVavuzLineBombCombo::Play() {
    Introduce("VavuzApacheVavuzLineBombCombo", "Dice + Firework Combo");
    const Ref<Tile> lineBomb = FindTile(BombType::VavuzLineBomb);
    if (!lineBomb || !FindTile(BombType::VavuzDice)) {
        Log::Warning("[VavuzApacheVavuzLineBombCombo] Neither tileA nor tileB contains a VavuzApache or VavuzLineBomb "
                     "component.");
        co_return;
    }
    const bool isHorizontal = lineBomb->vavuzLineBombComponent->ExplosionMode == ExplosionModeType::Horizontal;
    TakeOff(lineBomb);

    const Ref<Tile> target = ChooseTarget();
    if (const auto dice = Carry("Dice", lineBomb, isHorizontal ? "Horizontal" : "Vertical", target)) {
        dice->SetTile(target);
        dice->shouldSpawnHorizontalLineBombs = isHorizontal;
        dice->shouldSpawnVerticalLineBombs = !isHorizontal;
        // The cell is passed by value, so the line starts where the dice was aimed even if the
        // target tile has gone by then.
        explosions->StartRoutine(ExplodeAfterDelay(1.5f, target->Cell(), isHorizontal));
    }
    GameHaptics::DiceRockets(HapticLandingSeconds);
    co_await WaitForCallbacksAndProcessSlots();
    EndTurn(CarrierEndPauseFactor);
}

Ref<Tile> VavuzApacheVavuzLineBombCombo::ChooseTarget() const {
    ComboTargeting targeting = NewTargeting();
    if (BoardScene::ScoreKeeper().goalDestroyAllChocolates)
        targeting.specialTileGoals = {"DestroyAllChocolateGoal"};
    targeting.TargetAllSpecialOverlays(1);
    targeting.CollectAllSpecialTiles();
    targeting.CollectAllTilesBelowCollectables();
    targeting.CollectAllTargetColorTiles();
    targeting.CollectAllRandomTiles();
    // The first marshmallow in the order of the calls above wins, wherever it lies. Distance
    // matters only if there is none, and Carry copes with an empty result.
    for (const Ref<Tile>& tile : targeting.Tiles()) {
        if (tile->IsMarshmallow())
            return tile;
    }
    return targeting.GetClosestTileToCenter();
}

Routine VavuzApacheVavuzLineBombCombo::ExplodeAfterDelay(float delay, GridPosition origin, bool isHorizontal) {
    co_await Seconds(delay);
    for (const Direction direction : ProjectileMovement::HalvesOf(isHorizontal))
        ExplodeLine(origin, direction);
}

} // namespace Velvorn::Game::Common
