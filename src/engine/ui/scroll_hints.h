#pragma once

#include "engine/scene/component.h"
#include "engine/ui/pointer_events.h"

#include <optional>

namespace Engine {

class CanvasGroup;
class ScrollView;

/// Tells a player that a scroll view holds more than it shows: `before` is on show while content lies hidden above it
/// (or to its left), `after` while content lies hidden below it (or to its right). Both go when everything fits.
/// A tap on a hint that takes taps (an image that is a raycast target) glides the content most of a view's length that
/// way, for a player who does not think of dragging.
class ScrollHints : public Component, public IPointerClickHandler {
public:
    FIELDS(scrollView, before, after, hiddenEnough, fadeSeconds, pageShare, glideSeconds)

    Ref<ScrollView> scrollView;
    Ref<SceneObject> before;
    Ref<SceneObject> after;
    /// Canvas units of content that must lie hidden on a side before its hint shows: a piece that the fold only grazes
    /// needs none.
    float hiddenEnough = 1;
    float fadeSeconds = 0.2f;
    /// The share of the view's length that a tap on a hint glides the content.
    float pageShare = 0.8f;
    float glideSeconds = 0.25f;

    void OnPointerClick(PointerEvent& event) override;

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

    /// Moves the glide on by a frame; it ends at its goal, or when the player takes the view.
    void Glide();

    Fader beforeFader;
    Fader afterFader;
    /// The normalised position that a tap on a hint glides to, and the speed, in normalised units a second.
    std::optional<float> glideTo;
    float glideSpeed = 0;
};

} // namespace Engine
