/*
 * A single shared holder decides which component may load behind the wipe. Open records the holder
 * and activates the wipe object, TakeLoad gives the hold up, and AnnounceNewLevelAfter runs its
 * wait on the game manager before raising the event.
 */
#include "game/levels/level_wipe.h"

#include "game/hub/game_manager.h"

namespace Tarv::BQY::LevelWipe {

namespace {

Ref<Component> holder;

Ref<SceneObject> Wipe() {
    const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Ready();
    return manager ? manager->GetRegisteredGameObject(WipeKey) : nullptr;
}

/// A hold lapses with its holder, or once its wipe has closed without reaching black.
bool IsHeld() {
    const Ref<SceneObject> wipe = Wipe();
    return holder && wipe && wipe->IsActive();
}

Routine Announce(float seconds) {
    co_await RealSeconds(seconds);
    if (const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Ready())
        manager->onGameboardLevelsNewLevelLoaded.Invoke();
}

} // namespace

bool Open(const Ref<Component>& owner) {
    // The current holder may open again, and a holder whose wipe is inactive does not block a new
    // owner.
    if (IsHeld() && holder != owner)
        return false;
    const Ref<SceneObject> wipe = Wipe();
    if (!wipe)
        return false;
    holder = owner;
    wipe->SetActive(true);
    return true;
}

bool IsHeldBy(const Ref<Component>& owner) {
    return owner && holder == owner && IsHeld();
}

bool TakeLoad(const Ref<Component>& owner) {
    if (!IsHeldBy(owner))
        return false;
    // Cleared before the caller loads, so a second call for the same opening returns false.
    holder = nullptr;
    return true;
}

void AnnounceNewLevelAfter(float seconds) {
    if (const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Ready())
        manager->StartRoutine(Announce(seconds));
}

} // namespace Tarv::BQY::LevelWipe
