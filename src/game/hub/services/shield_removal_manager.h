#pragma once

#include "game/core/prelude.h"

/// Takes shields from a player who has stayed away: the longer, the more.
class ShieldRemovalManager : public Component {
public:
    static constexpr const char* LastPlayTimeKey = "LastPlayTime";

    void SaveCurrentPlayTime();
    bool CanRemoveShields() const;
    void CheckAndRemoveShields();
    void RemoveShields(int amount);

    void Start() override;
    void OnPause(bool paused) override;
    void OnQuit() override { SaveCurrentPlayTime(); }

    FIELDS(emptyShields)

    std::vector<Ref<SceneObject>> emptyShields;
};

/// Holds a game speed for the life of the process. Play follows GameSpeedManager, not this.
class GlobalGameConfigVavuz : public Component {
public:
    /// Makes one if there is none.
    static Ref<GlobalGameConfigVavuz> Instance();

    void Awake() override;

    FIELDS(gameSpeed)

    float gameSpeed = 1;

private:
    static inline Ref<GlobalGameConfigVavuz> instance;
};
