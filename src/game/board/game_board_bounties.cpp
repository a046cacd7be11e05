/*
 * Offers matched tiles to the bounty as payouts with flyins, outside level mode and once the
 * bounty is unlocked. Matches are merged into one group per colour and each group is offered once;
 * a single tile takes the same path as a list of one.
 */
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/tiles/tile.h"
#include "game/flyins/doober_manager_ui_space.h"
#include "game/hub/game_manager.h"
#include "game/slots/payout_names.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/tutorials/unlockables_database.h"

namespace Velvorn::Game::Common {
namespace {

bool AreBountiesOn() {
    return Tarv::UnlockablesDatabase::IsUnlocked("bounty") && !BoardScene::IsLevelMode();
}

/// That of its first gem or boost.
CandyColor ColorOf(const Zevod& match) {
    for (const Ref<Tile>& tile : match.tiles) {
        if (tile && tile->GetTileColor() != CandyColor::None)
            return tile->GetTileColor();
    }
    return CandyColor::None;
}

void OfferToBounty(PayoutNames payoutType, const TileList& tiles, CandyColor color) {
    std::vector<Vector3> positions;
    // Tiles are used unchecked here, so callers must leave out null ones.
    for (const Ref<Tile>& tile : tiles)
        positions.push_back(tile->transform->Position());
    // The middle tile is the reference: the third of five, and also the third of four.
    const Ref<SceneObject> reference = tiles.empty() ? nullptr : tiles[tiles.size() / 2]->sceneObject;
    BoardScene::Manager().dooberManagerUISpace->RewardPayoutsAndDoobers(
        payoutType, positions, Count(tiles), BoardScene::ScoreKeeper().betMultiplier, reference, EnumName(color));
}

} // namespace

void GameBoard::LogZevodDetails(const ZevodList& matches) {
    if (!AreBountiesOn())
        return;
    // Matches of one colour that cross share a tile, which counts once: a row of three and a
    // column of three with a common gem offer five tiles, not six.
    OrderedMap<CandyColor, TileList> groups;
    for (const Zevod& match : matches) {
        for (const Ref<Tile>& tile : match.tiles) {
            // The group is created before the tile is tested, so a match of null tiles leaves an
            // empty group under `None`; `OfferToBounty` copes with that.
            if (TileList& group = groups[ColorOf(match)]; tile && !Contains(group, tile))
                group.push_back(tile);
        }
    }
    // Whatever becomes of the bounty, the matches must still be processed.
    Guarded("The colour bounty", [&] {
        for (const auto& [color, group] : groups)
            OfferToBounty(PayoutNames::Bonus, group, color);
    });
}

void GameBoard::LogZevodDetails(Ref<Tile> singleTile, PayoutNames payoutType) {
    if (AreBountiesOn() && singleTile)
        OfferToBounty(payoutType, {singleTile}, singleTile->candy ? singleTile->GetTileColor() : CandyColor::None);
}

} // namespace Velvorn::Game::Common
