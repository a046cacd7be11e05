#include "engine/animation/animator.h"

#include "engine/animation/animated_value.h"
#include "engine/base/guard.h"
#include "engine/base/time.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/register.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Engine {
namespace {

/// Frame times do not add up exactly.
constexpr float Tolerance = 1e-5f;

std::vector<Ref<Animator>> enabledAnimators;
/// One for each of the list, in its order: 0 where the animator was found at rest with the set it has bound, and has
/// not been stirred or given a set since. The frames pass over those without reading the animator.
std::vector<uint8_t> mayHaveWork;
/// Where the first animator of the list stands that has been switched off, deactivated or destroyed since the list was
/// last pruned, if any: each of those passes through `OnDisable` first. The ones before it all stay.
size_t firstDisabled = SIZE_MAX;

EVERY_FRAME(Phase::Animators, &Animator::AdvanceAll);

} // namespace

void AnimationSetRef::NoteAssigned() const {
    // An animator that is not listed is looked at afresh when it is enabled.
    if (holder && holder->isListed)
        mayHaveWork[holder->listIndex] = 1;
}

void Codec<AnimationSetRef>::Read(AnimationSetRef& value, const Json& json, JsonReader& reader) {
    Ref<AnimationSet> set;
    Codec<Ref<AnimationSet>>::Read(set, json, reader);
    value = set;
}

Json Codec<AnimationSetRef>::Write(const AnimationSetRef& value, JsonWriter& writer) {
    return Codec<Ref<AnimationSet>>::Write(value, writer);
}

REGISTER_COMPONENT(Animator);
REGISTER_CALLABLE(Animator, SetTrigger);
REGISTER_CALLABLE(Animator, SetSkin);

Animator::Animator() {
    controller.holder = this;
}
Animator::~Animator() = default;

void Animator::Awake() {
    Bind();
}

void Animator::OnEnable() {
    if (!std::exchange(isListed, true)) {
        listIndex = enabledAnimators.size();
        enabledAnimators.push_back(this);
        mayHaveWork.push_back(1);
    }
    Stir();
    if (!Bind())
        return;
    const auto plays = std::exchange(deferredPlays, {});
    if (plays.empty() && controller->start)
        Enter(&controller->states[*controller->start], {});
    for (const auto& [state, options] : plays)
        Play(state, options);
}

void Animator::OnDisable() {
    if (isListed)
        firstDisabled = std::min(firstDisabled, listIndex);
    Stir();
    tracks.clear();
    triggers.clear();
    if (!sceneObject->IsActive())
        RestoreUnanimated();
}

/// False when there is nothing to play. Notices a change of `controller`.
bool Animator::Bind() {
    if (controller == boundSet) [[likely]]
        return bool(controller);
    return BindAnother();
}

bool Animator::BindAnother() {
    Stir();
    tracks.clear();
    RestoreUnanimated();
    values.clear();
    boundSet = nullptr;
    if (!controller)
        return false;

    // A set that does not fit the objects is reported once, and dropped.
    const Ref<AnimationSet> set = std::exchange(controller, nullptr);
    for (const AnimationChannel& channel : set->channels)
        values.emplace_back(*sceneObject, channel);
    controller = boundSet = set;
    parameters.insert(set->parameters.begin(), set->parameters.end());
    if (!skin.empty())
        SetSkin(skin);
    return true;
}

void Animator::Play(std::string_view state, PlayOptions options) {
    Stir();
    if (!HasState(state)) {
        Log::Warning("The animator of {0} has no state '{1}'.", Name(), state);
    } else if (!IsActiveAndEnabled()) {
        std::erase_if(deferredPlays, [&](const auto& play) { return play.second.track == options.track; });
        deferredPlays.emplace_back(state, std::move(options));
    } else if (Bind()) {
        Enter(controller->Find(state), std::move(options));
    }
}

void Animator::ClearTrack(int track) {
    Stir();
    std::erase_if(deferredPlays, [track](const auto& play) { return play.second.track == track; });
    if (!FindTrack(track))
        return;
    const AnimationState* left = std::exchange(tracks[track], {}).state;
    onStateExited.Invoke(left->name);
}

void Animator::Rebind() {
    Stir();
    tracks.clear();
    triggers.clear();
    deferredPlays.clear();
    if (!Bind())
        return;
    parameters = controller->parameters;
    RestoreUnanimated();
    if (IsActiveAndEnabled() && controller->start)
        Enter(&controller->states[*controller->start], {});
}

void Animator::SetSkin(std::string_view name) {
    if (!Bind())
        return;
    const auto found = controller->skins.find(name);
    if (found == controller->skins.end()) {
        Log::Warning("The animator of {0} has no skin '{1}'.", Name(), name);
        return;
    }
    skin = found->first;
    for (const auto& [channel, value] : found->second) {
        // Released first, so that the skin's value becomes the one at rest.
        values[channel].Release();
        values[channel].Write(value);
    }
}

