/*
 * Turns a match into a boost: the manager decides whether, which and where, then flies the matched
 * tiles together, creates the boost, sets it off and explodes the tiles that are left.
 * WillFormBoost reserves the tiles, and ExecuteBoostFormationSequence locks their columns and
 * drives one BoostFormationContext through the animation. The sets and counters at the top are
 * shared by all formations, so the queries at the end can be answered without a context. Cleanup
 * sits in destructors and Finally guards, so it also runs when a wait is cancelled or something
 * throws.
 */
#include "game/specials/boost_formation_manager.h"

#include "engine/animation/animator.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/tiles/tile.h"
#include "game/effects/movers/world_movers.h"
#include "game/matching/cascades/cascade_manager.h"
#include "game/online/game_analytics_events.h"
#include "game/online/metrics_collector.h"
#include "game/slots/pooled_objects.h"
#include "game/sound/game_haptics.h"
#include "game/specials/explode_tiles_gameboard_helper.h"

namespace Velvorn::Game::Common {

using namespace Tarv;
using namespace Tarv::BQY;

namespace {

constexpr const char* RotatingGlowVfxTag = "BoostFormationGlow";
// At game speed 1.
constexpr float GlowRotationSpeed = 90;
constexpr float ConvergenceSeconds = 0.5f;
constexpr float PostActivationDelay = 0.5f;

// Tiles reserved by WillFormBoost, so that no second boost is formed from them. The sequence's
// cleanup gives them back.
OrderedSet<Ref<Tile>> processingTiles;
/// The tiles of the formations under way, each counted once per formation that holds it. A tile that went back to its
/// pool meanwhile is another gem now, and no longer held.
struct Forming {
    // Two overlapping formations make this 2; the entry goes when both have ended.
    int formations = 0;
    // The tile's count when it was last registered. A different count now means it has been
    // through the pool since.
    uint32_t reuseCount = 0;
};
std::unordered_map<Ref<Tile>, Forming> formingTiles;
// Counts explosions being waited for in TriggerBoostExplosion, not formations whose tiles are
// still flying.
int activeBoostFormationCount = 0;
// Set by the latest explosion to start, and cleared when the last one ends.
bool currentActiveBoostIsPlayerZevod = false;

// These names go out in the analytics data and differ from the enum's own, so renaming an
// enumerator need not change them. Any other type is reported as "unknown".
std::string AnalyticsName(SpecialCandyType boost) {
    switch (boost) {
    case SpecialCandyType::VavuzBomb: return "Bomb";
    case SpecialCandyType::VavuzLineBomb: return "Rocket";
    case SpecialCandyType::VavuzColorEliminator: return "ColorWheel";
    case SpecialCandyType::VavuzApache: return "Dice";
    default: return "unknown";
    }
}

// Sends the same event to two places: by name with a property, and as a Record built from the
// boost's name.
template <class Record>
void FireAnalyticsEvent(std::string eventName, SpecialCandyType boost) {
    MetricsCollector::SendAppAnalytics(std::move(eventName), {{"boost_type", AnalyticsName(boost)}});
    MetricsCollector::SendOrvaneAnalytics(Record(AnalyticsName(boost)));
}

void SetAnimatorEnabled(Tile& tile, bool enabled) {
    if (tile.animator)
        tile.animator->SetEnabled(enabled);
}

/// Up, down to size, and two beats.
void PlayPopAnimation(Ref<Tile> boost) {
    const float speed = BoardScene::GameSpeed();
    const Ref<Transform> body = boost->transform;
    // Switched off so that the animator does not write to the scale during the tweens; OnComplete
    // switches it on again.
    SetAnimatorEnabled(*boost, false);
    Tweens::Kill(body);
    body->SetLocalScale(0.5f);
    // At game speed 1 the whole pop takes 0.4 + 0.3 + 4 × 0.15 = 1.3 seconds, at speed 2 half of
    // that. The speed is already in the durations, hence SetUnscaled below.
    const Sequence pop = Tweens::Sequence()
                             .Append(Tweens::Scale(body, 1.5f, 0.4f / speed).SetEase(Ease::OutBack))
                             .Append(Tweens::Scale(body, 1, 0.3f / speed).SetEase(Ease::OutQuad));
    for (const float scale : {1.1f, 1.0f, 1.1f, 1.0f})
        pop.Append(Tweens::Scale(body, scale, 0.15f / speed).SetEase(Ease::InOutSine));
    // As the tile's movement, it ends when the tile goes back to its pool.
    boost->movement = pop.SetUnscaled().OnComplete(boost, [boost] { SetAnimatorEnabled(*boost, true); });
}

/// One formation. The gems that fly together stay in the grid, unseen, until the boost has done its work.
class BoostFormationContext {
public:
    BoostFormationContext(GameBoard& gameBoard, const Zevod& match, int formationIndex, SpecialCandyType boostType,
                          ZevodSourceType zevodSource);
    // A copy would run the destructor's cleanup a second time on the same tiles.
    BoostFormationContext(const BoostFormationContext&) = delete;
    /// Leaves nothing hidden, however the formation ended.
    ~BoostFormationContext();

