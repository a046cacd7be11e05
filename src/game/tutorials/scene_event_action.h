#pragma once

#include "game/tutorials/staging_actions.h"

class GameManagerVavuzZevod3;

namespace Velvorn::Game::Common {
class GameBoard;
}
class VavuzScoreKeeper;

namespace Tarv {

/// A tutorial step that listens to the scene's events or runs routines on the scene's manager. Its listeners and
/// routines end with the scene, and a step that is gone hears nothing more.
class SceneEventAction : public GameplayTutorialAction, public std::enable_shared_from_this<SceneEventAction> {
public:
    SceneEventAction() = default;
    /// A copy listens to nothing yet.
    SceneEventAction(const SceneEventAction& other)
        : GameplayTutorialAction(other), std::enable_shared_from_this<SceneEventAction>() {}
    SceneEventAction& operator=(const SceneEventAction&) { return *this; }

    static Ref<GameManagerVavuzZevod3> Manager();
    static Ref<Velvorn::Game::Common::GameBoard> Board();
    static Ref<VavuzScoreKeeper> ScoreKeeper();
    /// Lets the event that holds a wait go on, or holds it.
    static void Release(const std::string& category, const std::string& step);
    static void Hold(const std::string& category, const std::string& step);

protected:
    /// Listens to an event of the scene's manager. A listener this step added to it before goes first, and those of
    /// others stay, so the step listens once however often it starts.
    template <class Scene, class Callback>
    void Listen(Scene& event, Callback callback) {
        StopListening(event);
        const Ref<GameManagerVavuzZevod3> manager = Manager();
        if (!manager)
            return;
        const std::weak_ptr<SceneEventAction> self = weak_from_this();
        const ListenerId id = event.Add(ManagerOwner(manager), [self, callback](auto&&... arguments) mutable {
            if (const auto alive = self.lock())
                Call(callback, arguments...);
        });
        listening.push_back({&event, manager, id});
    }
    /// Also when the event is on another object than the manager: the listener ends with `owner`.
    template <class Any, class Callback>
    void ListenElsewhere(Any& event, Owner owner, Callback callback) {
        StopListening(event);
        const std::weak_ptr<SceneEventAction> self = weak_from_this();
        const ListenerId id = event.Add(owner, [self, callback](auto&&... arguments) mutable {
            if (const auto alive = self.lock())
                Call(callback, arguments...);
        });
        listening.push_back({&event, nullptr, id, true});
    }
    void StopListening(EventBase& event);
    bool IsListening(const EventBase& event) const;

    /// On the scene's manager, so that it stops with the scene; nothing without one.
    RoutineHandle StartOnManager(Routine routine);
    /// After 0.1 s of game time, while `still` holds, releases the event again and logs `line`.
    void DelayedProgressCheck(std::string category, std::string step, std::function<bool()> still, std::string line);

private:
    /// With the event's arguments, or with none.
    template <class Callback, class... Arguments>
    static void Call(Callback& callback, Arguments&... arguments) {
        if constexpr (std::is_invocable_v<Callback&, Arguments&...>)
            callback(arguments...);
        else
            callback();
    }
    static Owner ManagerOwner(const Ref<GameManagerVavuzZevod3>& manager);

    struct Listening {
        EventBase* event = nullptr;
        Ref<GameManagerVavuzZevod3> manager; ///< Whose member the event is; the event goes with it.
        ListenerId id{};
        bool lasting = false; ///< On an object that outlives scenes.
    };
    std::vector<Listening> listening;
};

} // namespace Tarv
