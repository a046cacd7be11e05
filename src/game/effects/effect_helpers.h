#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Label;
class Renderer;
} // namespace Engine

/// `Manual`: only when asked. `OnEnable`: at every enabling. `OnStart`: once, before the first frame.
ENUM(EffectPlayMode, Manual, OnEnable, OnStart);

/// What many small effects have in common.
namespace Effects {

constexpr Timing UnscaledIf(bool ignoreTimeScale) {
    return ignoreTimeScale ? Timing::Unscaled : Timing::Scaled;
}
inline float Delta(Timing timing) {
    return timing == Timing::Scaled ? Time::Delta() : Time::UnscaledDelta();
}
Wait Pause(float seconds, Timing timing);

using Step = std::function<void(float fraction)>;
/// Calls `step` every frame with the fraction of `seconds` that has passed, this frame's time included. It ends with
/// a step of 1, a frame after the time is up. Any callable will do: the routine keeps it as it is and calls it
/// directly, which every step of every ramp goes through.
template <class Stepper>
Routine Ramp(float seconds, Timing timing, Stepper step) {
    for (float elapsed = 0; elapsed < seconds;) {
        elapsed += Delta(timing);
        step(Clamp01(elapsed / seconds));
        co_await NextFrame();
    }
    step(1);
}
/// The same, but the first step is 0.
template <class Stepper>
Routine RampFromZero(float seconds, Timing timing, Stepper step) {
    for (float elapsed = 0; elapsed < seconds;) {
        step(elapsed / seconds);
        elapsed += Delta(timing);
        co_await NextFrame();
    }
    step(1);
}

// A target that is not set is skipped, and its alpha reads as 0.
float AlphaOf(Ref<Renderer> target);
void SetAlpha(Ref<Renderer> target, float alpha);
Routine FadeAlpha(Ref<Renderer> target, float from, float to, float seconds, Timing timing = Timing::Scaled);
Routine FadeAlphaFromStart(Ref<Renderer> target, float from, float to, float seconds);
void SetActive(Ref<SceneObject> object, bool active);
void SetActive(const std::vector<Ref<SceneObject>>& objects, bool active);
void SetText(const std::vector<Ref<Label>>& labels, const std::string& text);

/// Fills an unset field with the component of that class on `self`'s object, and says whether it is set now.
template <class T>
bool FindIfUnset(Ref<T>& field, const Component& self) {
    if (!field)
        field = self.GetComponent<T>();
    return bool(field);
}

/// A number's text in one format, such as "{0:N0}", formatted again only when the number changes: a counter sets its
/// labels every frame, and most frames show the number of the one before.
class NumberText {
public:
    explicit NumberText(std::string_view format) : format(format) {}

    const std::string& Of(int64_t value) {
        if (value != number || !formatted) {
            text = Engine::Format(format, value);
            number = value;
            formatted = true;
        }
        return text;
    }

private:
    std::string_view format;
    int64_t number = 0;
    bool formatted = false;
    std::string text;
};

/// The list's entry at `index`, or `fallback` if it is too short.
float EntryOr(const std::vector<float>& list, size_t index, float fallback);

} // namespace Effects

/// `REGISTER_CALLABLE` for a method with overloads: it lists the one that takes nothing.
#define REGISTER_PLAIN_CALLABLE(Type, Method)                                                                          \
    AT_STARTUP(Callable::Register(Callable::Describe<Type>(#Method, static_cast<void (Type::*)()>(&Type::Method))))
