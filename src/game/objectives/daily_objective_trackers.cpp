/*
 * Turns game-wide events into progress on objectives. GameObjectiveTrackers supplies the list of
 * tracker declarations, and the Init and Destroy pairs below tie a tracker to the events it
 * counts. Init hands the objective to the base class and then subscribes, after which the event
 * handlers advance the objective through AddProgress. Destroy must follow Init, because the event
 * source is shared and would otherwise keep a handler bound to the tracker.
 */
#include "game/objectives/daily_objective_trackers.h"

#include "game/casino/casino_data.h"
#include "game/objectives/player_objectives_data.h"

namespace Tarv::BQY {

// Only the concrete trackers are declared here. The Boost and TripleFlip base classes are left
// out, since they just hold subscription code.
std::vector<ObjectiveTrackerRegistry::Declaration> GameObjectiveTrackers() {
    return {DeclareTracker<ObjectiveTrackerObjectiveRocket>(),
            DeclareTracker<ObjectiveTrackerObjectiveBomb>(),
            DeclareTracker<ObjectiveTrackerObjectiveColorWheel>(),
            DeclareTracker<ObjectiveTrackerObjectiveDice>(),
            DeclareTracker<ObjectiveTrackerObjectiveBuilding>(),
            DeclareTracker<ObjectiveTrackerObjectiveCasinoCompletion>(),
            DeclareTracker<ObjectiveTrackerObjectiveHeist>(),
            DeclareTracker<ObjectiveTrackerObjectiveMoves>(),
            DeclareTracker<ObjectiveTrackerObjectiveRaid>(),
            DeclareTracker<ObjectiveTrackerObjectiveTripleFlipCoins>(),
            DeclareTracker<ObjectiveTrackerObjectiveTripleFlipWilds>(),
            DeclareTracker<ObjectiveTrackerObjectiveTripleFlipFreeSpins>()};
}

namespace {
// Both Add and RemoveAll go through this one instance, so Destroy looks for the handlers where
// Init put them.
GameEvents& Events() {
    return GameEvents::Instance();
}
} // namespace

// The base Init runs first, so no boost event can arrive through this subscription before the base
// has received the objective.
void ObjectiveTrackerObjectiveBoostBase::Init(ObjectiveOwnedElement& objective) {
    ObjectiveTrackerBase::Init(objective);
    Events().onObjectiveBoostActivated.Add(this, &ObjectiveTrackerObjectiveBoostBase::OnBoostActivated);
}

void ObjectiveTrackerObjectiveBoostBase::Destroy() {
    ObjectiveTrackerBase::Destroy();
    Events().onObjectiveBoostActivated.RemoveAll(this);
}

void ObjectiveTrackerObjectiveBuilding::Init(ObjectiveOwnedElement& objective) {
    ObjectiveTrackerBase::Init(objective);
    Events().onObjectiveBuildingUpgradeWithCompletionStatus.Add(
        this, &ObjectiveTrackerObjectiveBuilding::OnBuildingUpgradeWithCompletionStatus);
}

void ObjectiveTrackerObjectiveBuilding::Destroy() {
    ObjectiveTrackerBase::Destroy();
    Events().onObjectiveBuildingUpgradeWithCompletionStatus.RemoveAll(this);
}

// Every upgrade event is worth one step, whichever casino or building it concerns. The completion
// flag is ignored, so the upgrade that finishes a casino counts the same as any other.
void ObjectiveTrackerObjectiveBuilding::OnBuildingUpgradeWithCompletionStatus(const CasinoDataElement&, int, int,
                                                                              bool) {
    AddProgress(1);
}

// Completion can be noticed in two ways, by the upgrade that finishes a casino or by the unlock of
// the next one. Both handlers share trackedCompletedCasinos, so a casino reported by both counts
// once.
void ObjectiveTrackerObjectiveCasinoCompletion::Init(ObjectiveOwnedElement& objective) {
    ObjectiveTrackerBase::Init(objective);
    Events().onObjectiveBuildingUpgradeWithCompletionStatus.Add(
        this, &ObjectiveTrackerObjectiveCasinoCompletion::OnBuildingUpgradeWithCompletionStatus);
    Events().onCasinoUnlocked.Add(this, &ObjectiveTrackerObjectiveCasinoCompletion::OnCasinoUnlocked);
}

void ObjectiveTrackerObjectiveCasinoCompletion::Destroy() {
    ObjectiveTrackerBase::Destroy();
    // Each of the two subscriptions needs its own removal, as RemoveAll acts on a single event.
    Events().onObjectiveBuildingUpgradeWithCompletionStatus.RemoveAll(this);
    Events().onCasinoUnlocked.RemoveAll(this);
}

void ObjectiveTrackerObjectiveCasinoCompletion::OnBuildingUpgradeWithCompletionStatus(const CasinoDataElement& casino,
                                                                                      int, int, bool completed) {
    if (!completed || trackedCompletedCasinos.contains(casino.CasinoIndex))
        return;
    // Recorded before AddProgress, so an unlock event raised while progress is being added would
    // find the casino already counted.
    trackedCompletedCasinos.insert(casino.CasinoIndex);
    AddProgress(1);
    Log::Info("Casino {0} (index {1}) completed - objective progress added", casino.casinoName, casino.CasinoIndex);
}

// Unlocking a casino is taken as proof that the one before it is complete. Unlocking index 5
// credits casino 4, unless an upgrade event has already recorded 4.
void ObjectiveTrackerObjectiveCasinoCompletion::OnCasinoUnlocked(int casinoIndex) {
    const int completed = casinoIndex - 1;
    // Index 0 has no predecessor: it gives -1 and is dropped, while index 1 gives 0 and can count.
    if (completed < 0 || trackedCompletedCasinos.contains(completed))
        return;
    trackedCompletedCasinos.insert(completed);
    AddProgress(1);
    Log::Info("Casino with index {0} completed (detected via unlock event) - objective progress added", completed);
}

void ObjectiveTrackerObjectiveHeist::Init(ObjectiveOwnedElement& objective) {
    ObjectiveTrackerBase::Init(objective);
    Events().onObjectiveHeistMinigameTriggered.Add(this, &ObjectiveTrackerObjectiveHeist::OnHeistMinigameTriggered);
}

void ObjectiveTrackerObjectiveHeist::Destroy() {
    ObjectiveTrackerBase::Destroy();
    Events().onObjectiveHeistMinigameTriggered.RemoveAll(this);
}

void ObjectiveTrackerObjectiveMoves::Init(ObjectiveOwnedElement& objective) {
    ObjectiveTrackerBase::Init(objective);
    Events().onMovesSpent.Add(this, &ObjectiveTrackerObjectiveMoves::OnMovesSpent);
}

void ObjectiveTrackerObjectiveMoves::Destroy() {
    ObjectiveTrackerBase::Destroy();
    Events().onMovesSpent.RemoveAll(this);
}

void ObjectiveTrackerObjectiveRaid::Init(ObjectiveOwnedElement& objective) {
    ObjectiveTrackerBase::Init(objective);
    Events().onObjectiveRaidMinigameTriggered.Add(this, &ObjectiveTrackerObjectiveRaid::OnRaidMinigameTriggered);
}

void ObjectiveTrackerObjectiveRaid::Destroy() {
    ObjectiveTrackerBase::Destroy();
    Events().onObjectiveRaidMinigameTriggered.RemoveAll(this);
}

// The handler is bound as a member of this base class, so derived trackers share one subscription
// path and need no Add of their own for this event.
void ObjectiveTrackerObjectiveTripleFlipBase::Init(ObjectiveOwnedElement& objective) {
    ObjectiveTrackerBase::Init(objective);
    Events().onObjectiveTripleFlipRewardCompleted.Add(
        this, &ObjectiveTrackerObjectiveTripleFlipBase::OnTripleFlipRewardCompleted);
}

void ObjectiveTrackerObjectiveTripleFlipBase::Destroy() {
    ObjectiveTrackerBase::Destroy();
    Events().onObjectiveTripleFlipRewardCompleted.RemoveAll(this);
}

} // namespace Tarv::BQY
