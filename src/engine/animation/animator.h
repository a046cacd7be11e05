#pragma once

#include "engine/data/assets.h"
#include "engine/scene/component.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AnimationSet;
class AnimatedValue;
class Animator;
struct AnimationState;
struct AnimationTransition;

/// How to play a state from code.
struct PlayOptions {
    /// Each track plays one state; a higher track overrides a lower one where both animate the same value.
    int track = 0;
    float startFraction = 0;
    /// Overrides what the state says.
    std::optional<bool> loop;
    /// Runs at the state's end, and at the end of each loop, for as long as `owner` lives.
    Owner owner = Owner::Forever();
    std::function<void()> onComplete;
};

/// The set that an animator plays: a plain `Ref` to it, but every assignment, from code or from content, marks the
/// animator that holds it, so that the frames can pass over the animators at rest without asking each whether it was
/// given another set.
class AnimationSetRef : public Ref<AnimationSet> {
public:
    AnimationSetRef() = default;
    AnimationSetRef(Ref<AnimationSet> set) : Ref(std::move(set)) {}
    /// A copy belongs to no animator.
    AnimationSetRef(const AnimationSetRef& other) : Ref(other) {}
    AnimationSetRef& operator=(const AnimationSetRef& other) { return *this = Ref<AnimationSet>(other); }
    AnimationSetRef& operator=(Ref<AnimationSet> set) {
        Ref::operator=(std::move(set));
        NoteAssigned();
        return *this;
    }

private:
    friend class Animator;
    void NoteAssigned() const;

    Animator* holder = nullptr; ///< The animator whose `controller` this is.
};

/// As a `Ref` to the set.
template <>
struct Codec<AnimationSetRef> {
    static void Read(AnimationSetRef& value, const Json& json, JsonReader& reader);
    static Json Write(const AnimationSetRef& value, JsonWriter& writer);
};

/// Plays the states of an `AnimationSet` on its object and the objects below. It starts afresh whenever it is enabled.
/// When its object is deactivated it puts back what it has changed, so that pooled objects return whole.
class Animator : public Component {
public:
    Animator();
    ~Animator() override;

    /// Shows the state's first pose at once. An unknown name is a warning; while disabled, it is kept for the enabling.
    void Play(std::string_view state, PlayOptions options = {});
    /// Stops a track where it is.
    void ClearTrack(int track = 0);
    /// Puts back what it has changed, forgets triggers and parameters, and goes to the start state.
    void Rebind();
    /// Moves on by `seconds`, as a frame does; 0 takes pending triggers.
    void Advance(float seconds);
    /// An unknown name is a warning.
    void SetSkin(std::string_view name);

    /// A trigger stays set until a transition uses it. One that the set knows nothing of is ignored.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }
    void SetBool(std::string_view name, bool value) { SetFloat(name, value ? 1 : 0); }
    float GetFloat(std::string_view name) const;
    bool GetBool(std::string_view name) const { return GetFloat(name) != 0; }
    bool HasParameter(std::string_view name) const;
    std::vector<std::string> ParameterNames() const;

    bool HasState(std::string_view state) const;
    /// In seconds at speed 1; 0 for an unknown state.
    float StateLength(std::string_view state) const;
    /// Empty when the track plays nothing.
    std::string_view CurrentState(int track = 0) const;
    /// 1 at the end of the current state; a loop counts on.
    float NormalizedTime(int track = 0) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    /// The frame loop calls this.
    static void AdvanceAll();

    AnimationSetRef controller;
    float speed = 1;
    bool unscaledTime = false;
    std::string skin;

    // Each carries the name of the state, or of the event.
    Event<const std::string&> onStateEntered;
    Event<const std::string&> onStateExited;
    /// The state has reached its end, or the end of a loop.
    Event<const std::string&> onStateCompleted;
    Event<const std::string&> onEvent;

    FIELDS(controller, speed, unscaledTime, skin, onStateEntered, onStateExited, onStateCompleted, onEvent)

private:
    friend class AnimationSetRef;

    struct Track {
        const AnimationState* state = nullptr;
        PlayOptions options;
        float time = 0; ///< Into this loop.
        int loopsDone = 0;
        size_t nextEvent = 0;
        bool hasEnded = false;
        /// Changes whenever the track is given another state, which any listener may do.
        uint64_t run = 0;
    };

    bool Bind();
    bool BindAnother();
    void Enter(const AnimationState* state, PlayOptions options);
    bool TakeTransition();
    bool Passes(const AnimationTransition& transition) const;
    void AdvanceTrack(size_t index, float seconds);
    void FireEvents(size_t index, uint64_t run);
    void Complete(size_t index, float secondsOver);
    void Show(size_t index, uint64_t run);
    /// As `Show`, for a track known to play that run.
    [[gnu::always_inline]] void ShowCurrent(size_t index, uint64_t run);
    bool IsCurrent(size_t index, uint64_t run) const;
    void Stir();
    void RestoreUnanimated();
    const Track* FindTrack(int track) const;

    Ref<AnimationSet> boundSet;
    std::vector<AnimatedValue> values; ///< One for each of the set's channels.
    std::vector<Track> tracks;
    std::vector<std::pair<std::string, PlayOptions>> deferredPlays;
    std::vector<std::string> triggers;
    std::map<std::string, float, std::less<>> parameters;
    bool isListed = false;
    size_t listIndex = 0; ///< Where it is in the list of enabled animators, while it is listed.
    /// Counts what may give a frame something to do: a state entered or cleared, a trigger or parameter set, a set
    /// bound, an enabling or disabling.
    uint64_t stirs = 0;
    /// The last frame found every track ended or empty and no transition to take, and nothing has stirred since: the
    /// next frames would do nothing, as long as the controller stays the set bound.
    bool atRest = false;
};

} // namespace Engine
