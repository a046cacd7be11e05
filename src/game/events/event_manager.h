#pragma once

#include "game/core/localized_string.h"
#include "game/core/singleton.h"

#include <typeindex>

namespace Tarv {

class AvatarMetadata;
class AwardSet;
class EventImageSetBase;
class EventSaveDefinitionBase;
class GroupedAwardResult;
class IProgressionEvent;
class TieredAwards;
template <class TAvatarMetadata>
class LeaderboardDatabaseBase;

ENUM(ScheduleStatus, Disabled, Valid, Valid_WaitForStart, Expired, Expired_WaitForVantel, Completed,
     Completed_NeedFinalCollect, Invalid, CanStart);

/// The statuses in which an event still takes points.
constexpr bool TakesProgress(ScheduleStatus status) {
    using enum ScheduleStatus;
    return status == Valid || status == Completed || status == Completed_NeedFinalCollect;
}

/// The content of one event: what it is called, what it pays. Each kind of event derives its own.
class EventDefinitionBase {
    FIELDS(InternalName, Name, Description)

public:
    virtual ~EventDefinitionBase() = default;

    virtual std::string ToString() const { return InternalName; }
    /// The tiers that the event's progress fills; none for a kind without tiers.
    virtual const TieredAwards* ProgressTieredAwards() const { return nullptr; }
    virtual std::shared_ptr<EventImageSetBase> GetEventImageSetBase() const { return nullptr; }
    /// What a final leaderboard placement (0-based) pays; nothing for a kind without a leaderboard.
    virtual AwardSet CalcAwardsForLeaderboardRollover(int leaderboardPosition, const std::string& tier,
                                                      const std::string& logName) const;

    std::string GetName() const { return Name.GetLocalizedString(); }
    std::string GetDescription() const { return Description.GetLocalizedString(); }
    /// The simple name of the definition's own class.
    std::string GetLogName() const { return SimpleTypeName(typeid(*this)); }

    std::string InternalName; ///< Names the definition in logs and in the store's activation tokens.
    SerializableLocalizedString Name;
    SerializableLocalizedString Description;
};

/// One kind of recurring event, whatever its definition, save data and leaderboard.
class IEventSchedule {
public:
    virtual ~IEventSchedule() = default;

    virtual std::string GetLogName() const = 0;
    /// A plain-text report of the running event; empty for a kind that has none.
    virtual std::string GenerateCurrentEventJSON() const { return ""; }
    /// None before a definition was frozen, after a debug clear, or for a kind whose definition has no base.
    std::shared_ptr<EventDefinitionBase> GetCurrentDefinition() const { return CurrentDefinitionBase(); }
    virtual ScheduleStatus GetCurrentScheduleStatus() const = 0;
    virtual void StartNextEvent() = 0;
    virtual std::string GetMetricsEventStartDate() const = 0;
    virtual std::string GetMetricsEventTypeID() const = 0;
    virtual Task<bool> TryRollover(bool forceLeaderboardPull) = 0;
    virtual Task<bool> SetLeaderboardScore(int64_t score) = 0;
    /// Loads the save data on first use; none outside a running event.
    std::shared_ptr<EventSaveDefinitionBase> GetSaveData() { return SaveDataBase(); }
    /// The save data as loaded already, without loading it; none before the first load.
    std::shared_ptr<EventSaveDefinitionBase> GetLoadedSaveData() const { return LoadedSaveDataBase(); }
    virtual TimeSpan GetTimeLeftToEnd() const = 0;
    /// The rows of the schedule's leaderboard as last fetched, if they carry metadata of that class; none for a
    /// schedule without a leaderboard.
    template <class TLeaderboardMetadata = AvatarMetadata>
    std::shared_ptr<LeaderboardDatabaseBase<TLeaderboardMetadata>> GetLeaderboardDatabase(bool fetchFirst) {
        return std::static_pointer_cast<LeaderboardDatabaseBase<TLeaderboardMetadata>>(
            GetLeaderboardDatabaseOf(typeid(TLeaderboardMetadata), fetchFirst));
    }
    virtual std::shared_ptr<EventImageSetBase> GetEventImageSet() const = 0;
    virtual bool HasJoinedLeaderboard() const = 0;

protected:
    // A schedule's own class gives these under the names above, with its own types.
    virtual std::shared_ptr<EventDefinitionBase> CurrentDefinitionBase() const = 0;
    virtual std::shared_ptr<EventSaveDefinitionBase> SaveDataBase() = 0;
    virtual std::shared_ptr<EventSaveDefinitionBase> LoadedSaveDataBase() const { return nullptr; }
    /// The database when its rows carry metadata of exactly `metadataType`, else none.
    virtual std::shared_ptr<void> GetLeaderboardDatabaseOf(const std::type_info& metadataType, bool fetchFirst) = 0;
};

class IEventCustomLogic {
public:
    virtual ~IEventCustomLogic() = default;
    virtual void Initialize(IEventSchedule* schedule) = 0;
};

/// What an event kind adds to its schedule's behaviour; kinds without behaviour of their own use this one.
class EventCustomLogicBase : public IEventCustomLogic {
public:
    void Initialize(IEventSchedule* owner) override { schedule = owner; }
    virtual void Dispose() { schedule = nullptr; }

protected:
    IEventSchedule* schedule = nullptr; ///< Lives as long as this logic.
};

/// The schedules of the recurring events, one per kind of definition, in the order they first registered.
class EventManager : public Singleton<EventManager> {
public:
    EventManager();

