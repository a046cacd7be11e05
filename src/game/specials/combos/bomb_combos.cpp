/*
 * Plays the bomb combos: each names itself, blasts the area around a bomb, and hands the slot
 * machines that result to a payout round before it ends the turn. Three of them share `Detonate`,
 * while the double bomb blasts two areas of its own after a build-up. The tapped bomb waits for
 * the callbacks of its blast; the others wait for a fixed time.
 */
#include "game/specials/combos/bomb_combos.h"

#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/tiles/tile.h"
#include "game/core/debug_logs.h"
#include "game/hub/game_manager.h"
#include "game/matching/cascades/cascade_manager.h"
#include "game/slots/pooled_objects.h"
#include "game/sound/game_haptics.h"

namespace Velvorn::Game::Common {
namespace {

constexpr float BuildUpSeconds = 1.5f;
constexpr float EndPauseFactor = 3;

float CascadeHoldSeconds() {
    return BoardScene::IsLevelMode() ? 0.5f : 0.75f;
}

} // namespace

// Does not wait for the blast, whose machines come in by callback. The bomb's position and cell
// are read before `ExplodeOwnTile`, after which the tile may be reused.
void BombCombo::Detonate(Ref<Tile> bomb) {
    CheckColorEliminatorNormalBoostActive();
    BoardScene::Manager().onShortBoostGlowEntered.Invoke();
    SpawnPooled("VavuzNewBomb", bomb->transform->Position());
    ExplodeArea(bomb->Cell());
    ExplodeOwnTile(bomb);
}

Routine VavuzBombOnTap::Play() {
    Introduce("VavuzBombOnTap", "OnTapBomb");
    HoldCascadesFor(*board, CascadeHoldSeconds());
    Detonate(tileA);
    // The blast may have set an eliminator off.
    CheckColorEliminatorNormalBoostActive();
    co_await WaitForCallbacksAndProcessSlots(3);
    EndTurn(EndPauseFactor);
}

Routine VavuzBombCandyCombo::Play() {
    Introduce("VavuzBombCandyCombo", "Bomb + Candy Combo");
    ReleaseManualLockAfter(board, CascadeHoldSeconds());
    const Ref<Tile> bomb = FindTile(BombType::VavuzBomb);
    if (!bomb) {
        DebugLogs::AddError("ZEVOD_LOG", "Resolve: colorBombTile is null");
        // Leaving early still frees the board, since the guards in `Run` give the queue place
        // back.
        co_return;
    }
    Detonate(bomb);
    // A machine that reports after this second is not lost: `AddSlotMachines` starts a late round
    // for it.
    co_await AtGameSpeed(1);
    ProcessSlotMachines();
    EndTurn(EndPauseFactor);
}

Routine ExplodeSpecialTileVavuzBomb_ColorEliminator::Play() {
    Introduce("ExplodeSpecialTileVavuzBomb_ColorEliminator", "Bomb ColorEliminator Explosion");
    Detonate(tileB);
    co_await AtGameSpeed(1);
    if (ProcessSlotMachines())
        co_await Seconds(0.5);
    EndTurn(EndPauseFactor, comboSource.Type());
}

Routine DoubleVavuzBombCombo::Play() {
    Introduce("DoubleVavuzBombCombo", "Double Bomb Combo");
    CheckColorEliminatorNormalBoostActive();
    // Copied now because the tiles are destroyed before the build-up, and may belong to something
    // else when the areas explode.
    const std::array centers{tileA->Cell(), tileB->Cell()};
    const Vector3 position = tileB->transform->Position();
    SpawnPooled("Anim_BombBomb", position);
    ExplodeOwnTiles();
    Tarv::GameHaptics::BombBomb(BuildUpSeconds);

    co_await AtGameSpeed(BuildUpSeconds);
    for (const GridPosition& center : centers)
        ExplodeArea(center);
    SpawnPooled("VavuzNewBombDouble", position);

    co_await Seconds(HandOffPauseSeconds);
    // This pair is paid by the tables of an ordinary match.
    comboSource = OriginalZevodSource;
    if (ProcessSlotMachines())
        co_await AtGameSpeed(0.5f);
    board->_cascadeManager->UnlockCascadeFromManualLock();
    EndTurn(EndPauseFactor);
}

} // namespace Velvorn::Game::Common
