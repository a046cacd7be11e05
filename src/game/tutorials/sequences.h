#pragma once

#include "game/core/dynamic_data.h"
#include "game/core/singleton.h"

namespace Tarv {

/// A scripted series of steps with its entry requirements: a tutorial, or a deep link.
// TODO: The steps themselves (`Sequence`, a list of tutorial nodes).
class ScriptableSequence : public StaticParentElement {
    DERIVED_FIELDS(StaticParentElement, Conditions, UnlocksRequired)

public:
    /// Whether every unlock is open and every condition holds.
    bool CanDeeplink() const;

    std::vector<std::string> Conditions;
    std::vector<std::string> UnlocksRequired;
};

class ITutorialCondition {
public:
    virtual ~ITutorialCondition() = default;
    /// `sequence` is the tutorial that is being considered, if any.
    virtual bool Test(const std::string& chainedSequence, const ScriptableSequence* sequence, std::string& reason) = 0;
};

/// The conditions that sequences can name.
// TODO: The game's own conditions; none is registered yet.
class TutorialConditionManager : public Singleton<TutorialConditionManager> {
public:
    void RegisterCondition(const std::string& name, std::shared_ptr<ITutorialCondition> condition);
    /// Warns and gives null for an unknown name.
    ITutorialCondition* GetCondition(const std::string& name) const;

private:
    OrderedMap<std::string, std::shared_ptr<ITutorialCondition>> conditions;
};

/// Plays one sequence at a time.
template <class T>
class SequenceRunner : public SingletonComponent<T> {
public:
    /// Replaces the one that is running.
    void StartSequence(std::shared_ptr<ScriptableSequence> sequence) {
        Log::Info("StartSequence");
        CurrentSequence = std::move(sequence);
    }
    // TODO: Step through the nodes. A sequence has none yet, so it ends in its first update.
    void Update() override { CurrentSequence = nullptr; }

    std::shared_ptr<ScriptableSequence> CurrentSequence;
};

} // namespace Tarv
