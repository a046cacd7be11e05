/*
 * Tracks how far a player's objectives have come, pays their prizes and keeps the list of them. An
 * objective stores its state, but its tracker works out the progress, so trackers are built when
 * the player data loads or an objective is added. Collecting looks the prize up through the
 * definition, notes it with the account as paid, grants it and then marks the objective. The list
 * shares ownership of its objectives with whoever asked for them, while each objective is the sole
 * owner of its tracker.
 */
#include "game/objectives/player_objectives_data.h"

#include "game/account/player_account_data.h"
#include "game/objectives/objective_trackers.h"
#include "game/objectives/objectives_schedule_builder.h"
#include "game/online/metrics_collector.h"

namespace Tarv {

// The members are copied by hand, so a new field must be added here too, or copies silently get
// its default value.
ObjectiveOwnedElement::ObjectiveOwnedElement(const ObjectiveOwnedElement& other)
    : DynamicElementBase(other), _key(other._key), Type(other.Type), Progress(other.Progress),
      Collected(other.Collected), _version(other._version), SubPeriodIndex(other.SubPeriodIndex),
      ScheduleKey(other.ScheduleKey), LoginDay(other.LoginDay), Week(other.Week) {}

ObjectiveOwnedElement::~ObjectiveOwnedElement() {
    DestroyTracker();
}

std::shared_ptr<ObjectivesElement> ObjectiveOwnedElement::GetDefinition() const {
    return ObjectivesDatabase::Exists() ? ObjectivesDatabase::Instance()->Find(_key) : nullptr;
}

void ObjectiveOwnedElement::CalcProgress(int& start, int& end, int& progress) const {
    if (tracker)
        return tracker->CalcProgress(start, end, progress);
    // With these values an objective without a tracker counts as incomplete and can't become
    // ready, since 0 >= 1 is false.
    start = 0;
    end = 1;
    progress = 0;
}

bool ObjectiveOwnedElement::IsReadyToCollect() const {
    if (Collected)
        return false;
    int start = 0, end = 0, progress = 0;
    CalcProgress(start, end, progress);
    // Reaching the end is enough: with an end of 5, progress 5 or 6 is ready and 4 is still
    // incomplete. The start plays no part.
    return progress >= end;
}

bool ObjectiveOwnedElement::IsIncomplete() const {
    if (Collected)
        return false;
    int start = 0, end = 0, progress = 0;
    CalcProgress(start, end, progress);
    return progress < end;
}

AwardSet ObjectiveOwnedElement::GetPrize() const {
    const auto definition = GetDefinition();
    return definition ? definition->Prize : AwardSet();
}

MetricsFieldsPassthrough ObjectiveOwnedElement::PrizeFields() const {
    const auto schedule = ObjectivesSchedule::Exists() ? ObjectivesSchedule::Instance()->TryFind(ScheduleKey) : nullptr;
    return {{"Objective", _key},
            {"Schedule", ScheduleKey},
            {"SubPeriod", ::ToString(SubPeriodIndex)},
            {"Week", schedule ? schedule->GetCurrentWeekName() : ""}};
}

std::string ObjectiveOwnedElement::PrizeOnceKey() const {
    const auto schedule = ObjectivesSchedule::Exists() ? ObjectivesSchedule::Instance()->TryFind(ScheduleKey) : nullptr;
    // The objective's own week wins, and the schedule's period is only the fallback. Schedule S,
    // week W, sub-period 2 and objective K give "objective:S:W:2:K". A change to this format would
    // stop matching keys noted earlier.
    const std::string week = !Week.empty() ? Week : schedule ? schedule->GetPeriodName() : "";
    return Format("objective:{0}:{1}:{2}:{3}", ScheduleKey, week, SubPeriodIndex, _key);
}

bool ObjectiveOwnedElement::NotePrizePaid() const {
    return PlayerAccountData::Instance().NotePaidOnce(PrizeOnceKey(), GetPrize().CurrenciesPaid());
}

AwardSet ObjectiveOwnedElement::Collect() {
    if (!NotePrizePaid()) {
        // Already paid elsewhere: it is still marked, so that it stops being ready, and the empty
        // set tells the caller that nothing was granted.
        MarkCollected();
        return {};
    }
    const AwardSet prize = GetPrize();
    prize.GrantCombined({}, "Collect Objective", _key, MetricsCollector::CreateMetricsBatchID(), PrizeFields());
    MarkCollected();
    return prize;
}

void ObjectiveOwnedElement::MarkCollected() {
    Collected = true;
    // Both versions go up, the objective's and the current list's, so a change shows to code that
    // compares either one.
    IncrementVersion();
    if (PlayerObjectivesData* owned = PlayerObjectivesData::Current())
        owned->IncrementVersion();
}

void ObjectiveOwnedElement::BuildTracker() {
    // Makes repeated calls harmless. After a failed creation the tracker is still null, so the
    // next call tries again.
    if (tracker)
        return;
    tracker = ObjectiveTrackerRegistry::Instance().CreateTracker(*this);
    if (!tracker) {
        const auto definition = GetDefinition();
        Log::Warning("No tracker found for objective {0} with tracker type {1}", _key,
                     definition ? definition->ReasonId : "");
    }
}

void ObjectiveOwnedElement::DestroyTracker() {
    if (!tracker)
        return;
    tracker->Destroy();
    tracker.reset();
}

std::string ObjectiveOwnedElement::ToString() const {
    return Format("{0} (At {1}) ", _key, Progress);
}

PlayerObjectivesData::PlayerObjectivesData(const PlayerObjectivesData& other) : DynamicFloatingDatabase(other) {
    // Makes new objects, because copying the shared pointers would let progress in one list change
    // the other.
    Elements = Mapped(other.Elements,
                      [](const auto& objective) { return std::make_shared<ObjectiveOwnedElement>(*objective); });
}

PlayerObjectivesData* PlayerObjectivesData::Current() {
    return PlayerAccountData::Exists() ? PlayerAccountData::Instance().Objectives.get() : nullptr;
}

PlayerObjectivesData::ObjectiveList PlayerObjectivesData::GetObjectivesByType(ObjectiveScheduleType type) const {
    return Filtered(Elements, [type](const auto& objective) { return objective->Type == type; });
}

int PlayerObjectivesData::CountOfType(ObjectiveScheduleType type) const {
    return Engine::Count(GetObjectivesByType(type));
}

std::shared_ptr<ObjectiveOwnedElement> PlayerObjectivesData::Find(ObjectiveScheduleType type,
                                                                  std::string_view key) const {
    for (const auto& objective : Elements) {
        if (objective->Type == type && objective->Key() == key)
            return objective;
    }
    return nullptr;
}

PlayerObjectivesData::ObjectiveList PlayerObjectivesData::GetReadyToCollectObjectives() const {
    return Filtered(Elements, [](const auto& objective) { return objective->IsReadyToCollect(); });
}

PlayerObjectivesData::ObjectiveList PlayerObjectivesData::GetIncompleteObjectives() const {
    return Filtered(Elements, [](const auto& objective) { return objective->IsIncomplete(); });
}

std::shared_ptr<ObjectiveOwnedElement> PlayerObjectivesData::AddObjective(const std::string& key,
                                                                          ObjectiveScheduleType type) {
    for (const auto& objective : Elements) {
        // Only the key is compared: a key already held under another type returns that objective
        // with its type unchanged.
        if (objective->Key() == key)
            return objective;
    }
    auto objective = std::make_shared<ObjectiveOwnedElement>();
    objective->SetKey(key);
    objective->Type = type;
    // Comes after the key is set, because the definition is looked up by it. Schedule key,
    // sub-period and week keep their defaults here.
    objective->BuildTracker();
    Elements.push_back(objective);
    IncrementVersion();
    return objective;
}

void PlayerObjectivesData::InitializeAllObjectives() {
    for (const auto& objective : Elements)
        objective->BuildTracker();
}

void PlayerObjectivesData::OnPlayerDataLoaded() {
    // The registry comes first because building trackers draws on it. The event goes last, so its
    // listeners find trackers and schedules set up and the login noted.
    ObjectiveTrackerRegistry::Initialize();
    InitializeAllObjectives();
    ObjectivesScheduleBuilder::SessionInit();
    ObjectiveTrackerLogin::NoteLogin();
    GlobalEvents::Instance().onObjectivesInitialized.Invoke();
}

void PlayerObjectivesData::ForceClear() {
    // Clearing the list alone would leave a tracker alive wherever someone else still holds the
    // objective.
    for (const auto& objective : Elements)
        objective->DestroyTracker();
    Elements.clear();
    IncrementVersion();
}

void PlayerObjectivesData::Remove(const std::shared_ptr<ObjectiveOwnedElement>& objective) {
    // The objective must not be null. Its tracker goes even if the list doesn't contain it.
    objective->DestroyTracker();
    RemoveFirst(Elements, objective);
}

} // namespace Tarv
