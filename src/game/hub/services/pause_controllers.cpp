/*
 * Stops and restarts the game clock in two independent ways: by a switch with a flag, and by a
 * count of the enabled panels. Both write the same global time scale, so the latest write is the
 * one that holds.
 */
#include "game/hub/services/pause_controllers.h"

#include "engine/scene/register.h"

REGISTER_COMPONENT(PauseAppController);
REGISTER_CALLABLE(PauseAppController, PauseGame);
REGISTER_CALLABLE(PauseAppController, ResumeGame);
REGISTER_CALLABLE(PauseAppController, TogglePause);
REGISTER_COMPONENT(CollectionEventPauseController);

void PauseAppController::Awake() {
    if (instance)
        Destroy(sceneObject);
    else
        instance = this;
}

void PauseAppController::SetTimeScale(float timeScale) {
    currentTimeScale = timeScale;
    Time::SetScale(timeScale);
}

void PauseAppController::PauseGame() {
    // The exchange sets the flag and yields its former value, so a repeated pause leaves the clock
    // alone.
    if (!std::exchange(isPaused, true))
        SetTimeScale(0);
}

void PauseAppController::ResumeGame() {
    if (std::exchange(isPaused, false))
        ResetTimeScale();
}

void PauseAppController::TogglePause() {
    if (isPaused)
        ResumeGame();
    else
        PauseGame();
}

void PauseAppController::DebugCurrentTimeScale() {
    Log::Info("Current Time Scale: {0}", currentTimeScale);
}

void CollectionEventPauseController::OnEnable() {
    ++pauseCount;
    Time::SetScale(0);
    Log::Info("CollectionEventPauseController: Paused time scale (Layer {0})", pauseCount);
}

void CollectionEventPauseController::OnDisable() {
    // The count is shared by all instances: with two panels open, closing one leaves 1 and the
    // clock stays stopped.
    pauseCount = std::max(pauseCount - 1, 0);
    if (pauseCount > 0)
        return;
    Time::SetScale(1);
    Log::Info("CollectionEventPauseController: Resumed time scale (All layers cleared)");
}
