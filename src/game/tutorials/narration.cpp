/*
 * Builds narrations from numbered keys of the string table and plays them in a speech panel. A
 * sequence given to the manager goes to the first enabled spawner, which makes the panel, and then
 * to the receiver inside it, which moves through the lines on reveal events and continue presses.
 * Whoever waits for the end polls IsPlaying, which reads the receiver's completion flag.
 * Completion leaves the panel in place: Clear removes it, or the next StartNarration. Spawners
 * enter and leave one shared list as they are enabled and disabled.
 */
#include "game/tutorials/narration.h"

#include "engine/scene/register.h"
#include "engine/scene/template.h"
#include "engine/text/label.h"
#include "engine/ui/selectable.h"
#include "game/core/debug_logs.h"
#include "game/core/game_events.h"

namespace Tarv {

REGISTER_ASSET(NarrationDatabase);
REGISTER_ASSET(AutoNarrationDatabase);
REGISTER_COMPONENT(NarrationSpawner);
REGISTER_COMPONENT(ZevodNarrationReceiver);
REGISTER_COMPONENT(IntroCinematicController);
REGISTER_CALLABLE(IntroCinematicController, OnIntroAnimationComplete);
REGISTER_CALLABLE(IntroCinematicController, OnZoomAnimationComplete);

namespace {

constexpr std::string_view Category = "Tutorial";

// A static inside the function is built on first use, so the list exists whichever component asks
// for it first.
std::vector<Ref<NarrationSpawner>>& Spawners() {
    static std::vector<Ref<NarrationSpawner>> spawners;
    return spawners;
}

// Only the return value of Exists counts here; what it reports through notLoaded is dropped.
bool KeyExists(const std::string& key) {
    bool notLoaded = false;
    return SerializableLocalizedString::Exists(key, notLoaded);
}

} // namespace

bool NarrationIsPlaying() {
    return NarrationManager::Instance().IsPlaying();
}

void ClearShownNarration() {
    NarrationManager::Instance().Clear();
}

// ---- Groups built from the string table

NarrationGroup::NarrationGroup(const std::string& baseKey) {
    // Both loops end at the first missing key, so numbers and letters must have no gaps. With X_1,
    // X_2, X_4, X_B_1 and X_D_1 the group gets two sequences: X_1 with X_2, and X_B_1 alone. A
    // variant counts only if its first line exists, so no sequence made here is empty.
    for (int variant = 0; KeyExists(BuildKey(baseKey, variant, 0)); ++variant) {
        auto sequence = std::make_shared<NarrationSequence>();
        sequence->SetKey(baseKey);
        for (int step = 0; KeyExists(BuildKey(baseKey, variant, step)); ++step)
            sequence->Sequence.push_back({SerializableLocalizedString(BuildKey(baseKey, variant, step))});
        Sequences.push_back(std::move(sequence));
    }
}

// Variant and step count from zero, and variant 0 has no letter. For base X, variant 0 and step 0
// give X_1; variant 2 and step 1 give 'A' + 2 = C, hence X_C_2.
std::string NarrationGroup::BuildKey(const std::string& baseKey, int variant, int step) {
    std::string key = baseKey;
    if (variant >= 1)
        key += std::string("_") + static_cast<char>('A' + variant);
    return key + "_" + std::to_string(step + 1);
}

std::string NarrationGroup::ToString() const {
    std::string text;
    for (size_t index = 0; index < Sequences.size(); ++index) {
        text += "- - - (Seq " + std::to_string(index + 1) + ")\n";
        for (const NarrationLine& line : Sequences[index]->Sequence)
            text += line.Text.StringKey + "\t" + line.Text.GetLocalizedString() + "\n";
    }
    return text;
}

std::shared_ptr<NarrationSequence> AutoNarration::PickRandom() const {
    const NarrationGroup group(StringBase);
    // With no variants there is no index to pick, and at() on the empty list would throw.
    if (group.Sequences.empty())
        return nullptr;
    return group.Sequences.at(Random::Range(0, Count(group.Sequences)));
}

std::string AutoNarration::Summary() const {
    const NarrationGroup group(StringBase);
    return "- Example -\nSequence: " + StringBase + "_1, " + StringBase + "_2, ...\nRandom Variants: " + StringBase +
           "_B_1, " + StringBase + "_B_2\n\n" + (group.Sequences.empty() ? "Not Found" : group.ToString());
}

std::shared_ptr<NarrationSequence> AutoNarrationDatabase::PickNarration(const std::string& key) const {
    // Null stands both for an unknown key and for a known one without strings; StartNarration logs
    // a null and leaves a running narration alone.
    const std::shared_ptr<AutoNarration> element = Find(key);
    return element ? element->PickRandom() : nullptr;
}

// ---- Spawners

const std::vector<Ref<NarrationSpawner>>& NarrationSpawner::GetSpawners() {
    // Drops references that no longer hold a spawner. The caller gets the live list, not a copy,
    // so enabling or disabling a spawner while looping over it would upset the loop.
    std::erase_if(Spawners(), [](const Ref<NarrationSpawner>& spawner) { return !spawner; });
    DebugLogs::Add(Category, "<INFO> Retrieving list of active NarrationSpawners. Total spawners: {0}",
                   Spawners().size());
    return Spawners();
}

void NarrationSpawner::OnEnable() {
    Spawners().push_back(this);
    DebugLogs::Add(Category, "<INFO> NarrationSpawner enabled and added to the list. Total spawners: {0}",
                   Spawners().size());
}

void NarrationSpawner::OnDisable() {
    std::erase(Spawners(), Ref<NarrationSpawner>(this));
    DebugLogs::Add(Category, "<INFO> NarrationSpawner disabled and removed from the list. Total spawners: {0}",
                   Spawners().size());
}

// Remembers only the latest panel, so DestroyPrefab has to come before a second spawn. A panel
// without a RectTransform is logged but still returned; one that has it is centred on its anchor
// in x and keeps the template's y.
Ref<SceneObject> NarrationSpawner::SpawnPrefab() {
    if (!PrefabToSpawn) {
        DebugLogs::Add(Category, "<ERROR> No prefab assigned to PrefabToSpawn. Cannot spawn narration prefab.");
        return nullptr;
    }
    DebugLogs::Add(Category, "<INFO> Spawning narration prefab: {0}", PrefabToSpawn->name);
    currentNarrationPrefab = Instantiate(PrefabToSpawn, transform);
    if (RectTransform* rect = currentNarrationPrefab->transform->AsRect()) {
        rect->SetAnchoredPosition({0, rect->AnchoredPosition().y});
        rect->SetLocalScale(1.0f);
        DebugLogs::Add(Category,
                       "<INFO> Successfully spawned narration prefab with RectTransform: {0} at anchored "
                       "position {1}",
                       currentNarrationPrefab->name, rect->AnchoredPosition());
    } else {
        DebugLogs::Add(Category, "<ERROR> Spawned prefab does not have a RectTransform.");
    }
    return currentNarrationPrefab;
}

void NarrationSpawner::DestroyPrefab() {
    if (!currentNarrationPrefab) {
        DebugLogs::Add(Category, "<ERROR> Attempted to destroy a narration prefab, but none is currently active.");
        return;
    }
    DebugLogs::Add(Category, "<INFO> Destroying narration prefab: {0}", currentNarrationPrefab->name);
    // Gone from sight at once: the next narration may be spawned in the same frame.
    currentNarrationPrefab->SetActive(false);
    Destroy(currentNarrationPrefab);
    // Forgetting the panel makes a second call end at the check above instead of destroying it
    // twice.
    currentNarrationPrefab = nullptr;
}

// ---- The manager

void NarrationManager::StartNarration(std::shared_ptr<NarrationSequence> sequence, bool waitOnLastStep) {
    if (!sequence) {
        DebugLogs::Add(Category, "<ERROR> Attempted to start a narration sequence with a null reference.");
        return;
    }
    // Only one panel at a time: the manager would otherwise lose the older one, which stayed on screen.
    if (activeSpawner || currentNarrationReceiver)
        Clear();
    // The list is in the order of enabling, so the spawner enabled first wins. The loop ends
    // before anything is spawned, as a new panel could change the list.
    for (const Ref<NarrationSpawner>& spawner : NarrationSpawner::GetSpawners()) {
        if (spawner && spawner->IsActiveAndEnabled()) {
            activeSpawner = spawner;
            break;
        }
    }
    if (!activeSpawner) {
        DebugLogs::Add(Category, "<ERROR> No loaded scenes with a NarrationSpawner found.");
        DebugLogs::Add(Category, "<ERROR> No active NarrationSpawner found.");
        return;
    }
    const Ref<SceneObject> panel = activeSpawner->SpawnPrefab();
    if (!panel) {
        DebugLogs::Add(Category, "<ERROR> Failed to spawn narration prefab.");
        // Clear also forgets the spawner chosen above, so a failed start leaves no half-set state
        // behind.
        return Clear();
    }
    currentNarrationReceiver = panel->GetComponentInChildren<ZevodNarrationReceiver>(Include::Inactive);
    if (!currentNarrationReceiver) {
        DebugLogs::Add(Category, "<ERROR> No INarrationReceiver found in the spawned prefab.");
        return Clear();
    }
    // The key is read before the next statement moves the sequence away.
    DebugLogs::Add(Category, "<INFO> Starting narration sequence: {0}", sequence->Key());
    currentNarrationReceiver->ReceiveNarration(std::move(sequence), waitOnLastStep);
}

bool NarrationManager::IsPlaying() {
    if (activeSpawner && currentNarrationReceiver)
        return !currentNarrationReceiver->IsNarrationComplete();
    DebugLogs::Add(Category, "<INFO> No active narration sequence is playing.");
    return false;
}

void NarrationManager::Clear() {
    Log::Info("Clear Narration Called");
    if (currentNarrationReceiver)
        DebugLogs::Add(Category, "<INFO> Clearing the current narration sequence.");
    else
        DebugLogs::Add(Category, "<ERROR> Called Clear with no active narration sequence.");
    if (activeSpawner)
        activeSpawner->DestroyPrefab();
    activeSpawner = nullptr;
    currentNarrationReceiver = nullptr;
}

// ---- The panel

void ZevodNarrationReceiver::ReceiveNarration(std::shared_ptr<NarrationSequence> sequence, bool waitOnLastStep) {
    // An empty narration counts as complete at once; otherwise whoever polls IsPlaying would wait
    // for a reveal that never comes.
    if (!sequence || sequence->Sequence.empty()) {
        Log::Error("<ERROR> Received an empty or null narration sequence.");
        isNarrationComplete = true;
        return;
    }
    Log::Info("<INFO> Starting narration with {0} lines.", sequence->Sequence.size());
    narrationSequence = std::move(sequence);
    currentLineIndex = 0;
    isNarrationComplete = false;
    waitForLastStep = waitOnLastStep;
    ShowCurrentLine();
}

void ZevodNarrationReceiver::ShowPrompt(bool shown) {
    if (graphicalPrompt)
        graphicalPrompt->SetActive(shown);
}

void ZevodNarrationReceiver::ListenToContinue(bool listen) {
    if (!continueButton)
        return;
    // Removing first keeps at most one handler however often this is called; two would advance two
    // lines on one press.
    continueButton->onClick.RemoveAll(this);
    if (listen)
        continueButton->onClick.Add(this, &ZevodNarrationReceiver::OnContinuePressed);
    continueButton->SetInteractable(listen);
}

void ZevodNarrationReceiver::ShowCurrentLine() {
    ShowPrompt(false);
    // Reached after the last line's continue press: with two lines, currentLineIndex is then 2.
    if (!narrationSequence || currentLineIndex >= Count(narrationSequence->Sequence)) {
        isNarrationComplete = true;
        if (waitForLastStep)
            EndNarration();
        return;
    }
    // Without a label there is nothing to reveal, so the line counts as revealed and the continue
    // button still works.
    if (!text)
        return OnRevealComplete();
    text->sceneObject->SetActive(true);
    // The handler is in place before StartReveal, so even a reveal that ends inside that call is
    // noticed.
    text->onRevealComplete.RemoveAll(this);
    text->onRevealComplete.Add(this, &ZevodNarrationReceiver::OnRevealComplete);
    text->SetText(narrationSequence->Sequence.at(currentLineIndex).Text.GetLocalizedString());
    text->StartReveal();
}

void ZevodNarrationReceiver::OnRevealComplete() {
    if (text)
        text->onRevealComplete.RemoveAll(this);
    // With waitForLastStep the last line completes the narration as soon as it is revealed, and
    // stays up without prompt or button. Of three lines, that is index 2. Without the flag the
    // last line needs a press like the others.
    if (currentLineIndex == Count(narrationSequence->Sequence) - 1 && waitForLastStep) {
        isNarrationComplete = true;
        return;
    }
    ShowPrompt(true);
    ListenToContinue(true);
}

void ZevodNarrationReceiver::OnContinuePressed() {
    // Listening ends before the index moves, so another press during the next reveal can't skip a
    // line.
    ListenToContinue(false);
    ShowPrompt(false);
    ++currentLineIndex;
    ShowCurrentLine();
}

void ZevodNarrationReceiver::EndNarration() {
    Log::Info("EndNarration called");
    if (text)
        text->sceneObject->SetActive(false);
    ShowPrompt(false);
    ListenToContinue(false);
}

// Passes the end of the animation on as a game event, so listeners need no reference to this
// component.
void IntroCinematicController::OnIntroAnimationComplete() {
    BQY::GameEvents::Instance().onIntroCinematicComplete.Invoke();
}

} // namespace Tarv