void Animator::Enter(const AnimationState* state, PlayOptions options) {
    static uint64_t runs = 0;
    Stir();
    const auto index = static_cast<size_t>(std::max(options.track, 0));
    if (tracks.size() <= index)
        tracks.resize(index + 1);

    const float time = Clamp01(options.startFraction) * state->length;
    const auto passed =
        std::ranges::lower_bound(state->events, time, {}, &AnimationEvent::time) - state->events.begin();
    const uint64_t run = ++runs;
    const AnimationState* left = tracks[index].state;
    tracks[index] = {.state = state,
                     .options = std::move(options),
                     .time = time,
                     .nextEvent = static_cast<size_t>(passed),
                     .run = run};

    if (!state->keep)
        RestoreUnanimated();
    for (const AnimationCurve& curve : state->curves)
        values[curve.channel].Hold();
    Show(index, run);
    if (left)
        onStateExited.Invoke(left->name);
    if (IsCurrent(index, run))
        onStateEntered.Invoke(state->name);
}

void Animator::Stir() {
    ++stirs;
    atRest = false;
    if (isListed)
        mayHaveWork[listIndex] = 1;
}

void Animator::RestoreUnanimated() {
    for (size_t channel = values.size(); channel-- > 0;) {
        const auto animates = [channel](const Track& track) {
            return track.state && std::ranges::count(track.state->curves, channel, &AnimationCurve::channel) > 0;
        };
        if (std::ranges::none_of(tracks, animates))
            values[channel].Release();
    }
}

void Animator::AdvanceAll() {
    // By index, and only those there now: a clip may activate objects that have animators of their own, which may move
    // the list. Only the sweep below shortens it.
    for (size_t i = 0, count = enabledAnimators.size(); i < count; ++i) {
        // Most rest, and are passed over by their marks alone, many at a time: unless the one here may have work, the
        // next that may is found with one search of the marks, which are 0 or 1. Another set, given before or during
        // the walk, marks its animator; one that the walk has passed moves in the next frame.
        const uint8_t* marks = mayHaveWork.data();
        if (!marks[i]) {
            const void* next = std::memchr(marks + i + 1, 1, count - i - 1);
            if (!next)
                break;
            i = static_cast<size_t>(static_cast<const uint8_t*>(next) - marks);
        }
        Animator* animator = enabledAnimators.data()[i].Get();
        if (!animator)
            continue;
        // The two sets are compared by their handles' ids, in one step.
        if (animator->atRest && animator->controller.GetHandle().Id() == animator->boundSet.GetHandle().Id()) {
            mayHaveWork.data()[i] = 0;
            continue;
        }
        if (!animator->IsActiveAndEnabled())
            continue;
        const float seconds = animator->unscaledTime ? Time::UnscaledDelta() : Time::Delta();
        Guarded("Animator", [&] { animator->Advance(seconds); });
    }
    // Most frames switch no animator off, and the list then keeps every one it holds.
    const size_t from = std::exchange(firstDisabled, SIZE_MAX);
    if (from >= enabledAnimators.size())
        return;
    size_t kept = from;
    for (size_t i = from; i < enabledAnimators.size(); ++i) {
        Animator* animator = enabledAnimators[i].Get();
        if (animator)
            animator->isListed = animator->IsActiveAndEnabled();
        if (!animator || !animator->isListed)
            continue;
        animator->listIndex = kept;
        mayHaveWork[kept] = mayHaveWork[i];
        enabledAnimators[kept++] = std::move(enabledAnimators[i]);
    }
    enabledAnimators.resize(kept);
    mayHaveWork.resize(kept);
}

void Animator::Advance(float seconds) {
    if (!IsActiveAndEnabled() || !Bind() || atRest)
        return;
    // Most animators have played their states out and wait for a trigger or a play: such a frame would do nothing, and
    // nor would the next ones until something stirs.
    const uint64_t stirsBefore = stirs;
    // Most sets have no parameters, and most frames find no trigger set.
    const bool took = (!triggers.empty() || !parameters.empty()) && TakeTransition();
    for (size_t index = 0; index < tracks.size(); ++index)
        AdvanceTrack(index, seconds * speed);
    atRest = !took && stirs == stirsBefore &&
             std::ranges::all_of(tracks, [](const Track& track) { return !track.state || track.hasEnded; });
}

/// Whether it took one. Which one passes depends only on the current state, the triggers and the parameters.
bool Animator::TakeTransition() {
    if (triggers.empty() && parameters.empty())
        return false;
    const AnimationState* current = tracks.empty() ? nullptr : tracks[0].state;
    const auto take = [&](const AnimationTransition& transition) {
        const AnimationState* next = &controller->states[transition.state];
        const bool isTrigger = transition.test == AnimationTransition::Test::Trigger;
        if ((!isTrigger && next == current) || !Passes(transition))
            return false;
        ResetTrigger(transition.name);
        Enter(next, {});
        return true;
    };
    if (current && std::ranges::any_of(current->transitions, take))
        return true;
    return std::ranges::any_of(controller->fromAnyState, take);
}

