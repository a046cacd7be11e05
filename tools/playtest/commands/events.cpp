// The timed events: their calendar, status and saved progress.

#include "game/events/event_definition_helper.h"
#include "game/events/event_manager.h"
#include "game/events/event_save_data.h"
#include "playtest/driver.h"

namespace Playtest {
namespace {

using namespace Engine;
using namespace Tarv;

constexpr const char* EventNames[] = {"ShieldRush", "SlotsCollect", "Competitive", "Minigame"};

std::shared_ptr<IEventSchedule> ScheduleNamed(const std::string& name) {
    if (std::ranges::find(EventNames, name) == std::end(EventNames))
        throw Failure(Format("Unknown event \"{0}\"", name));
    auto schedule = EventDefinitionHelper::GetEventScheduleByName(name);
    if (!schedule)
        throw Failure(Format("The event {0} has no schedule", name));
    return schedule;
}

/// Each event kind that has a schedule: `events.ShieldRush.status`, `.start`, `.timeLeft`, `.definition`,
/// `.progress` and `.consumed`.
Json ReadEvents(Driver&) {
    Json events = Json::Object();
    for (const char* name : EventNames) {
        const auto schedule = EventDefinitionHelper::GetEventScheduleByName(name);
        if (!schedule)
            continue;
        Json event = Json::Object();
        event["status"] = std::string(EnumName(schedule->GetCurrentScheduleStatus()));
        event["start"] = schedule->GetMetricsEventStartDate();
        event["timeLeft"] = std::round(schedule->GetTimeLeftToEnd().TotalSeconds());
        const auto definition = schedule->GetCurrentDefinition();
        event["definition"] = definition ? definition->InternalName : "";
        if (const auto progression = EventScheduleExtensions::GetProgressionData(schedule.get())) {
            event["progress"] = progression->GetProgress();
            event["consumed"] = progression->GetConsumedProgress();
        }
        events[name] = std::move(event);
    }
    return events;
}
PLAYTEST_STATE("events", ReadEvents);

/// `event add ShieldRush 5`: points as the debug console gives them, through the running event's save data.
void AddEventProgress(Driver&, Arguments& arguments, Json&) {
    const auto schedule = ScheduleNamed(arguments.Word());
    const int amount = static_cast<int>(arguments.Integer());
    const auto progression = EventScheduleExtensions::GetProgressionData(schedule.get());
    if (!progression)
        throw Failure("The event is not running");
    progression->AddProgress(*schedule, amount);
}
PLAYTEST_COMMAND("event add", "EVENT POINTS", AddEventProgress);

/// Runs every schedule's rollover test now, as the popup system does every 30 seconds.
void RunRolloverTest(Driver&, Arguments&, Json&) {
    EventManager::Instance().DoRolloverTest(false);
}
PLAYTEST_COMMAND("event rollover-test", "", RunRolloverTest);

} // namespace
} // namespace Playtest
