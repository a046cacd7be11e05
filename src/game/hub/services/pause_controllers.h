#pragma once

#include "game/core/prelude.h"

/// The scene's pause switch. Pausing stops the game clock; what runs on real time goes on.
class PauseAppController : public Component {
public:
    /// Empty in a scene that has none.
    static Ref<PauseAppController> Instance() { return instance; }

    void SetTimeScale(float timeScale);
    void PauseGame();
    void ResumeGame();
    void TogglePause();
    // These two leave `isPaused` as it is.
    void SlowMotion(float slowTimeScale) { SetTimeScale(slowTimeScale); }
    void ResetTimeScale() { SetTimeScale(defaultTimeScale); }
    void DebugCurrentTimeScale();

    void Awake() override;
    void Start() override { ResetTimeScale(); }

    FIELDS(defaultTimeScale)

    float defaultTimeScale = 1;
    float currentTimeScale = 1;
    bool isPaused = false;

private:
    static inline Ref<PauseAppController> instance;
};

/// Stops the game clock while any panel that carries it is shown.
class CollectionEventPauseController : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;

private:
    static inline int pauseCount = 0;
};