    template <class TSchedule>
    void RegisterEventSchedule(std::shared_ptr<TSchedule> schedule) {
        Register(typeid(typename TSchedule::Definition), std::move(schedule), typeid(TSchedule));
    }
    /// None when the kind is not registered, or registered with other type arguments (an error).
    template <class TSchedule>
    std::shared_ptr<TSchedule> GetEventSchedule() const {
        return std::static_pointer_cast<TSchedule>(
            Find(typeid(typename TSchedule::Definition), typeid(TSchedule), TSchedule::TypeArgumentNames()));
    }
    template <class TSchedule>
    ScheduleStatus GetEventStatus() const {
        const auto schedule = GetEventSchedule<TSchedule>();
        return schedule ? schedule->GetCurrentScheduleStatus() : ScheduleStatus::Invalid;
    }
    template <class TSchedule>
    bool IsEventActive() const {
        return GetEventStatus<TSchedule>() == ScheduleStatus::Valid;
    }
    template <class TSchedule>
    void StartNextEvent() {
        if (const auto schedule = GetEventSchedule<TSchedule>())
            schedule->StartNextEvent();
    }

    struct Entry {
        std::type_index definitionKind;
        std::shared_ptr<IEventSchedule> schedule;
        std::type_index scheduleType;
    };
    const std::vector<Entry>& GetAllEventSchedules() const { return eventSchedules; }

    /// Starts the rollover test of every schedule and returns without waiting for them.
    void DoRolloverTest(bool forceLeaderboardPull);
    bool DoEventsNeedAutoCollect();
    /// One result for each running event with tiers to pay; the group may be empty.
    std::shared_ptr<GroupedAwardResult> GetAllPendingAutoAwards();
    /// Whether GetAllPendingAutoAwards would give a result, without making one.
    bool HasPendingAutoAwards();
    /// Marks as paid the progress of every schedule that has save data.
    void ConsumeAllPendingProgress();
    /// Marks as paid the progress of exactly the events that a result of GetAllPendingAutoAwards holds.
    void ConsumeAllPendingProgress(const GroupedAwardResult& gathered);

    /// Raised when another account loads: the schedules forget what they cached of the one before.
    Event<> onAccountChanged;
    /// Raised when another place's save was merged into the account: the schedules read their records again.
    Event<> onRecordMerged;

private:
    void Register(std::type_index kind, std::shared_ptr<IEventSchedule> schedule, std::type_index scheduleType);
    std::shared_ptr<IEventSchedule> Find(std::type_index kind, std::type_index scheduleType,
                                         const std::string& expectedNames) const;

    std::vector<Entry> eventSchedules;
};

namespace EventScheduleExtensions {
/// The schedule's save data as progress; none, with a warning, for a kind that has none.
std::shared_ptr<IProgressionEvent> GetProgressionData(IEventSchedule* schedule);
} // namespace EventScheduleExtensions

} // namespace Tarv
