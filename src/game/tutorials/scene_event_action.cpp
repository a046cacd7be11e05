/*
 * Connects tutorial steps to the running scene: the manager is looked up afresh on each call, and
 * the score keeper and the board are reached through it, so each lookup gives null when a link is
 * absent. Releasing or holding an event sets the manager's wait flag for a category and step to
 * false or true. Listeners are recorded per step, so that a step can take back just its own, and
 * routines are handed to the manager to run.
 */
#include "game/tutorials/scene_event_action.h"

#include "game/board/game_board.h"
#include "game/hub/game_manager.h"
#include "game/slots/vavuz_score_keeper.h"

namespace Tarv {

Ref<GameManagerVavuzZevod3> SceneEventAction::Manager() {
    return GameManagerVavuzZevod3::Exists() ? GameManagerVavuzZevod3::Instance() : nullptr;
}

Ref<VavuzScoreKeeper> SceneEventAction::ScoreKeeper() {
    const Ref<GameManagerVavuzZevod3> manager = Manager();
    return manager ? manager->vavuzScoreKeeper : nullptr;
}

Ref<Velvorn::Game::Common::GameBoard> SceneEventAction::Board() {
    const Ref<VavuzScoreKeeper> keeper = ScoreKeeper();
    return keeper ? keeper->_gameBoard : nullptr;
}

void SceneEventAction::Release(const std::string& category, const std::string& step) {
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        manager->SetWaitForAction(category, step, false);
}

void SceneEventAction::Hold(const std::string& category, const std::string& step) {
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        manager->SetWaitForAction(category, step, true);
}

Owner SceneEventAction::ManagerOwner(const Ref<GameManagerVavuzZevod3>& manager) {
    return Owner(manager);
}

// Entries are matched by the event's address, so only this step's own listeners are touched. An
// entry is dropped from the list even when its event can no longer be reached.
void SceneEventAction::StopListening(EventBase& event) {
    std::erase_if(listening, [&](const Listening& entry) {
        if (entry.event != &event)
            return false;
        // An event of a manager that is gone went with it.
        if (entry.lasting || entry.manager)
            entry.event->Remove(entry.id);
        return true;
    });
}

bool SceneEventAction::IsListening(const EventBase& event) const {
    return std::ranges::any_of(
        listening, [&](const Listening& entry) { return entry.event == &event && (entry.lasting || entry.manager); });
}

RoutineHandle SceneEventAction::StartOnManager(Routine routine) {
    const Ref<GameManagerVavuzZevod3> manager = Manager();
    return manager ? manager->StartRoutine(std::move(routine)) : RoutineHandle();
}

namespace {

Routine AfterGameSeconds(float seconds, std::function<void()> then) {
    co_await Seconds(seconds);
    then();
}

} // namespace

void SceneEventAction::DelayedProgressCheck(std::string category, std::string step, std::function<bool()> still,
                                            std::string line) {
    const std::weak_ptr<SceneEventAction> self = weak_from_this();
    StartOnManager(AfterGameSeconds(0.1f, [self, category, step, still, line] {
        // The lock must be tested before `still`, which may use the step through a plain `this`.
        // An empty `still` means release without a condition.
        if (!self.lock() || (still && !still()))
            return;
        Release(category, step);
        if (!line.empty())
            Log::Info("{0}", line);
    }));
}

} // namespace Tarv
