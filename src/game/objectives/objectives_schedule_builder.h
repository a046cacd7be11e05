#pragma once

/// Turns the objectives' schedules into the player's objectives.
class ObjectivesScheduleBuilder {
public:
    // TODO: there are no schedules yet.
    static void UpdateSchedules() {}
};
