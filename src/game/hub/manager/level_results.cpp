/*
 * Takes the results of a level, plays them out once the board has settled, and records a win. A
 * result enters through AddToGameboardLevelsQueue, which starts a routine that waits for the board
 * and then hands the queue to ProcessGameboardLevelsQueue. While that routine runs, its processing
 * flag turns further results away, and the queue is emptied at the end.
 * TriggerGameboardLevelsOutOfMoves is a separate way to the out-of-moves popup that does not touch
 * the queue.
 */
#include "game/hub/game_manager.h"

#include "game/account/player_account_data.h"
#include "game/board/game_board.h"
#include "game/core/debug_logs.h"
#include "game/levels/area_progress.h"
#include "game/levels/chapters_database.h"

using namespace Tarv;
using namespace Tarv::BQY;

namespace {

constexpr std::string_view Category = "GameboardLevels";
constexpr const char* Victory = "Victory";
constexpr const char* Defeat = "Defeat";
constexpr const char* OutOfMovesPopupKey = "GameboardLevelsOutofMovesPopup";

void AuditVictory() {
    constexpr const char* LastVictoryKey = "LastGameboardLevelIncrement";
    PlayerAccountData& account = PlayerAccountData::Instance();
    const auto now = static_cast<float>(Time::Real());
    const float previous = account.GetFloat(LastVictoryKey);
    DebugLogs::Add(Category, "🏆 Victory on level {0} at {1:F2} s; since the last: {2}",
                   account.GetInt("SavedGameboardLevelIndex"), now,
                   previous > 0 ? Format("{0:F2} s", now - previous) : "N/A");
    account.SetFloat(LastVictoryKey, now);
}

/// A win on a board that belongs to no area counts for the next level that the player has not finished.
std::string GroupThatWasWon(const GameManagerVavuzZevod3& manager) {
    // An empty name and one that starts with "Persistent-", in upper or lower case, both fall
    // through to the area lookup.
    const std::string& loaded = manager.LastLoadedVariantsGroupName;
    if (!loaded.empty() && !StartsWithIgnoreCase(loaded, "Persistent-"))
        return loaded;
    const auto area = GameboardLevelsAreaRewardsHelper::TryFindFirstUnlockedIncompleteArea();
    if (area && !area->areaKey.empty())
        return GameboardLevelsAreaRewardsHelper::GetNextUncompletedVariantsGroupForArea(area->areaKey);
    // The last resort may be empty too; the caller then logs an error and marks no level.
    return manager.GameboardLevelsLevelIndexRef;
}

} // namespace

void GameManagerVavuzZevod3::AddToGameboardLevelsQueue(Text item) {
    // A lambda, so that each log line shows the queue as it stands at that moment: the ADDED line
    // already contains the new item.
    const auto contents = [this] { return Join(", ", GameboardLevelsQueueItem); };
    if (isProcessingGameboardLevelsQueue) {
        return DebugLogs::Add(Category, "🏆⛔ BLOCKED: '{0}' ignored due to processing flag. Current queue: [{1}]",
                              item, contents());
    }
    if (Contains(GameboardLevelsQueueItem, item))
        return DebugLogs::Add(Category, "🏆🔄 DUPLICATE: '{0}' already in queue. Current queue: [{1}]", item,
                              contents());

    GameboardLevelsQueueItem.push_back(item);
    DebugLogs::Add(Category, "🏆📝 ADDED: '{0}' to queue. Queue contents: [{1}]", item, contents());
    DebugLogs::Add(Category, "🏆🚀 STARTED: the result routine");
    gameboardLevelsQueueCoroutine = StartRoutine(StartGameboardLevelsQueueCoroutine());
}

Routine GameManagerVavuzZevod3::StartGameboardLevelsQueueCoroutine() {
    isProcessingGameboardLevelsQueue = true;
    // Resets the flag however the routine ends; if it stayed set, every later result would be
    // refused as BLOCKED.
    Finally done([this] { isProcessingGameboardLevelsQueue = false; });
    // A result is queued in the middle of a move, before the tiles that it frees have begun to fall.
    co_await NextFrame();
    // GameboardLevelsIdle is false while there is no board, so this wait has to come first: the
    // next one calls through Board() without a check.
    co_await Until([this] { return GameboardLevelsIdle(); });
    // CascadeInProgress is not among the locks that GameboardLevelsIdle tests, so it needs a wait
    // of its own.
    co_await While([this] { return Board()->IsInputLockedForState(InputLockState::CascadeInProgress); });
    co_await ProcessGameboardLevelsQueue();
}

