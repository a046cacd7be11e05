#pragma once

#include "game/account/awards.h"
#include "game/core/date_values.h"
#include "game/core/image_database.h"
#include "game/core/localized_string.h"

namespace Tarv {

class ObjectiveOwnedElement;

ENUM(ObjectiveScheduleType, None, Daily, Weekly, Achievement, FloatingWeekly);
ENUM(ScheduleDuration, Fixed, Forever);

/// One objective: what counts it, how far it goes and what it pays.
class ObjectivesElement : public StaticChildElement {
    DERIVED_FIELDS(StaticChildElement, ReasonId, Goal, Deeplink, UnlocksBy, Description, Prize, ProgressionPoints)

public:
    std::string ReasonId; ///< The display name of the tracker that counts it.
    int Goal = 0;
    std::string Deeplink;
    std::string UnlocksBy; ///< Empty: always offered.
    SerializableLocalizedString Description;
    AwardSet Prize;
    int ProgressionPoints = 0;
};

struct ObjectiveScheduleEntry {
    FIELDS(Objective, ForcedPick, ChildObjectives)

    std::string Objective;
    bool ForcedPick = false; ///< Always included when a sub-period is built.
    std::vector<std::string> ChildObjectives;
};

/// One calendar of objectives, with the player's progress on it kept in account properties under its key.
class ObjectivesScheduleElement : public StaticChildElement {
    DERIVED_FIELDS(StaticChildElement, ScheduleType, Duration, Title, TabColor, StartDate, EndDate, UseSubPeriods,
                   SubPeriodDays, RandObjectivesPerSubPeriod, AllowRecyclingObjectives, Entries, ProgressTieredAwards)

public:
    static constexpr const char* PROGRESSION_SUFFIX = "_progression";
    static constexpr const char* CONSUMED_PROGRESSION_SUFFIX = "_consumed_progression";
    static constexpr const char* SUBPERIOD_UPDATE_SUFFIX = "_last_subperiod_update";

    using ObjectiveList = std::vector<std::shared_ptr<ObjectiveOwnedElement>>;

    std::string GetTimeSaveKey() const { return key + "_time"; }
    std::string GetCollectedSaveKey() const { return key + "_collected"; }
    bool IsCollected() const;
    DateTime GetStartTimeRemote() const;
    DateTime GetEndTime() const;
    TimeSpan GetTimeLeftToEnd() const;
    /// The start of the current week, and the sub-period of now within it.
    std::pair<DateTime, int> GetCurrentPeriodInfo() const;
    /// The current week by the date of its start.
    std::string GetCurrentWeekName() const { return GetCurrentPeriodInfo().first.ToString("yyyy-MM-dd"); }
    /// The period that the player's objectives and points belong to, by the date of its start: what its prizes' and
    /// tiers' once-only keys and its rollover mail name, in the seconds after its end too, until it rolls over.
    std::string GetPeriodName() const { return GetStartTimeRemote().ToString("yyyy-MM-dd"); }
    int GetCurrentSubPeriodIndex() const;
    int GetTotalSubPeriods() const;
    DateTime GetLastSubPeriodUpdate() const;
    void SetLastSubPeriodUpdate(DateTime time) const;
    bool NeedsSubPeriodUpdate() const;
    void UpdateSubPeriods() const;
    void BuildSchedule() const;

    int GetProgression() const;
    int GetConsumedProgression() const;
    void AddProgression(int points) const;
    void ResetProgression() const;
    void ResetConsumedProgress() const;
    void ConsumeCurrentProgress() const;
    void ConsumeProgress(int amount) const;
    int GetAvailablePoints() const { return GetProgression() - GetConsumedProgression(); }
    /// Some tier ends above the consumed points and at most at the points.
    bool HasRewardsAvailable() const;
    std::shared_ptr<AwardSet> GetCurrentRewards() const;
    /// The once-only key (PlayerAccountData::NotePaidOnce) of a tier, 0-based, of this period's bar.
    std::string TierOnceKey(int tier) const;
    /// The tiers, 0-based, that end above the consumed points and at most at the points.
    std::vector<int> ReachedTiers() const;
    /// Notes as paid, once for the account, each tier that the points reached since they were last consumed, with the
    /// currencies it pays (Moves too): the caller pays the ones returned, which no place had paid, in this frame.
    std::vector<std::shared_ptr<TieredAward>> NoteReachedTiersPaid() const;
    void CheatClearCollect() const { ResetConsumedProgress(); }

    const ObjectiveScheduleEntry* Find(std::string_view objectiveKey) const;
    ObjectiveList GetAllVisible() const;
    bool CanCollectAny() const;
    bool AnyIncomplete(ObjectiveScheduleType type) const;
    ObjectiveList GetObjectivesFromSubPeriod(int index) const;
    bool IsObjectiveFromLatestSubPeriod(std::string_view objectiveKey) const;
    ObjectiveList GetLatestSubPeriodObjectives() const;

    ObjectiveScheduleType ScheduleType = ObjectiveScheduleType::None;
    ScheduleDuration Duration = ScheduleDuration::Fixed;
    SerializableLocalizedString Title;
    Color TabColor = Color::White;
    SerializableDateTime StartDate;
    SerializableDateTime EndDate;
    bool UseSubPeriods = false;
    int SubPeriodDays = 1;
    int RandObjectivesPerSubPeriod = 5;
    bool AllowRecyclingObjectives = false;
    std::vector<ObjectiveScheduleEntry> Entries;
    std::optional<TieredAwards> ProgressTieredAwards;

private:
    int SubPeriodOf(DateTime time, bool roundDown) const;
};

/// Every objective the schedules offer.
class ObjectivesDatabase : public ScriptableDatabase<ObjectivesDatabase, ObjectivesElement> {};

/// The calendars of objectives, in order.
class ObjectivesSchedule : public ScriptableDatabase<ObjectivesSchedule, ObjectivesScheduleElement> {
public:
    const ObjectiveScheduleEntry* FindObjectiveEntry(ObjectiveScheduleType type, std::string_view objectiveKey) const;
    bool CanCollectAny() const;
    bool AnyIncomplete(ObjectiveScheduleType type) const;
    /// All schedules; with "CAN_COLLECT", `autoSet` becomes the first that has something to collect.
    DataList Query(const std::string& query, const std::string& context, const std::string& autoSetQuery,
                   DataPointer& autoSet) override;
    using IStaticDatabase::Query;
    /// The first floating weekly schedule, or null.
    std::shared_ptr<ObjectivesScheduleElement> GetWeekly() const;
};

/// Icons by objective key.
class ObjectivesIconDatabase : public StaticImageDatabase<ObjectivesIconDatabase> {};
/// The characters on the board's objective cards.
class ObjectiveCharacterImageDatabase : public StaticImageDatabase<ObjectiveCharacterImageDatabase> {};

} // namespace Tarv
