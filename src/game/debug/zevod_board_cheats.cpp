// The first entries of "Zevod": the board's logs, clearing it, its save, tiles by click and the next payout's kind.

#include "game/debug/game_cheats_commands.h"

#if BRISQUAY_DEBUG

#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "game/account/player_account_data.h"
#include "game/account/save_monitor.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/tiles/tile.h"
#include "game/board/tiles/tile_pools.h"
#include "game/core/debug_logs.h"
#include "game/hub/game_manager.h"
#include "game/levels/adaptor_gameboard_levels_goals.h"
#include "game/matching/tile_views.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/sound/core_sound_player.h"
#include "game/specials/explode_tiles_gameboard_helper.h"

namespace Velvorn::Game::Common {

using namespace Tarv;
using namespace Tarv::BQY;

namespace {

/// Removes the board's second-layer syrups, or their shields, as an explosion on their cells would.
void ClearSyrups(GameBoard& board) {
    // The level is needed as well as the list: its tile count bounds the loop, and its tile data
    // is updated below.
    if (board.syrups2.empty() || !board.level)
        return;
    const int tileCount = Count(board.level->tiles);
    for (int index = 0; index < tileCount; ++index) {
        // The syrup list may be shorter than the level's tiles, and cells without a syrup hold
        // null; both are skipped.
        if (index >= Count(board.syrups2) || !board.syrups2.at(index))
            continue;
        // A Ref of its own, since the board's entry is set to null further down while the object
        // is still being handled.
        const Ref<SceneObject> syrup = board.syrups2.at(index);
        // A shielded syrup loses just its shield here: the sprite changes, the entry stays in the
        // list and no goal progress is counted. It takes another run to remove it.
        if (const Ref<Syrup2> layer = syrup->GetComponent<Syrup2>(); layer && layer->shielded) {
            layer->shielded = false;
            if (const Ref<SpriteRenderer> renderer = syrup->GetComponent<SpriteRenderer>())
                renderer->sprite = layer->sprite;
        } else {
            // The goal counts the syrup as a real explosion would count it.
            if (GameManagerVavuzZevod3::Exists())
                GameManagerVavuzZevod3::Instance()->TriggerGoalProgressEvent("syrup1", 1);
            ReturnToPool(syrup);
            // The level's own tile data is updated along with the board's list, so that the two
            // agree that the cell holds no syrup.
            if (const auto& levelTile = board.level->tiles.at(index))
                levelTile->elementType = ElementType::None;
            board.syrups2.at(index) = nullptr;
            board.gameState.AddElement(ElementType::Syrup2);
            if (board.fxPool && index < Count(board.tilePositions))
                TakeAt(board.fxPool->GetElementExplosion(ElementType::Syrup2), board.tilePositions.at(index));
        }
        // Played once for each syrup handled, whether it was removed or lost its shield.
        if (CoreSoundPlayer::Exists())
            CoreSoundPlayer::Instance()->PlaySound("Syrup", CoreSoundPlayer::SoundTarget::Main);
    }
}

/// The tile under the pointer, if the pointer went down on one in this frame.
Ref<Tile> ClickedTile(const Zevod3DebugCommands& cheats) {
    // The routines below ask once a frame, so a press is seen in the one frame in which it
    // happens.
    if (!cheats.pointerClick.WasPressedThisFrame())
        return nullptr;
    const Ref<Camera> camera = Camera::Main();
    if (!camera)
        return nullptr;
    // The query is a 2D one, so just x and y of the world point are used.
    const Vector3 world = camera->ScreenToWorldPoint(cheats.pointerPosition.ReadPosition());
    const Ref<Collider2D> hit = Physics2D::OverlapPoint(Vector2(world.x, world.y));
    // A press on empty space or on something not tagged "Tile" counts as no click, and the caller
    // goes on waiting.
    if (!hit || hit->sceneObject->tag != "Tile")
        return nullptr;
    return hit->sceneObject->GetComponent<Tile>();
}

} // namespace

// The lambda captures nothing and finds the board when it runs, so one static function can serve
// both "Clear Board" entries, here and under "GameboardLevels".
std::function<void()> Zevod3DebugCommands::ClearBoardCommand() {
    static const std::function<void()> clearBoard = [] {
        const Ref<GameBoard> board = BoardFor("Clear Board");
        if (!board || !board->level)
            return;
        // The second pass reaches tiles that are still there after the first. A level of 8 by 8 is
        // walked as 64 cells per pass, 128 in all, and cells without a tile are skipped. The level
        // is tested again at every step, so the loops end if an explosion leaves the board without
        // one.
        for (int pass = 0; pass < 2; ++pass) {
            for (int x = 0; board->level && x < board->level->width; ++x) {
                for (int y = 0; board->level && y < board->level->height; ++y) {
                    if (const Ref<Tile> tile = board->GetTile(x, y); tile && board->_explodeTilesGameboardHelper)
                        board->_explodeTilesGameboardHelper->ExplodeTileViaBooster(tile, /*spawnSlots=*/false);
                }
            }
        }
        ClearSyrups(*board);
        if (const Ref<AdaptorGameboardLevelsGoals> goals =
                Engine::Scenes::FindComponent<AdaptorGameboardLevelsGoals>()) {
            // Comes on top of the single steps from ClearSyrups: with a game manager present and
            // three unshielded syrups, "syrup1" gets three events of 1 and then 50 more.
            goals->CheatIncrementGoalProgress("syrup1", 50);
            Log::Info("Incremented syrup1 goal progress by 50");
        } else {
            Log::Warning("AdaptorGameboardLevelsGoals not found");
        }
        // Has to stay after the explosion passes, which ask the board for its tiles cell by cell.
        board->tiles.clear();
        Log::Info("Board cleared - cascade locked");
    };
    return clearBoard;
}

void Zevod3DebugCommands::ChangeTileColor(int x, int y, CandyColor newColor) {
    // The board is looked up once a tile has been clicked, not when the command is chosen, because
    // any number of frames may pass between the two.
    const Ref<GameBoard> board = BoardFor(Format("Change to {0}", newColor));
    if (!board)
        return;
    board->ChangeTileType(x, y, newColor);
    Log::Info("SelectAndChangeTileCoroutine Changed tile at ({0}, {1}) to {2}", x, y, newColor);
}

// Waits without a time limit for a press on a tile, changes that one tile and ends. The test comes
// before the first NextFrame, so a press in the starting frame counts too.
Routine Zevod3DebugCommands::SelectAndChangeTileCoroutine(CandyColor newColor) {
    Log::Info("SelectAndChangeTileCoroutine Click on a tile to change it to {0}.", newColor);
    while (true) {
        if (const Ref<Tile> tile = ClickedTile(*this)) {
            ChangeTileColor(tile->x, tile->y, newColor);
            co_return;
        }
        co_await NextFrame();
    }
}

Routine Zevod3DebugCommands::SelectAndChangeSpecialTileCoroutine(SpecialCandyType specialCandyType) {
    Log::Info("SelectAndChangeSpecialTileCoroutine: Click on a tile to change it to {0}.", specialCandyType);
    while (true) {
        if (const Ref<Tile> tile = ClickedTile(*this)) {
            // The routine ends after the first clicked tile even when no board is found; then
            // nothing is changed or logged here.
            if (const Ref<GameBoard> board = BoardFor(Format("Change to {0}", specialCandyType))) {
                board->ChangeTileToSpecialCandy(tile->x, tile->y, specialCandyType);
                Log::Info("SelectAndChangeSpecialTileCoroutine: Changed tile at ({0}, {1}) to {2}.", tile->x, tile->y,
                          specialCandyType);
            }
            co_return;
        }
        co_await NextFrame();
    }
}

// Must run before AddBonusCheats, whose first call closes the folder left open at the end here.
// "Zevod" itself stays open until AddLevelAndMenuCheats closes it.
void Zevod3DebugCommands::AddBoardCheats(DebugCommandCatalog& catalog) {
    catalog.StartFolder("Zevod");
    catalog.AddShowLogCommand("Log Matches", "ZEVOD_LOG",
                              [] { DebugLogs::Set("ZEVOD_LOG", "Displaying Zevod Logs..."); });
    catalog.AddShowLogCommand("Log Level Actions", "METRICS_LEVELACTION");
    catalog.AddSimpleCommand("Clear Board", ClearBoardCommand());

    catalog.StartFolder("Board Save");
    catalog.AddSimpleCommand("Save", [] { SaveMonitor::GameSaveService().Save(); });
    catalog.AddSimpleCommand("Load", [] { SaveMonitor::GameSaveService().Load(); });
    catalog.AddSimpleCommand("Clear Save", [] { SaveMonitor::GameSaveService().Clear(); });
    catalog.EndFolder();

    catalog.StartFolder("Tile Cheats");
    // The colour is captured by value because the command runs long after the loop has ended.
    for (const CandyColor color : EnumValues<CandyColor>())
        catalog.AddSimpleCommand(Format("Change to {0}", color),
                                 [this, color] { StartRoutine(SelectAndChangeTileCoroutine(color)); });
    const std::vector<SpecialCandyType> specials = EnumValues<SpecialCandyType>();
    // Offers just the last four kinds of the enum. With seven values the loop starts at index 3;
    // with two, the minimum makes it start at index 0 instead of before the beginning. New values
    // added at the end therefore push earlier ones off the menu.
    for (auto kind = specials.end() - std::min<ptrdiff_t>(4, std::ssize(specials)); kind != specials.end(); ++kind)
        catalog.AddSimpleCommand(Format("Change to {0}", *kind), [this, special = *kind] {
            StartRoutine(SelectAndChangeSpecialTileCoroutine(special));
        });
    catalog.EndFolder();

    // Left open: the bonus games' share of "Zevod" closes it.
    catalog.StartFolder("Force Next Payout");
    for (const PayoutNames payout : EnumValues<PayoutNames>()) {
        // A string of its own, copied into the command, which serves both as the label and as the
        // value stored for the next payout.
        const std::string name(EnumName(payout));
        catalog.AddSimpleCommand(name, [name] { PlayerAccountData::Instance().SetForcedPayoutType(name); });
    }
    catalog.AddSimpleCommand("Clear Forced Payout", [] { PlayerAccountData::Instance().ClearForcedPayoutType(); });
}

} // namespace Velvorn::Game::Common

#endif
