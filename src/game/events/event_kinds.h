#pragma once

// The four kinds of recurring event that the game configuration holds: their definitions and saved progress.

#include "game/core/game_events.h"
#include "game/events/event_awards.h"
#include "game/events/minigame_event_definition.h"
#include "game/events/tiered_event_save.h"
#include "game/slots/payout_names.h"

namespace Tarv::BQY {

// Shield rush: shields payouts fill a ladder of tiers.

class ShieldRushEventDefinition : public EventDefinitionBase {
    DERIVED_FIELDS(EventDefinitionBase, EventTheme, progressTieredAwards)

public:
    const TieredAwards* ProgressTieredAwards() const override { return &progressTieredAwards; }
    std::shared_ptr<EventImageSetBase> GetEventImageSetBase() const override { return GetEventThemeImageSet(); }
    /// The theme's set; the database's default for an empty theme, none for a theme that it lacks.
    std::shared_ptr<ShieldRushEventImageSet> GetEventThemeImageSet() const;

    std::string EventTheme; ///< Empty for the default theme.
    TieredAwards progressTieredAwards;
};

class ShieldRushSaveData : public BaseEventSaveData {
    DERIVED_FIELDS(BaseEventSaveData, Progress, ConsumedProgress)

public:
    int Progress = 0;
    int ConsumedProgress = 0;
};

class ShieldRushEventSaveDefinition
    : public TieredEventSaveDefinition<ShieldRushSaveData, ShieldRushEventDefinition, &ShieldRushSaveData::Progress,
                                       &ShieldRushSaveData::ConsumedProgress> {};

// Slots collect: the event's own reel symbol fills the ladder; some tiers are milestones.

class SlotsCollectEventDefinition : public EventDefinitionBase {
    DERIVED_FIELDS(EventDefinitionBase, EventTheme, TierAwards)

public:
    const TieredAwards* ProgressTieredAwards() const override { return &TierAwards; }
    std::shared_ptr<EventImageSetBase> GetEventImageSetBase() const override { return GetEventThemeImageSet(); }
    std::shared_ptr<SlotsCollectEventImageSet> GetEventThemeImageSet() const;
    /// The symbol that the slot reels show for this event; none without a theme or reel pictures.
    Ref<Sprite> GetReelSprite() const;

    std::string EventTheme;
    TieredAwards TierAwards;
};

class SlotsCollectSaveData : public BaseEventSaveData {
    DERIVED_FIELDS(BaseEventSaveData, CollectedSlots, ConsumedCollectedSlots, ManuallyCollectedMilestones)

public:
    int CollectedSlots = 0;
    int ConsumedCollectedSlots = 0;
    std::vector<int> ManuallyCollectedMilestones; ///< Among the milestone tiers only, 0-based.
};

class SlotsCollectEventSaveDefinition
    : public TieredEventSaveDefinition<SlotsCollectSaveData, SlotsCollectEventDefinition,
                                       &SlotsCollectSaveData::CollectedSlots,
                                       &SlotsCollectSaveData::ConsumedCollectedSlots> {
public:
    /// Also forgets which milestones were opened.
    void ResetConsumedProgress() override;
    std::string CheatGetSummary(const EventDefinitionBase* definition) override;

    bool IsMilestoneManuallyCollected(int index) const;
    /// Once per index.
    void MarkMilestoneAsManuallyCollected(int index);
    std::vector<int> GetManuallyCollectedMilestones() const { return data.ManuallyCollectedMilestones; }
    void ResetManuallyCollectedMilestones();
};

// Competitive: most payouts earn points, which rank the player on the event's cloud leaderboard.

struct PayoutMapping {
    FIELDS(PayoutName, Points)

    Velvorn::Game::Common::PayoutNames PayoutName = Velvorn::Game::Common::PayoutNames::None;
    int Points = 0; ///< For one machine at bet 1.
};

class CompetitiveEventDefinition : public EventDefinitionBase {
    DERIVED_FIELDS(EventDefinitionBase, LeaderboardAwards, EventTheme, progressTierAwards, PayoutMappings)

public:
    const TieredAwards* ProgressTieredAwards() const override { return &progressTierAwards; }
    std::shared_ptr<EventImageSetBase> GetEventImageSetBase() const override { return GetEventThemeImageSet(); }
    /// The theme's set; the database's default for an empty theme, none for a theme that it lacks.
    std::shared_ptr<CompetitiveEventImageSet> GetEventThemeImageSet() const;
    AwardSet CalcAwardsForLeaderboardRollover(int leaderboardPosition, const std::string& tier,
                                              const std::string& logName) const override;

    EventLeaderboardAwardDefinition LeaderboardAwards;
    std::string EventTheme;
    TieredAwards progressTierAwards;
    std::vector<PayoutMapping> PayoutMappings;
};

class CompetitiveSaveData : public BaseEventSaveData {
    DERIVED_FIELDS(BaseEventSaveData, Progress, ConsumedProgress)

public:
    int Progress = 0;
    int ConsumedProgress = 0;
};

class CompetitiveEventSaveDefinition
    : public TieredEventSaveDefinition<CompetitiveSaveData, CompetitiveEventDefinition, &CompetitiveSaveData::Progress,
                                       &CompetitiveSaveData::ConsumedProgress> {
public:
    /// The points also become the player's leaderboard score.
    void AddProgress(IEventSchedule& schedule, int amount) override;
};

class CompetitiveEventCustomLogic : public EventCustomLogicBase {
public:
    static constexpr const char* featureUnlockKey = "competitive-event";

    /// bet x machines x the first mapping of the payout kind, wrapping as 32-bit arithmetic does; none without a
    /// running definition of this kind or a mapping for the payout.
    std::optional<int> TryCalculatePoints(Velvorn::Game::Common::PayoutNames payoutType, int betMultiplier,
                                          int slotMachineCount) const;
    /// Credits a spin's points straight into the event. Nothing subscribes it: the fly-ins credit the points, and a
    /// second path would count them twice.
    void OnSlotSpinResult(const GameEvents::SlotSpinResultEvent& result);
};

namespace PayoutEventProcessor {

struct PayoutConversionResult {
    Ref<SceneObject> Target;
    Ref<Sprite> Icon;
    int Points = 0;
};

/// The trophy that a payout flies to the competitive button while the event takes points; none otherwise.
std::vector<PayoutConversionResult> ProcessPayout(Velvorn::Game::Common::PayoutNames payoutType, int betMultiplier,
                                                  int slotMachineCount);

} // namespace PayoutEventProcessor
} // namespace Tarv::BQY
