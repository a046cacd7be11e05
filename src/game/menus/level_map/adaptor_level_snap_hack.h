#pragma once

#include "game/binding/adaptor_list_core.h"

/// Scrolls the list of levels to the level that the game's hub names.
class AdaptorLevelSnapHack : public Tarv::AdaptorListCore {
    DERIVED_FIELDS(Tarv::AdaptorListCore, ContainerScrollRect, ContentParent)

public:
    void SnapToLevel(int nextLevel);
    /// The index is held within the list; empty when that is.
    Ref<SceneObject> GetChildIndex(int index) const;
    void TestSnap();

    void Awake() override;

    Ref<ScrollView> ContainerScrollRect;
    Ref<Transform> ContentParent;
};
