#pragma once

#include "game/core/dynamic_data.h"

namespace Engine {
class ScrollView;
}

namespace Tarv {

/// The base of the data-bound lists: filling them, and bringing one of their items into view.
class AdaptorListCore : public Component {
public:
    /// Fills the list and may name the item to select. The base does nothing.
    virtual void Populate(const DataList& elements, const std::string& database, Ref<SceneObject>& autoSelectObject);
    /// The item made for `index`; none in the base.
    virtual Ref<SceneObject> GetElement(int index) const;

    /// Starts scrolling to `selected`, at once or after a frame. False, and nothing moves, if anything is missing.
    bool SnapToSelection(Ref<ScrollView> scrollView, Ref<Transform> contentParent, Ref<SceneObject> selected,
                         bool immediate);
    /// Along each axis on which the view scrolls.
    void ScrollRectJumpTo(Ref<RectTransform> target, Ref<ScrollView> scrollView);
    void ScrollToHorizontal(Ref<RectTransform> target, Ref<ScrollView> scrollView);
    void ScrollToVertical(Ref<RectTransform> target, Ref<ScrollView> scrollView);

    /// Among the direct children of `parent`; -1 if it is not one of them.
    static int GetChildIndex(Ref<Transform> parent, Ref<Transform> child);

private:
    Routine SnapRoutine(Ref<ScrollView> scrollView, Ref<Transform> contentParent, Ref<SceneObject> selected,
                        bool immediate);
};

} // namespace Tarv
