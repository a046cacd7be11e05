#pragma once

#include "game/core/database.h"
#include "game/core/localized_string.h"
#include "game/core/singleton.h"

namespace Engine {
class Button;
class Label;
} // namespace Engine

namespace Tarv {

struct NarrationLine {
    FIELDS(Text)

    SerializableLocalizedString Text;
};

/// Lines that a speech panel shows one after another.
class NarrationSequence : public StaticChildElement {
    DERIVED_FIELDS(StaticChildElement, Sequence)

public:
    std::vector<NarrationLine> Sequence;
};

class NarrationDatabase : public ScriptableDatabase<NarrationDatabase, NarrationSequence> {
public:
    /// An unknown narration is none, never another one.
    ElementPointer GetDefault() const override { return nullptr; }
};

/// The narrations that the string table holds for one base key: X_1, X_2, ... and the variants X_B_1, X_C_1, ...
class NarrationGroup {
public:
    explicit NarrationGroup(const std::string& baseKey);

    static std::string BuildKey(const std::string& baseKey, int variant, int step);
    std::string ToString() const;

    std::vector<std::shared_ptr<NarrationSequence>> Sequences;
};

/// One of the variants of a base key, at random.
class AutoNarration : public StaticFloatingElement {
    FIELDS(StringBase)

public:
    std::shared_ptr<NarrationSequence> PickRandom() const;
    std::string Summary() const;

    std::string StringBase;
};

class AutoNarrationDatabase : public ScriptableDatabase<AutoNarrationDatabase, AutoNarration> {
public:
    std::shared_ptr<NarrationSequence> PickNarration(const std::string& key) const;
};

/// The speech panel's side.
class INarrationReceiver {
public:
    virtual ~INarrationReceiver() = default;
    virtual void ReceiveNarration(std::shared_ptr<NarrationSequence> sequence, bool waitOnLastStep) = 0;
    virtual bool IsNarrationComplete() const = 0;
};

/// Where speech panels are made: one in a loaded scene.
class NarrationSpawner : public Component {
    FIELDS(PrefabToSpawn)

public:
    static const std::vector<Ref<NarrationSpawner>>& GetSpawners();
    Ref<SceneObject> SpawnPrefab();
    void DestroyPrefab();
    Ref<SceneObject> SpawnPrefabEditorTest() { return SpawnPrefab(); }

    Ref<Template> PrefabToSpawn;

private:
    void OnEnable() override;
    void OnDisable() override;

    Ref<SceneObject> currentNarrationPrefab;
};

/// Shows one narration at a time, and tells the tutorials whether it still plays.
class NarrationManager : public Singleton<NarrationManager> {
public:
    /// A panel still shown goes first.
    void StartNarration(std::shared_ptr<NarrationSequence> sequence, bool waitOnLastStep);
    bool IsPlaying();
    void Clear();

private:
    Ref<NarrationSpawner> activeSpawner;
    Ref<INarrationReceiver> currentNarrationReceiver;
};

/// The guide's speech panel: reveals each line, then waits for the continue button.
class ZevodNarrationReceiver : public Component, public INarrationReceiver {
    FIELDS(text, continueButton, graphicalPrompt)

public:
    void ReceiveNarration(std::shared_ptr<NarrationSequence> sequence, bool waitOnLastStep) override;
    bool IsNarrationComplete() const override { return isNarrationComplete; }
    int CurrentLineIndex() const { return currentLineIndex; }

    Ref<Label> text;
    Ref<Button> continueButton;
    Ref<SceneObject> graphicalPrompt;

private:
    void ShowCurrentLine();
    void OnRevealComplete();
    void OnContinuePressed();
    void EndNarration();
    void ListenToContinue(bool listen);
    void ShowPrompt(bool shown);

    std::shared_ptr<NarrationSequence> narrationSequence;
    int currentLineIndex = 0;
    bool isNarrationComplete = false;
    bool waitForLastStep = false;
};

/// Tells the game that the intro cinematic has played.
class IntroCinematicController : public Component {
public:
    void OnIntroAnimationComplete();
    void OnZoomAnimationComplete() {}
};

} // namespace Tarv
