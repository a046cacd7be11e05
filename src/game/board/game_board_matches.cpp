/*
 * Finds the matches that stand on the board and clears them by one of two routes. Detector results
 * are ranked, cut down to matches that share no tile, and handed on with input locked. One route
 * explodes each match at once. The other is a coroutine that lets boosts form together, looks at
 * the board again, and repeats while more can form. The detectors read a cache of the tiles, so it
 * has to be current before each detection; the input locks, selection flags and payout context are
 * shared state that spans the steps.
 */
#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/spawning/spawn_tiles_game_board_helper.h"
#include "game/board/tiles/tile_kinds.h"
#include "game/hub/game_manager.h"
#include "game/matching/cascades/cascade_manager.h"
#include "game/matching/game_manager_gameboard_helper.h"
#include "game/matching/zevod_detector_game_board.h"
#include "game/online/experimentation_manager.h"
#include "game/slots/payout_names.h"
#include "game/slots/slot_reel_helper.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/specials/boost_formation_manager.h"
#include "game/specials/color_eliminator_gameboard_helper.h"
#include "game/specials/explode_tiles_gameboard_helper.h"

namespace Velvorn::Game::Common {

using namespace Tarv;
using namespace Tarv::BQY;
using enum InputLockState;

namespace {

// The same array type is indexed by detector here and by priority in the next enum, and
// PrioritizeMatches converts one into the other. DetectMatches also fills its braced list in this
// order.
enum DetectorSlot { Rows, Columns, TShapes, LShapes, Squares, Lines };
// The order is the priority: ChooseDisjoint walks it from the front, so moving an entry changes
// which of two overlapping matches survives.
enum Rank { FivesRank, TShapesRank, LShapesRank, FoursRank, SquaresRank, LinesRank };

// The first pass has depth 0, so depths 0 to 19 do work and depth 20 only logs and returns.
constexpr int MaxFormationDepth = 20;
/// The level mode's first levels are played without slot machines.
constexpr int LastLevelWithoutSlots = 3;

bool IsFiveOrMore(const Zevod& match) {
    return match.tiles.size() >= 5;
}

/// Best first, each only if it shares no tile with one chosen before.
ZevodList ChooseDisjoint(const GameBoard::MatchesByKind& ranked) {
    ZevodList chosen;
    TileList used;
    for (const ZevodList& rank : ranked) {
        for (const Zevod& match : rank) {
            // An overlapping match is dropped whole, not trimmed. If a five holds tiles A to E, a
            // square of E, F, G and H is skipped, but F, G and H stay free for a later match.
            if (std::ranges::find_first_of(match.tiles, used) != match.tiles.end())
                continue;
            used.insert(used.end(), match.tiles.begin(), match.tiles.end());
            chosen.push_back(match);
        }
    }
    return chosen;
}

// Index 1 of three tiles, index 2 of four or five. The match must have at least one tile.
Ref<Tile> MiddleTile(const Zevod& match) {
    return match.tiles.at(match.tiles.size() / 2);
}

} // namespace

GameBoard::MatchesByKind GameBoard::DetectAllShapes() {
    // A board that waits, or whose cascade has just ended, is asked again and again without a cell changed.
    std::optional<MatchlessCells> cells;
    // Without a detector or a list of gems at rest, `cells` stays empty. That turns off each
    // shortcut below: all shapes are searched for and nothing is remembered.
    if (_zevodDetectorGameboard) {
        if (std::optional<std::vector<char>> gemsAtRest = _zevodDetectorGameboard->GemsAtRest())
            cells = MatchlessCells{_zevodDetectorGameboard->Revision(), std::move(*gemsAtRest)};
    }
    if (cells && cells == lastMatchlessCells)
        return {};
    // The lines each need three gems of one colour in a line, the Ts and the Ls three in a row and three in a column;
    // without those they find nothing. So do the rows and the columns on a board without a wild card, which alone
    // starts a run of several colours.
    std::optional<CellColors> colors;
    if (cells)
        colors.emplace(_zevodDetectorGameboard->GetTileCache());
    const bool hasThreeInRow = !colors || colors->HasThreeInLine(RightDirection);
    const bool hasThreeInColumn = !colors || colors->HasThreeInLine(DownDirection);
    const bool hasThreeInLine = hasThreeInRow || hasThreeInColumn;
    // When `colors` is empty, `hasThreeInLine` is already true, so the right side, which would
    // read the empty optional, is not evaluated.
    const bool mayHaveRuns = hasThreeInLine || colors->HasWildCard();
    MatchesByKind found;
    if (mayHaveRuns) {
        found[Rows] = horizontalZevodDetector->DetectMatches(*this);
        found[Columns] = verticalZevodDetector->DetectMatches(*this);
    }
    // A run of five or more outranks Ts, Ls and squares, so their search is skipped. A run of four
    // does not stop it.
    if (std::ranges::none_of(found[Rows], IsFiveOrMore) && std::ranges::none_of(found[Columns], IsFiveOrMore)) {
        if (hasThreeInRow && hasThreeInColumn) {
            found[TShapes] = tShapedZevodDetector->DetectMatches(*this);
            found[LShapes] = lShapedZevodDetector->DetectMatches(*this);
        }
        // Also reached when the T and L search was skipped, since both slots are then still empty.
        if (found[TShapes].empty() && found[LShapes].empty())
            found[Squares] = fourSquareZevodDetector->DetectMatches(*this);
    }
    if (hasThreeInLine)
        found[Lines] = lineZevodDetector->DetectMatches(*this);
    // Only a wholly empty result is remembered, because the early return above answers with an
    // empty one. Matches in formation are filtered out by the caller, so what is remembered does
    // not depend on them.
    if (cells && std::ranges::all_of(found, &ZevodList::empty))
        lastMatchlessCells = std::move(cells);
    return found;
}

// Gives either the rows and columns or the other four kinds, not both. That is enough to tell
// whether a match exists, but the result is no full list; DetectAllShapes serves for clearing.
GameBoard::MatchesByKind GameBoard::DetectMatches() {
    MatchesByKind found;
    if (!_zevodDetectorGameboard || !level)
        return found;
    found[Rows] = horizontalZevodDetector->DetectMatches(*this);
    found[Columns] = verticalZevodDetector->DetectMatches(*this);
    return found[Rows].empty() && found[Columns].empty() ? MatchesByKind{{{},
                                                                          {},
                                                                          tShapedZevodDetector->DetectMatches(*this),
                                                                          lShapedZevodDetector->DetectMatches(*this),
                                                                          fourSquareZevodDetector->DetectMatches(*this),
                                                                          lineZevodDetector->DetectMatches(*this)}}
                                                         : found;
}

bool GameBoard::HasStandingMatch() {
    // Dereferenced before DetectMatches makes its own null check, so the detector must exist. A
    // shuffle may ask this up to 3000 times.
    _zevodDetectorGameboard->ResetState();
    return !std::ranges::all_of(DetectMatches(), &ZevodList::empty);
}

GameBoard::MatchesByKind GameBoard::PrioritizeMatches(const MatchesByKind& allMatches) {
    MatchesByKind ranked;
    // Rows go first, so where a row and a column of the same rank cross, the row is the one kept.
    for (const DetectorSlot slot : {Rows, Columns}) {
        // Lines of three are left to the line detector.
        for (const Zevod& match : allMatches[slot]) {
            // A row of four goes to FoursRank, a column of six to FivesRank, and a run of three to
            // neither.
            if (match.tiles.size() >= 4)
                ranked[IsFiveOrMore(match) ? FivesRank : FoursRank].push_back(match);
        }
    }
    std::ranges::copy_if(allMatches[TShapes], std::back_inserter(ranked[TShapesRank]), IsFiveOrMore);
    std::ranges::copy_if(allMatches[LShapes], std::back_inserter(ranked[LShapesRank]), IsFiveOrMore);
    ranked[SquaresRank] = allMatches[Squares];
    ranked[LinesRank] = allMatches[Lines];
    return ranked;
}

ZevodList GameBoard::DetectFreshMatches() {
    MatchesByKind ranked = PrioritizeMatches(DetectAllShapes());
    // The gems of a formation under way stay in their cells until its boost goes off, and are its own to clear: a
    // match found among them again would be booked and formed a second time.
    for (ZevodList& matches : ranked)
        std::erase_if(matches, &BoostFormationManager::IsAnyForming);
    // Choosing comes after the filter, so that a match in formation cannot claim tiles and push
    // out a free match that overlaps it.
    return ChooseDisjoint(ranked);
}

// True means that matches were found and their handling has started, not that it has ended: the
// boost route may still be running. A caller that skips the refresh must have brought the cache up
// to date itself.
bool GameBoard::HandleMatches(ZevodSource zevodSource, bool skipDetectPossibleSwaps, Ref<Tile> selected,
                              Ref<Tile> hitTile) {
    // Of the search for swaps, only its refresh of the detectors' cache matters here.
    if (!skipDetectPossibleSwaps)
        _zevodDetectorGameboard->CallReinitializeTileCache();
    _gameManagerVavuzZevod3->gameBoardHandlingMatches.Invoke();
    movesCurrency = CalcMovesRemaining();

    const ZevodList matches = DetectFreshMatches();
    if (matches.empty()) {
        SetInputLock(AttemptingZevod, false);
        // A swap that matches nothing can still cost a move if one of its two tiles carries a
        // boost. The result stays false all the same.
        if (zevodSource.IsPlayerOrAuto() && HasBoostComponents({}, selected, hitTile))
            HandleBoostMoveCostForTraditionalMode(true);
        return false;
    }
    SetInputLock(AsyncAutoMatching | AttemptingZevod, true);
    HandleMatchedTiles(matches, zevodSource);
    SubtractGameboardLevelsMoves(zevodSource.Type());
    return true;
}

void GameBoard::HandleMatchedTiles(const ZevodList& matches, const ZevodSource& zevodSource) {
    LogZevodDetails(matches);
    _gameManagerVavuzZevod3->RandomizeSlotReelVibrationDirection();
    // Worked out once, before the booking, so that the booking and the saved counter below agree.
    // Cascades and moves in a free sequence are not paid.
    const bool isPaidMove = zevodSource.IsPlayerOrAuto() && !IsInputLockedForState(InFreeSequence);
    if (isPaidMove)
        BookPlayerMove();

    _tileDestructionTracker->StartSequence();
    ValidateTilePositions(true);
    // Only prepares the search. PossibleSwaps runs it at the first read, and a full refresh or a
    // clearing before then drops it unrun.
    RefreshPossibleSwapsLater();
    // The flags gather with `|=` over all matches and passes, so they are reset here, once for
    // each handled set.
    selectedTileInZevod = swapTileInZevod = false;
    ++successfulMatchesMadeCounter;
    // The counter rises for cascades too but is stored only on paid moves. After a swap and two
    // cascades, the stored value is two behind until the next paid move.
    if (isPaidMove)
        PlayerAccountData::Instance().SetInt("successful_matches_made_counter", successfulMatchesMadeCounter);

    if (IsBoostFormationExperimentActive())
        StartRoutine(ProcessMatchesWithBoostFormation(matches, zevodSource, 0));
    else
        ProcessMatchesWithOriginalLogic(matches, zevodSource);
}

void GameBoard::BookPlayerMove() {
    if (!BoardScene::IsRuleOn("gameboard-hints", true))
        _gameManagerVavuzZevod3->StopSuggestHighlight();
    _gameManagerVavuzZevod3->onZevodMade.Invoke();
    GameManagerGameboardHelper::SubtractFromLimitTypeMoves();
    _vavuzScoreKeeper->IncrementPlayerInputMatchesCount();
}

bool GameBoard::IsBoostFormationExperimentActive() {
    const Ref<ExperimentationManager> experiments = ExperimentationManager::Instance();
    // With no experiment manager the answer is false, and matches take the route without
    // formations.
    return experiments && experiments->IsOn("boosts-auto-trigger");
}

void GameBoard::ProcessMatchesWithOriginalLogic(const ZevodList& matches, const ZevodSource& zevodSource) {
    int exploded = 0;
    for (const Zevod& match : matches) {
        UpdateSelectedTileReferences(match);
        exploded += ProcessRegularZevod(match, zevodSource);
    }
    // Called once after the loop, so a four and a three that fully explode are reported as a total
    // of 7.
    UpdateZevodProcessingResults(exploded, matches, zevodSource);
}

int GameBoard::ProcessRegularZevod(const Zevod& match, const ZevodSource& zevodSource) {
    // Without a middle tile that holds a candy, the whole match is left alone and counts as 0.
    if (!MiddleTile(match) || !MiddleTile(match)->candy)
        return 0;
    int exploded = 0;
    for (const Ref<Tile>& tile : match.tiles) {
        if (!tile || !tile->sceneObject->IsActive())
            continue;
        ValidateSingleTilePosition(tile);
        _explodeTilesGameboardHelper->ExplodeTile(tile, false, true);
        ++exploded;
    }
    // Counts tiles that really exploded: a match of four with two inactive tiles gives 2 and
    // starts no cascade. The special candy step below still runs, with that same count.
    if (exploded > 2)
        _cascadeManager->OnZevodHappenedOnBoard();
    _spawnTilesGameBoardHelper->GenerateSpecialCandiesVavuz(match, zevodSource.Type(), exploded);
    return exploded;
}

void GameBoard::UpdateZevodProcessingResults(int totalExplodedTileCount, const ZevodList& matches,
                                             const ZevodSource& zevodSource) {
    GameManagerGameboardHelper::UpdateConsecutiveCascades(*this, zevodSource.IsPlayerOrAuto());
    if (ColorEliminatorGameboardHelper::ColorEliminatorNormalBoostActive)
        zevodContext.push_back(PayoutNames::ColorEliminatorBoostPayoutActive);
    if (ShouldProcessSlotReelCandidates())
        SlotReelHelper::SlotReelCandidatesAsync(this, false, totalExplodedTileCount, matches, zevodSource,
                                                zevodContext);
    // Cleared even when the slot step was skipped, so that no entry carries over to the next set
    // of matches.
    zevodContext.clear();
    ClearSelectedTileReferences();
}

bool GameBoard::ShouldProcessSlotReelCandidates() const {
    // In level mode a saved index of 3 still gives no slots, and 4 is the first that does.
    return !BoardScene::IsLevelMode() ||
           PlayerAccountData::Instance().GetInt("SavedGameboardLevelIndex") > LastLevelWithoutSlots;
}

void GameBoard::UpdateSelectedTileReferences(const Zevod& match) {
    selectedTileInZevod |= selectedTile && Contains(match.tiles, selectedTile);
    swapTileInZevod |= swapTile && Contains(match.tiles, swapTile);
}

void GameBoard::ClearSelectedTileReferences() {
    // A selected tile outside the matches stays selected.
    if (selectedTileInZevod)
        selectedTile = nullptr;
    if (swapTileInZevod)
        swapTile = nullptr;
}

// The parameters are taken by value because the routine can outlive the caller's list, which is
// local to HandleMatches.
Routine GameBoard::ProcessMatchesWithBoostFormation(ZevodList matches, ZevodSource zevodSource, int recursionDepth) {
    if (recursionDepth >= MaxFormationDepth) {
        Log::Warning("ProcessMatchesWithBoostFormation: Maximum recursion depth ({0}) reached. Stopping recursion to "
                     "prevent infinite loop.",
                     MaxFormationDepth);
        co_return;
    }

    // Matches that form nothing stay on the board, and are found again below.
    const auto formation = std::make_shared<BoostFormationManager>(this);
    std::vector<Task<>> formations;
    for (const Zevod& match : matches) {
        UpdateSelectedTileReferences(match);
        // A yes also reserves the tiles, so the order of the matches matters when later ones are
        // asked.
        if (formation->WillFormBoost(match, Count(match.tiles)))
            formations.push_back(ExecuteBoostFormationAsync(formation, match, zevodSource.Type()));
    }
    co_await WhenAll(formations);
    // No wait for the board to be busy again: a pass whose formations outlast the refill would find the board idle
    // and sleep until the player's next swap, then take that swap's match for its own, as a cascade, before the
    // swap's own pass could book the move and form the special on the swapped cell.
    BoostFormationManager::ClearProcessingTiles();

    // The formations have changed cells, so detecting from the old cache would report matches that
    // are gone.
    _zevodDetectorGameboard->CallReinitializeTileCache();
    const ZevodList fresh = DetectFreshMatches();
    const bool formsMore = std::ranges::any_of(
        fresh, [&](const Zevod& match) { return formation->WillFormBoost(match, Count(match.tiles)); });
    // Asking reserves the tiles, and the next pass must find them free.
    BoostFormationManager::ClearProcessingTiles();

    if (formsMore) {
        co_await ProcessMatchesWithBoostFormation(fresh, zevodSource, recursionDepth + 1);
    } else if (!fresh.empty()) {
        // Nothing forms any more, so the leftovers explode the ordinary way. If a five formed in
        // the first pass and a three did not, the three is found again and cleared here.
        int exploded = 0;
        for (const Zevod& match : fresh)
            exploded += ProcessRegularZevod(match, zevodSource);
        UpdateZevodProcessingResults(exploded, fresh, zevodSource);
    } else if (recursionDepth == 0) {
        // The formations left no match behind. The results are still settled once, with 0 exploded
        // tiles and the original matches.
        UpdateZevodProcessingResults(0, matches, zevodSource);
    }
}

Task<> GameBoard::ExecuteBoostFormationAsync(std::shared_ptr<BoostFormationManager> manager, Zevod match,
                                             ZevodSourceType source) {
    // An ordinary error is logged and ends here, so one failed formation does not fail the wait
    // for the others. A cancellation is passed on to the waiting routine.
    try {
        const Ref<Tile> middle = MiddleTile(match);
        co_await manager->ExecuteBoostFormationSequence(match, source, IndexOf(middle), Count(match.tiles));
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& error) {
        Log::Error("[GameBoard] Error in boost formation sequence: {0}", error);
    }
}

} // namespace Velvorn::Game::Common
