/*
 * Runs the popup queue: on a timer, while the board is idle, it takes the entry of highest
 * priority and runs its action. When the queue is empty, a pass asks event awards, then mailbox
 * prizes, then social news for an entry, and lifts the input and pause blocks if none has one.
 * Card packs take their own path, because an opening runs over time and its flags hold back other
 * popups. Entries leave the queue before they are shown, so the queue holds only what still waits.
 */
#include "game/hub/popups/popup_systems_manager.h"

#include "engine/scene/register.h"
#include "game/board/game_board.h"
#include "game/cards/pack_opening_view.h"
#include "game/core/debug_logs.h"
#include "game/events/adaptor_base_rewards_counter.h"
#include "game/events/event_manager.h"
#include "game/hub/game_manager.h"
#include "game/hub/popups/popup_names.h"
#include "game/hub/services/pause_controllers.h"
#include "game/objectives/objectives_schedule_builder.h"
#include "game/specials/boost_formation_manager.h"
#include "game/store/store_databases.h"

REGISTER_COMPONENT(PopupSystemsManager);
REGISTER_CALLABLE(PopupSystemsManager, OnMilestonePopupClosed);

using namespace Tarv;
using namespace Tarv::BQY;

namespace {

using Manager = GameManagerVavuzZevod3;

int MinigamesQueuedOnBoard() {
    const auto board = Manager::Instance()->Board();
    return board ? board->minigameQueueCount : 0;
}

Ref<SceneObject> PackContainer() {
    return Manager::Instance()->GetRegisteredGameObject("PackContainer");
}

bool IsPackContainerShown() {
    return PackContainer() && PackContainer()->IsActive();
}

} // namespace

void PopupSystemsManager::Awake() {
    if (instance)
        Destroy(sceneObject);
    else
        instance = this;
}

void PopupSystemsManager::Start() {
    GameEvents::Instance().onPackReceived.Add(this, [this] { cardPackReceived = true; });
    // A completed collection also counts as a received pack, so both flags are raised.
    GameEvents::Instance().onCardCollectionCompleted.Add(this, [this] {
        cardPackCollectionCompletedInProgress = true;
        cardPackReceived = true;
    });
}

void PopupSystemsManager::OnDisable() {
    GameEvents::Instance().onPackReceived.RemoveAll(this);
    GameEvents::Instance().onCardCollectionCompleted.RemoveAll(this);
}

void PopupSystemsManager::Update() {
    // Both run on the game clock, so a popup that pauses the game holds the queue.
    if (!lastScheduleTestTime || Time::Now() - *lastScheduleTestTime >= SCHEDULE_TEST_INTERVAL) {
        // The first update tests the schedules at once, since no time is stored yet.
        lastScheduleTestTime = Time::Now();
        UpdateSchedules();
    }
    if (Time::Now() - lastGameboardIdleCheckTime >= GAMEBOARD_IDLE_CHECK_INTERVAL) {
        lastGameboardIdleCheckTime = Time::Now();
        CheckForPopups();
    }
}

void PopupSystemsManager::UpdateSchedules() {
    EventManager::Instance().DoRolloverTest(false);
    ObjectivesScheduleBuilder::UpdateSchedules();
    StoreSubscriptionDatabase::UpdateSubscriptions();
}

void PopupSystemsManager::CheckForPopups() {
    const Ref<Manager> manager = Manager::Ready();
    if (!manager || !manager->GameboardIdle() || Velvorn::Game::Common::BoostFormationManager::IsActiveWithExperiment())
        return;
    // Comes before ShowNextPopup, so that what the listeners queue is considered in this same
    // pass; a kept minigame likewise.
    manager->canShowPopup.Invoke();
    FinishKeptMinigame();
    ShowNextPopup();
}

// Sorting at each addition keeps the next popup at the front. A milestone at 100 thus comes before
// the award results at 50, whichever was added first. Duplicates are not refused here; callers
// that want a single entry test for it themselves.
void PopupSystemsManager::AddPopup(PopupQueueItem item) {
    popupQueue.push_back(std::move(item));
    SortPopupQueueByPriority();
}

void PopupSystemsManager::SortPopupQueueByPriority() {
    SortByDescending(popupQueue, &PopupQueueItem::priority);
}

void PopupSystemsManager::ShowNextPopup() {
    // The sources are asked only when the queue is empty, and the first that adds an entry ends
    // the search. With nothing to show, minigames still counted on the board leave the game paused
    // if it was, and only the input is unblocked.
    if (!popupQueue.empty() || QueueEventAwardsPopup(false) || QueueMailboxRewardPopup() ||
        QueueSocialAttackAnnouncementPopup())
        ProcessNextPopup();
    else if (MinigamesQueuedOnBoard() != 0)
        UnblockProgressAnimationInput();
    else
        ReleaseBlocks();
}

