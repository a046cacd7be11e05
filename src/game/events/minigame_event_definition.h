#pragma once

// The minigame event: its definition, the records that its panel, its controller and its minigame exchange, and the
// player's saved progress in it.

#include "game/account/awards.h"
#include "game/core/localized_string.h"
#include "game/events/event_image_databases.h"
#include "game/events/event_save_data.h"
#include "game/events/minigame_type.h"

namespace Tarv::BQY {

class MinigameEventDefinition : public EventDefinitionBase {
    DERIVED_FIELDS(EventDefinitionBase, MinigameType, EventTheme, EventCurrency, CurrencyToMovesMultiplier,
                   MilestoneRewards, PlayRewards, AbandonRewards, InfoText1, InfoText2, InfoText3)

public:
    bool HasValidMinigame() const { return MinigameType != BQY::MinigameType::Unknown; }
    const TieredAwards* ProgressTieredAwards() const override { return &MilestoneRewards; }
    std::shared_ptr<EventImageSetBase> GetEventImageSetBase() const override { return GetEventThemeImageSet(); }
    /// The theme's set; the database's default for an empty theme, none for a theme that it lacks.
    std::shared_ptr<MinigameEventImageSet> GetEventThemeImageSet() const;
    /// Fails for an unknown minigame; also logs a ladder that is not five milestones.
    bool Validate() const;

    BQY::MinigameType MinigameType = BQY::MinigameType::Unknown;
    std::string EventTheme;    ///< Empty for the default theme.
    std::string EventCurrency; ///< The tokens that the minigame is played with.
    float CurrencyToMovesMultiplier = 1;
    /// Each tier's threshold is the tokens played beyond the tier before.
    TieredAwards MilestoneRewards;
    AwardSet PlayRewards;    ///< For a play that brings back nothing.
    AwardSet AbandonRewards; ///< For a play that the player walks away from.
    SerializableLocalizedString InfoText1, InfoText2, InfoText3;
};

/// What a minigame is given as a play starts.
class MinigameEventData {
public:
    MinigameEventData() = default;
    MinigameEventData(BQY::MinigameType type, int betAmount, std::string eventCurrencyType)
        : Type(type), BetAmount(betAmount), EventCurrencyType(std::move(eventCurrencyType)) {}

    BQY::MinigameType Type = BQY::MinigameType::Unknown;
    int32_t BetAmount = 0;
    std::string EventCurrencyType;
};

/// What a minigame reports as a play ends.
class MinigameResultData {
public:
    MinigameResultData() = default;
    /// No rewards given is an empty set.
    MinigameResultData(BQY::MinigameType type, int progressAmount, std::optional<AwardSet> rewards = std::nullopt)
        : Type(type), ProgressAmount(progressAmount), Rewards(rewards ? std::move(*rewards) : AwardSet()) {}

    BQY::MinigameType Type = BQY::MinigameType::Unknown;
    int32_t ProgressAmount = 0;
    AwardSet Rewards;
};

/// A milestone claimed into the pending rewards and not yet paid out of them.
struct PendingMilestone {
    FIELDS(OnceKey, Awards)

    std::string OnceKey; ///< PlayerAccountData::NotePaidOnce's key of its payment.
    AwardSet Awards;
};

class MinigameSaveData : public BaseEventSaveData {
    DERIVED_FIELDS(BaseEventSaveData, HasPlayed, CompletedCount, BestScore, HasCollectedRewards, CurrencyCollected,
                   CurrencySpent, HighestMilestoneReached, ClaimedMilestones, PendingRewards, PendingMilestones)

public:
    bool HasPlayed = false;
    int CompletedCount = 0;
    int BestScore = 0;
    bool HasCollectedRewards = false;
    int CurrencyCollected = 0; ///< Every token played in this event: the progress.
    int CurrencySpent = 0;     ///< The part of the progress whose milestones were claimed.
    int HighestMilestoneReached = 0;
    std::vector<int> ClaimedMilestones; ///< 0-based, in the order they were claimed.
    std::optional<AwardSet> PendingRewards;
    /// The milestones whose awards are among the pending rewards, each paid once for the account.
    std::vector<PendingMilestone> PendingMilestones;
};

/// The player's progress in the running minigame event, its milestones and the rewards that wait to be paid.
/// Milestone thresholds are summed: a tier is reached once the progress covers it and every tier before it.
class MinigameSaveDefinition : public EventSaveDefinition<MinigameSaveData>, public IProgressionEvent {
public:
    /// Turns the tokens left over into Moves, then clears the record; the pending rewards stay.
    void Reset(const EventDefinitionBase* definition) override;
    /// Complete once a game was recorded; a final collection is due when every milestone was reached and one is not
    /// claimed.
    bool IsEventCompleted(const EventDefinitionBase* definition, bool& needsFinalCollection) override;
    std::string CheatGetSummary(const EventDefinitionBase* definition) override;
    /// Milestones are claimed in the event's own panel, never paid with the other events' tiers.
    bool NeedsAutoCollect(const EventDefinitionBase*) override { return false; }
    std::shared_ptr<AwardResult> GetPendingAutoAwards(const EventDefinitionBase* definition) override;
    void ConsumeCurrentProgress() override;
    int GetProgress() const override { return data.CurrencyCollected; }
    int GetConsumedProgress() const override { return data.CurrencySpent; }
    void AddProgress(IEventSchedule& schedule, int amount) override { AddCurrency(schedule, amount); }
    void ResetConsumedProgress() override;
    void ResetProgress() override;

