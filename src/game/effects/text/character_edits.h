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

/// Bounces that may overlap on the same characters, each started as a routine of its own. Routines resume in the
/// order they were started, each bounce poses its character at every step, and a pose sets the character's whole
/// place: so in a frame the newest bounce that was running before the frame began poses last, and what it draws
/// replaces what every older bounce of that character would have posed. Those older ones skip their poses, and the
/// label draws the same.
class OverlappingBounces {
public:
    /// Start it as a routine at once; it must not be awaited by another routine.
    Routine BounceCharacter(Ref<Label> label, int index, std::vector<Bounce> bounces, Timing timing);

private:
    struct Running {
        uint64_t serial;
        const Label* label;
        int index;
        int64_t startFrame;
    };
    /// In the order they were started.
    std::shared_ptr<std::vector<Running>> running = std::make_shared<std::vector<Running>>();
    uint64_t started = 0;
};

} // namespace Effects
