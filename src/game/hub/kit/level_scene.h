#pragma once

#include "game/menus/kit/base_scene.h"

namespace Engine {
class ScrollView;
}

namespace Velvorn::Game::UI {
class LevelAvatar;
class LevelButton;
} // namespace Velvorn::Game::UI

namespace Velvorn::Game::Scenes {

/// The map of levels. It scrolls to the next level to play, and stands the player's picture on its button.
class LevelScene : public Core::BaseScene {
    DERIVED_FIELDS(Core::BaseScene, scrollRect, scrollView, avatarPrefab, levelNodesParents)

public:
    /// The first of `levelNodesParents` that is active.
    Ref<SceneObject> GetLevelNodesParent() const;
    void TriggerLatestLevelButtonLevelPlayPopup();
    void OnSpinWheelButtonPressed();

    void Start() override;

    Ref<ScrollView> scrollRect;
    Ref<RectTransform> scrollView; ///< What scrolls.
    Ref<Template> avatarPrefab;
    std::vector<Ref<SceneObject>> levelNodesParents;
    Ref<UI::LevelButton> latestLevelButton;

private:
    void ScrollToLatestButton();
    Routine WalkAvatar(Ref<UI::LevelAvatar> avatar, Ref<UI::LevelButton> from);
};

} // namespace Velvorn::Game::Scenes
