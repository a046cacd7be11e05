#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Label;
} // namespace Engine

/// Moving and tinting single characters of a label. An index that the text no longer has is ignored.
namespace Effects {

/// How a character differs from where it was laid out. It turns and scales about its centre.
struct CharacterPose {
    Vector2 offset{0, 0};
    float scale = 1;
    float degrees = 0;
};

/// Nothing happens if there is no such visible character. The label lays its text out for it only once it is drawn.
void PoseCharacter(Ref<Label> label, int index, const CharacterPose& pose);
void TintCharacter(Ref<Label> label, int index, Color color);
std::vector<int> VisibleCharacters(Ref<Label> label);
/// The left and right ends of the visible characters; both 0 if there are none.
std::pair<float, float> SpanOfText(Label& label);
/// Tints each character by the x of its centre.
void TintAcross(Label& label, const std::function<Color(float x)>& colorAt);

/// One dip of a character and its return.
struct Bounce {
    float phaseSeconds; ///< Of the way down, and again of the way up.
    float depth;
};

/// `count` bounces from the two lists. An empty list means `plain`'s time, or its depth over 1, 2, 3...; one that is
/// too short cuts the series off.
std::vector<Bounce> BounceSeries(int count, const std::vector<float>& durations, const std::vector<float>& depths,
                                 Bounce plain);
Routine BounceCharacter(Ref<Label> label, int index, std::vector<Bounce> bounces, Timing timing);

} // namespace Effects
