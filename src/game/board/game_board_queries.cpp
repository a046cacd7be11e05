#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "game/account/player_account_data.h"
#include "game/board/game_board.h"
#include "game/board/tiles/tile_kinds.h"
#include "game/hub/game_manager.h"
#include "game/matching/tile_views.h"
#include "game/matching/zevod_detector_game_board.h"

namespace Velvorn::Game::Common {
namespace {

bool HasGem(const GameBoard& board, GridPosition cell, CandyColor color) {
    const Ref<Tile> tile = board.GetTile(cell.x, cell.y);
    return tile && tile->candy && tile->candy->color == color;
}

} // namespace

int64_t GameBoard::CalcMovesRemaining() const {
    return Tarv::PlayerAccountData::Instance().wallet.Get(Tarv::BQY::GameCurrencies::Moves);
}

int GameBoard::GetSequenceLength(int startX, int startY, GridPosition direction, CandyColor color) const {
    int length = 0;
    while (HasGem(*this, GridPosition(startX, startY) + direction * (length + 1), color))
        ++length;
    return length;
}

bool GameBoard::CheckForSquareZevod(int x, int y, CandyColor color) const {
    return std::ranges::any_of(SquareOffsets, [&](const auto& square) {
        return std::ranges::all_of(
            square, [&](GridPosition offset) { return HasGem(*this, GridPosition(x, y) + offset, color); });
    });
}

int GameBoard::GetBestZevodTypeForColor(int x, int y, CandyColor color) const {
    const auto lineLength = [&](GridPosition direction) {
        return GetSequenceLength(x, y, direction, color) + 1 + GetSequenceLength(x, y, -direction, color);
    };
    const int longest = std::max(lineLength(RightDirection), lineLength(DownDirection));
    if (longest > 5)
        return 0;
    return longest < 4 && CheckForSquareZevod(x, y, color) ? 4 : longest;
}

std::vector<CandyColor> GameBoard::GetPotentialMatchingColors(int x, int y) const {
    // Each colour's strength is worked out once, not at each comparison of the sort.
    std::vector<std::pair<CandyColor, int>> ranked;
    for (const CandyColor color : level->availableColors) {
        if (std::ranges::find(ranked, color, &std::pair<CandyColor, int>::first) == ranked.end())
            ranked.emplace_back(color, GetBestZevodTypeForColor(x, y, color));
    }
    std::ranges::stable_sort(ranked, std::greater(), &std::pair<CandyColor, int>::second);
    std::vector<CandyColor> colors;
    colors.reserve(ranked.size());
    for (const auto& [color, strength] : ranked)
        colors.push_back(color);
    return colors;
}

float GameBoard::GetBoardEmptiness() const {
    // Asked for each new gem that is dealt to match, as whole columns fall in, when most cells are empty: the tiles
    // and the level's records are read where they lie, as `GetTile` and `IsHole` would read them.
    const int width = Width(), height = Height(), stored = Count(tiles);
    const int records = level ? Count(level->tiles) : 0;
    int empty = 0;
    for (int index = 0; index < width * height; ++index) {
        empty += !(index < stored && tiles[index]) &&
                 !(index < records && dynamic_cast<const HoleTile*>(level->tiles[index].get()));
    }
    return static_cast<float>(empty) / static_cast<float>(width * height);
}

int GameBoard::GetTopTileYPosition(int column) const {
    for (int row = 0; row < Height(); ++row) {
        if (GetTile(column, row) && !IsHole(column, row))
            return row;
    }
    return -1;
}

float GameBoard::GetTopTileWorldYPosition(int column) const {
    return IsInside(column, 0) ? CellPosition(column, std::max(GetTopTileYPosition(column), 0)).y : 0;
}

bool GameBoard::IsIceTile(Ref<SceneObject> hit) const {
    const int index = IndexOfHit(hit);
    return index >= 0 && hit->GetComponent<Ice>() && tiles.at(index) && tiles.at(index)->candy;
}

CellGrid<TileSummary> GameBoard::GetBoardTileSummary() const {
    return _zevodDetectorGameboard->GetBoardTileSummary();
}

void GameBoard::ComputeBoardScale(float boardWidth, float boardHeight) {
    constexpr float Tightness = 0.85f;
    constexpr float RoomForInterface = 2.8f;
    const Ref<Camera> camera = GameSceneCamera ? GameSceneCamera : Camera::Main();
    // The smallest share of the height that the board keeps, whatever a notch takes.
    constexpr float LeastBoardShare = 0.2f;
    const float board = std::max(boardHeight, boardWidth / Screen::Aspect() / 2) * Tightness;
    const float fullScreen = board + RoomForInterface;
    // The board keeps out of a notch. The interface around it keeps its size in pixels inside the safe area, so the
    // board alone gives up the height that the notch takes: with no notch, the view is the full screen's.
    const float safeHeight = Screen::SafeArea().height;
    const float safeShare = safeHeight > 0 ? std::min(safeHeight / static_cast<float>(Screen::Height()), 1.0f) : 1;
    const float boardShare = std::max(safeShare - RoomForInterface / fullScreen, LeastBoardShare);
    camera->orthographicSize = safeShare < 1 ? board / boardShare : fullScreen;
    fittedSize = {boardWidth, boardHeight};
}

void GameBoard::StopSuggestingZevod() {
    suggestedZevodCoroutine.Stop();
    ClearSuggestedZevod();
}

void GameBoard::SetGhostTrailOff() {
    if (IsInputLockedForState(InputLockState::TapControls))
        return;
    // Asked in every frame while tap controls are free: the key is made once, and its list looked up again only after
    // the registry's keys changed, for the same one that the manager's lookup gives (the first active, or else the
    // first).
    static const std::string TrailKey = "SelectedTileGhostTrail";
    static GameObjectRegistry::KeptLookup ghostTrails;
    const std::vector<Ref<SceneObject>>& trails =
        _gameManagerVavuzZevod3->GetGameObjectRegistry().GetRegisteredGameObjects(TrailKey, ghostTrails);
    const auto active =
        std::ranges::find_if(trails, [](const Ref<SceneObject>& trail) { return trail && trail->IsActive(); });
    const Ref<SceneObject> trail = active != trails.end() ? *active : trails.empty() ? nullptr : trails.front();
    if (trail)
        trail->SetActive(false);
}

void GameBoard::ActivateTombstoneSlotMachine() {
    if (const Ref<SceneObject> counter = _gameManagerVavuzZevod3->GetRegisteredGameObject("StaticCoinCounter"))
        counter->SetActive(true);
}

void GameBoard::InvokeVavuzScoreKeeperProcessCompleted() {
    _gameManagerVavuzZevod3->onAllProcessesComplete.Invoke();
}

} // namespace Velvorn::Game::Common
