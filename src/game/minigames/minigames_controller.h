#pragma once

#include "game/config/zevod_game_config.h"
#include "game/core/global_events.h"
#include "game/events/minigame_event_definition.h"

namespace Tarv::BQY {

/// The game scene's owner of the running minigame event: it finds the event, keeps the player's save of it, spends
/// the event's tokens on plays, records the plays and milestones, and pays the rewards that they earn.
class MinigamesController : public SingletonComponent<MinigamesController> {
    FIELDS(ShowRewardsPopupAtEnd)

public:
    static constexpr const char* PENDING_MINIGAME_REWARDS_KEY = "PendingMinigameRewards";
    /// What names the win that the rewards popup holds, for the credit when it closes.
    static constexpr const char* PENDING_MINIGAME_WIN_KEY = "PendingMinigameWin";
    static constexpr const char* LAST_PURCHASE_AWARD_SET_KEY = "LastPurchaseAwardSet";
    static constexpr const char* LAST_PURCHASE_TITLE_KEY = "LastPurchaseTitle";
    static constexpr const char* PURCHASE_CONFIRM_MENU_EVENT = "PurchaseConfirm";
    static constexpr const char* CLAIMED_REWARDS_CONTEXT = "ClaimedRewards";
    static constexpr const char* MINIGAME_REWARDS_TITLE = "Minigame Rewards";
    static constexpr float REWARDS_POPUP_DELAY = 0.25f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Queries: 0, false, none or empty without a running event.
    std::shared_ptr<MinigameEventDefinition> GetCurrentMinigameDefinition() const { return _currentMinigameDefinition; }
    bool HasActiveMinigame() const;
    bool IsMinigameEventCompleted() const;
    bool NeedsFinalCollection() const;
    /// None when nothing waits; empty without a save.
    std::optional<AwardSet> GetPendingRewards() const;
    int64_t GetAvailableCurrency() const;
    int GetCurrentProgress() const;
    int GetConsumedProgress() const;
    int GetHighestMilestoneReached() const;
    std::vector<int> GetClaimedMilestones() const;
    bool IsMilestoneClaimed(int milestoneIndex) const;
    int GetMilestoneCount() const;
    /// The tier's own threshold, beyond the tier before; 0 for an index outside the ladder.
    int GetRequiredProgressForMilestone(int milestoneIndex) const;
    std::optional<AwardSet> GetMilestoneReward(int milestoneIndex) const;
    /// The tier exists, is not claimed, and the progress covers it and every tier before it.
    bool CanClaimMilestone(int milestoneIndex) const;
    bool HasUnclaimedMilestones() const;
    std::vector<int> GetUnclaimedMilestones() const;
    static std::vector<std::string> GetMinigameCurrencyTypes();
    void SetStachelTransform(Ref<Transform> stachelTransform) { _stachelTransform = std::move(stachelTransform); }
    Ref<Transform> GetStachelTransform() const { return _stachelTransform; }
    std::shared_ptr<MinigameSaveDefinition> GetSaveDefinition() const { return _minigameSaveDefinition; }

    // Commands.
    /// True when the tokens were there: the bet then counts as progress and leaves the wallet.
    bool SpendEventCurrency(int amount);
    void RecordProgress(int amount);
    void RecordMinigameCompletion(int score, AwardSet rewards);
    void SaveMinigameRewards(const AwardSet& rewards);
    /// The tier's awards when it may be claimed; the event panel marks it claimed.
    std::optional<AwardSet> ClaimMilestoneReward(int milestoneIndex);
    void ConsumeCurrentProgress();
    /// Moves the awards of every reached, unclaimed milestone into the pending rewards.
    void QueueUnclaimedMilestoneRewards();
    /// Pays the pending rewards: through the rewards popup, or at once. They leave the save as they are paid.
    void GrantPendingRewards();
    /// Finds the running event and its save. Runs at start and after every start or end of the event.
    static Task<> CheckForActiveMinigames(Ref<MinigamesController> self);

    bool ShowRewardsPopupAtEnd = true;

private:
    bool HasValidMinigame() const;
    void InitializeMinigameSave();
    void OnMinigameStarted(const MinigameEventData& data);
    void OnMinigameEnded(const MinigameResultData& result);
    void OnScheduledEventAction(const ::GlobalEvents::TimedEventData& data);
    void OnPurchaseConfirmationDeparture();
    Routine ShowRewardsPopup(AwardSet cached, MetricsFieldsPassthrough win);
    /// What a credit of the pending rewards carries to tell it from every other: the event, and the plays and
    /// milestones claimed that earned it. A new win takes a play or a milestone more.
    MetricsFieldsPassthrough WinFields() const;
    /// Takes `rewards`, about to be paid, out of the pending ones, noting the once-only keys of `milestones` among
    /// them paid; what it returns leaves out the milestones that another place of the account paid already.
    AwardSet TakeOutPaidRewards(AwardSet rewards, const std::vector<std::string>& milestones);

    std::shared_ptr<MinigameEventDefinition> _currentMinigameDefinition;
    std::shared_ptr<MinigameSaveDefinition> _minigameSaveDefinition;
    std::shared_ptr<MinigameEventSchedule> _parentEventSchedule;
    Ref<Transform> _stachelTransform;
    bool _rewardsPopupPending = false;
    /// The once-only keys of the milestones among the rewards that the popup shows.
    std::vector<std::string> _milestonesShown;
    bool _subscribedToDeparture = false;
};

} // namespace Tarv::BQY
