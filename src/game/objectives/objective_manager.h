#pragma once

#include "engine/data/json.h"
#include "game/core/singleton.h"

namespace Sorbel3Kit::Scripts::Game::Objectives {

struct Goal {
    std::string goalName;
    int activeAmount = 0;
    int currentProgress = 0;
};

struct Objective {
    std::vector<std::shared_ptr<Goal>> goals;
};

// TODO: the board's objectives. No scene has a manager yet, so none is ever active or saved.
class ObjectiveManager : public Tarv::SingletonComponent<ObjectiveManager> {
public:
    bool IsObjectiveCompleted(const Objective&) const { return false; }
    void IncrementGoalByName(const std::string& /*goalName*/, int /*amount*/) {}
    Json GetSaveState() const { return {}; }
    void ApplySaveState(const Json&) {}
    /// Tells the scene that the persistent board's first tutorial is over, then keeps the value.
    void SetEditOriginalDatabase(bool value);

    bool editOriginalDatabase = false;

    std::vector<std::shared_ptr<Objective>> activeObjectives;
};

} // namespace Sorbel3Kit::Scripts::Game::Objectives
