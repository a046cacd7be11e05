/*
 * Turns a goal's name into tiles, overlays or fruit on the board, and tops up what the active
 * objectives still need. CreateGameboardElement places at once, while PlaceWhenQuiet first waits
 * for the board to rest. The two validations start routines that walk the goals and, one goal
 * after another, let TopUp count, place and count again. These routines suspend, so the board can
 * change between steps and is read anew after the waits.
 */
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/spawning/spawn_tiles_game_board_helper.h"
#include "game/board/tiles/tile_kinds.h"
#include "game/flyins/doober_manager_ui_space.h"
#include "game/hub/game_manager.h"
#include "game/matching/cascades/cascade_manager.h"
#include "game/objectives/objective_manager.h"
#include "game/slots/vavuz_score_keeper.h"

namespace Velvorn::Game::Common {

using enum InputLockState;
using Sorbel3Kit::Scripts::Game::Objectives::ObjectiveManager;

namespace {

constexpr int MaxPassesPerGoal = 3;
constexpr float SecondsBeforeRecount = 0.5f;

/// The member of `Kind` that a goal's name stands for, in any case; `None` and numbers stand for nothing.
template <class Kind>
std::optional<Kind> Named(const std::string& goalName) {
    for (const Kind kind : EnumValues<Kind>()) {
        if (kind != Kind::None && EqualsIgnoreCase(EnumName(kind), goalName))
            return kind;
    }
    return std::nullopt;
}

bool HoldsGoalObject(GameBoard& board, int index, const std::string& goalName) {
    const Ref<Tile> tile = board.tiles[index];
    // Fruit is tested before the isMoving check, so a falling cherry counts. For other kinds a
    // moving tile rules out its cell, even when an overlay lies there.
    if (const auto fruit = Named<CollectableType>(goalName))
        return tile && tile->HasCollectable() && tile->collectableComponent->type == *fruit;
    if (tile && tile->isMoving)
        return false;
    if (const auto overlay = Named<ElementType>(goalName))
        return bool(board.Overlays(*overlay).at(index));
    return (EqualsIgnoreCase(goalName, "marshmallow") && tile.As<Marshmallow>()) ||
           (EqualsIgnoreCase(goalName, "chocolate") && tile.As<Chocolate>());
}

} // namespace

// Fruit ignores the pattern: it replaces gems in the highest row that has them. A name that
// matches none of the branches places nothing.
void SpawnTilesGameBoardHelper::CreateGameboardElement(const std::string& input, int spawnCount, SpawnPattern pattern) {
    if (EqualsIgnoreCase(input, "marshmallow"))
        PopulateMarshmallows(spawnCount, pattern);
    else if (EqualsIgnoreCase(input, "chocolate"))
        PopulateChocolates(spawnCount, pattern);
    else if (const auto overlay = Named<ElementType>(input))
        PopulateElements(spawnCount, *overlay, pattern);
    else if (const auto fruit = Named<CollectableType>(input))
        CreateCollectableOnGameboard(spawnCount, *fruit);
}

void SpawnTilesGameBoardHelper::CreateEndlessGameboardTile(const std::string& input, int spawnCount,
                                                           SpawnPattern pattern) {
    StartRoutine(PlaceWhenQuiet(input, spawnCount, pattern));
}

bool SpawnTilesGameBoardHelper::IsBoardQuiet() const {
    const GameBoard& board = Board();
    return !BoardScene::ScoreKeeper().areSlotMachinesInProgress &&
           !board.IsAnyInputLockSet(GameplayAction | AttemptingZevod | AutoMatching | InFreeSequence) &&
           !board.IsGameActionBlocked() && !board._cascadeManager->IsCascadeLocked();
}

// The name is taken by value because the coroutine may outlive the caller's string.
Routine SpawnTilesGameBoardHelper::PlaceWhenQuiet(std::string input, int spawnCount, SpawnPattern pattern) {
    co_await Until([this] { return IsBoardQuiet(); });
    CreateGameboardElement(input, spawnCount, pattern);
    co_await NextFrame();
}

int SpawnTilesGameBoardHelper::CountExistingGoalObjects(const std::string& goalName) const {
    int count = 0;
    for (int index = 0; index < Count(Board().tiles); ++index)
        count += HoldsGoalObject(Board(), index, goalName);
    return count;
}

bool SpawnTilesGameBoardHelper::IsCandyColorGoal(const std::string& goalName) {
    const auto color = Named<CandyColor>(goalName);
    return color && color != CandyColor::ColorAgnostic;
}

bool SpawnTilesGameBoardHelper::HasMovingTiles() const {
    return std::ranges::any_of(Board().tiles, [](const Ref<Tile>& tile) { return tile && tile->isMoving; });
}

void SpawnTilesGameBoardHelper::ValidateCollectables() {
    // Calls within the cooldown are dropped, not queued. The time is stamped at the start, however
    // long the routine then runs.
    if (Time::Now() - lastValidationTime < VALIDATION_COOLDOWN)
        return;
    lastValidationTime = Time::Now();
    StartRoutine(ValidateGoals(Validation::Collectables));
}

void SpawnTilesGameBoardHelper::ValidateObjectiveElements() {
    if (!isValidatingObjectiveElements)
        StartRoutine(ValidateAllElements());
}

Routine SpawnTilesGameBoardHelper::ValidateAllElements() {
    isValidatingObjectiveElements = true;
    const Finally finish([this] { isValidatingObjectiveElements = false; });
    // HoldsGoalObject skips moving tiles, so a count taken before the board settles would be too
    // low and too much would be placed.
    co_await While([this] {
        return BoardScene::Manager().dooberManagerUISpace->IsDoobersActive() ||
               Board().IsAnyInputLockSet(InFreeSequence | CascadeInProgress) || HasMovingTiles();
    });
    co_await ValidateGoals(Validation::AllElements);
}

Routine SpawnTilesGameBoardHelper::ValidateGoals(Validation validation) {
    if (!ObjectiveManager::Exists())
        co_return;
    const auto objectives = ObjectiveManager::Instance()->ActiveObjectives();
    for (const auto& objective : objectives) {
        for (const auto& goal : objective->goals) {
            // The collectables run matches two names exactly, case included. The full run takes
            // each goal that isn't a candy colour, so it covers fruit too.
            const bool applies = validation == Validation::Collectables
                                     ? goal->goalName == "Cherry" || goal->goalName == "Watermelon"
                                     : !IsCandyColorGoal(goal->goalName);
            // Asked again for each goal, since the TopUp before it may have waited long enough for
            // the objective to complete.
            if (applies && !ObjectiveManager::Instance()->IsObjectiveCompleted(*objective))
                co_await TopUp(goal->goalName, goal->activeAmount - goal->currentProgress, validation);
        }
    }
}

// A goal of 10 with progress 4 gives a required of 6. With 4 chocolates on the board, 2 are
// missing and 2 are asked for. With 4 marshmallows the request is still 6, as PopulateMarshmallows
// subtracts those present itself.
Routine SpawnTilesGameBoardHelper::TopUp(std::string goalName, int required, Validation validation) {
    // Fruit is counted also while it falls; nothing else is.
    const auto isInMotion = [this, validation] { return validation == Validation::AllElements && HasMovingTiles(); };
    // A pass can place fewer than asked when cells are refused, hence the recount. The limit ends
    // the work on a goal that can't be met or whose name places nothing.
    for (int pass = 0; pass < MaxPassesPerGoal; ++pass) {
        co_await While(isInMotion);
        const int missing = required - CountExistingGoalObjects(goalName);
        if (missing <= 0)
            co_return;
        // Marshmallows are asked for by their total.
        const int amount = EqualsIgnoreCase(goalName, "marshmallow") ? required : missing;
        co_await PlaceWhenQuiet(goalName, amount, SpawnPattern::FillRowsFromBottom);
        co_await While([&] { return Board().IsInputLockedForState(CascadeInProgress) || isInMotion(); });
        co_await Seconds(SecondsBeforeRecount);
    }
}

} // namespace Velvorn::Game::Common
