#include "game/hub/game_manager.h"

#include "engine/ui/selectable.h"
#include "game/board/game_board.h"
#include "game/board/tiles/tile.h"
#include "game/matching/cascades/cascade_manager.h"
#include "game/matching/hints/highlight_helper.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/tutorials/board_waits.h"

using namespace Velvorn::Game::Common;
using enum InputLockState;

namespace {

// Real seconds.
constexpr float InteractivityInterval = 0.5f;
constexpr float InputAllowedInterval = 0.1f;
// Game seconds.
constexpr float HintInterval = 4;
constexpr float ColliderCheckInterval = 0.0167f;

/// A move of the player or of the auto-match is being played out.
constexpr InputLockState MoveLocks = GameplayAction | AttemptingZevod | AutoMatching;

bool IsCascadeLocked(const GameBoard& board) {
    return board._cascadeManager && board._cascadeManager->IsCascadeLocked();
}

/// No reel spins, no tile moves or is about to, and none of `locks` is set.
bool IsStill(const GameManagerVavuzZevod3& manager, InputLockState locks) {
    const Ref<GameBoard> board = manager.Board();
    return board && !manager.vavuzScoreKeeper->areSlotMachinesInProgress && board->activeTweenCounter <= 0 &&
           !IsCascadeLocked(*board) && !board->IsAnyInputLockSet(locks) && !board->NeedsCascadeProcessing();
}

} // namespace

bool GameManagerVavuzZevod3::GameboardIdle() const {
    return IsStill(*this, MoveLocks | InFreeSequence | ProgressAnimationInProgress);
}

bool GameManagerVavuzZevod3::GameboardIdleSaveMonitor() const {
    return GameboardIdle() && Board()->minigameQueueCount == 0;
}

bool GameManagerVavuzZevod3::InputHandleGameboardLevelsIdle() const {
    const Ref<GameBoard> board = Board();
    return board && board->activeTweenCounter <= 0 &&
           !board->IsAnyInputLockSet(InFreeSequence | GameplayAction | ProgressAnimationInProgress | AttemptingZevod);
}

bool GameManagerVavuzZevod3::GameboardLevelsIdle() const {
    return InputHandleGameboardLevelsIdle() && !Board()->GameboardLevelsNeedsCascadeProcessing();
}

bool GameManagerVavuzZevod3::GameboardIdle_ForAutomatch() const {
    return IsStill(*this, InFreeSequence) && Board()->minigameQueueCount == 0 &&
           !vavuzScoreKeeper->bonusGameInProgress();
}

bool GameManagerVavuzZevod3::GameboardIdleFreeSpins() const {
    return IsStill(*this, MoveLocks) && !Board()->HasEmptySpaces();
}

bool GameManagerVavuzZevod3::ShouldButtonsBeInteractive() const {
    // Whether any cell is empty, not how many: the walk stops at the first.
    return IsStill(*this, MoveLocks | InFreeSequence | NoMovesPopupShowing) && Board()->minigameQueueCount == 0 &&
           !Board()->HasEmptySpaces();
}

bool GameManagerVavuzZevod3::HasActiveGameplayStates() const {
    const Ref<GameBoard> board = Board();
    return board && (vavuzScoreKeeper->areSlotMachinesInProgress ||
                     board->IsAnyInputLockSet(MoveLocks | InFreeSequence) || IsCascadeLocked(*board));
}

bool GameManagerVavuzZevod3::HasPopupBlockers() const {
    const Ref<GameBoard> board = Board();
    return board && board->_cascadeManager &&
           (vavuzScoreKeeper->areSlotMachinesInProgress ||
            board->IsAnyInputLockSet(GameplayAction | AttemptingZevod | InFreeSequence) || IsCascadeLocked(*board));
}

