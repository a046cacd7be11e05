#include "game/events/event_manager.h"

#include "game/account/awards.h"
#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "game/events/event_image_databases.h"
#include "game/events/event_save_data.h"

namespace Tarv {

AwardSet EventDefinitionBase::CalcAwardsForLeaderboardRollover(int, const std::string&, const std::string&) const {
    Log::Error("Called base CalcAwardsForLeaderboardRollover which is not implemented");
    return {};
}

EventManager::EventManager() {
    // The sign-in may switch to another account without a restart: nothing cached of the last one may reach it.
    GlobalEvents::Instance().onPlayerAboutToLoad.Add(this, [this] { onAccountChanged.Invoke(); });
    // A record kept in memory would write its old self over what another place added to it.
    GlobalEvents::Instance().onPlayerRecordMerged.Add(this, [this] { onRecordMerged.Invoke(); });
}

void EventManager::Register(std::type_index kind, std::shared_ptr<IEventSchedule> schedule,
                            std::type_index scheduleType) {
    const auto found = std::ranges::find(eventSchedules, kind, &Entry::definitionKind);
    if (found != eventSchedules.end()) {
        found->schedule = std::move(schedule);
        found->scheduleType = scheduleType;
    } else {
        eventSchedules.push_back({kind, std::move(schedule), scheduleType});
    }
}

std::shared_ptr<IEventSchedule> EventManager::Find(std::type_index kind, std::type_index scheduleType,
                                                   const std::string& expectedNames) const {
    const auto found = std::ranges::find(eventSchedules, kind, &Entry::definitionKind);
    if (found == eventSchedules.end())
        return nullptr;
    if (found->scheduleType != scheduleType) {
        const IEventSchedule& registered = *found->schedule;
        Log::Error("Invalid schedule type. Expected EventSchedule<{0}>, but found {1}", expectedNames,
                   SimpleTypeName(typeid(registered)));
        return nullptr;
    }
    return found->schedule;
}

void EventManager::DoRolloverTest(bool forceLeaderboardPull) {
    // Each test goes on as a task of its own; their answers are not needed here.
    const std::vector<Entry> schedules = eventSchedules;
    for (const Entry& entry : schedules)
        entry.schedule->TryRollover(forceLeaderboardPull);
}

namespace {

bool IsCollecting(ScheduleStatus status) {
    return status == ScheduleStatus::Valid || status == ScheduleStatus::Completed_NeedFinalCollect;
}

/// A schedule whose save data is loaded and has no tiers to pay adds nothing, whatever its status: the status, which
/// reads the clock and the stored start of the event, need not be asked.
bool HasNothingLoadedToPay(const IEventSchedule& schedule) {
    const auto save = schedule.GetLoadedSaveData();
    if (!save)
        return false;
    const auto result = save->GetPendingAutoAwards(schedule.GetCurrentDefinition().get());
    return !result || result->Awards.Count() == 0;
}

/// Gives `visit` each collecting schedule's save data and the awards it has waiting, none left out. Every schedule is
/// asked, so that each loads its save data when it would have.
template <class Visit>
void ForEachPendingAutoAward(const std::vector<EventManager::Entry>& schedules, Visit&& visit) {
    for (const EventManager::Entry& entry : schedules) {
        IEventSchedule& schedule = *entry.schedule;
        if (HasNothingLoadedToPay(schedule) || !IsCollecting(schedule.GetCurrentScheduleStatus()))
            continue;
        const auto save = schedule.GetSaveData();
        if (!save)
            continue;
        const auto result = save->GetPendingAutoAwards(schedule.GetCurrentDefinition().get());
        if (result && result->Awards.Count() != 0)
            visit(schedule, save, result);
    }
}

} // namespace

bool EventManager::DoEventsNeedAutoCollect() {
    for (const Entry& entry : eventSchedules) {
        IEventSchedule& schedule = *entry.schedule;
        if (!IsCollecting(schedule.GetCurrentScheduleStatus()))
            continue;
        const auto save = schedule.GetSaveData();
        if (save && save->NeedsAutoCollect(schedule.GetCurrentDefinition().get()))
            return true;
    }
    return false;
}

bool EventManager::HasPendingAutoAwards() {
    // The same events as the list below counts, without making their results' pictures, keys and progress.
    bool any = false;
    ForEachPendingAutoAward(eventSchedules, [&any](const auto&, const auto&, const auto&) { any = true; });
    return any;
}

std::shared_ptr<GroupedAwardResult> EventManager::GetAllPendingAutoAwards() {
    auto group = std::make_shared<GroupedAwardResult>();
    ForEachPendingAutoAward(eventSchedules, [&group](IEventSchedule& schedule, const auto& save, const auto& result) {
        const auto images = schedule.GetEventImageSet();
        result->StickerImage = images ? images->StickerImage : nullptr;
        result->BannerImage = images ? images->BannerImage : nullptr;
        result->key = schedule.GetMetricsEventTypeID();
        result->Progress = save->GetProgress();
        group->Results.push_back(result);
    });
    return group;
}

void EventManager::ConsumeAllPendingProgress() {
    for (const Entry& entry : eventSchedules) {
        if (const auto save = entry.schedule->GetSaveData())
            save->ConsumeCurrentProgress();
    }
}

void EventManager::ConsumeAllPendingProgress(const GroupedAwardResult& gathered) {
    // Only what was paid: points of an event outside its running time, or without automatic awards, stay.
    for (const Entry& entry : eventSchedules) {
        const std::string key = entry.schedule->GetMetricsEventTypeID();
        const bool paid = std::ranges::any_of(gathered.Results, [&](const auto& result) { return result->key == key; });
        if (!paid)
            continue;
        if (const auto save = entry.schedule->GetSaveData())
            save->ConsumeCurrentProgress();
    }
}

std::shared_ptr<IProgressionEvent> EventScheduleExtensions::GetProgressionData(IEventSchedule* schedule) {
    if (!schedule)
        return nullptr;
    const auto save = schedule->GetSaveData();
    if (!save) // Outside a running event there is nothing to tell.
        return nullptr;
    if (auto progression = std::dynamic_pointer_cast<IProgressionEvent>(save))
        return progression;
    Log::Warning("[EventScheduleExtensions] Event {0} does not implement IProgressionEvent",
                 schedule->GetMetricsEventTypeID());
    return nullptr;
}

} // namespace Tarv
