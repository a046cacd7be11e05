#include "engine/animation/animator.h"
#include "engine/scene/register.h"
#include "game/board/board_scene.h"

namespace Velvorn::Game::Common {

/// Plays the animators of an effect at the game speed, and hides it just as the boost that it announces goes off.
class BoostBuildUp : public Component {
public:
    FIELDS(seconds)

    float seconds = 1; ///< At game speed 1.

private:
    void OnEnable() override {
        const float speed = BoardScene::GameSpeed();
        for (const Ref<Animator>& animator : GetComponentsInChildren<Animator>(Include::Inactive))
            animator->speed = speed;
        CallAfter(seconds / speed, [this] { sceneObject->SetActive(false); });
    }
    void OnDisable() override { CancelAllCalls(); }
};

REGISTER_COMPONENT(BoostBuildUp);

} // namespace Velvorn::Game::Common