bool Animator::Passes(const AnimationTransition& transition) const {
    using Test = AnimationTransition::Test;
    const float value = transition.test == Test::Trigger ? 0 : GetFloat(transition.name);
    switch (transition.test) {
    case Test::Trigger: return std::ranges::count(triggers, transition.name) > 0;
    case Test::Equal: return value == transition.operand;
    case Test::NotEqual: return value != transition.operand;
    case Test::Less: return value < transition.operand;
    case Test::LessOrEqual: return value <= transition.operand;
    case Test::Greater: return value > transition.operand;
    case Test::GreaterOrEqual: return value >= transition.operand;
    }
    return false;
}

void Animator::AdvanceTrack(size_t index, float seconds) {
    Track& track = tracks[index];
    if (!track.state || track.hasEnded)
        return;
    const AnimationState& state = *track.state;
    const uint64_t run = track.run;
    const float time = track.time + std::max(seconds * state.speed, 0.f);
    const bool reachesEnd = time >= state.length - Tolerance;

    track.time = reachesEnd ? state.length : time;
    ShowCurrent(index, run);
    // Most states have no events, or none left in this loop.
    if (IsCurrent(index, run) && tracks.data()[index].nextEvent < tracks.data()[index].state->events.size())
        FireEvents(index, run);
    if (reachesEnd && IsCurrent(index, run))
        Complete(index, time - state.length);
}

void Animator::Complete(size_t index, float secondsOver) {
    Track& track = tracks[index];
    const AnimationState& state = *track.state;
    const uint64_t run = track.run;
    const PlayOptions options = track.options;
    const bool loops = options.loop.value_or(state.loop) && state.length > 0;
    if (loops) {
        track.time = std::fmod(std::max(secondsOver, 0.f), state.length);
        track.nextEvent = 0;
        ++track.loopsDone;
        Show(index, run);
    } else {
        track.hasEnded = true;
    }

    onStateCompleted.Invoke(state.name);
    if (options.onComplete && options.owner.IsAlive())
        Guarded("an animation's completion", options.onComplete);
    if (!loops && state.next && IsCurrent(index, run))
        Enter(&boundSet->states[*state.next], {.track = options.track});
}

void Animator::Show(size_t index, uint64_t run) {
    if (IsCurrent(index, run))
        ShowCurrent(index, run);
}

void Animator::ShowCurrent(size_t index, uint64_t run) {
    const std::vector<AnimationCurve>& curves = tracks.data()[index].state->curves;
    for (const AnimationCurve *curve = curves.data(), *end = curve + curves.size(); curve != end; ++curve) {
        // Activating an object runs its components, which may do anything to this animator. While the track plays the
        // same state, its curves' channels are those of the set bound, one value each.
        if (curve != curves.data() && !IsCurrent(index, run))
            return;
        values.data()[curve->channel].Write(curve->Evaluate(tracks.data()[index].time));
    }
}

void Animator::FireEvents(size_t index, uint64_t run) {
    while (IsCurrent(index, run) && tracks[index].nextEvent < tracks[index].state->events.size()) {
        const AnimationEvent& event = tracks[index].state->events[tracks[index].nextEvent];
        if (event.time > tracks[index].time + Tolerance)
            return;
        ++tracks[index].nextEvent;
        Guarded(event.name, [&] { CallListed(sceneObject, event.name, event.argument); });
        onEvent.Invoke(event.name);
    }
}

bool Animator::IsCurrent(size_t index, uint64_t run) const {
    return index < tracks.size() && tracks[index].run == run;
}

void Animator::SetTrigger(std::string_view name) {
    if (controller && controller->UsesTrigger(name) && std::ranges::count(triggers, name) == 0) {
        triggers.emplace_back(name);
        Stir();
    }
}

void Animator::ResetTrigger(std::string_view name) {
    Stir();
    std::erase(triggers, name);
}

void Animator::SetFloat(std::string_view name, float value) {
    if (HasParameter(name)) {
        parameters.insert_or_assign(std::string(name), value);
        Stir();
    }
}

float Animator::GetFloat(std::string_view name) const {
    if (const auto found = parameters.find(name); found != parameters.end())
        return found->second;
    return HasParameter(name) ? controller->parameters.find(name)->second : 0;
}

bool Animator::HasParameter(std::string_view name) const {
    return controller && controller->parameters.contains(name);
}

std::vector<std::string> Animator::ParameterNames() const {
    std::vector<std::string> names;
    if (controller) {
        for (const auto& [name, value] : controller->parameters)
            names.push_back(name);
    }
    return names;
}

bool Animator::HasState(std::string_view state) const {
    return controller && controller->Find(state);
}

float Animator::StateLength(std::string_view state) const {
    return HasState(state) ? controller->Find(state)->length : 0;
}

std::string_view Animator::CurrentState(int track) const {
    const Track* found = FindTrack(track);
    return found ? std::string_view(found->state->name) : std::string_view();
}

float Animator::NormalizedTime(int track) const {
    const Track* found = FindTrack(track);
    if (!found)
        return 0;
    return found->state->length > 0 ? static_cast<float>(found->loopsDone) + found->time / found->state->length : 1;
}

const Animator::Track* Animator::FindTrack(int track) const {
    return track >= 0 && track < std::ssize(tracks) && tracks[track].state ? &tracks[track] : nullptr;
}

} // namespace Engine