void GameManagerVavuzZevod3::UpdateButtonInteractivity() {
    const Ref<GameBoard> board = Board();
    if (!board)
        return;
    const bool interactive = ShouldButtonsBeInteractive();
    if (interactive)
        board->SetInputLock(DecreasedBetButtonMultiplier, false);

    const bool tutorialDone = IsFtueFirstCasinoCompleted();
    bool becamePressable = false;
    for (const Ref<Button>& button : gameObjectManagerHelper->buttonsToDisableWhenMatchesInProgress) {
        const std::optional<std::string> key = button ? FindRegistryKey(*button) : std::nullopt;
        if (!key)
            continue;
        const bool wanted =
            interactive && !keepButtonsDisabled.ValueOr(*key) && (tutorialDone || !respectTutorialState.ValueOr(*key));
        becamePressable |= wanted && !button->interactable;
        button->interactable = wanted;
    }
    // The board turning idle is also announced when no button waits for it: a reshuffle that was refused while a
    // minigame held the board asks again only then. It counts as idle once the board is idle for the reshuffle too: an
    // event's counter that still counts up holds the board after the buttons have come back, and a reshuffle refused
    // under it would otherwise never be asked for again.
    const bool calm = interactive && GameboardIdle();
    const bool turnedIdle = calm && !wasBoardCalm;
    wasBoardCalm = calm;
    if (becamePressable || turnedIdle)
        gameboardIdleEntered.Invoke();
}

std::optional<std::string> GameManagerVavuzZevod3::FindRegistryKey(const Button& button) {
    for (Ref<Transform> level = button.transform; level; level = level->Parent()) {
        if (const std::string* key = keyOfObject.TryGet(level->sceneObject)) {
            if (key->empty())
                break;
            return *key;
        }
    }
    // An object that was registered under two keys loses its entry when it leaves either.
    for (Ref<Transform> level = button.transform; level; level = level->Parent()) {
        for (const auto& [key, objects] : gameObjectRegistry.GetAllRegisteredObjects()) {
            if (Contains(objects, level->sceneObject))
                return keyOfObject[level->sceneObject] = key;
        }
    }
    return std::nullopt;
}

Routine GameManagerVavuzZevod3::ConstantGameSceneUpdates() {
    while (true) {
        UpdateButtonInteractivity();
        RemoveDestroyedPopups();
        if (HasActivePopups())
            SetSceneUpdating(false);
        co_await RealSeconds(InteractivityInterval);
    }
}

void GameManagerVavuzZevod3::StartSuggestHighlight(bool overrideGameplayRule) {
    RestartRoutine(suggestHighlightCoroutine, SuggestHighlightLoop(overrideGameplayRule));
}

void GameManagerVavuzZevod3::StopSuggestHighlight() {
    std::exchange(suggestHighlightCoroutine, nullptr).Stop();
}

bool GameManagerVavuzZevod3::CanShowHint() const {
    return IsGameboardFocused && !HasActivePopups() && GameboardIdle_ForAutomatch() && IsSceneUpdating();
}

Routine GameManagerVavuzZevod3::SuggestHighlightLoop(bool overrideGameplayRule) {
    while (true) {
        co_await Seconds(HintInterval);
        const Ref<HighlightHelper> hints = HighlightHelper::Instance();
        if (!overrideGameplayRule && !hints->shouldSuggestZevod)
            co_return;
        if (CanShowHint())
            co_await hints->SuggestZevod(Board(), overrideGameplayRule);
    }
}

void GameManagerVavuzZevod3::StartColliderStateProcessing() {
    isProcessingColliders = true;
    // A loop that was told to stop may still be in its last pass; it then simply goes on.
    if (!colliderCoroutine)
        colliderCoroutine = StartRoutine(ProcessRegisteredTilesColliderStates());
}

Routine GameManagerVavuzZevod3::ProcessRegisteredTilesColliderStates() {
    // Each pass works on a copy, as a check may register or drop tiles; the copy keeps its storage between passes.
    std::vector<Ref<Tile>> tiles;
    while (isProcessingColliders) {
        tiles.assign(registeredTiles.begin(), registeredTiles.end());
        for (const Ref<Tile>& tile : tiles) {
            if (!tile)
                continue;
            tile->CheckColliderState();
            const Ref<GameBoard> board = Board();
            if (board && !board->IsInputLockedForState(InFreeSequence) && !board->tapBoostsDisabled)
                co_await Seconds(ColliderCheckInterval);
        }
        tiles.clear();
        co_await NextFrame();
    }
}

void GameManagerVavuzZevod3::ProcessRegisteredTilesInstantly() {
    for (const Ref<Tile>& tile : std::vector(registeredTiles)) {
        if (tile)
            tile->CheckColliderState();
    }
}

Routine
GameManagerVavuzZevod3::CheckInputActionAllowedCoroutine(std::shared_ptr<Tarv::WaitForInputActionAllowed> action) {
    while (!Board() || !Board()->IsInputActionAllowed())
        co_await RealSeconds(InputAllowedInterval);
    action->OnInputActionAllowed();
}
