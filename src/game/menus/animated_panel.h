#pragma once

#include "game/core/prelude.h"

namespace Tarv {

/// Opens and closes its object through its animator: the state the animator starts with as the object is shown, and
/// "Close" as it is hidden, after which the object is deactivated. While it closes it lets touches through.
class AnimatedPanel : public Component {
public:
    void Show();
    void Hide();
    /// On its way out, and not yet deactivated.
    bool IsHiding() const;

    /// Through the panel's own `AnimatedPanel`, or at once when it has none.
    static void SetShown(Ref<SceneObject> panel, bool shown);
    static bool IsHiding(Ref<SceneObject> panel);
};

} // namespace Tarv
