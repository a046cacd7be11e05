#pragma once

#include "game/account/persistent_data.h"
#include "game/tutorials/sequences.h"

namespace Tarv {

class IButtonWrapper;
class NarrationDatabase;
class UnlockablesDatabase;

/// Chooses the scripted tutorials of the game scene by itself, as menu states, tutorial triggers and stored texts come
/// in, and plays them one at a time. A finished tutorial is recorded in the account, so it is not offered again.
class TutorialManager : public SequenceRunner<TutorialManager>, public IPersistentDataListener<std::string> {
    FIELDS(tutorialData, unlockablesData, narrationData)

public:
    /// Before a sequence's save key, in the name of the account bool that records it.
    static constexpr const char* SaveFlagPrefix = "FTUE1_";

    Ref<TutorialDatabase> TutorialData() const;
    Ref<UnlockablesDatabase> UnlockablesData() const;
    Ref<NarrationDatabase> NarrationData() const;

    void ManualTryStartTutorial() { TryStartTutorial("", nullptr); }
    void OnMainMenuReady();
    void OnForceTutorialRescan(const std::string& prefabState) { OnPrefabStateReady(prefabState, nullptr); }
    void OnPrefabStateReady(const std::string& state, Ref<SceneObject> prefabObject);
    void OnTutorialTrigger(const std::string& triggerEnum);
    void OnPersistentDataChange(const PersistentDataNode<std::string>& node) override;
    /// The mask's report that its button was pressed.
    void OnMaskedButtonClicked(Ref<IButtonWrapper> buttonWrapper);

    void CheatStart(const std::string& tutorialID);
    void CheatForceDone();
    void CheatForceAllDone();

    Ref<TutorialDatabase> tutorialData;
    Ref<UnlockablesDatabase> unlockablesData;
    Ref<NarrationDatabase> narrationData;

protected:
    void OnSequenceStarted() override;
    void OnSequenceEnding(std::shared_ptr<ScriptableSequence> lastSequence) override;
    void LogLine(const std::string& line) override;

private:
    void Awake() override;
    void OnDestroy() override;
    std::shared_ptr<TutorialSequence> TryStartTutorial(const std::string& chainedStart,
                                                       const std::function<void()>& onTutorialStarting);
    void DoRetriggerActions(const StateMachineRetrigger& retrigger, const TutorialSequence* started);

    /// The states whose rebroadcast is being handled up the call, so that a rule can not feed itself.
    std::vector<std::string> statesBeingHandled;
};

} // namespace Tarv
