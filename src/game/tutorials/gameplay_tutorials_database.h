#pragma once

#include "game/core/prelude.h"

namespace Game::Tutorials {

struct TutorialEvent {
    bool waitForAction = false;
};

// TODO: the gameplay tutorials and their queue. No scene has this asset yet.
class GameplayTutorialsDatabase : public Asset {
public:
    void StartTutorialEvent(Ref<Component> /*host*/, const std::string& /*categoryName*/,
                            const std::string& /*eventName*/, bool /*bypassQueue*/, bool /*skipSteps*/) {}
    // TODO: start the tutorials of the player's level that have not run yet; without tutorials there are none.
    void CheckTutorials() {}
    TutorialEvent* GetTutorialEvent(const std::string& /*categoryName*/, const std::string& /*eventName*/) {
        return nullptr;
    }

    bool IsProcessingQueue = false;
};

} // namespace Game::Tutorials
