/*
 * Compiles an animation's JSON into states, curves, transitions and skins that refer to one
 * another by index. Loading runs Compile, which reads the parameters, then the state names, then
 * all that refers to them. Channels are collected on the way, one for each distinct path and
 * property, and an animator later binds one value to each. Faults are thrown as content errors
 * that name the place they were met.
 */
#include "engine/animation/animation_set.h"

#include "engine/animation/animated_value.h"
#include "engine/base/format.h"
#include "engine/data/content.h"
#include "engine/data/serialise.h"
#include "engine/render/sprite.h"

#include <algorithm>

namespace Engine {
namespace {

/// Runs `read`, and says where it was if it fails.
template <class Read>
void Within(std::string_view place, Read read) {
    // Calls nest, and each puts its place in front, which gives messages such as "animation door:
    // open: alpha: keys are out of order".
    try {
        read();
    } catch (const std::runtime_error& error) {
        throw ContentError(Format("{0}: {1}", place, error.what()));
    }
}

template <class Read>
void ForEachMember(const Json& json, Read read) {
    // A section left out of the file counts as an empty one.
    if (json.IsNull())
        return;
    for (const auto& member : json.AsObject())
        Within(member.first, [&] { read(member.first, member.second); });
}

float Number(const Json& json) {
    // Lets parameters and the operands of conditions be written as true and false, kept as 1 and
    // 0.
    return json.IsBool() ? (json.AsBool() ? 1.f : 0.f) : static_cast<float>(json.AsDouble());
}

const Json::Array& Tuple(const Json& json, std::string_view form) {
    // Callers may read the first two items unchecked, and test the size only for the third.
    if (!json.IsArray() || json.AsArray().size() < 2 || json.AsArray().size() > 3)
        throw ContentError(Format("expected {0}", form));
    return json.AsArray();
}

AnimationValue ReadValue(const ChannelKind& kind, const Json& json) {
    // Kinds that may be written as a single number return here if they are. The rest leave the
    // switch to be read as axes.
    switch (kind.type) {
    case ChannelType::Sprite: return {{}, json.IsNull() ? nullptr : Assets::Load<Sprite>(json.AsString())};
    case ChannelType::Flag: return {Pack(json.AsBool() ? 1.f : 0.f), {}};
    case ChannelType::Number: return {Pack(Number(json)), {}};
    case ChannelType::Color:
        if (const auto color = Color::Parse(json.AsString()))
            return {Pack(*color), {}};
        throw ContentError("not a colour: " + json.AsString());
    case ChannelType::Turn:
        if (json.IsNumber())
            return {{0, 0, Number(json), 0}, {}};
        break;
    case ChannelType::Factor:
        if (json.IsNumber())
            return {Pack(Number(json)), {}};
        break;
    case ChannelType::Vector: break;
    }
    const Json::Array& axes = Tuple(json, "[x, y] or [x, y, z]");
    // The z left out is the one that changes nothing when mixed: [2, 3] becomes (2, 3, 1) for a
    // factor, which multiplies, and (2, 3, 0) for an offset, which adds.
    const float plainZ = kind.type == ChannelType::Factor ? 1 : 0;
    return {{Number(axes[0]), Number(axes[1]), axes.size() > 2 ? Number(axes[2]) : plainZ, 0}, {}};
}

std::optional<Ease> ReadEase(const std::string& name) {
    // No easing makes Evaluate keep the previous key's value until this key's time.
    if (name == "Step")
        return std::nullopt;
    if (const auto ease = ParseEnum<Ease>(name))
        return ease;
    throw ContentError("unknown easing " + name);
}

AnimationEvent ReadEvent(const Json& json) {
    const Json::Array& parts = Tuple(json, "[time, name] or [time, name, argument]");
    return {Number(parts[0]), parts[1].AsString(), parts.size() > 2 ? parts[2] : Json()};
}

/// "Name", "!Name" or "Name >= 3"; a bare name is taken for a trigger.
AnimationTransition ReadCondition(const std::string& text) {
    using Test = AnimationTransition::Test;
    // The operand stays 0, so "!Open" passes while Open is 0.
    if (text.starts_with('!'))
        return {text.substr(1), Test::Equal};
    // The spaces belong to the signs: " < " is not found inside " <= ", so the order of the table
    // does not matter.
    static const std::pair<std::string_view, Test> Signs[] = {{" == ", Test::Equal},  {" != ", Test::NotEqual},
                                                              {" < ", Test::Less},    {" <= ", Test::LessOrEqual},
                                                              {" > ", Test::Greater}, {" >= ", Test::GreaterOrEqual}};
    for (const auto& [sign, test] : Signs) {
        if (const size_t at = text.find(sign); at != std::string::npos)
            return {text.substr(0, at), test, Number(Json::Parse(text.substr(at + sign.size())))};
    }
    return {text};
}

} // namespace

REGISTER_ASSET(AnimationSet);

void AnimationSet::OnLoaded() {
    Within("animation " + name, [this] { Compile(); });
}

void AnimationSet::Compile() {
    // Parameters come first, since ReadTransitions looks a name up here to tell a parameter from a
    // trigger.
    ForEachMember(source.parameters,
                  [this](const std::string& key, const Json& json) { parameters[key] = Number(json); });
    // All names first, since a state may lead to a later one.
    ForEachMember(source.states, [this](const std::string& key, const Json&) { states.emplace_back().name = key; });
    // The list of states no longer grows, so the reference handed to ReadState stays valid.
    ForEachMember(source.states,
                  [this](const std::string& key, const Json& json) { ReadState(states[StateIndex(key)], json); });
    ForEachMember(source.skins, [this](const std::string& skinName, const Json& values) {
        Skin& skin = skins[skinName];
        ForEachMember(values, [&](const std::string& channelName, const Json& json) {
            // May add a channel that no state animates, so that animators bind it for the skin as
            // well.
            const size_t channel = ChannelIndex(channelName);
            skin.emplace_back(channel, ReadValue(*channels[channel].kind, json));
        });
    });

    Within("on", [this] { fromAnyState = ReadTransitions(source.on); });
    // A trigger that nothing mentions leads to the state of its name.
    for (size_t i = 0; i < states.size(); ++i) {
        // Added behind the written transitions, which are tried first. A name that a condition
        // compares as a parameter counts as mentioned too, and its state gets no such trigger.
        if (!UsesTrigger(states[i].name))
            fromAnyState.push_back({.name = states[i].name, .state = i});
    }
    if (!source.start.IsNull())
        Within("start", [this] { start = StateIndex(source.start); });
}

void AnimationSet::ReadState(AnimationState& state, const Json& json) {
    std::optional<float> length;
    // Any key that is not one of these words is taken for a channel, so a misspelt one fails as an
    // unknown property.
    ForEachMember(json, [&](const std::string& key, const Json& value) {
        if (key == "length")
            length = Number(value);
        else if (key == "speed")
            state.speed = Number(value);
        else if (key == "loop")
            state.loop = value.AsBool();
        else if (key == "keep")
            state.keep = value.AsBool();
        else if (key == "next")
            state.next = StateIndex(value);
        else if (key == "on")
            state.transitions = ReadTransitions(value);
        else if (key == "events")
            std::ranges::transform(value.AsArray(), std::back_inserter(state.events), ReadEvent);
        else
            state.curves.push_back(ReadCurve(key, value));
    });
    // Animators fire events by walking forward through the list. Those at the same time keep the
    // order they were written in.
    std::ranges::stable_sort(state.events, {}, &AnimationEvent::time);

    for (const AnimationCurve& curve : state.curves)
        state.length = std::max(state.length, curve.keys.back().time);
    if (!state.events.empty())
        state.length = std::max(state.length, state.events.back().time);
    // A written length wins even if it is shorter: with the last key at 0.5 and an event at 0.8
    // the state lasts 0.8, but a length of 0.6 cuts it there, and the event does not fire.
    state.length = std::max(length.value_or(state.length), 0.f);
}

AnimationCurve AnimationSet::ReadCurve(const std::string& channelName, const Json& json) {
    AnimationCurve curve{ChannelIndex(channelName), {}};
    const ChannelKind& kind = *channels[curve.channel].kind;
    // Only a list of lists holds keys: [[0, 1], [0.5, 0]] is two of them, while [3, 4] is one
    // constant vector.
    const bool hasKeys = json.IsArray() && !json.AsArray().empty() && json.AsArray().front().IsArray();
    if (!hasKeys) {
        // A lone key gives its value at any time, before or after its own.
        curve.keys.push_back({0, ReadValue(kind, json), {}});
        return curve;
    }

    // These cannot be blended, so their keys jump whatever easing is written, though its name must
    // still be a known one.
    const bool jumps = kind.type == ChannelType::Sprite || kind.type == ChannelType::Flag;
    for (const Json& key : json.AsArray()) {
        const Json::Array& parts = Tuple(key, "[time, value] or [time, value, easing]");
        const auto ease = parts.size() > 2 ? ReadEase(parts[2].AsString()) : Ease::InOutSine;
        curve.keys.push_back({Number(parts[0]), ReadValue(kind, parts[1]), jumps ? std::nullopt : ease});
    }
    // Equal times are allowed and make a jump: with 0 and then 1 both at 0.5, the curve runs
    // towards 0 and is 1 from 0.5 on.
    if (!std::ranges::is_sorted(curve.keys, {}, &AnimationKey::time))
        throw ContentError("keys are out of order");
    return curve;
}

std::vector<AnimationTransition> AnimationSet::ReadTransitions(const Json& json) const {
    using Test = AnimationTransition::Test;
    std::vector<AnimationTransition> transitions;
    ForEachMember(json, [&](const std::string& condition, const Json& stateName) {
        AnimationTransition transition = ReadCondition(condition);
        const bool isParameter = parameters.contains(transition.name);
        if (transition.test != Test::Trigger && !isParameter)
            throw ContentError("unknown parameter " + transition.name);
        // A bare parameter name passes while its value is not 0. A bare name that is no parameter
        // stays a trigger, so a misspelt one is not reported.
        if (transition.test == Test::Trigger && isParameter)
            transition.test = Test::NotEqual;
        transition.state = StateIndex(stateName);
        transitions.push_back(std::move(transition));
    });
    return transitions;
}

size_t AnimationSet::ChannelIndex(const std::string& channelName) {
    // "body/arm:rotation" is the rotation at body/arm, and a plain "alpha" is read as ".:alpha".
    const size_t colon = channelName.rfind(':');
    const bool hasPath = colon != std::string::npos;
    const AnimationChannel channel{hasPath ? channelName.substr(0, colon) : ".",
                                   &ChannelKind::Named(hasPath ? channelName.substr(colon + 1) : channelName)};
    // States and skins that name the same channel must share its index: animators keep one value
    // at rest for each, and tell by the index whether a playing state still animates it.
    const auto index = static_cast<size_t>(std::ranges::find(channels, channel) - channels.begin());
    if (index == channels.size())
        channels.push_back(channel);
    return index;
}

size_t AnimationSet::StateIndex(const Json& stateName) const {
    const AnimationState* state = Find(stateName.AsString());
    if (!state)
        throw ContentError("unknown state " + stateName.AsString());
    return static_cast<size_t>(state - states.data());
}

const AnimationState* AnimationSet::Find(std::string_view state) const {
    const auto found = std::ranges::find(states, state, &AnimationState::name);
    // Points into the list, so it holds only while no state is added.
    return found != states.end() ? &*found : nullptr;
}

bool AnimationSet::UsesTrigger(std::string_view trigger) const {
    // Compares names alone, whatever the test, so a parameter's name is found as well.
    const auto uses = [trigger](const AnimationTransition& transition) { return transition.name == trigger; };
    return std::ranges::any_of(fromAnyState, uses) || std::ranges::any_of(states, [&](const AnimationState& state) {
               return std::ranges::any_of(state.transitions, uses);
           });
}

} // namespace Engine
