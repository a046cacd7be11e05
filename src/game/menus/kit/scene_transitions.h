#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Image;
}

namespace Velvorn::Core {

/// Covers the screen with a colour, switches scenes, and uncovers it. Each transition has a canvas of its own.
class Transition : public Component {
public:
    /// Adds the scene `level` and removes `removeScene`; either may be empty.
    static void LoadLevel(std::string level, float duration, Color fadeColor, std::string removeScene = "");
    void StartFade(std::string level, float duration, Color fadeColor, std::string removeScene);

    void Awake() override;

private:
    Routine RunFade(std::string level, float duration, Color fadeColor, std::string removeScene);
    Routine FadeOverlay(float from, float to, float seconds);

    Ref<SceneObject> canvasObject;
    Ref<Image> m_overlay;
};

/// Lets a button start a transition.
class SceneTransition : public Component {
    FIELDS(scene, currentScene, duration, color, isUsingHomeButton)

public:
    void PerformTransition() { Transition::LoadLevel(scene, duration, color); }
    /// Replaces `currentScene` with `scene`; the home button leads to the level map instead.
    void PerformTransitionReplacement();
    void DeloadBuildingScene();
    void LoadBuildingScene();

    std::string scene = "<Insert scene name>";
    std::string currentScene;
    float duration = 1;
    Color color = Color::Black;
    bool isUsingHomeButton = false;
};

class SetFps : public Component {
    FIELDS(fps)

public:
    void Start() override { Lifecycle::targetFrameRate = fps; }

    int fps = 60;
};

/// The kit's place for advertisements; the game has its own.
class AdsSystem : public Component {};

namespace FileUtils {
/// Whether there is a text resource at `path`, such as "Levels/3".
bool FileExists(std::string_view path);
} // namespace FileUtils

} // namespace Velvorn::Core

namespace Velvorn::Game::LevelManagement {

/// Loads a level's definition and then adds the level scene.
class LevelLogicLoader : public Component {
    FIELDS(shouldUnloadScene, proceedToNextLevel, levelSceneName, levelSceneToUnload)

public:
    void LoadCurrentSagaLevelAndScene();
    void LoadLevelDataAndScene(int levelNum);

    void Awake() override { Log::Info("LevelLogicLoader: Serializer initialized."); }

    bool shouldUnloadScene = false;
    bool proceedToNextLevel = false;
    std::string levelSceneName = "LevelScene";
    std::string levelSceneToUnload = "GameScene";

private:
    bool TryLoad(int levelNum);
};

} // namespace Velvorn::Game::LevelManagement
