#pragma once

#include "game/core/prelude.h"

namespace Engine {
class ScrollView;
}

namespace Tarv {

/// The base of the data-bound lists.
class AdaptorListCore : public Component {
public:
    /// Starts scrolling to `selected`. False if anything is missing.
    bool SnapToSelection(Ref<ScrollView> scrollView, Ref<Transform> contentParent, Ref<SceneObject> selected,
                         bool immediate);
};

} // namespace Tarv
