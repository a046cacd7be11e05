/*
 * Finds the most valuable swap on the board and either hints at it or plays it. Candidates come
 * from the board's refreshed list of possible swaps, and the first with the highest score wins.
 * What lights up is worked out on a simulated board with the swap already made, so the real grid
 * stays as it is during a hint. The automatic move goes further: it flashes the candidates, slides
 * the two tiles, exchanges them in the grid and only then has the matches handled. Tutorials bring
 * their own swap and use a stricter choice of tiles.
 */
#include "game/matching/hints/highlight_helper.h"

#include "engine/scene/register.h"
#include "engine/tween/tweens.h"
#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/board/tiles/lerp_falling.h"
#include "game/board/tiles/tile.h"
#include "game/core/debug_logs.h"
#include "game/effects/timing/activate_sprite_renderer.h"
#include "game/hub/game_manager.h"
#include "game/matching/hints/hint_animations.h"
#include "game/matching/hints/zevod_value_helper.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/sound/game_haptics.h"

namespace Velvorn::Game::Common {
namespace {

using Swap = GameBoard::Swap;
using TileSet = OrderedSet<Ref<Tile>>;

constexpr std::string_view SuggestionLog = "HighlightHelper-SuggestZevod";
/// A new player's first hint prefers red, which the tutorial speaks of.
constexpr int FirstHintRedBonus = 1000;
constexpr int NextToSpecialBonus = 100;
constexpr int BelowFruitBonus = 150;
constexpr float NudgeDistance = 0.25f;
// Paid for each swap that flashes a new tile: 40 such swaps take one second at game speed 1, and
// half a second at speed 2.
constexpr float SecondsPerFlash = 0.025f;
constexpr float AutoSwapSeconds = 0.2f;

void AddAll(TileSet& set, const TileList& tiles) {
    for (const Ref<Tile>& tile : tiles)
        set.insert(tile);
}

/// The first swap of the highest value.
struct BestSwap {
    std::optional<Swap> swap;
    // Below zero, so that a swap worth 0 is still chosen when there is nothing better.
    int value = -1;

