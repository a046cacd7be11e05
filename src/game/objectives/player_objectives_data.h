#pragma once

#include "game/core/database.h"
#include "game/core/global_events.h"
#include "game/objectives/objective_trackers.h"
#include "game/objectives/objectives_databases.h"

namespace Tarv {

/// One objective that the player holds: which one, which schedule made it, how far it got and whether it paid.
class ObjectiveOwnedElement : public DynamicElementBase {
    DERIVED_FIELDS(DynamicElementBase, _key, Type, Progress, Collected, _version, SubPeriodIndex, ScheduleKey, LoginDay,
                   Week)

public:
    ObjectiveOwnedElement() = default;
    /// A copy has no tracker of its own.
    ObjectiveOwnedElement(const ObjectiveOwnedElement& other);
    ObjectiveOwnedElement& operator=(const ObjectiveOwnedElement&) = delete;
    /// Unsubscribes its tracker.
    ~ObjectiveOwnedElement() override;

    std::string Key() const override { return _key; }
    void SetKey(std::string newKey) override { _key = std::move(newKey); }
    void IncrementVersion() { ++_version; }
    int Version() const { return _version; }

    std::shared_ptr<ObjectivesElement> GetDefinition() const;
    /// Through its tracker; 0 of 1 without one.
    void CalcProgress(int& start, int& end, int& progress) const;
    bool IsReadyToCollect() const;
    bool IsIncomplete() const;
    AwardSet GetPrize() const;
    /// What the prize's credit carries to tell which objective of which week paid it.
    MetricsFieldsPassthrough PrizeFields() const;
    /// The once-only key (PlayerAccountData::NotePaidOnce) of its prize: the objective of its week and day.
    std::string PrizeOnceKey() const;
    /// Notes its prize as paid, once for the account, with the currencies it pays (Moves too): false, paying nothing,
    /// when a place of the account paid it already. The caller pays it in this frame.
    bool NotePrizePaid() const;
    /// Grants the prize, with Moves, unless it was paid already, and marks it collected; readiness is the caller's
    /// test.
    AwardSet Collect();
    /// Marks it collected without paying anything.
    void MarkCollected();
    void BuildTracker();
    void DestroyTracker();
    bool HasTracker() const { return tracker != nullptr; }
    std::string ToString() const override;

    std::string _key;
    ObjectiveScheduleType Type = ObjectiveScheduleType::None;
    int Progress = 0;
    bool Collected = false;
    int _version = 0;
    int SubPeriodIndex = -1;
    std::string ScheduleKey;
    /// The server's date, in ticks, of the login that a login objective counted last; -1 before one counted. Saved with
    /// the progress, so that a relaunch on the same day does not count that day again.
    int64_t LoginDay = -1;
    /// The period of its schedule that it belongs to, by the date of its start (ObjectivesScheduleElement::
    /// GetPeriodName), from when it was made: it stays so where a merge with another place's record starts another
    /// period. Empty in a list kept before objectives kept it, where the schedule's period stands for it.
    std::string Week;

private:
    std::unique_ptr<IObjectiveTracker> tracker;
};

/// The objectives that the player owns; saved with the account under "Objectives".
class PlayerObjectivesData : public DynamicFloatingDatabase<ObjectiveOwnedElement> {
    FIELDS(Elements)

public:
    using ObjectiveList = std::vector<std::shared_ptr<ObjectiveOwnedElement>>;

    PlayerObjectivesData() = default;
    /// Copies every objective, without trackers: the copy is a separate list.
    PlayerObjectivesData(const PlayerObjectivesData& other);
    PlayerObjectivesData& operator=(const PlayerObjectivesData&) = delete;

    /// The account's list, or null before there is an account.
    static PlayerObjectivesData* Current();

    ObjectiveList GetObjectivesByType(ObjectiveScheduleType type) const;
    int CountOfType(ObjectiveScheduleType type) const;
    std::shared_ptr<ObjectiveOwnedElement> Find(ObjectiveScheduleType type, std::string_view key) const;
    ObjectiveList GetReadyToCollectObjectives() const;
    ObjectiveList GetIncompleteObjectives() const;
    std::shared_ptr<ObjectiveOwnedElement> AddObjective(const std::string& key, ObjectiveScheduleType type);
    void InitializeAllObjectives();
    /// Trackers, schedules, then the objectives-initialised event.
    void OnPlayerDataLoaded();
    void ForceClear();
    /// Drops one objective, and its tracker first.
    void Remove(const std::shared_ptr<ObjectiveOwnedElement>& objective);
};

} // namespace Tarv
