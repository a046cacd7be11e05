#pragma once

#include "game/objectives/objectives_databases.h"

namespace Tarv {
class ObjectiveOwnedElement;
}

/// Keeps the player's objectives in step with the objectives' schedules.
class ObjectivesScheduleBuilder {
public:
    using Schedule = Tarv::ObjectivesScheduleElement;
    using Entry = Tarv::ObjectiveScheduleEntry;
    using ObjectiveList = std::vector<std::shared_ptr<Tarv::ObjectiveOwnedElement>>;
    using Type = Tarv::ObjectiveScheduleType;

    static void SessionInit();
    static void UpdateSchedules();
    static void SessionInitOwnedElements();
    static void UpdateSchedule(const Schedule& schedule);
    static void HandleWeeklyRollover(const Schedule& schedule);
    /// Mails and removes the player's objectives of a week that has ended, where another place of the account started
    /// the current one and this place took its record; true if there were any.
    static bool RollOverObjectivesOfEndedWeeks(const Schedule& schedule);
    static void BuildTraditionalSchedule(const Schedule& schedule);
    static void EnsureNewObjectivesAreCreatedForForeverSchedule(const Schedule& schedule);
    static void ProcessSubPeriod(const Schedule& schedule, int index);
    static void BuildSubPeriod(const Schedule& schedule, int index);
    static std::vector<const Entry*> BuildAvailablePool(const Schedule& schedule, const std::set<std::string>& used,
                                                        const ObjectiveList& current);
    static void HandleForcedPicks(const Schedule& schedule, int index, const ObjectiveList& current);
    static void CreateObjectiveAndChildren(const std::string& key, Type type, int index,
                                           const std::string& scheduleKey);
    static void CreateOwnedObjective(const std::string& key, Type type, int index, const std::string& scheduleKey);
    static bool IsObjectiveUnlocked(const std::string& key);
    static void ForceClearSchedules();
    static void ForceClearChestCollection();
};
