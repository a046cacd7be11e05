/*
 * Small null-tolerant helpers that effects use to fade, show and label scene objects. The fades
 * wrap the ramp templates from the header, which turn elapsed time into a fraction for each frame.
 */
#include "game/effects/effect_helpers.h"

#include "engine/render/renderer.h"
#include "engine/text/label.h"

namespace Effects {

Wait Pause(float seconds, Timing timing) {
    return timing == Timing::Scaled ? Seconds(seconds) : RealSeconds(seconds);
}

float AlphaOf(Ref<Renderer> target) {
    return target ? target->color.a : 0;
}

void SetAlpha(Ref<Renderer> target, float alpha) {
    if (target)
        target->color.a = alpha;
}

// The lambda copies its values because the routine outlives this call. A fade from 1 to 0 has
// alpha 0.75 at a quarter of the time; with zero seconds it goes straight to `to`.
Routine FadeAlpha(Ref<Renderer> target, float from, float to, float seconds, Timing timing) {
    return Ramp(seconds, timing, [=](float t) { SetAlpha(target, std::lerp(from, to, t)); });
}

// Here `from` itself is shown for a frame, whereas `FadeAlpha` has already moved on by its first
// step.
Routine FadeAlphaFromStart(Ref<Renderer> target, float from, float to, float seconds) {
    return RampFromZero(seconds, Timing::Scaled, [=](float t) { SetAlpha(target, std::lerp(from, to, t)); });
}

void SetActive(Ref<SceneObject> object, bool active) {
    if (object)
        object->SetActive(active);
}

void SetActive(const std::vector<Ref<SceneObject>>& objects, bool active) {
    for (const Ref<SceneObject>& object : objects)
        SetActive(object, active);
}

void SetText(const std::vector<Ref<Label>>& labels, const std::string& text) {
    for (const Ref<Label>& label : labels) {
        if (label)
            label->SetText(text);
    }
}

float EntryOr(const std::vector<float>& list, size_t index, float fallback) {
    return index < list.size() ? list[index] : fallback;
}

} // namespace Effects
