#pragma once

#include "engine/ui/scroll_view.h"
#include "game/account/persistent_data.h"

namespace Tarv {

/// A scroll view that hands a drag in the direction it cannot scroll to the scroll views around it.
class ScrollRectNester : public ScrollView {
public:
    void OnPotentialDrag(PointerEvent& event) override;
    void OnBeginDrag(PointerEvent& event) override;
    void OnDrag(PointerEvent& event) override;
    void OnEndDrag(PointerEvent& event) override;

private:
    template <class Handler>
    void DoForParents(void (Handler::*method)(PointerEvent&), PointerEvent& event) {
        for (Ref<Transform> ancestor = transform->Parent(); ancestor; ancestor = ancestor->Parent())
            Pointers::Send(ancestor->sceneObject, method, event);
    }

    bool routeToParent = false;
};

/// Names an entry of a list for a `ScrollSnapGenericTargeter`.
class ScrollSnapGenericTarget : public Component {
    FIELDS(Key)

public:
    std::string Key;
};

/// Scrolls a list to the entry whose key is stored in `PersistentData`. Its owner calls `Start` and `OnDestroy`.
class ScrollSnapGenericTargeter : public Object, public IPersistentDataListener<std::string> {
    FIELDS(PersistentDataKey, ContainerScrollRect, ContentParent)

public:
    struct ChildObject {
        Ref<ScrollSnapGenericTarget> Target;
        Ref<SceneObject> Object;
    };

    void Start();
    void OnDestroy();
    void GatherChildren();
    void TrySnapAlready();
    /// Whether it found the entry, and brought it as near to the middle as it can be.
    bool SnapToGenericTarget(std::string_view key);
    void ConsumePersistentData();
    void OnPersistentDataChange(const PersistentDataNode<std::string>& node) override;

    std::string PersistentDataKey;
    Ref<ScrollView> ContainerScrollRect;
    Ref<SceneObject> ContentParent;
    std::vector<ChildObject> Children;
};

} // namespace Tarv
