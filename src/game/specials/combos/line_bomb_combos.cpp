/*
 * Plays the combos that clear rows and columns with rockets. A routine reads the line bomb's
 * direction, destroys its own tiles, sets pendingCallbackCount, and fires one rocket for each half
 * of a line from a cell of the pair. It then waits for the callbacks, processes the slot machines
 * and ends the turn. The pairing with fruit is the exception, since it either queues its line bomb
 * for later or launches rockets that it does not wait for. Where the board must stay still
 * meanwhile, cascades are held before the tiles are destroyed.
 */
#include "game/specials/combos/line_bomb_combos.h"

#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/tiles/tile_kinds.h"
#include "game/core/debug_logs.h"
#include "game/hub/game_manager.h"
#include "game/matching/cascades/cascade_manager.h"
#include "game/slots/pooled_objects.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/sound/game_haptics.h"

namespace Velvorn::Game::Common {
namespace {

constexpr float BuildUpSeconds = 1.5f;
/// Game time in which a line has run its course.
constexpr float LineSeconds = 1.5f;
constexpr float EndPauseFactor = 0.5f;

ExplosionModeType ModeOf(Ref<Tile> lineBomb) {
    return lineBomb->vavuzLineBombComponent->ExplosionMode;
}

// The board is taken by value, so the coroutine keeps its own reference across the wait. The
// double line bomb combo starts this without awaiting it, and fires its rockets while input is
// locked.
Task<> BlockInputFor(Ref<GameBoard> board, float seconds) {
    board->SetInputLock(InputLockState::GameplayAction, true);
    co_await AtGameSpeed(seconds, CancelToken(board));
    board->SetInputLock(InputLockState::GameplayAction, false);
}

} // namespace

Routine ExplodeSpecialTileVavuzLineBomb_ColorEliminatorVersion::Play() {
    using enum ExplosionModeType;
    Introduce("ExplodeSpecialTileVavuzLineBomb_ColorEliminatorVersion", "OnTapFirework");
    CheckColorEliminatorNormalBoostActive();
    ExplodeOwnTiles();

    // Set before the first rocket leaves, and not equal to the number of rockets: a single line
    // fires two with a count of 20, AllDirections fires four with 100. Adjacent fires none, so its
    // count of 0 leaves nothing to wait for.
    pendingCallbackCount = explosionType == AllDirections ? 100 : explosionType == Adjacent ? 0 : 20;
    for (const ExplosionModeType line : {Horizontal, Vertical}) {
        if (explosionType != line && explosionType != AllDirections)
            continue;
        for (const Direction direction : ProjectileMovement::HalvesOf(line == Horizontal))
            FireRocket(tileA->Cell(), direction);
    }
    co_await WaitForCallbacks(LineSeconds);
    ProcessSlotMachines();
    EndTurn(EndPauseFactor);
}

Routine VavuzLineBombCandyCombo::Play() {
    Introduce("VavuzLineBombCandyCombo", "LineBomb + Candy Combo");
    CheckColorEliminatorNormalBoostActive();
    const Ref<Tile> lineBomb = FindTile(BombType::VavuzLineBomb);
    if (!lineBomb) {
        Log::Error("No VavuzLineBomb component found on either tile!");
        co_return;
    }
    if (ModeOf(lineBomb) == ExplosionModeType::Vertical && BoardScene::IsLevelMode())
        HoldCascadesFor(*board, 1);
    ExplodeOwnTile(lineBomb);

    pendingCallbackCount = 40;
    for (const Direction direction : ProjectileMovement::HalvesOf(ModeOf(lineBomb) == ExplosionModeType::Horizontal))
        FireRocket(lineBomb->Cell(), direction);
    co_await WaitForCallbacksAndProcessSlots(LineSeconds);
    EndTurn(EndPauseFactor);
}

Routine VavuzLineBombCollectableCombo::Play() {
    Introduce("VavuzLineBombCollectableCombo", "LineBomb + Collectable Combo");
    const Ref<Tile> lineBomb = FindTile(BombType::VavuzLineBomb);
    if (!lineBomb)
        co_return;
    // The swap's match is paid out first, so nothing is destroyed here. The scene object is queued
    // rather than the tile, and ResolveSingleBoostAfterZevod erases that same object once the
    // boost has had its turn.
    if (ZevodDetected) {
        BoardScene::ScoreKeeper().boostActivationQueue.push_back(lineBomb->sceneObject);
        PassQueuePlaceOn();
        co_return;
    }
    const Ref<Tile> fruit = lineBomb == tileA ? tileB : tileA;
    // The fruit is listed twice on purpose of the loop: it takes two hits, the line bomb one.
    for (const Ref<Tile>& hit : {lineBomb, fruit, fruit})
        explosions->ExplodeTileViaBooster(hit, false);
    // These rockets are launched directly and not through FireRocket. No callbacks are counted for
    // them, and the turn ends without a wait.
    for (const Direction direction : ProjectileMovement::HalvesOf(ModeOf(lineBomb) == ExplosionModeType::Horizontal))
        ProjectileMovement::Launch(fruit->transform->Position(), direction);
    EndTurn(4);
}

Routine Combo_VavuzLineBomb_VavuzBomb::Play() {
    Introduce("Combo_VavuzLineBomb_VavuzBomb", "Firework + Bomb Combo");
    BoardScene::Manager().onBoostAnimationActivated.Invoke(true);
    CheckColorEliminatorNormalBoostActive();
    const GridPosition center = tileB->Cell();
    const bool isVertical = ModeOf(FindTile(BombType::VavuzLineBomb)) == ExplosionModeType::Vertical;
    SpawnPooled(isVertical ? "Anim_VerLineBomb" : "Anim_HorLineBomb", tileB->transform->Position());
    // Taken before the pair is destroyed, so that the gaps stay open during the build-up. It is a
    // manual lock, so any new exit between here and the unlock must release it too.
    board->_cascadeManager->LockCascadeFromManualLock();
    ExplodeOwnTiles();
    Tarv::GameHaptics::BombRocket(0.2f);

    co_await AtGameSpeed(BuildUpSeconds);
    board->_cascadeManager->UnlockCascadeFromManualLock();
    pendingCallbackCount = 32;
    FireOutwards(center);
    BoardScene::Manager().onBoostAnimationActivated.Invoke(false);
    co_await WaitForCallbacksAndProcessSlots(3);
    EndTurn(EndPauseFactor);
}

/// Each cell around the centre starts a line away from it; the corners start two.
void Combo_VavuzLineBomb_VavuzBomb::FireOutwards(GridPosition center) {
    // The centre itself fires nothing, as both offsets are 0. In open space the four side cells
    // fire one rocket each and the four corners two, which makes twelve. With the centre in a
    // corner of the board, two side cells and one diagonal remain, and four rockets fire.
    for (const int dx : {-1, 0, 1}) {
        for (const int dy : {-1, 0, 1}) {
            const GridPosition cell = center + GridPosition(dx, dy);
            if (!board->IsInside(cell.x, cell.y))
                continue;
            if (dy != 0)
                FireRocket(cell, dy < 0 ? Direction::Down : Direction::Up);
            if (dx != 0)
                FireRocket(cell, dx < 0 ? Direction::Left : Direction::Right);
        }
    }
}

Routine Combo_VavuzLineBomb_VavuzLineBomb::Play() {
    Introduce("Combo_VavuzLineBomb_VavuzLineBomb", "Double LineBomb Combo");
    DebugLogs::Add("ZEVOD_LOG", "Using explosion type: {0}", ModeOf(FindTile(BombType::VavuzLineBomb)));
    BoardScene::Manager().onShortBoostGlowEntered.Invoke();
    CheckColorEliminatorNormalBoostActive();
    if (BoardScene::IsLevelMode()) {
        HoldCascadesForCombo(*board, 2, "COMBO UNLOCK: Re-enabling idle state transitions after LineBomb combo");
        BlockInputFor(board, 2);
    }
    ExplodeOwnTiles();

    pendingCallbackCount = 80;
    for (const Direction direction : {Direction::Left, Direction::Right, Direction::Up, Direction::Down})
        FireRocket(tileB->Cell(), direction);
    explosions->StartRoutine(InjectComboTilesAfterDelay(0.5f));
    co_await WaitForCallbacksAndProcessSlots(LineSeconds);
    EndTurn(EndPauseFactor);
}

/// The board starts a new count of destroyed tiles right after the swap, and the pair belongs in it.
Routine Combo_VavuzLineBomb_VavuzLineBomb::InjectComboTilesAfterDelay(float delay) {
    co_await Seconds(delay);
    try {
        for (const Ref<Tile>& tile : {tileA, tileB}) {
            // A tile that is still active has not been destroyed yet, so reporting it here would
            // be premature.
            if (tile && !tile->sceneObject->IsActive())
                board->_cascadeManager->OnTileDestroyed(tile);
        }
        DebugLogs::Add("ZEVOD_LOG",
                       "POST-IDLE INJECTION: Added combo tiles tileA({0},{1}) and tileB({2},{3}) to tracking sequence "
                       "after board idle reset",
                       tileA->x, tileA->y, tileB->x, tileB->y);
    } catch (const std::exception& error) {
        Log::Error("Failed to inject combo tiles: {0}", error.what());
    }
}

} // namespace Velvorn::Game::Common
