/*
 * Turns a selected tile and a neighbouring hit tile into either an accepted swap or a bounce that
 * leaves the grid as it was. Input first puts a tile into selectedTile; the swap handler then
 * checks the pair and looks for a combo, a match or a colour agnostic tile. An accepted swap
 * changes the grid at once and moves the pictures afterwards, so matching waits for a delayed
 * completion call. The tiles' isMoving flags and the CurrentlySwapping lock cover that gap.
 * Matches passed over while a tile was held or bouncing are searched for again once it is free. A
 * highlighted swap takes its own route, through a routine that runs frame by frame.
 */
#include "engine/animation/animator.h"
#include "engine/tween/tweens.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/tiles/tile.h"
#include "game/core/debug_logs.h"
#include "game/hub/game_manager.h"
#include "game/matching/cascades/cascade_manager.h"
#include "game/sound/game_haptics.h"
#include "game/specials/combo.h"
#include "game/specials/combo_detector.h"
#include "game/tutorials/board_tutorial_helper.h"

namespace Velvorn::Game::Common {

using namespace Tarv;
using enum InputLockState;

namespace {

// AcceptSwap hands this to its tweens as it is, while RefuseSwap runs unscaled tweens and divides
// by the game speed itself: at speed 2 each leg of the bounce lasts 0.1 s.
constexpr float SwapSeconds = 0.2f;
constexpr float HintSwapSeconds = 0.25f;

void CantSwapTilesLog(std::string_view reason, const Tile& selected, const Tile& hitTile) {
    // The last two values are fixed, since a caller that logs has neither a combo nor a valid swap
    // in hand.
    DebugLogs::Add("ZEVOD_LOG",
                   ">>> Swap Reversion Details:\nReason: {0}\nSelected Tile: {1}\n\nHit Tile: {2}\n\nSwap Attempt: \n"
                   "Combo Detected: {3}\nValid Swap: {4}",
                   reason, selected.Name(), hitTile.Name(), false, false);
}

bool IsWild(const Tile& tile) {
    // A tile without a candy is never wild, whatever colour it reports.
    return tile.candy && tile.GetTileColor() == CandyColor::ColorAgnostic;
}

void SignalWrongSwap() {
    BoardScene::PlaySound("Error");
    GameHaptics::IncorrectZevod();
}

/// Out to `to` and back.
void Bounce(Tile& tile, Vector3 to, float seconds) {
    // Stays set after the tween has ended; the delayed call in RefuseSwap takes it back.
    tile.isMoving = true;
    tile.movement =
        Tweens::Move(tile.transform, to, seconds).SetEase(Ease::InOutQuad).SetLoops(2, LoopType::Yoyo).SetUnscaled();
}

} // namespace

void GameBoard::SetSelectedTile(Ref<Tile> tile) {
    // Kept before the overwrite, so that the end of the method can tell a release from the same
    // tile being picked again, which must not start a search.
    const Ref<Tile> released = selectedTile;
    // A tile with a TutorialBlock counts as null here, so picking one also lets go of the tile
    // held before.
    selectedTile = tile && !tile->GetComponent<TutorialBlock>() ? tile : nullptr;
    if (selectedTile && selectedTile->animator)
        selectedTile->animator->SetTrigger("Pressed");
    // Let go without a swap, or another picked: a cascade that ended while the player held the gem passed over it.
    if (released && released != selectedTile)
        MatchWhatWasHeldBack();
}

// Callers need not check the state of the board first: unless it is active and idle and no wild
// cards are active, nothing happens.
void GameBoard::MatchWhatWasHeldBack() {
    if (IsActiveAndEnabled() && _gameManagerVavuzZevod3 && _gameManagerVavuzZevod3->GameboardIdle() &&
        !_gameManagerVavuzZevod3->isWildCardsActive)
        HandleMatches(ZevodSource::Cascade);
}

// Goes by the level's record and not by the overlay in ices. An index out of range gives false, so
// a failed IndexOf can be passed straight in.
bool GameBoard::IsIced(int index) const {
    return index >= 0 && index < Count(level->tiles) && level->tiles[index] &&
           level->tiles[index]->elementType == ElementType::Ice;
}

int GameBoard::IndexOfHit(Ref<SceneObject> hit) const {
    const int index = IndexOf(hit->GetComponent<Tile>());
    // An ice overlay that is not itself a tile of the grid is looked up in ices. The result is
    // then used as an index into tiles, so both lists must keep the same order of cells.
    return index < 0 && hit->tag == "Ice" ? Engine::IndexOf(ices, hit) : index;
}

void GameBoard::HandleTileSelection(Ref<SceneObject> hit) {
    if ((hit->tag != "Tile" && hit->tag != "Ice") || !CanSwap())
        return;
    const int index = IndexOfHit(hit);
    const Ref<Tile> tile = index < 0 ? nullptr : tiles.at(index);
    // Ice prevents the selection only where a candy lies under it. An iced tile without a candy
    // can be selected, but HandleTileSwapInput still turns its swap down.
    if (!tile || Tweens::IsTweening(hit->transform) || (IsIced(index) && tile->candy) || tile->HasSpecialBlock() ||
        hit->GetComponent<TutorialBlock>())
        return;
    SetSelectedTile(tile);
}

// The early exits leave selectedTile alone, so the player can go on to try another neighbour. Only
// AcceptSwap and RefuseSwap drop the selection.
void GameBoard::HandleTileSwapInput(Ref<Tile> hitTile) {
    const Ref<Tile> selected = selectedTile;
    if (!selected || !hitTile || !selected->IsNextTo(*hitTile))
        return;
    if (selected->isMoving || hitTile->isMoving)
        return CantSwapTilesLog("One of the tiles is in motion", *selected, *hitTile);
    if (hitTile->HasSpecialBlock() || selected->HasSpecialBlock())
        return CantSwapTilesLog("Hit tile is a SpecialBlock", *selected, *hitTile);
    if (IsIced(IndexOf(selected)) || IsIced(IndexOf(hitTile)))
        return CantSwapTilesLog("Hit tile is an Ice block", *selected, *hitTile);
    // Before the search for a combo, which takes a place in the score keeper's queue.
    if (IndexOf(selected) < 0 || IndexOf(hitTile) < 0)
        return DebugLogs::AddError("ZEVOD_LOG",
                                   "HandleTileSwapInput: One of the tiles is not found in the tiles list.");

    const std::shared_ptr<Combo> combo = comboDetector->GetCombo(hitTile, selected, BombType::None, false);
    // A wild tile gets its swap accepted without a match; HandleSwapCompletion exchanges the two
    // again if nothing came of it.
    const bool isColorAgnosticSwap = IsWild(*hitTile) || IsWild(*selected);
    const bool makesMatch =
        std::ranges::any_of(RefreshPossibleSwaps(), [&](const Swap& swap) { return swap.Is(selected, hitTile); });
    if (combo || makesMatch || isColorAgnosticSwap)
        AcceptSwap(selected, hitTile, combo, isColorAgnosticSwap);
    else
        RefuseSwap(selected, hitTile);
}

// Changes only the grid and the tiles' cells; moving the pictures is left to the caller. If either
// tile is no longer in the grid, nothing is changed and the result is false.
bool GameBoard::ExchangeInGrid(Ref<Tile> tileA, Ref<Tile> tileB) {
    const int indexA = IndexOf(tileA);
    const int indexB = IndexOf(tileB);
    if (indexA < 0 || indexB < 0)
        return false;
    std::swap(tiles[indexA], tiles[indexB]);
    // Both indices date from before the exchange: with A at 5 and B at 6, A now stands in slot 6
    // and takes that cell.
    tileA->SetCell(CellAt(indexB));
    tileB->SetCell(CellAt(indexA));
    return true;
}

void GameBoard::AcceptSwap(Ref<Tile> selected, Ref<Tile> hitTile, std::shared_ptr<Combo> combo,
                           bool isColorAgnosticSwap) {
    ++usedMoves;
    // Has to come before the tweens below, which aim at each tile's x and y: after the exchange
    // these name the cell the other tile came from.
    ExchangeInGrid(selected, hitTile);
    selected->AdjustSortingOrder(1);
    SetInputLock(CurrentlySwapping | AttemptingZevod, true);

    // The tiles are asked for only when the delay is over, and either may be null by then, which
    // HandleSwapCompletion is prepared for.
    const auto finish = [=, this, selectedUse = TileUse(selected), hitUse = TileUse(hitTile)] {
        HandleSwapCompletion(selectedUse.Get(), hitUse.Get(), combo, isColorAgnosticSwap);
    };
    for (const Ref<Tile>& tile : {selected, hitTile}) {
        tile->isMoving = true;
        tile->movement =
            Tweens::Move(tile->transform, CellPosition(tile->x, tile->y), SwapSeconds).SetEase(Ease::InOutQuad);
    }
    // A tween of its own, after the other two: it also ends when one of the tiles is destroyed on the way.
    Tweens::DelayedCall(this, SwapSeconds, finish);

    // The cells remembered here are the new ones, as the exchange has already taken place.
    lastSelectedTile = selected;
    lastSelectedTileX = selected->x;
    lastSelectedTileY = selected->y;
    lastOtherSelectedTile = hitTile;
    lastOtherSelectedTileX = hitTile->x;
    lastOtherSelectedTileY = hitTile->y;
    // Written directly, because SetSelectedTile would take this for a release and start a search
    // in the middle of the swap.
    selectedTile = nullptr;
    GameHaptics::Zevod();
}

void GameBoard::RefuseSwap(Ref<Tile> selected, Ref<Tile> hitTile) {
    CantSwapTilesLog("No valid match detected", *selected, *hitTile);
    SetInputLock(CurrentlySwapping, true);
    const float seconds = SwapSeconds / BoardScene::GameSpeed();
    Bounce(*selected, hitTile->transform->Position(), seconds);
    Bounce(*hitTile, selected->transform->Position(), seconds);
    const auto finish = [this, uses = std::array{TileUse(selected), TileUse(hitTile)}] {
        for (const TileUse& use : uses) {
            if (const Ref<Tile> tile = use.Get()) {
                // Asks the tween instead of writing false, so a tile that has been given another
                // movement still counts as moving. The flags must be settled before the search
                // below, or it would pass over the two tiles again.
                tile->isMoving = tile->movement.IsActive();
                tile->transform->SetRotation({});
            }
        }
        SetInputLock(CurrentlySwapping, false);
        ValidateTilePositions();
        // A cascade that ended while the two were on their way passed over them, as they were moving.
        MatchWhatWasHeldBack();
    };
    // One leg out and one back, 0.4 s at game speed 1, and unscaled like the bounces it waits for.
    Tweens::DelayedCall(this, 2 * seconds, finish).SetUnscaled();

    selectedTile = nullptr;
    SetInputLock(AttemptingZevod, false);
    SignalWrongSwap();
}

void GameBoard::HandleSwapCompletion(Ref<Tile> selected, Ref<Tile> hitTile, std::shared_ptr<Combo> combo,
                                     bool isColorAgnosticSwap) {
    SetInputLock(CurrentlySwapping, false);
    if (selected)
        selected->AdjustSortingOrder(0);
    for (const Ref<Tile>& tile : {selected, hitTile}) {
        if (tile)
            tile->isMoving = tile->movement.IsActive();
    }
    if (!selected || !hitTile) {
        // An explosion took one of them on the way. The other may have landed in a match.
        SetInputLock(AttemptingZevod, false);
        // Each combo that was found ends in either Abandon or Resolve.
        if (combo)
            combo->Abandon();
        HandleMatches(ZevodSource::Cascade);
        return;
    }

    // Matches are handled before the combo, which is told whether there were any.
    const bool zevodDetected = HandleMatches(ZevodSource::Player, false, selected, hitTile);
    if (combo) {
        combo->Resolve(*this, ZevodSource::Player, zevodDetected);
        _gameManagerVavuzZevod3->onComboResolved.Invoke();
        _tileDestructionTracker->StartSequence();
        ChargeForBoost();
    } else if (isColorAgnosticSwap && !zevodDetected && ExchangeInGrid(selected, hitTile)) {
        // Reached only once the grid has been exchanged back, so x and y name the old cells again.
        // If the matching took a tile out of the grid, the exchange fails and nothing moves back.
        for (const Ref<Tile>& tile : {selected, hitTile})
            tile->movement = Tweens::Move(tile->transform, CellPosition(tile->x, tile->y), SwapSeconds);
        SignalWrongSwap();
    }
}

void GameBoard::PerformSwap() {
    if (!lastHighlightedSwap)
        return;
    BoardScene::PlaySound("Chiptune_GameStart");
    GameHaptics::Zevod();
    StartRoutine(SwapTiles(lastHighlightedSwap->tileA, lastHighlightedSwap->tileB));
}

Routine GameBoard::SwapTiles(Ref<Tile> tileA, Ref<Tile> tileB) {
    // Both starting points are read once, since place overwrites the positions on every frame.
    const Vector3 startA = tileA->transform->Position();
    const Vector3 startB = tileB->transform->Position();
    const auto place = [&](float progress) {
        tileA->transform->SetPosition(Lerp(startA, startB, progress));
        tileB->transform->SetPosition(Lerp(startB, startA, progress));
    };
    const float seconds = HintSwapSeconds / BoardScene::GameSpeed();
    for (float elapsed = 0; elapsed < seconds; elapsed += Time::Delta()) {
        place(elapsed / seconds);
        co_await NextFrame();
    }
    // The loop stops without having drawn the end. With 0.25 s and frames of 0.1 s it draws 0, 0.4
    // and 0.8, so the exact final positions are set here.
    place(1);
    // Here the grid follows the pictures, the reverse of AcceptSwap, and it must be exchanged
    // before matches are looked for.
    ExchangeInGrid(tileA, tileB);
    HandleMatches(ZevodSource::Cascade);
}

} // namespace Velvorn::Game::Common