    Task<> ExecuteFullAnimationSequence();

private:
    // What is needed to recognise a tile after a wait and to put it back where it stood.
    struct Member {
        Ref<Tile> tile;
        uint32_t reuseCount;
        Vector3 originalPosition;
    };

    // Scaled by the game speed and tied to the board's cancel token.
    Wait Pause(float seconds) const { return AtGameSpeed(seconds, CancelToken(board)); }
    bool IsOnBoard(const Member& member) const;
    Task<> Converge();
    Ref<Tile> CreateAnimatedBoost();
    Task<> ActivateBoost(Ref<Tile> boost);
    Task<> TriggerBoostExplosion(Ref<Tile> boost);
    void ReturnMembersToTheirCells();
    void MakeMembersInvisible();
    void RestoreVisibility();
    void RemoveGlow();

    Ref<GameBoard> board;
    GridPosition cell;
    SpecialCandyType BoostType;
    ZevodSourceType ZevodSource;
    std::vector<Member> FormationTiles;
    Ref<SceneObject> RotatingGlow;
    // Filled by MakeMembersInvisible and emptied by RestoreVisibility.
    std::vector<std::pair<Ref<SpriteRenderer>, float>> originalAlphas;
};

BoostFormationContext::BoostFormationContext(GameBoard& gameBoard, const Zevod& match, int formationIndex,
                                             SpecialCandyType boostType, ZevodSourceType zevodSource)
    : board(&gameBoard), cell(gameBoard.CellAt(formationIndex)), BoostType(boostType), ZevodSource(zevodSource) {
    // The tile in the formation cell becomes the boost, so it is not a member and doesn't fly.
    // Members are listed once even if the match names them twice, and their positions are taken
    // before anything moves.
    const Ref<Tile> formationTile = gameBoard.tiles.at(formationIndex);
    for (const Ref<Tile>& tile : match.tiles) {
        if (tile && tile != formationTile && std::ranges::count(FormationTiles, tile, &Member::tile) == 0)
            FormationTiles.push_back({tile, tile->sceneObject->reuseCount, tile->transform->Position()});
    }
}

BoostFormationContext::~BoostFormationContext() {
    RemoveGlow();
    RestoreVisibility();
    // Finding out which tiles are still in the grid needs the board; the glow and the alphas above
    // can be restored without it.
    if (board)
        ReturnMembersToTheirCells();
}

// To be asked again after each wait. A tile recorded with reuse count 4 that now has 5 has been
// recycled and belongs to something else, so it must not be moved, hidden or exploded from here.
bool BoostFormationContext::IsOnBoard(const Member& member) const {
    return member.tile && member.tile->sceneObject->reuseCount == member.reuseCount && board->IndexOf(member.tile) >= 0;
}

void BoostFormationContext::RemoveGlow() {
    // Taking the reference out makes a second call harmless: the sequence removes the glow before
    // the explosion, and the destructor calls this again.
    if (const Ref<SceneObject> glow = std::exchange(RotatingGlow, nullptr))
        glow->SetActive(false);
}

Task<> BoostFormationContext::ExecuteFullAnimationSequence() {
    FireAnalyticsEvent<BoostMergeStartEventData>("boost_merge_start", BoostType);
    RotatingGlow = SpawnPooled(RotatingGlowVfxTag, board->CellPosition(cell.x, cell.y));
    // The formation goes on without a glow, or with one that has no rotation component.
    if (const auto rotation = RotatingGlow ? RotatingGlow->GetComponent<RotateOnZAxis>() : nullptr)
        rotation->rotationSpeed = GlowRotationSpeed / BoardScene::GameSpeed();
    co_await Converge();

    const Ref<Tile> boost = CreateAnimatedBoost();
    // Returning here is enough for cleanup: the destructor takes away the glow and shows the
    // members again.
    if (!boost) {
        Log::Error("BoostFormationManager: Failed to create animated boost - tile is null");
        co_return;
    }
    FireAnalyticsEvent<BoostFormCompleteEventData>("boost_form_complete", BoostType);
    // Keeps track of the boost across the wait; Get is read afterwards, so ActivateBoost learns
    // whether it is still there to set off.
    const TileUse waiting(boost);
    // Unlike the waits made through Pause, this one is not passed through AtGameSpeed.
    co_await Seconds(1, CancelToken(board));
    RemoveGlow();
    co_await ActivateBoost(waiting.Get());
}

Task<> BoostFormationContext::Converge() {
    const Vector3 center = board->CellPosition(cell.x, cell.y);
    for (const Member& member : FormationTiles) {
        // Stays true until ReturnMembersToTheirCells resets it.
        member.tile->isMoving = true;
        member.tile->movement =
            Tweens::Move(member.tile->transform, center, ConvergenceSeconds / BoardScene::GameSpeed())
                .SetEase(Ease::InQuad)
                .SetUnscaled();
    }
    // Lasts as long as the tweens started above, for example 0.25 seconds at game speed 2. With no
    // members there is nothing to wait for.
    if (!FormationTiles.empty())
        co_await Pause(ConvergenceSeconds);
    // Hidden but not taken out of the grid, and only if the tile is still the one that set off.
    for (const Member& member : FormationTiles) {
        if (IsOnBoard(member))
            member.tile->sceneObject->SetActive(false);
    }
    BoardScene::PlaySound("BoostFormation");
    GameHaptics::Success();
}

Ref<Tile> BoostFormationContext::CreateAnimatedBoost() {
    board->ChangeTileToSpecialCandy(cell.x, cell.y, BoostType);
    // Read back from the grid after the change, then checked, because the cell may now hold
    // another tile object or no boost at all.
    const Ref<Tile> boost = board->GetTile(cell.x, cell.y);
    if (!boost || !boost->IsBoost())
        return nullptr;
    boost->transform->SetPosition(board->CellPosition(cell.x, cell.y));
    PlayPopAnimation(boost);
    return boost;
}

/// `boost` is empty if something else has set it off meanwhile.
Task<> BoostFormationContext::ActivateBoost(Ref<Tile> boost) {
    ActiveBoost running;
    // Back in their cells, they turn into machines if the blast reaches them.
    ReturnMembersToTheirCells();
    // Must follow the return, which activates the tiles and switches their animators on; in the
    // other order the animators would be running again on hidden tiles.
    MakeMembersInvisible();
    if (boost)
        co_await TriggerBoostExplosion(boost);

    RestoreVisibility();
    // Members that the blast has already taken fail IsOnBoard and are not exploded twice. This
    // also runs when there was no boost to trigger, so the matched tiles still go.
    for (const Member& member : FormationTiles) {
        if (IsOnBoard(member))
            board->_explodeTilesGameboardHelper->ExplodeTileViaBooster(member.tile, false);
    }
    // Released by hand before the closing delay, instead of at the end of the scope after it.
    running.Release();
    co_await Pause(PostActivationDelay);
}

Task<> BoostFormationContext::TriggerBoostExplosion(Ref<Tile> boost) {
    ++activeBoostFormationCount;
    currentActiveBoostIsPlayerZevod = Common::ZevodSource(ZevodSource).IsPlayerOrAuto();
    // With two explosions at once the count goes 2, 1, 0, and the player flag is kept until it
    // reaches 0. As a guard it also runs if the wait below is cancelled, so IsBoostFormationActive
    // can't stay true.
    const Finally done([] {
        if (--activeBoostFormationCount == 0)
            currentActiveBoostIsPlayerZevod = false;
    });
    FireAnalyticsEvent<BoostExplodeEventData>("boost_explode", BoostType);
    board->_explodeTilesGameboardHelper->TriggerAllBombTypes(boost, ZevodSource);
    // Gives the blast time to play out, longer for the VavuzColorEliminator. The members stay
    // invisible and the count stays raised during this time.
    co_await Pause(BoostType == SpecialCandyType::VavuzColorEliminator ? 5 : 3);
}

// Called before the explosion and again by the destructor; the second call finds the tiles in
// place, and switches on the animators that MakeMembersInvisible switched off.
void BoostFormationContext::ReturnMembersToTheirCells() {
    for (const Member& member : FormationTiles) {
        if (!IsOnBoard(member))
            continue;
        // The flight must end before the position is set, or the tween would go on moving the
        // tile.
        member.tile->movement.Kill();
        member.tile->sceneObject->SetActive(true);
        member.tile->isMoving = false;
        member.tile->transform->SetPosition(member.originalPosition);
        SetAnimatorEnabled(*member.tile, true);
    }
}

void BoostFormationContext::MakeMembersInvisible() {
    for (const Member& member : FormationTiles) {
        if (!IsOnBoard(member))
            continue;
        SetAnimatorEnabled(*member.tile, false);
        // Stores the alpha and sets it to 0 in one step. Don't call this twice without
        // RestoreVisibility in between: the second pass would store 0 as the original value.
        for (const auto& renderer : member.tile->GetComponentsInChildren<SpriteRenderer>(Include::Inactive))
            originalAlphas.emplace_back(renderer, std::exchange(renderer->color.a, 0));
    }
}

void BoostFormationContext::RestoreVisibility() {
    // The list is emptied by the exchange, so the destructor's call does nothing after a normal
    // run. Renderers that no longer exist are skipped.
    for (const auto& [renderer, alpha] : std::exchange(originalAlphas, {})) {
        if (renderer)
            renderer->color.a = alpha;
    }
}

} // namespace

// More than a question: a yes also reserves the tiles, so ask once per match and follow it with
// the sequence, which releases them. A row of 3 is refused and a row of 4 accepted, while other
// shapes pass whatever their count.
bool BoostFormationManager::WillFormBoost(const Zevod& match, int explodedTileCount) {
    const bool isLine = match.type == ZevodType::Horizontal || match.type == ZevodType::Vertical;
    if (gameBoard->IsInputLockedForState(InputLockState::InFreeSequence) || BoardScene::IsLevelMode() ||
        (isLine && explodedTileCount < 4) ||
        std::ranges::any_of(match.tiles, [](const Ref<Tile>& tile) { return processingTiles.contains(tile); }))
        return false;
    // Reached after all tiles have been checked, so a refused match reserves none of them.
    for (const Ref<Tile>& tile : match.tiles) {
        if (tile)
            processingTiles.insert(tile);
    }
    return true;
}

// A FourSquare gives VavuzApache whatever its count. Rows and columns give VavuzLineBomb for 4
// tiles and VavuzColorEliminator for 5 or more; the remaining shapes, and shorter lines, give
// VavuzBomb.
SpecialCandyType BoostFormationManager::GetBoostTypeForZevod(const Zevod& match, int explodedTileCount) {
    if (match.type == ZevodType::FourSquare)
        return SpecialCandyType::VavuzApache;
    if ((match.type != ZevodType::Horizontal && match.type != ZevodType::Vertical) || explodedTileCount < 4)
        return SpecialCandyType::VavuzBomb;
    return explodedTileCount == 4 ? SpecialCandyType::VavuzLineBomb : SpecialCandyType::VavuzColorEliminator;
}

// For a player's or automatic swap the boost appears at the swapped tile that is part of the
// match, the first selected one being preferred. Otherwise, as in a cascade, it takes the middle
// index passed in.
int BoostFormationManager::DetermineFormationPosition(const Zevod& match, ZevodSourceType zevodSource,
                                                      int middleTileIdx) const {
    const GameBoard& board = *gameBoard;
    if (!ZevodSource(zevodSource).IsPlayerOrAuto() || board.IsInputLockedForState(InputLockState::InFreeSequence))
        return middleTileIdx;
    for (const GridPosition& swapped : {GridPosition(board.lastSelectedTileX, board.lastSelectedTileY),
                                        GridPosition(board.lastOtherSelectedTileX, board.lastOtherSelectedTileY)}) {
        if (const Ref<Tile> tile = board.GetTile(swapped.x, swapped.y); tile && Contains(match.tiles, tile))
            return board.CellIndex(swapped.x, swapped.y);
    }
    return middleTileIdx;
}

// The match is taken by value because the coroutine outlives the call, and a reference could
// dangle after the first wait.
Task<> BoostFormationManager::ExecuteBoostFormationSequence(Zevod match, ZevodSourceType zevodSource, int middleTileIdx,
                                                            int explodedTileCount) {
    // Each column is listed once, so the same list serves for locking and unlocking.
    std::vector<int> affectedColumns;
    for (const Ref<Tile>& tile : match.tiles) {
        if (tile && !Contains(affectedColumns, tile->x))
            affectedColumns.push_back(tile->x);
    }
    // Locked before the first wait, so the columns are held from the start of the animation.
    gameBoard->_cascadeManager->LockColumnsFromBoostFormation(affectedColumns);
    for (const Ref<Tile>& tile : match.tiles) {
        if (tile) {
            Forming& forming = formingTiles[tile];
            ++forming.formations;
            forming.reuseCount = tile->sceneObject->reuseCount;
        }
    }
    // Undoes the reservation, the registration and the column lock on every way out. A tile shared
    // with another formation goes from 2 to 1 here and stays registered until that one ends.
    const Finally release([&] {
        for (const Ref<Tile>& tile : match.tiles) {
            processingTiles.erase(tile);
            if (const auto forming = formingTiles.find(tile);
                forming != formingTiles.end() && --forming->second.formations <= 0)
                formingTiles.erase(forming);
        }
        if (gameBoard)
            gameBoard->_cascadeManager->UnlockColumnsFromBoostFormation(affectedColumns);
    });

    try {
        // The context lives inside the try block and so is destroyed before `release` runs: the
        // members are visible and back in their cells by the time the columns are unlocked.
        BoostFormationContext context(*gameBoard, match, DetermineFormationPosition(match, zevodSource, middleTileIdx),
                                      GetBoostTypeForZevod(match, explodedTileCount), zevodSource);
        co_await context.ExecuteFullAnimationSequence();
    } catch (const std::exception& error) {
        Log::Error("BoostFormationManager: Exception during boost formation sequence: {0}", error.what());
        // Passed on after logging, so the awaiting caller still learns of the failure.
        throw;
    }
}

// Drops the reservations only; formingTiles, the explosion count and the column locks are left to
// the sequences that own them.
void BoostFormationManager::ClearProcessingTiles() {
    if (!processingTiles.empty())
        Log::Info("🧹 BoostFormationManager: Cleared {0} stuck processing tiles", processingTiles.size());
    processingTiles.clear();
}

// True if some tile of the match belongs to a formation under way. Null tiles are skipped, and so
// are tiles recycled since they were registered, whose reuse count no longer agrees.
bool BoostFormationManager::IsAnyForming(const Zevod& match) {
    return !formingTiles.empty() && std::ranges::any_of(match.tiles, [](const Ref<Tile>& tile) {
        const auto forming = tile ? formingTiles.find(tile) : formingTiles.end();
        return forming != formingTiles.end() && forming->second.reuseCount == tile->sceneObject->reuseCount;
    });
}

bool BoostFormationManager::IsBoostFormationActive() {
    return activeBoostFormationCount > 0;
}

// With several explosions at once this speaks for the one that started last.
bool BoostFormationManager::IsCurrentActiveBoostFromPlayerZevod() {
    return IsBoostFormationActive() && currentActiveBoostIsPlayerZevod;
}

bool BoostFormationManager::IsActiveWithExperiment() {
    return IsBoostFormationActive() && GameBoard::IsBoostFormationExperimentActive();
}

bool BoostFormationManager::IsActiveWithExperimentAndPlayerZevod() {
    return IsActiveWithExperiment() && currentActiveBoostIsPlayerZevod;
}

} // namespace Velvorn::Game::Common