void PopupSystemsManager::ProcessNextPopup() {
    if (popupQueue.empty())
        return UnblockProgressAnimationInput();
    // Nothing follows while a milestone popup is up, so the regular awards queued behind it wait
    // for it to close.
    if (isMilestonePopupCurrentlyActive)
        return;

    const int priority = popupQueue.front().priority;
    if (popupQueue.front().popupName == PopupNames::AwardResults) {
        popupInProgress = true;
        ShowHead();
        UnblockProgressAnimationInput();
    } else if (priority == LEADERBOARD_ROLLOVER_PRIORITY) {
        popupInProgress = true;
        ShowHead();
    } else if (QueueEventAwardsPopup(false)) {
        // New awards have just been queued and sorted in, so nothing is shown in this pass; the
        // next one starts from the new head.
        popupInProgress = true;
    } else if (!TryHandleCardPack()) {
        // A special minigame leaves the flag as it was, while other kinds set it: from false, a
        // bonus game makes it true and a bomb combo keeps it false.
        popupInProgress |= priority != SPECIAL_MINIGAME_PRIORITY;
        // Before the action, since resuming afterwards would undo a pause that the popup itself
        // makes.
        ReleaseBlocks();
        ShowHead();
    }
}

// True means that this pass is used up and the caller shows nothing more; false leaves the head to
// be shown in the usual way.
bool PopupSystemsManager::TryHandleCardPack() {
    const PopupQueueItem& head = popupQueue.front();
    // The view is copied out because erasing the entry below ends the use of head.
    const Ref<PackOpeningView> view = head.popupName == PopupNames::PackOpening ? head.packOpeningView : nullptr;
    if (view && isPackOpeningInProgress) {
        // The opening that is running takes all the packs there are.
        popupQueue.erase(popupQueue.begin());
        return true;
    }
    if (view && PackContainer() && !IsPackContainerShown()) {
        popupQueue.erase(popupQueue.begin());
        isPackOpeningInProgress = true;
        currentPackOpeningView = view;
        // Cleared as the opening starts, otherwise the test further down would hold back passes
        // for a pack already being handled.
        cardPackReceived = false;
        popupInProgress = true;
        view->StartPackOpening();
        return true;
    }
    // The container is still on screen for a received pack: the head stays in the queue and is
    // tried again in a later pass.
    if (cardPackReceived && IsPackContainerShown()) {
        DebugLogs::Add("PopupSystemsManager",
                       "💬💬💬[PopupSystem]: ProcessNextPopup - Card pack received, skipping minigame #{0}",
                       ++skippedPasses);
        return true;
    }
    return false;
}

void PopupSystemsManager::ShowHead() {
    if (popupQueue.empty())
        return;
    // It leaves the queue first: its action may queue others, or start another pass.
    const std::function<void()> show = std::move(popupQueue.front().onShowAction);
    popupQueue.erase(popupQueue.begin());
    // A card pack's entry has no action, and calling an empty function would throw.
    if (show)
        show();
}

void PopupSystemsManager::ReleaseBlocks() {
    UnblockProgressAnimationInput();
    if (const Ref<PauseAppController> pause = PauseAppController::Instance())
        pause->ResumeGame();
}

void PopupSystemsManager::UnblockProgressAnimationInput() {
    // The flag is cleared first, so repeated calls do not search the scene again. While it is set
    // QueueEventAwardsPopup refuses, so a pass with nothing else to show clears it here and a
    // later pass can queue the awards.
    if (!std::exchange(IsProgressAnimationBlockingPopups, false))
        return;
    for (const Ref<AdaptorBaseRewardsCounter>& counter : Scenes::FindComponents<AdaptorBaseRewardsCounter>())
        counter->UnblockInputForPopupSystem();
}

void PopupSystemsManager::OnPackOpeningComplete() {
    currentPackOpeningView = nullptr;
    cardPackReceived = false;
    isPackOpeningInProgress = false;
    // Invoked last, so that listeners find the opening already finished and may start another.
    GameEvents::Instance().onPacksOpenComplete.Invoke();
}

bool PopupSystemsManager::IsQueued(std::string_view popupName) const {
    return FindFirst(popupQueue, [&](const PopupQueueItem& item) { return item.popupName == popupName; });
}

// Also true for an empty queue.
bool PopupSystemsManager::HasOnlyBonusGamePriorityPopups() const {
    return !FindFirst(popupQueue, [](const PopupQueueItem& item) { return item.priority != BONUS_GAME_PRIORITY; });
}

bool PopupSystemsManager::HasHighPriorityGameInQueue() const {
    return FindFirst(popupQueue, [](const PopupQueueItem& item) {
        return item.priority == BONUS_GAME_PRIORITY || item.priority == SPECIAL_MINIGAME_PRIORITY;
    });
}

// An entry leaves the queue when it is shown, so the board's count is needed as well as the queue.
bool PopupSystemsManager::HasActiveMinigame() const {
    return HasHighPriorityGameInQueue() || MinigamesQueuedOnBoard() > 0;
}

// Covers a pack from its receipt, through its wait in the queue, until its container is hidden
// again.
bool PopupSystemsManager::IsCardPackOpeningActiveOrPending() const {
    return isPackOpeningInProgress || cardPackReceived || cardPackCollectionCompletedInProgress ||
           IsQueued(PopupNames::PackOpening) || IsPackContainerShown();
}
