/*
 * Registers its object as an open popup with the game manager while enabled, and pauses the game
 * if asked to. The references taken on enabling show what has to be undone, and disabling releases
 * just that.
 */
#include "game/menus/toggle_game_scene_focus.h"

#include "engine/scene/register.h"
#include "game/board/game_board.h"
#include "game/hub/game_manager.h"
#include "game/hub/game_scene.h"
#include "game/hub/services/pause_controllers.h"
#include "game/slots/vavuz_score_keeper.h"

REGISTER_COMPONENT(ToggleGameSceneFocus);

namespace {

// Any kind other than NonBlocking is treated as Blocking.
GameManagerVavuzZevod3::PopupType AsManagers(ToggleGameSceneFocus::PopupType type) {
    using Managers = GameManagerVavuzZevod3::PopupType;
    return type == ToggleGameSceneFocus::PopupType::NonBlocking ? Managers::NonBlocking : Managers::Blocking;
}

} // namespace

void ToggleGameSceneFocus::OnEnable() {
    // Without a manager nothing is registered, and Update and OnDisable then find null references
    // and do nothing.
    if (GameManagerVavuzZevod3::Exists())
        OnEnableWithGameManagerReady();
}

void ToggleGameSceneFocus::OnEnableWithGameManagerReady() {
    gameManager = GameManagerVavuzZevod3::Instance();
    gameManager->RegisterPopup(sceneObject, AsManagers(popupType));
    // Stays null when no pause was asked for, so that OnDisable does not resume a game this object
    // never paused.
    pauseController = pauseTimeScale ? PauseAppController::Instance() : nullptr;
    if (pauseController)
        pauseController->PauseGame();
}

void ToggleGameSceneFocus::Update() {
    if (!useUpdate || !gameManager)
        return;
    const auto scoreKeeper = gameManager->vavuzScoreKeeper;
    if (scoreKeeper && scoreKeeper->_gameBoard && scoreKeeper->_gameBoard->gameScene)
        scoreKeeper->_gameBoard->gameScene->shouldUpdate = false;
    if (pauseController)
        pauseController->PauseGame();
}

void ToggleGameSceneFocus::OnDisable() {
    // Clearing each reference as it is read makes a repeated call harmless.
    if (const auto manager = std::exchange(gameManager, nullptr))
        manager->UnregisterPopup(sceneObject);
    if (const auto controller = std::exchange(pauseController, nullptr))
        controller->ResumeGame();
}
