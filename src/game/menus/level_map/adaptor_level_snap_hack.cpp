/*
 * Scrolls the level list when a game event names a level: Awake subscribes, and SnapToLevel finds
 * the child and moves the scroll view to it.
 */
#include "game/menus/level_map/adaptor_level_snap_hack.h"

#include "engine/scene/register.h"
#include "engine/ui/scroll_view.h"
#include "game/account/player_account_data.h"
#include "game/core/game_events.h"

REGISTER_COMPONENT(AdaptorLevelSnapHack);

void AdaptorLevelSnapHack::Awake() {
    Tarv::BQY::GameEvents::Instance().onSnapToSelectedLevel.Add(this, &AdaptorLevelSnapHack::SnapToLevel);
}

void AdaptorLevelSnapHack::SnapToLevel(int nextLevel) {
    Log::Info("Snapping to level {0}", nextLevel);
    const Ref<SceneObject> entry = GetChildIndex(nextLevel);
    if (!entry)
        return;
    // Inertia is off during the snap, so that speed left over from a drag does not carry the list
    // past the entry.
    ContainerScrollRect->inertia = false;
    SnapToSelection(ContainerScrollRect, ContentParent, entry, true);
    ContainerScrollRect->inertia = true;
}

Ref<SceneObject> AdaptorLevelSnapHack::GetChildIndex(int index) const {
    const int count = ContentParent->ChildCount();
    // With 40 children, index 50 gives child 39 and index -1 gives child 0.
    return count > 0 ? ContentParent->GetChild(Clamp(index, 0, count - 1))->sceneObject : nullptr;
}

void AdaptorLevelSnapHack::TestSnap() {
    SnapToLevel(Saturate<int>(Tarv::PlayerAccountData::Instance().wallet.Get(Tarv::BQY::GameCurrencies::SagaLevel)));
}
