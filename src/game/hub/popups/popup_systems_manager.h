#pragma once

#include "game/core/game_events.h"

class PackOpeningView;

namespace Tarv {
class GroupedAwardResult;
} // namespace Tarv

/// The game scene's queue of popups and minigames. It shows the most urgent entry whenever the board is idle, and runs
/// the periodic checks of timed events, objectives and subscriptions.
class PopupSystemsManager : public Component {
public:
    using SpecialEvent = Tarv::BQY::GameEvents::PlayMinigameSpecialEvent;

    /// The texts and pictures are for the popup that shows the entry; the queue does not read them.
    struct PopupQueueItem {
        std::string popupName;
        std::string header, description, reward;
        Ref<Sprite> npcImage, secondaryImage;
        Ref<Component> objectiveUI;
        Ref<PackOpeningView> packOpeningView;
        int priority = 0; ///< Higher is shown first.
        std::function<void()> onShowAction;
    };

    // Game seconds.
    static constexpr float GAMEBOARD_IDLE_CHECK_INTERVAL = 0.25f;
    static constexpr float SCHEDULE_TEST_INTERVAL = 30;

    static constexpr int BONUS_GAME_PRIORITY = -100;
    static constexpr int SPECIAL_MINIGAME_PRIORITY = -99;
    static constexpr int LEADERBOARD_ROLLOVER_PRIORITY = 9997;
    static constexpr int SOCIAL_ATTACK_ANNOUNCEMENT_PRIORITY = 9998;

    /// Empty outside the game scene.
    static Ref<PopupSystemsManager> Instance() { return instance; }

    // The queue (popup_systems_manager.cpp)

    /// `AddPopup({.popupName = "BonusGame", .priority = -100, .onShowAction = ...})`. A later check shows it.
    void AddPopup(PopupQueueItem item);
    /// One pass over the queue, whether or not the board is idle.
    void ShowNextPopup();
    void SortPopupQueueByPriority();
    const std::vector<PopupQueueItem>& PopupQueue() const { return popupQueue; }
    int CheckPopupQueueCount() const { return Count(popupQueue); }
    bool isPopupQueueEmpty() const { return popupQueue.empty(); }
    bool HasOnlyBonusGamePriorityPopups() const;
    bool HasHighPriorityGameInQueue() const;
    bool HasActiveMinigame() const;
    bool IsCardPackOpeningActiveOrPending() const;
    bool isMilestonePopupActive() const { return isMilestonePopupCurrentlyActive; }
    void OnMilestonePopupClosed() { isMilestonePopupCurrentlyActive = false; }
    void UnblockProgressAnimationInput();
    void OnPackOpeningComplete();

    // The kinds of entry (popup_kinds.cpp, popup_rewards.cpp). A bool says whether there was anything to show.

    /// With `onlyCheckRewards` it changes nothing.
    bool QueueEventAwardsPopup(bool onlyCheckRewards);
    void ShowRegularRewardsPopup();
    bool QueueMailboxRewardPopup();
    Task<> ShowLeaderboardRolloverPopup();
    bool QueueSocialAttackAnnouncementPopup();
    /// Opens the popup at once.
    bool QueueDailyLoginRewardPopup();
    /// "CardMinigame", "AttackMinigame", "RaidMinigame" or "BonusReelMinigame". A heist or a raid is kept in the
    /// account from here until it has paid, so that a game that ends before then finishes it at its next start.
    void QueueMinigamePopup(const std::string& bonusGameType);
    /// Whether a menu of the scene can show that minigame, so that queueing it starts one.
    bool CanShowMinigame(std::string_view bonusGameType) const;
    void QueueBombardaPopup(SpecialEvent eventType);
    void QueueCardPackOpening(Ref<PackOpeningView> packOpeningView);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    /// An entry was shown, and its popup may still be open. The popups clear it.
    bool popupInProgress = false;
    /// A pack was announced, and its opening has not begun.
    bool cardPackReceived = false;
    bool cardPackCollectionCompletedInProgress = false;
    bool isPackOpeningInProgress = false;
    /// An event's progress bar is animating.
    bool IsProgressAnimationBlockingPopups = false;
    Ref<PackOpeningView> currentPackOpeningView;

private:
    void UpdateSchedules();
    void CheckForPopups();
    /// Once the account is loaded, at the board's first rest: settles the heist or raid that the last game left
    /// unfinished, or queues it to be played again.
    void FinishKeptMinigame();
    void ProcessNextPopup();
    bool TryHandleCardPack();
    void ShowHead();
    void ReleaseBlocks();
    bool IsQueued(std::string_view popupName) const;
    bool CanInterruptPlayer() const;

    static inline Ref<PopupSystemsManager> instance;

    std::vector<PopupQueueItem> popupQueue;
    double lastGameboardIdleCheckTime = 0;
    std::optional<double> lastScheduleTestTime;
    int skippedPasses = 0;
    bool keptMinigameFinished = false;
    bool isMilestonePopupCurrentlyActive = false;
    bool isProcessingEventAwards = false;
    bool isPayingRolloverMail = false;
    /// Paid already, and waiting to be shown after a milestone's popup.
    std::shared_ptr<Tarv::GroupedAwardResult> pendingRegularGroupedResult;
};