    void Consider(const Swap& candidate, int candidateValue) {
        // Strictly greater, so the earlier swap wins a tie: of the values 5, 8 and 8, the second
        // swap is kept.
        if (candidateValue > value)
            *this = {candidate, candidateValue};
    }
};

/// The colour of the match that the swap makes at either cell, cell A first; `None` if it makes no line.
CandyColor MatchColor(const SimulatedBoard& board) {
    for (const GridPosition& cell : {board.cellA, board.cellB}) {
        if (!board.GetMatchesAt(cell).empty())
            return board.ColorAt(cell);
    }
    return CandyColor::None;
}

// Colours are read after the swap, so a cell counts when the gem that arrives there is red and
// completes a match. Either cell will do.
bool ContainsRedZevod(const SimulatedBoard& board) {
    const auto isRedLine = [&](GridPosition cell) {
        return board.ColorAt(cell) == CandyColor::Red && !board.GetMatchesAt(cell).empty();
    };
    return isRedLine(board.cellA) || isRedLine(board.cellB);
}

std::optional<Swap> ChooseSuggestion(GameBoard& board) {
    const bool prefersRed =
        !Tarv::PlayerAccountData::Instance().GetBool("hasCompletedFirstSuggestedZevod") && !BoardScene::IsLevelMode();
    BestSwap best;
    for (const Swap& swap : board.RefreshPossibleSwaps()) {
        // The swap is simulated only while the red preference holds. A red match worth 30 then
        // scores 1030 and beats any other swap worth less than that; with no red match on offer,
        // the plain values decide.
        const int bonus = prefersRed && ContainsRedZevod({board, swap}) ? FirstHintRedBonus : 0;
        best.Consider(swap, ZevodValueHelper::GetZevodValue(swap, board).value + bonus);
    }
    return best.swap;
}

// Each bonus is added per tile. A swap worth 30 whose tiles both pass the first test, and one of
// them the second, scores 30 + 200 + 150 = 380.
int AutoMatchValue(const Swap& swap, const GameBoard& board) {
    int value = ZevodValueHelper::GetZevodValue(swap, board).value;
    for (const Ref<Tile>& tile : {swap.tileA, swap.tileB}) {
        value += ZevodValueHelper::DetectTileElements(tile, board, true) ? NextToSpecialBonus : 0;
        value += ZevodValueHelper::DetectTileUnder(tile, board) ? BelowFruitBonus : 0;
    }
    return value;
}

void Nudge(Tile& tile, const Tile& towards) {
    using enum TileLerper::LerpDirection;
    // A lerper on a child is found as well as one on the tile itself. If there is none, one is
    // added to the tile's own object, a case that `TileLerper::ResetToInitialPosition` treats
    // apart.
    Ref<TileLerper> lerper = tile.GetComponentInChildren<TileLerper>();
    if (!lerper)
        lerper = tile.sceneObject->AddComponent<TileLerper>();
    // The lerper's own limit still holds: with its default maximum of 0.2, the nudge is 0.2 and
    // not 0.25.
    lerper->lerpDistance = std::min(lerper->maxLerpDistance, NudgeDistance);
    // Rows are counted downwards, so a larger y means `Down`: from (2,3) towards (2,4) the tile
    // dips. Sideways is tested first, and the y values matter only within one column.
    lerper->DoubleLerp(towards.x != tile.x ? (towards.x > tile.x ? Right : Left) : (towards.y > tile.y ? Down : Up));
}

// The glow's object may be switched off, so the search must include inactive ones. Activating it
// is what starts the fade, through its `OnEnable`.
void ShowFadeIn(const Tile& tile) {
    if (const auto fade = tile.GetComponentInChildren<SuggestHighlightSpriteFadeIn>(Include::Inactive))
        fade->sceneObject->SetActive(true);
}

// What `LightUp` does to one tile. `playSound` and `picked` count only if `marker` is set and the
// tile has a marker component.
struct Look {
    bool fadeIn;
    bool marker;
    bool playSound;
    /// Switches to the picture of a picked tile.
    bool picked;
};

void LightUp(const Ref<Tile>& tile, Look look) {
    if (!tile || !tile->sceneObject->IsActive())
        return;
    if (look.fadeIn)
        ShowFadeIn(*tile);
    // The punch does not depend on the look: every active tile with a falling component gets it.
    if (tile->HasLerpFalling())
        tile->lerpFallingComponent->PunchScale();
    const auto marker = look.marker ? tile->GetComponentInChildren<ActivateSpriteRenderer>() : nullptr;
    if (!marker)
        return;
    marker->SuggestHighlight();
    if (look.playSound)
        BoardScene::PlaySound("SlotMachineHighlightSound_VavuzIteration1");
    if (look.picked) {
        marker->ChangeSpriteRendererSprite();
        marker->ActivateSprite();
    }
}

bool IsCornerShape(SwapShape shape) {
    return shape == SwapShape::LShaped || shape == SwapShape::TShaped;
}

TileSet TilesOfSuggestion(const GameBoard& gameBoard, const Swap& swap) {
    const SimulatedBoard board(gameBoard, swap);
    const SwapShape shape = ZevodValueHelper::GetZevodValue(swap, gameBoard).shape;
    // The swapped tiles are always in the set, even if the shape adds nothing. Being a set, it
    // holds a tile once where lines cross, so no tile is lit twice.
    TileSet tiles = {swap.tileA, swap.tileB};
    for (const GridPosition& cell : {board.cellA, board.cellB}) {
        if (shape == SwapShape::FourSquare) {
            AddAll(tiles, board.SquareAt(cell));
        } else if (IsCornerShape(shape)) {
            // Both cells are searched in the colours of both, so the arms of the corner are
            // gathered from whichever cell they run through.
            AddAll(tiles, board.GetMatchesAt(cell, board.ColorAt(board.cellA)));
            AddAll(tiles, board.GetMatchesAt(cell, board.ColorAt(board.cellB)));
        } else if (shape != SwapShape::None) {
            AddAll(tiles, board.GetMatchesAt(cell));
        }
    }
    return tiles;
}

// Wild tiles are passed over: a wild A with a blue B gives blue. Two wild tiles, or tiles without
// candy, give `None`.
CandyColor DetermineTargetColor(const Swap& swap) {
    for (const Ref<Tile>& tile : {swap.tileA, swap.tileB}) {
        if (tile->candy && tile->GetTileColor() != CandyColor::ColorAgnostic)
            return tile->GetTileColor();
    }
    return CandyColor::None;
}

/// The row or column through a cell, if it is a match of the target colour.
TileList LineOfColor(const SimulatedBoard& board, GridPosition cell, GridPosition step, CandyColor target) {
    // A wild cell is accepted whatever the target is. A line of two, or one of another colour,
    // comes back empty, which `AddCornerShape` reads as no match.
    const CandyColor color = board.ColorAt(cell);
    const TileList line = board.GetLineMatches(cell, color, step);
    return line.size() >= 3 && (color == target || color == CandyColor::ColorAgnostic) ? line : TileList();
}

/// One row and one column of the swap's colour, or the best that there is.
void AddCornerShape(TileSet& tiles, const SimulatedBoard& board, CandyColor target) {
    // An empty colour is only logged. The search goes on, as the other cell may still have its
    // lines.
    for (const auto& [name, cell] : {std::pair('A', board.cellA), std::pair('B', board.cellB)}) {
        if (board.ColorAt(cell) == CandyColor::None)
            DebugLogs::Add(SuggestionLog, "⚠️ Null candy at position {0} ({1},{2})", name, cell.x, cell.y);
    }
    const TileList rowA = LineOfColor(board, board.cellA, GameBoard::RightDirection, target);
    const TileList columnA = LineOfColor(board, board.cellA, GameBoard::DownDirection, target);
    const TileList rowB = LineOfColor(board, board.cellB, GameBoard::RightDirection, target);
    const TileList columnB = LineOfColor(board, board.cellB, GameBoard::DownDirection, target);
    // The first pair with both arms present wins, and the rest are ignored. If row A and column A
    // match but column B is empty, the first pair fails and the second is lit.
    for (const auto& [row, column] :
         {std::pair(&rowA, &columnB), {&rowA, &columnA}, {&rowB, &columnA}, {&rowB, &columnB}}) {
        if (!row->empty() && !column->empty()) {
            AddAll(tiles, *row);
            return AddAll(tiles, *column);
        }
    }
    Log::Warning("⚠️ <color=#ff9900>HighlightSwap: No valid {0} L/T pattern found. Checking for any matches of the "
                 "target color.</color>",
                 target);
    // With no full corner, one single line is lit, the first found in this order.
    for (const TileList* line : {&rowA, &columnA, &rowB, &columnB}) {
        if (!line->empty())
            return AddAll(tiles, *line);
    }
    Log::Warning("⚠️ <color=#ff9900>HighlightSwap: No {0} matches found at all. Using basic match detection.</color>",
                 target);
    // The last resort drops the target colour and takes whatever matches at either cell.
    AddAll(tiles, board.GetMatchesAt(board.cellA));
    AddAll(tiles, board.GetMatchesAt(board.cellB));
}

TileSet TilesOfTutorialSwap(const GameBoard& gameBoard, const Swap& swap) {
    const SimulatedBoard board(gameBoard, swap);
    const SwapShape shape = ZevodValueHelper::GetZevodValue(swap, gameBoard).shape;
    TileSet tiles = {swap.tileA, swap.tileB};
    if (shape == SwapShape::FourSquare) {
        AddAll(tiles, board.SquareAt(board.cellA));
        AddAll(tiles, board.SquareAt(board.cellB));
    } else if (IsCornerShape(shape)) {
        AddCornerShape(tiles, board, DetermineTargetColor(swap));
    } else if (shape != SwapShape::None) {
        const TileList atA = board.GetMatchesAt(board.cellA);
        const TileList atB = board.GetMatchesAt(board.cellB);
        // Only the larger match is lit, unlike in `TilesOfSuggestion`, which takes both. On a tie,
        // such as 3 and 3, cell B wins.
        AddAll(tiles, atA.size() > atB.size() ? atA : atB);
    }
    return tiles;
}

} // namespace

REGISTER_COMPONENT(HighlightHelper);

void HighlightHelper::IsHighlightExperimentOn() {
    const bool hints = BoardScene::IsRuleOn("gameboard-hints", true);
    const bool startsWithLevels = BoardScene::IsRuleOn("ftue-zevod3");
    // Either rule is enough. `SuggestZevod` can still be forced past this flag by its
    // `overrideGameplayRule`.
    useSuggestZevod = hints || startsWithLevels;
    DebugLogs::Add("HighlightHelper", "Highlight Logic - gameboard-hints: {0}, ftue-zevod3: {1}, useSuggestZevod: {2}",
                   hints, startsWithLevels, useSuggestZevod);
}

Routine HighlightHelper::SuggestZevod(Ref<GameBoard> gameBoard, bool overrideGameplayRule) {
    if (!useSuggestZevod && !overrideGameplayRule)
        co_return;
    DebugLogs::Add(SuggestionLog, "SuggestZevod started");
    co_await NextFrame();
    // This event takes back the hint before: lerpers reset and glows hide when it fires. It must
    // come before the new nudge and glow, or it would end them at once.
    BoardScene::Manager().onSuggestedZevodStart.Invoke();
    gameBoard->ClearSuggestedZevod();
    const std::optional<Swap> swap = ChooseSuggestion(*gameBoard);
    if (!swap)
        co_return;

    // The tile that moves into the match is the one that is nudged.
    const CandyColor matchColor = MatchColor({*gameBoard, *swap});
    const auto makesMatch = [&](const Ref<Tile>& tile) { return tile->candy && tile->GetTileColor() == matchColor; };
    // B is nudged only if it has the match's colour and A does not. In all other cases, with both
    // or neither matching, it is A.
    const bool movesB = !makesMatch(swap->tileA) && makesMatch(swap->tileB);
    const Ref<Tile> animated = movesB ? swap->tileB : swap->tileA;
    const Ref<Tile> other = movesB ? swap->tileA : swap->tileB;
    Nudge(*animated, *other);

    gameBoard->lastHighlightedSwap = swap;
    const bool picked = gameBoard->IsInputLockedForState(InputLockState::AttemptingZevod);
    // The nudged tile glows without a marker, its partner gets the marker without the glow, and
    // the rest of the match gets both.
    for (const Ref<Tile>& tile : TilesOfSuggestion(*gameBoard, *swap))
        LightUp(tile, {.fadeIn = tile != other, .marker = tile != animated, .playSound = false, .picked = picked});

    co_await Seconds(0.5f / BoardScene::GameSpeed());
    gameBoard->automatchLastSelectedTile = swap->tileA;
    gameBoard->ClearSuggestedZevod();
}

void HighlightHelper::HighlightSwap(GameBoard& gameBoard, Swap swap, const SwapHighlight& options) {
    if (!swap.tileA || !swap.tileB)
        return;
    gameBoard.lastHighlightedSwap = swap;
    TileSet tiles = TilesOfTutorialSwap(gameBoard, swap);
    if (options.tileToExclude) {
        // The excluded tile loses its marker, punch and sound, but still glows.
        tiles.erase(options.tileToExclude);
        ShowFadeIn(*options.tileToExclude);
    }
    // One tile of the swap goes without the glow: A, or B when A is the excluded tile.
    const Ref<Tile> unfaded = options.tileToExclude == swap.tileA ? swap.tileB : swap.tileA;
    const bool picked =
        options.normalHighlightBehavior && gameBoard.IsInputLockedForState(InputLockState::AttemptingZevod);
    for (const Ref<Tile>& tile : tiles)
        LightUp(tile, {.fadeIn = tile != unfaded, .marker = true, .playSound = options.playSound, .picked = picked});
}

void HighlightHelper::HighlightTile(Ref<Tile> tile) {
    if (const auto marker = tile ? tile->GetComponentInChildren<ActivateSpriteRenderer>() : nullptr)
        marker->ActivateSprite();
}

Routine HighlightHelper::QuickHighlightSwap(Ref<GameBoard> gameBoard) {
    gameBoard->ClearSuggestedZevod();
    if (gameBoard->RefreshPossibleSwaps().empty())
        co_await Seconds(0.5);

    BestSwap best;
    TileSet flashed;
    // A copy is walked, because the routine pauses inside the loop and the board may rebuild its
    // own list meanwhile.
    for (const Swap& swap : std::vector(gameBoard->PossibleSwaps())) {
        const size_t flashedBefore = flashed.size();
        // A tile shared by several swaps flashes only the first time.
        for (const Ref<Tile>& tile : {swap.tileA, swap.tileB}) {
            if (!flashed.contains(tile))
                HighlightTile(tile);
            flashed.insert(tile);
        }
        best.Consider(swap, AutoMatchValue(swap, *gameBoard));
        // A swap whose tiles have both flashed already is still scored, but costs no pause and no
        // haptic.
        if (flashed.size() > flashedBefore) {
            Tarv::GameHaptics::HighlightHelper();
            co_await Seconds(SecondsPerFlash / BoardScene::GameSpeed());
        }
    }
    // The player may have changed the board during the sweep.
    const auto isBest = [&](const Swap& swap) { return swap.Is(best.swap->tileA, best.swap->tileB); };
    // The empty case is tested first, since `isBest` reads through `best.swap`. The chosen pair
    // must still be among the freshly computed swaps.
    if (!best.swap || std::ranges::none_of(gameBoard->RefreshPossibleSwaps(), isBest))
        co_return;

    // The order matters: the tiles travel, the grid follows, and only then can `HandleMatches`
    // find the match in its new place.
    co_await SwapTilesWithoutSetTile(gameBoard, best.swap->tileA, best.swap->tileB);
    co_await Seconds(AutoSwapSeconds / BoardScene::GameSpeed());
    gameBoard->automatchLastSelectedTile = best.swap->tileA;
    co_await NextFrame();
    // The lifetime count rises only if the move really led to a match.
    if (gameBoard->HandleMatches(ZevodSource::Auto))
        BoardScene::ScoreKeeper().IncrementTotalLifetimeAutoMovesCount();
    gameBoard->ClearSuggestedZevod();
}

Routine HighlightHelper::SwapTilesWithoutSetTile(Ref<GameBoard> gameBoard, Ref<Tile> tileA, Ref<Tile> tileB) {
    // One duration serves both moves and the delayed exchange, so the grid changes as the tiles
    // arrive: after 0.2 seconds at speed 1, 0.1 at speed 2.
    const float seconds = AutoSwapSeconds / BoardScene::GameSpeed();
    tileA->movement = Tweens::Move(tileA->transform, tileB->transform->Position(), seconds);
    tileB->movement = Tweens::Move(tileB->transform, tileA->transform->Position(), seconds);
    // Not in the routine itself: once the tiles are on their way, the grid must follow even if it is stopped.
    co_await Tweens::DelayedCall(gameBoard, seconds, [gameBoard, a = TileUse(tileA), b = TileUse(tileB)] {
        // The last selected tile changes only if the exchange took place, while the possible swaps
        // are refreshed either way.
        if (gameBoard->ExchangeInGrid(a.Get(), b.Get()))
            gameBoard->automatchLastSelectedTile = a.Get();
        gameBoard->RefreshPossibleSwaps();
    });
}

} // namespace Velvorn::Game::Common
