#pragma once

#include "engine/scene/component.h"

namespace Engine {

class ScrollView;

/// Tells a player that a scroll view holds more than it shows: `before` is on show while content lies hidden above it
/// (or to its left), `after` while content lies hidden below it (or to its right). Both go when everything fits.
class ScrollHints : public Component {
public:
    FIELDS(scrollView, before, after, fadeSeconds)

    Ref<ScrollView> scrollView;
    Ref<SceneObject> before;
    Ref<SceneObject> after;
    float fadeSeconds = 0.2f;

private:
    void OnEnable() override;
    void LateUpdate() override;
    /// With `fade` false, the hints take their places at once.
    void Refresh(bool fade);
};

} // namespace Engine