Routine GameManagerVavuzZevod3::WaitForLevelToSettle() {
    co_await Until([this] { return GameboardLevelsIdle(); });
    // Boosts are counted by RegisterActiveBoost and UnregisterActiveBoost, apart from the board's
    // locks and tweens, so an idle board does not prove that none is running.
    co_await While([this] { return BoostsAreActive(); });
}

Routine GameManagerVavuzZevod3::ProcessGameboardLevelsQueue() {
    co_await WaitForLevelToSettle();
    // A victory outranks a defeat whatever their order: with both queued, only the victory is
    // played out and the defeat goes with the clear at the end.
    if (Contains(GameboardLevelsQueueItem, Victory)) {
        onGameboardLevelsResultEnd.Invoke(Victory);
        HandleVictoryCondition();
    } else if (Contains(GameboardLevelsQueueItem, Defeat)) {
        // In other game modes a queued defeat has no effect here and is simply cleared.
        if (IsTraditionalGameMode()) {
            onGameboardLevelsOutOfMoves.Invoke();
            // Handlers of the event above may set the board moving again, so the popup waits for
            // it to settle once more.
            co_await WaitForLevelToSettle();
            // Loading another level meanwhile empties the queue.
            if (Contains(GameboardLevelsQueueItem, Defeat)) {
                SetRegisteredObjectActive(OutOfMovesPopupKey, true);
                onGameboardLevelsResultEnd.Invoke(Defeat);
            }
        }
    } else if (!GameboardLevelsQueueItem.empty()) {
        DebugLogs::Add(Category, "🏆 Dropping unknown results: [{0}]", Join(", ", GameboardLevelsQueueItem));
    }
    GameboardLevelsQueueItem.clear();
}

void GameManagerVavuzZevod3::HandleVictoryCondition() {
    AuditVictory();
    if (const std::string group = GroupThatWasWon(*this); group.empty()) {
        DebugLogs::AddError(Category, "🚨 No GameboardLevelsLevelIndexRef set - cannot mark level as completed!");
    } else {
        // `group` is a copy, so clearing the loaded name below does not affect it. With that name
        // empty, a later win is not credited to this group through it again.
        CasinoTestingHelper::MarkAreaLevelCompleted(group, true);
        LastLoadedVariantsGroupName.clear();
    }
    // The chapter's reward goes with the win into the save that records it, so that a kill during the celebration
    // loses neither; the celebration's counter then finds it paid and only counts it up.
    if (chaptersDatabase && Board())
        chaptersDatabase->GiveRewardForChapter(ChaptersDatabase::KeyOfLevel(Board()->levelID),
                                               PlayerAccountData::Instance());
    // A missing animation object is only logged; the win has been recorded by then.
    if (!SetRegisteredObjectActive("CanvasGameboardLevelsBQYVictoryAnim", true))
        DebugLogs::Add(Category, "🏆 CanvasGameboardLevelsBQYVictoryAnim was not found");
}

void GameManagerVavuzZevod3::TriggerGameboardLevelsOutOfMoves() {
    if (!IsTraditionalGameMode())
        return;
    // Listeners hear of the lost moves at once, while the popup waits for the board in its own
    // routine.
    onGameboardLevelsOutOfMoves.Invoke();
    StartRoutine(ShowOutOfMovesPopupWhenIdle());
}

Routine GameManagerVavuzZevod3::ShowOutOfMovesPopupWhenIdle() {
    // Unlike GameboardLevelsIdle, this also waits for spinning reels, a locked cascade and a
    // running auto-match.
    co_await Until([this] { return GameboardIdle(); });
    SetRegisteredObjectActive(OutOfMovesPopupKey, true);
}

void GameManagerVavuzZevod3::GameboardLevelsOutOfMovesPopupComplete() {
    onGameboardLevelsOutOfMovesPopupComplete.Invoke();
    SetRegisteredObjectActive("GameboardLevelsDefeatConfirmationPopup", true);
}

void GameManagerVavuzZevod3::MarkAreaRewardRevealPending() {
    AreaRewardRevealPending = true;
    Log::Info("GameManagerVavuzZevod3: An area reward waits to be revealed");
}

void GameManagerVavuzZevod3::ClearAreaRewardRevealPending() {
    AreaRewardRevealPending = false;
    Log::Info("GameManagerVavuzZevod3: No area reward waits to be revealed");
}
