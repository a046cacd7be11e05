#pragma once

#include "engine/base/text_utility.h"
#include "engine/scene/scenes.h"
#include "support/frames.h"

namespace Engine {

/// What happened, in order.
inline std::vector<std::string> journal;

inline std::string TakeJournal() {
    return Join(" ", std::exchange(journal, {}));
}

/// Writes its hooks into the journal, and does what a test tells it to in one of them.
class Probe : public Component {
public:
    FIELDS(number, partner, onPoked)

    void Add(int amount) { number += amount; }
    void Note(const std::string& what) {
        journal.push_back(Name() + "." + what);
        if (what == actAt)
            act();
    }

    int number = 0;
    Ref<Probe> partner;
    Event<int> onPoked;
    std::string actAt;
    std::function<void()> act;

private:
    void Awake() override { Note("wake"); }
    void OnEnable() override { Note("enable"); }
    void Start() override { Note("start"); }
    void Update() override { Note("update"); }
    void LateUpdate() override { Note("late"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
};

inline Ref<Probe> MakeProbe(std::string name, Ref<Transform> parent = nullptr) {
    return SceneObject::Create(std::move(name), parent)->AddComponent<Probe>();
}

} // namespace Engine