    void MarkAsPlayed(IEventSchedule& schedule, int score);
    void AddCurrency(IEventSchedule& schedule, int amount);
    void SpendCurrency(IEventSchedule& schedule, int amount);
    void CheckMilestones(IEventSchedule& schedule, const MinigameEventDefinition* minigameDefinition);
    void MarkMilestoneClaimed(int milestoneIndex);
    void MarkRewardsCollected();
    /// Merges by type, currency and item; saves once.
    void AddPendingRewards(const AwardSet* rewards);
    /// Adds a claimed milestone's awards to the pending rewards, to be paid under `onceKey`; saves once.
    void AddPendingMilestone(std::string onceKey, const AwardSet& awards);
    /// The once-only keys of the milestones among the pending rewards.
    std::vector<std::string> PendingMilestoneKeys() const;
    /// Notes the milestones of `onceKeys` that are still pending paid, in the frame that pays them, and forgets them;
    /// returns the awards of those that another place of the account paid already, which must not be paid again. Saves
    /// nothing: the caller takes the paid rewards out of the pending ones next.
    AwardSet NoteMilestonesPaid(const std::vector<std::string>& onceKeys);
    /// Takes the milestones that another place of the account paid already out of the pending rewards.
    void DropMilestonesPaidElsewhere();
    void ClearPendingRewards();
    /// Takes the paid awards out of the pending ones, by type, currency and item; what was added since stays.
    void RemovePaidRewards(const AwardSet& paid);
    /// Takes `paid` out of `held`, by type, currency and item, dropping what comes to nothing.
    static void Subtract(AwardSet::List& held, const AwardSet& paid);
    bool AreAllMilestonesClaimed(const MinigameEventDefinition* definition) const;
    /// Reached and unclaimed, ascending.
    std::vector<int> GetUnclaimedMilestones(const MinigameEventDefinition* definition) const;
    bool HasPendingRewards() const { return data.PendingRewards && data.PendingRewards->Count() > 0; }
    const std::optional<AwardSet>& GetPendingRewards() const { return data.PendingRewards; }
    /// The wallet's amount of the running event's tokens.
    int64_t GetAvailableCurrency() const;
    /// In single precision, rounded half to even.
    static int CalculateMovesForUnusedCurrency(int unusedCurrency, const MinigameEventDefinition& minigameDefinition);
    /// The progress at which each tier is reached: the running sums of the thresholds.
    static std::vector<int> CumulativeThresholds(const MinigameEventDefinition& definition);

    int GetCompletedCount() const { return data.CompletedCount; }
    int GetBestScore() const { return data.BestScore; }
    bool HasPlayerCompleted() const { return data.HasPlayed; }
    bool HasPlayerCollectedRewards() const { return data.HasCollectedRewards; }
    int GetTotalCurrencyCollected() const { return data.CurrencyCollected; }
    int GetCurrencySpent() const { return data.CurrencySpent; }
    int GetHighestMilestoneReached() const { return data.HighestMilestoneReached; }
    bool IsMilestoneClaimed(int milestoneIndex) const;
    std::vector<int> GetClaimedMilestones() const { return data.ClaimedMilestones; }
};

} // namespace Tarv::BQY
