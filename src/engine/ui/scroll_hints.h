#pragma once

#include "engine/scene/component.h"

namespace Engine {

class CanvasGroup;
class ScrollView;

/// Tells a player that a scroll view holds more than it shows: `before` is on show while content lies hidden above it
/// (or to its left), `after` while content lies hidden below it (or to its right). Both go when everything fits.
class ScrollHints : public Component {
public:
    FIELDS(scrollView, before, after, hiddenEnough, fadeSeconds)

    Ref<ScrollView> scrollView;
    Ref<SceneObject> before;
    Ref<SceneObject> after;
    /// Canvas units of content that must lie hidden on a side before its hint shows: a piece that the fold only grazes
    /// needs none.
    float hiddenEnough = 1;
    float fadeSeconds = 0.2f;

private:
    /// A hint's group, found again only once the hint or its components change.
    struct Fader {
        Handle hint;
        uint32_t componentsVersion = 0;
        Ref<CanvasGroup> group;
    };

    void OnEnable() override;
    void LateUpdate() override;
    /// With `fade` false, the hints take their places at once.
    void Refresh(bool fade);
    /// Moves the hint's alpha `step` towards shown or hidden; it is switched off once it has faded out.
    static void Show(const Ref<SceneObject>& hint, Fader& fader, bool shown, float step);

    Fader beforeFader;
    Fader afterFader;
};

} // namespace Engine
