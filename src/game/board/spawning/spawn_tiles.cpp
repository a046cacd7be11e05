#include "engine/scene/register.h"
#include "game/account/player_account_data.h"
#include "game/board/game_board.h"
#include "game/board/spawning/spawn_tiles_game_board_helper.h"
#include "game/board/tiles/tile_kinds.h"
#include "game/config/common_settings.h"
#include "game/config/zevod_game_config.h"
#include "game/matching/cascades/cascade_manager.h"
#include "game/matching/game_state_serializer.h"

#include <algorithm>
#include <array>
#include <span>

namespace Velvorn::Game::Common {
namespace {

/// A cell whose gems a new one should keep clear of, and how much a line there counts against a colour.
struct Influence {
    GridPosition cell;
    int weight;
    /// The colours of the gems on the four cells beside it. Every line or square through the cell runs through one
    /// of them, so a colour that none of them has makes not even a pair there.
    std::array<CandyColor, 4> beside{};
    int besideCount = 0;

    bool HasBeside(CandyColor color) const {
        return std::find(beside.begin(), beside.begin() + besideCount, color) != beside.begin() + besideCount;
    }
};

constexpr GridPosition Beside[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

/// Notes the colours of the gems beside each cell, read once for all the colours that are weighed.
void NoteColoursBeside(const GameBoard& board, std::span<Influence> influences) {
    for (Influence& influence : influences) {
        for (const GridPosition& direction : Beside) {
            const GridPosition next = influence.cell + direction;
            if (const Ref<Tile> tile = board.GetTile(next.x, next.y); tile && tile->candy)
                influence.beside[influence.besideCount++] = tile->candy->color;
        }
    }
}

/// The new gem's own cell first; then the tiles it may come to lie on, and the cells beside it.
std::vector<Influence> InfluencesAround(const GameBoard& board, int x, int y) {
    std::vector<Influence> influences = {{{x, y}, 10}};
    for (const auto& [rowsBelow, weight] : {std::pair(1, 3), std::pair(2, 2)}) {
        if (board.GetTile(x, y + rowsBelow))
            influences.push_back({{x, y + rowsBelow}, weight});
    }
    for (const int side : {x - 1, x + 1}) {
        if (board.IsInside(side, y))
            influences.push_back({{side, y}, 1});
    }
    return influences;
}

/// 0 for a colour that makes not even a pair in any of these cells.
int Impact(const GameBoard& board, std::span<const Influence> influences, CandyColor color) {
    int impact = 0;
    for (const Influence& influence : influences) {
        if (!influence.HasBeside(color))
            continue;
        const GridPosition cell = influence.cell;
        if (const int strength = board.GetBestZevodTypeForColor(cell.x, cell.y, color); strength > 1)
            impact += influence.weight * strength;
    }
    return impact;
}

std::vector<CandyColor> GetNonMatchingColors(const GameBoard& board, int x, int y) {
    std::vector<Influence> influences = InfluencesAround(board, x, y);
    NoteColoursBeside(board, influences);
    // While a board is being laid out, only the cell itself counts.
    const bool isLaidOut = Count(board.tiles) >= board.Width() * board.Height();
    const std::span<const Influence> toKeepClear(influences.data(), isLaidOut ? influences.size() : 1);

    const std::vector<CandyColor>& available = board.level->availableColors;
    std::vector<CandyColor> safe;
    std::ranges::copy_if(available, std::back_inserter(safe),
                         [&](CandyColor color) { return Impact(board, toKeepClear, color) == 0; });
    if (safe.empty())
        safe = {std::ranges::min(available, {}, [&](CandyColor color) { return Impact(board, influences, color); })};
    return safe;
}

} // namespace

REGISTER_COMPONENT(SpawnTilesGameBoardHelper);

GameBoard& SpawnTilesGameBoardHelper::Board() const {
    if (!_gameBoard)
        _gameBoard = GetComponent<GameBoard>();
    return *_gameBoard;
}

TilePool& SpawnTilesGameBoardHelper::Pools() const {
    return *Board().tilePool;
}

Ref<Tile> SpawnTilesGameBoardHelper::InitializeTile(Ref<Tile> tile, int x, int y) const {
    if (tile) {
        tile->board = &Board();
        tile->SetCell({x, y});
    }
    return tile;
}

bool SpawnTilesGameBoardHelper::IsTilePositionValid(int x, int y) const {
    const LevelTile* record = Board().LevelTileAt(x, y);
    return dynamic_cast<const CandyTile*>(record) || dynamic_cast<const SpecialBlockTile*>(record);
}

Ref<Tile> SpawnTilesGameBoardHelper::CreateTile(int x, int y, bool runtime) {
    if (IsTilePositionNotValid(x, y) || Board().level->availableColors.empty())
        return nullptr;
    const bool wantsCascade = runtime && Board()._cascadeManager->ShouldCreateCascade();
    const CandyColor color = wantsCascade ? ChooseMatchingColor(x, y) : ChooseSafeColor(x, y);
    return InitializeTile(TakeTile(Pools().GetCandyPool(color)), x, y);
}

CandyColor SpawnTilesGameBoardHelper::ChooseSafeColor(int x, int y) {
    const std::vector<CandyColor> safe = GetNonMatchingColors(Board(), x, y);
    if (Board().useDebugLogs)
        _lastColorReason = Format("Random from {0} safe colors: [{1}]", safe.size(), Join(", ", safe));
    return safe[Random::Range(0, Count(safe))];
}

CandyColor SpawnTilesGameBoardHelper::ChooseMatchingColor(int x, int y) {
    const std::vector<CandyColor> candidates = Board().GetPotentialMatchingColors(x, y);
    const float threshold = ZevodGameConfig::Common()->EmptyBoardThresholdForSpawnMatchingTile;
    const float emptiness = Board().GetBoardEmptiness();
    // On a board with many gaps, the neighbours of the moment say little about where the gem will end up.
    const bool pickAtRandom = emptiness > threshold;
    const int index = pickAtRandom ? Random::Range(0, Count(candidates)) : 0;
    if (Board().useDebugLogs) {
        _lastColorReason = pickAtRandom
                               ? Format("Random #{0} from {1} matching colors (emptiness {2:F2} > {3:F2}): [{4}]",
                                        index + 1, candidates.size(), emptiness, threshold, Join(", ", candidates))
                               : Format("Best match color (emptiness {0:F2} ≤ {1:F2}) from: [{2}]", emptiness,
                                        threshold, Join(", ", candidates));
    }
    return candidates[index];
}

Ref<Tile> SpawnTilesGameBoardHelper::CreateTileWithExactColor(int x, int y, CandyColor color) {
    if (IsTilePositionNotValid(x, y) || !Contains(Board().level->availableColors, color))
        return nullptr;
    return InitializeTile(TakeTile(Pools().GetCandyPool(color)), x, y);
}

Ref<Tile> SpawnTilesGameBoardHelper::CreateTileFromLevel(const LevelTile* levelTile, int x, int y) {
    PoolRef pool;
    if (const auto* candy = dynamic_cast<const CandyTile*>(levelTile)) {
        if (candy->type == CandyType::RandomCandy)
            return CreateTile(x, y, false);
        pool = Pools().GetCandyPool(static_cast<CandyColor>(candy->type));
    } else if (const auto* special = dynamic_cast<const SpecialCandyTile*>(levelTile)) {
        pool = Pools().GetSpecialCandyPool(special->type);
    } else if (const auto* block = dynamic_cast<const SpecialBlockTile*>(levelTile)) {
        return CreateSpecialBlockTile(block->type, x, y);
    } else if (const auto* collectable = dynamic_cast<const CollectableTile*>(levelTile)) {
        pool = Pools().GetCollectablePool(collectable->type);
    }
    return InitializeTile(TakeTile(pool), x, y);
}

Ref<Tile> SpawnTilesGameBoardHelper::CreateSpecialBlockTile(SpecialBlockType type, int x, int y) {
    const Ref<Tile> tile = InitializeTile(TakeTile(Pools().GetSpecialBlockPool(type)), x, y);
    if (const Ref<LockTile> lock = tile.As<LockTile>())
        lock->Activate();
    if (const Ref<Marshmallow> marshmallow = tile.As<Marshmallow>()) {
        marshmallow->InitializeHP(type == SpecialBlockType::MarshmallowHP ? 2 : 1);
        marshmallow->Hold(BombType::None);
    }
    return tile;
}

Ref<Tile> SpawnTilesGameBoardHelper::CreateTileFromLevelWithSaveState(const LevelTile* levelTile, int x, int y,
                                                                      const Tarv::GameBoardSaveState& saveState) {
    const auto saved =
        std::ranges::find_if(saveState.TileColors, [&](const auto& cell) { return cell.x == x && cell.y == y; });
    if (saved == saveState.TileColors.end() || !dynamic_cast<const CandyTile*>(levelTile))
        return CreateTileFromLevel(levelTile, x, y);
    // The gem the player left comes back, also one of a colour that the level does not deal (a cell that its record
    // laid so): left out, its cell would be refilled as the board starts, and what fell into it might match and pay.
    if (saved->color >= CandyColor::ColorAgnostic || IsTilePositionNotValid(x, y))
        return nullptr;
    return InitializeTile(TakeTile(Pools().GetCandyPool(saved->color)), x, y);
}

Ref<Tile> SpawnTilesGameBoardHelper::ReplaceWith(PoolRef pool, int x, int y) {
    const Ref<Tile> tile = InitializeTile(TakeTile(pool), x, y);
    if (!tile)
        return nullptr;
    if (const Ref<Tile> previous = Board().GetTile(x, y)) {
        ++replacingTiles;
        Finally done([] { --replacingTiles; });
        previous->ReturnToPool();
    }
    tile->transform->SetPosition(Board().CellPosition(x, y));
    Board().SetTile(tile, x, y);
    return tile;
}

Ref<Tile> SpawnTilesGameBoardHelper::SpawnCandyTile(int x, int y, CandyColor color) {
    const Ref<Tile> tile = ReplaceWith(Pools().GetCandyPool(color), x, y);
    Board().RecordLevelTile(x, y, std::make_shared<CandyTile>(CandyType::RandomCandy));
    return tile;
}

void SpawnTilesGameBoardHelper::ReplaceTile(int x, int y, CandyColor color) {
    if (Board().GetTile(x, y))
        ReplaceWith(Pools().GetCandyPool(color), x, y);
}

void SpawnTilesGameBoardHelper::FTUEInvokePlayerAccountLevel6Tile() {
    if (Tarv::PlayerAccountData::Instance().wallet.Get(Tarv::BQY::GameCurrencies::PlayerLevel) > 5)
        ReplaceTile(4, 4, CandyColor::Yellow);
}

void SpawnTilesGameBoardHelper::OnTilesDestroyed(int destroyedCount) {
    Board()._cascadeManager->CalculateCascades(destroyedCount, GetUnlockedCellCount());
}

int SpawnTilesGameBoardHelper::GetUnlockedCellCount() const {
    const GameBoard& board = Board();
    int count = 0;
    for (int index = 0; index < std::min(board.Width() * board.Height(), Count(board.tiles)); ++index) {
        const GridPosition cell = board.CellAt(index);
        count += !board.IsHole(cell.x, cell.y) && !(board.tiles[index] && board.tiles[index]->HasLockTile());
    }
    return count;
}

} // namespace Velvorn::Game::Common
