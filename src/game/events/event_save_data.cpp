/*
 * Links the event save classes to the account's properties, the server clock and the logs. Records
 * pass through as finished JSON text, and a property that does not exist reads as an empty string,
 * which EventSaveDefinition::LoadData takes as no record. The tier functions log a bad definition
 * and tell the global listeners of new progress.
 */
#include "game/events/event_save_data.h"

#include "game/account/player_account_data.h"
#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "game/events/tiered_event_save.h"
#include "game/online/server_time.h"

namespace Tarv {

std::string EventSaveStorage::Read(const std::string& propertyKey) {
    return PlayerAccountData::Instance().TryGetString(propertyKey, "");
}

void EventSaveStorage::Write(const std::string& propertyKey, std::string json) {
    PlayerAccountData::Instance().SetString(propertyKey, std::move(json));
}

DateTime EventSaveStorage::Now() {
    return ServerTime::Instance().GetServerTime();
}

void EventSaveStorage::ReportUnreadable(const std::string& propertyKey, const std::string& recordName,
                                        const std::string& error) {
    DebugLogs::AddWarning(recordName, "The stored {0} does not read, so it counts as none: {1}", propertyKey, error);
}

void TieredEventSupport::ReportBadDefinition(const std::string& kind, const EventDefinitionBase* definition,
                                             bool hasTiers) {
    // The tests go from null to empty awards, so the definition is dereferenced only once it is
    // known to exist.
    if (!definition)
        return Log::Error("[{0}] Invalid definition type: null", kind);
    if (!hasTiers)
        return Log::Error("[{0}] Invalid definition type: {1}", kind, SimpleTypeName(typeid(*definition)));
    Log::Error("[{0}] Awards collection is null or empty for event: {1}", kind, definition->ToString());
}

void TieredEventSupport::RaiseProgress(IEventSchedule& schedule, int amount, int progress) {
    // The last argument is text: 5 points that bring the total to 40 go out as "5 (40)".
    GlobalEvents::Instance().onScheduledEventAction.Invoke(GlobalEvents::TimedEventData(
        schedule.GetMetricsEventTypeID(), schedule.GetMetricsEventStartDate(), "AddProgress",
        GlobalEvents::TimedEventAction::Progress, Format("{0} ({1})", amount, progress)));
}

} // namespace Tarv
