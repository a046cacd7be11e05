/*
 * Switches scenes behind a full-screen colour and starts levels. Each LoadLevel call builds a
 * fresh Transition whose Awake makes a canvas that outlives the scenes; RunFade then covers the
 * screen, unloads and loads, uncovers and destroys that canvas. SceneTransition picks the scene
 * names to hand over. LevelLogicLoader works without a fade: it looks for the level's file through
 * FileUtils, has the game manager load the level, and then swaps scenes in the background.
 */
#include "game/menus/kit/scene_transitions.h"

#include "engine/data/content.h"
#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "game/account/player_account_data.h"
#include "game/hub/game_manager.h"

namespace Velvorn::Core {

REGISTER_COMPONENT(SceneTransition);
REGISTER_CALLABLE(SceneTransition, PerformTransition);
REGISTER_CALLABLE(SceneTransition, PerformTransitionReplacement);
REGISTER_CALLABLE(SceneTransition, DeloadBuildingScene);
REGISTER_CALLABLE(SceneTransition, LoadBuildingScene);
REGISTER_COMPONENT(SetFps);
REGISTER_COMPONENT(AdsSystem);

void Transition::LoadLevel(std::string level, float duration, Color fadeColor, std::string removeScene) {
    SceneObject::Create("Transition")->AddComponent<Transition>()->StartFade(level, duration, fadeColor, removeScene);
}

void Transition::Awake() {
    constexpr int OverEveryScreen = 30'000;
    canvasObject = SceneObject::CreateRect("TransitionCanvas");
    canvasObject->AddComponent<Canvas>()->sortingOrder = OverEveryScreen;
    // Otherwise, unloading the scene that the canvas was made in could take the cover away in
    // mid-fade.
    Scenes::KeepAcrossScenes(canvasObject);
    // As a child of the canvas, this component goes with it when RunFade destroys the canvas.
    transform->SetParent(canvasObject->transform, Keep::Local);
}

void Transition::StartFade(std::string level, float duration, Color fadeColor, std::string removeScene) {
    StartRoutine(RunFade(level, duration, fadeColor, removeScene));
}

Routine Transition::RunFade(std::string level, float duration, Color fadeColor, std::string removeScene) {
    // Also when the scene fails to load: the screen must not stay covered.
    const Finally uncover([canvas = canvasObject] { Destroy(canvas); });
    m_overlay = SceneObject::CreateRect("Overlay", canvasObject->transform)->AddComponent<Image>();
    m_overlay->GetRect()->FillParent();
    m_overlay->color = fadeColor;

    // Each fade gets half the duration, so a duration of 1 means 0.5 seconds in and 0.5 out, plus
    // whatever time the unload takes between them.
    co_await FadeOverlay(0, 1, duration / 2);
    if (const Ref<Scene> leaving = Scenes::Find(removeScene))
        co_await Scenes::UnloadAsync(leaving);
    if (!level.empty())
        Scenes::Load(level, LoadMode::Additive);
    co_await FadeOverlay(1, 0, duration / 2);
}

Routine Transition::FadeOverlay(float from, float to, float seconds) {
    for (float t = 0; t < seconds;) {
        t += Time::Delta();
        m_overlay->stateTint.a = Lerp(from, to, t / seconds);
        co_await EndOfFrame();
    }
    // Sets the exact end value, since the last step of the loop can overshoot it. With zero
    // seconds the loop is skipped, so nothing is divided by zero and the overlay jumps straight
    // here.
    m_overlay->stateTint.a = to;
    // Gives the final alpha a frame of its own before RunFade starts to swap scenes behind the
    // cover.
    co_await EndOfFrame();
}

void SceneTransition::PerformTransitionReplacement() {
    const bool opensFirstBuilding =
        GameManagerVavuzZevod3::Exists() &&
        GameManagerVavuzZevod3::Instance()->currentTest == GameManagerVavuzZevod3::ABTesting::OpenBuildingScene &&
        !Tarv::PlayerAccountData::Instance().PropertyExists("FTUE_TutorialSave2");
    // The home button, or an empty currentScene, leads to LevelScene. The building test outranks
    // both and leads to scene, as long as the account lacks the tutorial property.
    const bool goesToScene = (!currentScene.empty() && !isUsingHomeButton) || opensFirstBuilding;
    Transition::LoadLevel(goesToScene ? scene : "LevelScene", duration, color, currentScene);
}

void SceneTransition::DeloadBuildingScene() {
    scene.clear();
    // The empty level name makes this transition remove currentScene and add nothing.
    if (!currentScene.empty())
        Transition::LoadLevel("", duration, color, currentScene);
}

void SceneTransition::LoadBuildingScene() {
    GameManagerVavuzZevod3::Instance()->currentActiveLevelScene = GameManagerVavuzZevod3::ActiveLevelScene::Building;
    if (!scene.empty())
        Transition::LoadLevel(scene, duration, color, currentScene);
}

bool FileUtils::FileExists(std::string_view path) {
    // Splits at the first slash: "Levels/3" is looked up as "3" in "levels". A path without a
    // slash counts as missing.
    const size_t slash = path.find('/');
    return slash != std::string_view::npos && Content::Locate(ToLower(path.substr(0, slash)), path.substr(slash + 1));
}

} // namespace Velvorn::Core

namespace Velvorn::Game::LevelManagement {

REGISTER_COMPONENT(LevelLogicLoader);
REGISTER_CALLABLE(LevelLogicLoader, LoadCurrentSagaLevelAndScene);
REGISTER_CALLABLE(LevelLogicLoader, LoadLevelDataAndScene);

void LevelLogicLoader::LoadCurrentSagaLevelAndScene() {
    const int64_t completed = Tarv::PlayerAccountData::Instance().wallet.Get(Tarv::BQY::GameCurrencies::SagaLevel);
    // The wallet holds the number of completed levels: with 4 completed this gives 5, or 6 when
    // proceedToNextLevel is set.
    const int level = Saturate<int>(completed + (proceedToNextLevel ? 2 : 1));
    Log::Info("LevelLogicLoader: Loading saga level {0}.", level);
    if (!TryLoad(level))
        Log::Warning("LevelLogicLoader: Failed to load saga level. Check if the level file exists for Level {0}.",
                     level);
}

void LevelLogicLoader::LoadLevelDataAndScene(int levelNum) {
    Log::Info("LevelLogicLoader: Loading level {0}.", levelNum);
    if (!TryLoad(levelNum))
        Log::Warning("LevelLogicLoader: Failed to load level. Check if the level file exists for Level {0}.", levelNum);
}

bool LevelLogicLoader::TryLoad(int levelNum) {
    // Both checks come before any scene is touched, so a level that fails to load leaves the
    // current scenes in place.
    if (!Core::FileUtils::FileExists(Format("Levels/{0}", levelNum)) ||
        !GameManagerVavuzZevod3::Instance()->LoadLevel(levelNum))
        return false;
    Log::Info("LevelLogicLoader: Successfully loaded Level {0}.", levelNum);
    if (shouldUnloadScene) {
        Log::Info("LevelLogicLoader: Unloading scene {0}.", levelSceneToUnload);
        if (const Ref<Scene> leaving = Engine::Scenes::Find(levelSceneToUnload))
            Engine::Scenes::UnloadAsync(leaving);
    }
    Log::Info("LevelLogicLoader: Loading scene {0}.", levelSceneName);
    // Neither the unload above nor this load is awaited; returning true means that loading has
    // begun, not that the scene is there.
    Engine::Scenes::LoadAsync(levelSceneName, LoadMode::Additive);
    return true;
}

} // namespace Velvorn::Game::LevelManagement
