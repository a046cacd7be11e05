/*
 * Builds the board of a free spin behind rolling reels. Boosts and collectables are first noted
 * and swapped for gems, then reels cover the columns while groups of three equal gems are painted
 * beneath them. The columns open one by one, and the matches are handled under the free-sequence
 * lock. The noted tiles stay in `removeTiles` and `collectableTiles` until `ReturnSpecialTiles`
 * puts them back on their cells.
 */
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/tiles/tile_kinds.h"
#include "game/board/tiles/tile_pools.h"
#include "game/hub/game_manager.h"
#include "game/slots/bonus/bonus_cues.h"
#include "game/slots/bonus/free_reel.h"
#include "game/slots/bonus/free_spins_gameboard_helper.h"
#include "game/slots/pooled_objects.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/sound/core_sound_player.h"
#include "game/sound/game_haptics.h"

namespace Velvorn::Game::Common {

namespace {

constexpr const char* SpinSound = "SlotSpinFree";
// Seconds in the first round, at game speed 1.
constexpr float SpinSeconds = 2;
constexpr float ColumnInterval = 0.15f;
constexpr float ShowBoardSeconds = 0.4f;

bool IsGem(Ref<Tile> tile) {
    return tile && tile->candy;
}

// Striped and wrapped gems fail this test and so break a run of reels, yet they pass `IsGem`, so a
// triple may repaint them.
bool IsPlainGem(Ref<Tile> tile) {
    return IsGem(tile) && !tile.As<StripedCandy>() && !tile.As<WrappedCandy>();
}

template <class T>
void ShuffleList(std::vector<T>& list) {
    // Each pass settles the last open place with a random entry from those still open, which may
    // be the one already there.
    for (int remaining = Count(list); remaining > 1; --remaining)
        std::swap(list[remaining - 1], list[Random::Range(0, remaining)]);
}

} // namespace

Routine FreeSpinsGameboardHelper::CreateFreeBoard(float speedFactor) {
    // The wait ends when the slot machines stop, or earlier if the auto-matching lock is set.
    while (BoardScene::ScoreKeeper().areSlotMachinesInProgress &&
           !board->IsInputLockedForState(InputLockState::AsyncAutoMatching))
        co_await NextFrame();
    co_await RealSeconds(0.25f / speedFactor);

    // Has to come before the columns are covered: it turns special tiles into gems that a reel can
    // cover, and fills the lists `WasStored` searches.
    CheckAndStoreBoosts();
    reels.assign(board->Width(), {});
    for (int x = 0; x < board->Width(); ++x)
        CoverColumn(x);
    CreateZevods();
    // Comes after the last replacement, as a tile placed later would not be hidden by this call.
    SetTilesActive(false);
    co_await BonusCues::Pause(SpinSeconds / speedFactor);

    for (int x = 0; x < board->Width(); ++x) {
        RevealColumn(x);
        co_await BonusCues::Pause(ColumnInterval / speedFactor);
    }
    co_await BonusCues::Pause(ShowBoardSeconds / speedFactor);

    board->ValidateTilePositions();
    board->SetAllInputLocksToFalse();
    // Set after the general clearing, which would wipe it, and before the matches are handled.
    board->SetInputLock(InputLockState::InFreeSequence, true);
    board->HandleMatches(ZevodSource::MiniGame);
    BonusCues::Celebrate(3, 0.2f);
}

void FreeSpinsGameboardHelper::CheckAndStoreBoosts() {
    for (int x = 0; x < board->Width(); ++x) {
        for (int y = 0; y < board->Height(); ++y) {
            const Ref<Tile> tile = board->GetTile(x, y);
            // A boost that also holds a collectable is stored as a boost alone, so its cell is
            // filled only once on return.
            if (tile && tile->IsBoost())
                removeTiles.emplace_back(tile->BoostType(), GridPosition(x, y));
            else if (tile && tile->HasCollectable())
                collectableTiles.emplace_back(tile->collectableComponent->type, GridPosition(x, y));
            else
                continue;
            ReplaceTile({x, y}, board->tilePool->GetCandyPool(GetRandomBasicColor()));
        }
    }
    board->UpdateLevelTileData();
}

bool FreeSpinsGameboardHelper::WasStored(GridPosition cell) const {
    const auto isThere = [cell](const auto& stored) { return stored.second == cell; };
    return std::ranges::any_of(removeTiles, isThere) || std::ranges::any_of(collectableTiles, isThere);
}

void FreeSpinsGameboardHelper::ReturnSpecialTiles() {
    // The exchange empties the list as it is read, so a second call places nothing and the next
    // round starts with empty lists.
    for (const auto& [type, cell] : std::exchange(collectableTiles, {}))
        ReplaceTile(cell, board->tilePool->GetCollectablePool(type));
    for (const auto& [type, cell] : std::exchange(removeTiles, {}))
        ReplaceTile(cell, board->tilePool->GetVavuzBoostPool(type));
    board->UpdateLevelTileData();
}

/// One reel rolls over each unbroken run of plain gems, so holes and blockers stay in sight. The cell of a stored
/// tile gets a reel to itself.
void FreeSpinsGameboardHelper::CoverColumn(int x) {
    int run = 0;
    // Closes the run that occupies rows y + 1 to y + run. If rows 5, 4 and 3 are gems and row 2 is
    // a hole, y is 2 and run is 3, so one reel of three cells stands at row 5.
    const auto endRunBelow = [&](int y) {
        if (run > 0)
            CreateHelperReel({x, y + run}, run);
        run = 0;
    };
    for (int y = board->Height() - 1; y >= 0; --y) {
        if (!IsPlainGem(board->GetTile(x, y))) {
            endRunBelow(y);
            continue;
        }
        // Each covered cell also gets a piece of its own, kept with the column's reels so that
        // `RevealColumn` hides both.
        if (const Ref<SceneObject> cover = SpawnPooled("FreeBoardReel", board->CellPosition(x, y)))
            reels[x].push_back(cover);
        if (WasStored({x, y})) {
            endRunBelow(y);
            CreateHelperReel({x, y}, 1);
        } else {
            ++run;
        }
    }
    // Row -1 stands for the edge of the board and closes a run that reaches row 0.
    endRunBelow(-1);
}

void FreeSpinsGameboardHelper::CreateHelperReel(GridPosition lowestCell, int cells) {
    const auto reel = SpawnPooled<FreeReel>("FreeReelHelper", board->CellPosition(lowestCell.x, lowestCell.y));
    if (!reel)
        return;
    reel->SetWindowHeight(cells);
    // A pooled reel may still show gems from its last use, so it is restarted each time it is
    // spawned.
    reel->Restart();
    reels[lowestCell.x].push_back(reel->sceneObject);
    BonusCues::PlayBeyondLimit(SpinSound);
}

void FreeSpinsGameboardHelper::RevealColumn(int x) {
    // Emptying the list while hiding its reels leaves a second reveal of the column nothing to
    // hide.
    for (const Ref<SceneObject>& reel : std::exchange(reels.at(x), {}))
        reel->SetActive(false);
    for (int y = 0; y < board->Height(); ++y) {
        if (const Ref<Tile> tile = board->GetTile(x, y)) {
            tile->sceneObject->SetActive(true);
            SpawnPooled("fx_ExplodeViaBooster", tile->transform->Position());
        }
    }
    Tarv::CoreSoundPlayer::Instance()->StopSound(SpinSound);
    BonusCues::PlayBeyondLimit("ComplimentText");
    Tarv::GameHaptics::FreeSpinsColumn();
}

// Lists every straight line of three cells, whatever lies on them. A board 5 wide and 4 high has
// 12 across and 10 down, 22 in all. A side shorter than three adds none in its direction.
std::vector<FreeSpinsGameboardHelper::Triple> FreeSpinsGameboardHelper::GetPotentialZevodPositions() const {
    std::vector<Triple> triples;
    for (int y = 0; y < board->Height(); ++y) {
        for (int x = 0; x + 2 < board->Width(); ++x)
            triples.push_back({{{x, y}, {x + 1, y}, {x + 2, y}}});
    }
    for (int x = 0; x < board->Width(); ++x) {
        for (int y = 0; y + 2 < board->Height(); ++y)
            triples.push_back({{{x, y}, {x, y + 1}, {x, y + 2}}});
    }
    return triples;
}

/// Triples may overlap: a later one repaints the cells they share.
void FreeSpinsGameboardHelper::CreateZevods() {
    std::vector<Triple> triples = GetPotentialZevodPositions();
    ShuffleList(triples);
    int built = 0;
    for (const Triple& triple : triples) {
        // The limit counts triples painted, not matches left at the end, since a later one may
        // break up an earlier one. A board with few fitting triples gets fewer.
        if (built >= maxZevodCount)
            return;
        // All three cells must hold gems at this moment, so holes and blockers are never painted
        // over.
        if (!std::ranges::all_of(triple, [&](GridPosition cell) { return IsGem(board->GetTile(cell.x, cell.y)); }))
            continue;
        // Drawn once for each triple, so that its three cells share one color.
        const PoolRef pool = board->tilePool->GetCandyPool(GetRandomBasicColor());
        for (const GridPosition& cell : triple)
            ReplaceTile(cell, pool);
        ++built;
    }
}

void FreeSpinsGameboardHelper::ReplaceTile(GridPosition cell, PoolRef pool) {
    const Ref<Tile> tile = TakeTile(pool);
    // If the pool gives no tile, the old one stays. A tile that the board refuses goes back to its
    // pool instead of being left over.
    if (tile && !board->PlaceNewTile(board->GetTile(cell.x, cell.y), tile, cell.x, cell.y))
        tile->ReturnToPool();
}

// The level must offer at least one color, as `at` throws on an empty list.
CandyColor FreeSpinsGameboardHelper::GetRandomBasicColor() const {
    const std::vector<CandyColor>& colors = board->level->availableColors;
    return colors.at(Random::Range(0, Count(colors)));
}

// Touches gems alone, so blockers stay visible between the reels.
void FreeSpinsGameboardHelper::SetTilesActive(bool active) {
    for (const Ref<Tile>& tile : board->tiles) {
        if (IsGem(tile))
            tile->sceneObject->SetActive(active);
    }
}

} // namespace Velvorn::Game::Common
