/*
 * Counts progress on owned objectives and builds the tracker that does so for each kind of goal.
 * The registry is filled once by Initialize, and CreateTracker then looks up a definition's
 * ReasonId there and binds the new tracker to its objective. Login trackers share the last login
 * time and an event: NoteLogin sets the time and then calls the live trackers, which decide for
 * themselves whether that login counts. Progress lives in the owned element, not in the tracker.
 */
#include "game/objectives/objective_trackers.h"

#include "engine/scene/frame_loop.h"
#include "game/objectives/daily_objective_trackers.h"
#include "game/objectives/objectives_databases.h"
#include "game/objectives/player_objectives_data.h"
#include "game/online/server_time.h"

namespace Tarv {

void ObjectiveTrackerBase::CalcProgress(int& start, int& end, int& progress) const {
    const auto definition = owner->GetDefinition();
    start = 0;
    end = definition ? definition->Goal : 0;
    progress = owner->Progress;
}

void ObjectiveTrackerBase::AddProgress(int progress) {
    const int before = owner->Progress;
    owner->Progress += progress;
    int start = 0, end = 0, now = 0;
    CalcProgress(start, end, now);
    // Fires only on the step that crosses the goal. With a goal of 5, going from 4 to 5 reports
    // completion, and going from 5 to 6 does not, since the count was already there before.
    if (now >= end && before < end) {
        GlobalEvents::Instance().onUIEvent.Invoke(
            GlobalEvents::UIEvent("Objectives", owner->Key(), "Completed", EnumName(owner->Type)));
    }
}

void ObjectiveTrackerBase::SetProgress(int progress) {
    // Overwrites the count without the completion event, even when the new value reaches the goal.
    owner->Progress = progress;
}

namespace {

/// When the player logged in last in this process.
std::optional<DateTime> lastLogin;
/// The login trackers alive, which a login reaches.
Event<> loggedIn;

DateTime ServerNow() {
    return ServerTime::Instance().GetServerTime();
}

} // namespace

void ObjectiveTrackerLogin::NoteLogin() {
    // The time must be set before the event, because CountLogin reads it.
    lastLogin = ServerNow();
    loggedIn.Invoke();
}

void ObjectiveTrackerLogin::NoteReturn() {
    // Coming back on the same day is no new login, and before the first login there is nothing to
    // renew.
    if (lastLogin && lastLogin->Date() != ServerNow().Date())
        NoteLogin();
}

void ObjectiveTrackerLogin::Init(ObjectiveOwnedElement& objective) {
    ObjectiveTrackerBase::Init(objective);
    GlobalEvents::Instance().onObjectivesInitialized.Add(this, &ObjectiveTrackerLogin::OnObjectivesInitialized);
    loggedIn.Add(this, &ObjectiveTrackerLogin::CountLogin);
    // An objective that comes while the game runs, such as the page of a day that began while it was away, counts
    // the login that brought the player back on that day.
    CountLogin();
}

void ObjectiveTrackerLogin::Destroy() {
    // Removes the two listeners that Init added, so that neither event calls a tracker that is
    // finished with.
    GlobalEvents::Instance().onObjectivesInitialized.Remove(this, &ObjectiveTrackerLogin::OnObjectivesInitialized);
    loggedIn.Remove(this, &ObjectiveTrackerLogin::CountLogin);
}

void ObjectiveTrackerLogin::OnObjectivesInitialized() {
    CountLogin();
}

void ObjectiveTrackerLogin::CountLogin() {
    if (!lastLogin || !owner)
        return;
    const int64_t day = lastLogin->Date().Ticks();
    // One login counts per day, and only on its own day. After a login at 23:50, an objective
    // created at 00:10 finds the login's day already past and waits for the next login.
    if (day == owner->LoginDay || ServerNow().Date().Ticks() != day)
        return;
    // A page of days counts only the logins of its own day.
    if (owner->SubPeriodIndex >= 0 && ObjectivesSchedule::Exists()) {
        const auto schedule = ObjectivesSchedule::Instance()->TryFind(owner->ScheduleKey);
        // Leaving here does not touch LoginDay, so a login refused for the wrong page does not use
        // up the day. A page with index 2 is refused while the current index is 3.
        if (schedule && schedule->UseSubPeriods && owner->SubPeriodIndex != schedule->GetCurrentSubPeriodIndex())
            return;
    }
    // The day is marked before progress is added, so a listener of the completion event that leads
    // back here finds it already counted.
    owner->LoginDay = day;
    AddProgress(1);
}

std::vector<ObjectiveTrackerRegistry::Module> ObjectiveTrackerRegistry::RelevantModules() {
    return {{"Tarv.Objectives", {DeclareTracker<ObjectiveTrackerLogin>()}}, {"Tarv.BQY", BQY::GameObjectiveTrackers()}};
}

void ObjectiveTrackerRegistry::Initialize() {
    // A second call must stop here, or the pause listener below would be added twice.
    if (initialized)
        return;
    ObjectiveTrackerRegistry& registry = Instance();
    registry.RegisterAllTrackersFromRelevantAssemblies();
    // Coming back to the front on another day is a login as much as a start is.
    Lifecycle::OnPause().Add(Owner::Forever(), [](bool paused) {
        if (!paused)
            ObjectiveTrackerLogin::NoteReturn();
    });
    initialized = true;
    Log::Info("ObjectiveTrackerRegistry initialized with {0} trackers", registry._registeredTrackers.size());
}

void ObjectiveTrackerRegistry::RegisterAllTrackersFromRelevantAssemblies() {
    try {
        for (const Module& module : RelevantModules())
            RegisterAllTrackersFromAssembly(module);
    } catch (const std::exception& error) {
        Log::Error("Error registering trackers from assemblies: {0}", error.what());
    }
}

void ObjectiveTrackerRegistry::RegisterAllTrackersFromAssembly(const Module& module) {
    // An exception ends the registration of this module only; the caller goes on with the next
    // one.
    try {
        for (const Declaration& declaration : module.second) {
            ObjectiveTrackerInfo info{declaration.attribute.DisplayName, declaration.attribute.Description,
                                      declaration.create, declaration.create != nullptr};
            // The first declaration of an ID wins, so the order of RelevantModules matters.
            // RegisterTracker itself replaces an existing entry.
            if (!_registeredTrackers.contains(info.ID))
                RegisterTracker(std::move(info));
        }
    } catch (const std::exception& error) {
        Log::Error("Error registering trackers from assembly {0}: {1}", module.first, error.what());
    }
}

void ObjectiveTrackerRegistry::RegisterTracker(ObjectiveTrackerInfo info) {
    // A declaration without a create function arrives with IsTracker false and is refused here, so
    // CreateTracker never calls an empty one.
    if (!info.IsTracker || !info.TrackerType)
        throw std::invalid_argument("Type " + info.ID + " does not implement IObjectiveTracker");
    // The key is copied first, because info is moved from in the next statement.
    const std::string id = info.ID;
    _registeredTrackers.insert_or_assign(id, std::move(info));
}

std::unique_ptr<IObjectiveTracker> ObjectiveTrackerRegistry::CreateTracker(ObjectiveOwnedElement& objective) const {
    const auto definition = objective.GetDefinition();
    if (!definition)
        return nullptr;
    // ReasonId must equal a registered ID exactly. The result is null when there is no match or no
    // definition, so callers have to check it.
    const auto found = _registeredTrackers.find(definition->ReasonId);
    if (found == _registeredTrackers.end())
        return nullptr;
    std::unique_ptr<IObjectiveTracker> tracker = found->second.TrackerType();
    tracker->Init(objective);
    return tracker;
}

std::vector<std::string> ObjectiveTrackerRegistry::GetAllObjectiveTrackers() {
    std::vector<std::string> ids;
    for (const auto& [id, info] : Instance()._registeredTrackers)
        ids.push_back(id);
    return ids; // A map's keys come sorted.
}

std::vector<std::pair<std::string, std::string>> ObjectiveTrackerRegistry::GetAllObjectiveTrackersWithNames() {
    // The ID serves as both value and display name.
    return Mapped(GetAllObjectiveTrackers(), [](const std::string& id) { return std::pair{id, id}; });
}

} // namespace Tarv
