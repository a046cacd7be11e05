#pragma once

#include "engine/scene/register.h"
#include "game/effects/effect_helpers.h"
#include "game/effects/scene_links.h"
#include "game/hub/game_manager.h"

// What the small scripts that tie one object to the game scene share. Only content refers to those scripts, so they
// have no headers. All of them keep quiet when there is no manager, as when the scene is being torn down.
namespace SceneLink {

/// Empty outside the game scene.
inline Ref<GameManagerVavuzZevod3> Manager() {
    return Effects::SceneManager();
}

/// `Raise(&SceneEvents::onMenuDeparture)`
template <class SceneEvent, class... Arguments>
void Raise(SceneEvent SceneEvents::* event, const Arguments&... arguments) {
    if (const auto manager = Manager())
        ((*manager).*event).Invoke(arguments...);
}

using Effects::Registered;
using Effects::SetActive;

/// A script that hears scene events. Disabling it ends all its listening, unless it overrides `OnDisable`.
class Listener : public Component {
public:
    void OnDisable() override {
        if (const auto manager = Manager()) {
            for (const auto& stop : std::exchange(subscriptions, {}))
                stop(*manager);
        }
    }

protected:
    /// False if there is no manager.
    template <class SceneEvent, class Callback>
    bool Listen(SceneEvent SceneEvents::* event, Callback callback) {
        const auto manager = Manager();
        if (!manager)
            return false;
        const ListenerId id = ((*manager).*event).Add(this, std::move(callback));
        subscriptions.push_back([event, id](SceneEvents& events) { (events.*event).Remove(id); });
        return true;
    }

    /// Deactivates this object when `event` is raised.
    void HideOn(Event<> SceneEvents::* event, std::string_view logLine = {}) {
        Listen(event, [this, logLine] {
            if (!logLine.empty())
                Log::Info(logLine);
            sceneObject->SetActive(false);
        });
    }

private:
    std::vector<std::function<void(SceneEvents&)>> subscriptions;
};

/// A listener that hears from its start to its destruction, shown or not.
class LastingListener : public Listener {
public:
    void OnDisable() override {}
};

} // namespace SceneLink
