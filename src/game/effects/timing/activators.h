#pragma once

#include "game/core/prelude.h"

namespace Engine {
class BoxCollider2D;
} // namespace Engine

/// Spawns a pooled effect, or shows one of its objects at random, when it is enabled or disabled.
class OnEnableActions : public Component {
public:
    NESTED_ENUM(TriggerEvent, OnEnableSpawnPFX, OnDisableSpawnPFX, OnEnableActivateRandomGameObjectElement);

    void OnEnable() override;
    void OnDisable() override;
    bool IsEventTriggered(TriggerEvent event) const;

    std::vector<TriggerEvent> triggerEvents{TriggerEvent::OnEnableSpawnPFX};
    std::string _pfxString;
    std::vector<Ref<SceneObject>> gameObjects;
    FIELDS(triggerEvents, _pfxString, gameObjects)

private:
    void SpawnEffect();
};

/// Has a collider follow its own enabling and disabling, a moment late.
class OnEnableInvokeTimer : public Component {
public:
    void OnEnable() override {
        CallAfter(invokeTime, [this] { EnableCollider(); });
    }
    void OnDisable() override {
        CallAfter(invokeTime, [this] { DisableCollider(); });
    }
    void EnableCollider();
    void DisableCollider();

    Ref<BoxCollider2D> _boxCollider2D;
    float invokeTime = 0.4f;
    FIELDS(_boxCollider2D, invokeTime)
};

/// Deactivates its object some time after it is enabled, which returns it to its pool.
class DeactivateAfterDelay : public Component {
public:
    void OnEnable() override { RestartDeactivation(); }
    void RestartDeactivation();
    void StopDeactivation() { CancelAllCalls(); }
    void Deactivate() { sceneObject->SetActive(false); }

    float delay = 1.05f;
    bool useUnscaledTime = false;
    FIELDS(delay, useUnscaledTime)
};

/// Has the scene manager blink its object off, once.
class ReActivateGameObjectTimer : public Component {
public:
    void Start() override;
    void OnDisable() override;
    void TriggerReactivation();

    float deactivationTime = 1;
    FIELDS(deactivationTime)

private:
    bool isRegistered = false;
};

/// Enables a list of components along with itself.
class OnEnableReactivateComponents : public Component {
public:
    void OnEnable() override;

    std::vector<Ref<Component>> componentsToReactivate;
    FIELDS(componentsToReactivate)
};

/// Shows one to three of its objects, picked anew at every enabling.
class OnEnableGameObjectRandomizer : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    std::vector<Ref<SceneObject>> objectsToRandomize;
    FIELDS(objectsToRandomize)
};

/// Lets an event destroy its object.
class ObjectDestroyer : public Component {
public:
    void DestroyMe() { Destroy(sceneObject); }
};

/// Hides its object as soon as it wakes.
class OnAwakeDisableGameObejct : public Component {
public:
    void Awake() override { sceneObject->SetActive(false); }
};

/// Logs every enabling of its object.
class OnDisableDebug : public Component {
public:
    void OnEnable() override { Log::Info("OnDisableDebug: OnEnableDebug: {0}", Name()); }
};

/// Runs its object's animator at the game's speed.
class AnimationSpeedIncreaser : public Component {
public:
    void OnEnable() override;

    bool overrideGameSpeedEnabled = false;
    float overrideGameSpeed = 2;
    FIELDS(overrideGameSpeedEnabled, overrideGameSpeed)
};
