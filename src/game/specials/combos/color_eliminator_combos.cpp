/*
 * Chooses the targets of the colour eliminator's combos and passes them to the board's event.
 * `StartClearing` and `StartPairEvent` both end in `StartEvent`, which fills in what the combo
 * knows and gives up its duty to free the queue place, so these combos return without ending the
 * turn. `TwoColorBombCombo` stands apart: it destroys the gems itself, starts no event and keeps
 * its queue place until `Run` finishes.
 */
#include "game/specials/combos/color_eliminator_combos.h"

#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/tiles/tile_kinds.h"
#include "game/core/debug_logs.h"
#include "game/hub/game_manager.h"
#include "game/matching/cascades/cascade_manager.h"
#include "game/sound/game_haptics.h"
#include "game/specials/color_eliminator_gameboard_helper.h"

namespace Velvorn::Game::Common {

namespace Flavours = ColorEliminatorGameboardHelper::Flavours;

namespace {
constexpr float LevelModeHoldSeconds = 3;
}

TileList ColorEliminatorCombo::GetTilesByCandyColor(CandyColor color) const {
    TileList candies;
    std::ranges::copy_if(board->tiles, std::back_inserter(candies),
                         [color](const Ref<Tile>& tile) { return tile && tile->candy && tile->candy->color == color; });
    return candies;
}

CandyColor ComboColorEliminatorCandy::GetRandomCandyColor() {
    const auto colors = EnumValues<CandyColor>();
    return colors[Random::Range(0, static_cast<int>(std::size(colors)))];
}

TileList ColorEliminatorCombo::GetMostCommonCandies() const {
    OrderedMap<CandyColor, TileList> byColor;
    for (const Ref<Tile>& tile : board->tiles) {
        if (tile && tile->candy)
            byColor[tile->candy->color].push_back(tile);
    }
    TileList most;
    for (const auto& [color, candies] : byColor) {
        // The strict comparison keeps the earlier colour on a tie: groups of 7, 9 and 9 give the
        // second. Wild gems are counted like any other colour, and a board without gems gives an
        // empty list.
        if (candies.size() > most.size())
            most = candies;
    }
    return most;
}

void ColorEliminatorCombo::StartEvent(ColorEliminatorRequest request) {
    request.tileA = tileA;
    request.tileB = tileB;
    request.zevodSource = comboSource;
    // The machines now belong to the request. Left in the list, they would also be paid by the
    // guard in `Run`.
    request.slotMachines = std::exchange(allSlotMachines, {});
    // Without this, `Run` would end the turn as soon as `Play` returns, while the event may still
    // be under way.
    PassQueuePlaceOn();
    board->ColorEliminatorEvent(request);
}

void ColorEliminatorCombo::StartClearing(TileList targets) {
    StartEvent({.tileProjectileTargets = std::move(targets), .slotMachineSpawnBehavior = Flavours::OnTap});
}

// The callers choose the targets before this runs, so with the pair still in place. Unlike
// `ExplodeOwnTile`, it does not keep what the two explosions return, so the pair adds no machines
// to the request. The cascade lock comes first and is still on when this returns.
void ColorEliminatorCombo::StartPairEvent(TileList targets, std::string flavour) {
    board->_cascadeManager->LockCascadeFromManualLock();
    explosions->ExplodeTileViaBooster(tileA, false);
    explosions->ExplodeTileViaBooster(tileB, false);
    StartEvent({.tileProjectileTargets = std::move(targets),
                .delayBeforeCheckAllQueuesCompleted = 3,
                .slotMachineSpawnBehavior = std::move(flavour)});
}

Routine ExplodeSpecialTileVavuzLineBomb_ColorEliminatorVersion_OnTap::Play() {
    Introduce("ExplodeSpecialTileVavuzLineBomb_ColorEliminatorVersion_OnTap", "OnTap LineBomb ColorEliminator");
    if (BoardScene::IsLevelMode())
        HoldCascadesForCombo(*board, LevelModeHoldSeconds,
                             "COMBO UNLOCK: Re-enabling idle state transitions after ColorEliminatorCandy combo");
    board->_cascadeManager->LockCascadeFromManualLock();
    // The eliminator goes before the targets are counted, and its machine travels with the
    // request. A tap gives the same tile twice, which is destroyed once.
    ExplodeOwnTiles();
    StartClearing(GetMostCommonCandies());
    co_return;
}

Routine ComboColorEliminatorCandy::Play() {
    Introduce("ComboColorEliminatorCandy", "ColorEliminator + Candy Combo");
    if (BoardScene::IsLevelMode())
        HoldCascadesForCombo(*board, LevelModeHoldSeconds,
                             "COMBO UNLOCK: Re-enabling idle state transitions after ColorEliminatorCandy combo");
    // Stays empty if neither tile has a candy; the combo then goes on with a random colour, which
    // may match no gem and leave the target list empty.
    const Ref<Candy> gem = tileA->candy ? tileA->candy : tileB->candy;
    ExplodeOwnTile(FindTile(BombType::VavuzColorEliminator));
    // The swap may have matched the gem away already.
    if (gem && board->IndexOf(gem) >= 0)
        ExplodeOwnTile(gem);

    const CandyColor color = gem ? gem->color : GetRandomCandyColor();
    if (gem)
        DebugLogs::Add("ZEVOD_LOG", "ComboColorEliminatorCandy Targeting candy color: {0}", color);
    else
        Log::Warning("Neither tileA nor tileB has a Candy component. Continuing with random candy color.");
    TileList targets = GetTilesByCandyColor(color);
    // The last gem in grid order becomes the first target.
    std::ranges::reverse(targets);
    StartClearing(std::move(targets));
    co_return;
}

// This combo and the next two differ only in their names and in the flavour, which tells the event
// what to put on the targets.
Routine VavuzColorEliminatorAndVavuzApacheCombo::Play() {
    Introduce("VavuzColorEliminatorAndVavuzApacheCombo", "ColorEliminator + Apache Combo");
    StartPairEvent(GetMostCommonCandies(), Flavours::Dice);
    co_return;
}

Routine VavuzColorEliminatorAndVavuzBombCombo::Play() {
    Introduce("VavuzColorEliminatorAndVavuzBombCombo", "ColorEliminator + Bomb Combo");
    StartPairEvent(GetMostCommonCandies(), Flavours::Bomb);
    co_return;
}

Routine VavuzColorEliminatorAndVavuzLineBombCombo::Play() {
    Introduce("VavuzColorEliminatorAndVavuzLineBombCombo", "ColorEliminator + LineBomb Combo");
    StartPairEvent(GetMostCommonCandies(), Flavours::Fireworks);
    co_return;
}

Routine VavuzColorEliminatorAndColorEliminatorBombCombo::Play() {
    Introduce("VavuzColorEliminatorAndColorEliminatorBombCombo", "Double ColorEliminator Combo");
    TileList targets;
    // Targets are grouped by colour in the order of the enumeration, and within a colour they
    // follow the grid. Wild gems are passed over.
    for (const CandyColor color : EnumValues<CandyColor>()) {
        if (color != CandyColor::ColorAgnostic)
            std::ranges::copy(GetTilesByCandyColor(color), std::back_inserter(targets));
    }
    BoardScene::Manager().SendManualTutorialMetrics("GameScene", "manual_zevod_color_eliminator");
    StartPairEvent(std::move(targets), "");
    co_return;
}

Routine TwoColorBombCombo::Play() {
    Introduce("TwoColorBombCombo", "Double ColorBomb Combo");
    // Each cell is read only when its turn comes, so one that an earlier explosion has emptied is
    // skipped.
    for (int index = Count(board->tiles) - 1; index >= 0; --index) {
        if (const Ref<Tile> tile = board->tiles[index]; tile && (tile->candy || tile.As<ColorBomb>()))
            explosions->ExplodeTileNonRecursive(tile);
    }
    BoardScene::PlaySound("ColorBomb");
    // The cast keeps the fraction: 81 cells give 2.7, where whole numbers would give 2.
    Tarv::GameHaptics::ColorBombCombo(static_cast<float>(board->tiles.size()) / 30, 15);
    board->ApplyGravity();
    // No turn end is called here, so `Run` gives the queue place back with a pause factor of 0.
    co_return;
}

} // namespace Velvorn::Game::Common
