#pragma once

#include "engine/base/maths.h"
#include "engine/data/assets.h"
#include "engine/data/fields.h"
#include "engine/data/json.h"
#include "engine/tween/ease.h"

#include <map>
#include <vector>

namespace Engine {

class Sprite;
struct ChannelKind;

/// One animated value: a property of the object at a path.
struct AnimationChannel {
    std::string path;
    const ChannelKind* kind;

    bool operator==(const AnimationChannel&) const = default;
};

struct AnimationValue {
    Vector4 numbers{0};
    Ref<Sprite> sprite;
};

struct AnimationKey {
    float time = 0;
    AnimationValue value;
    std::optional<Ease> ease; ///< Of the way to this key. With none, the value jumps here.
};

struct AnimationCurve {
    AnimationValue Evaluate(float time) const;

    size_t channel = 0;
    std::vector<AnimationKey> keys; ///< At least one, in order of time.
};

/// In the header, so that the frames' walk over the curves evaluates each in place.
inline AnimationValue AnimationCurve::Evaluate(float time) const {
    // The first key after `time`, found from the front: curves have a few keys.
    auto next = keys.begin();
    while (next != keys.end() && !(time < next->time))
        ++next;
    if (next == keys.begin())
        return next->value;
    const AnimationKey& last = *(next - 1);
    if (next == keys.end() || !next->ease)
        return last.value;
    const float progress = Eased(*next->ease, InverseLerp(last.time, next->time, time));
    return {LerpUnclamped(last.value.numbers, next->value.numbers, progress), {}};
}

struct AnimationEvent {
    float time = 0;
    std::string name;
    Json argument;
};

struct AnimationTransition {
    enum class Test { Trigger, Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

    std::string name; ///< Of the trigger or the parameter.
    Test test = Test::Trigger;
    float operand = 0;
    size_t state = 0;
};

/// A clip, and where to go from it.
struct AnimationState {
    std::string name;
    float length = 0;
    float speed = 1;
    bool loop = false;
    bool keep = false; ///< Leaves alone what earlier states have changed and this one does not animate.
    std::optional<size_t> next;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events; ///< In order of time.
    std::vector<AnimationTransition> transitions;
};

/// The states, parameters and skins that animators play, from content/animations. The format is in docs/motion.md.
class AnimationSet : public Asset {
public:
    static constexpr std::string_view AssetFolder = "animations";
    using Skin = std::vector<std::pair<size_t, AnimationValue>>;

    void OnLoaded() override;
    const AnimationState* Find(std::string_view state) const;
    bool UsesTrigger(std::string_view trigger) const;

    template <class Visitor>
    void VisitFields(Visitor& fields) {
        fields.Add("start, parameters, on, states, skins", source.start, source.parameters, source.on, source.states,
                   source.skins);
    }

    std::vector<AnimationChannel> channels;
    std::vector<AnimationState> states;
    std::optional<size_t> start;
    std::vector<AnimationTransition> fromAnyState;
    std::map<std::string, float, std::less<>> parameters;
    std::map<std::string, Skin, std::less<>> skins;

private:
    void Compile();
    void ReadState(AnimationState& state, const Json& json);
    AnimationCurve ReadCurve(const std::string& channelName, const Json& json);
    std::vector<AnimationTransition> ReadTransitions(const Json& json) const;
    size_t ChannelIndex(const std::string& channelName);
    size_t StateIndex(const Json& stateName) const;

    struct {
        Json start, parameters, on, states, skins;
    } source;
};

} // namespace Engine
