/*
 * Turns game events into objective progress. The concrete trackers each describe themselves
 * through a static Attribute() and pair Init with Destroy around their working life. Event
 * handlers then receive what happened, and those with a body here pass a bet multiplier or an
 * amount to AddProgress. Boosts and TripleFlip rewards arrive through one event covering several
 * kinds, so a shared base declares the handler, a template filters by kind, and the leaf classes
 * only choose the kind and the texts.
 */
#pragma once

#include "game/core/game_events.h"
#include "game/objectives/objective_trackers.h"

namespace Tarv::BQY {

/// The game's tracker classes, in declaration order.
std::vector<ObjectiveTrackerRegistry::Declaration> GameObjectiveTrackers();

// Kept apart from the template below so that Init and Destroy are declared once for the boost
// kinds instead of once per template instance.
class ObjectiveTrackerObjectiveBoostBase : public ObjectiveTrackerBase {
public:
    void Init(ObjectiveOwnedElement& objective) override;
    void Destroy() override;
    // Does nothing by default, so a subclass that leaves it alone makes no progress. The template
    // below overrides it.
    virtual void OnBoostActivated(GameEvents::ObjectiveBoostType /*boostType*/, int /*betMultiplier*/) {}
};

/// Counts the bet multiplier of each activation of one kind of special tile.
template <GameEvents::ObjectiveBoostType Kind>
class ObjectiveTrackerBoostOf : public ObjectiveTrackerObjectiveBoostBase {
public:
    void OnBoostActivated(GameEvents::ObjectiveBoostType boostType, int betMultiplier) override {
        // The handler can be given a boost of another kind, so it filters here. With Kind set to
        // Rocket, a rocket at bet multiplier 5 adds 5 and a bomb adds nothing.
        if (boostType == Kind)
            AddProgress(betMultiplier);
    }
};

class ObjectiveTrackerObjectiveRocket : public ObjectiveTrackerBoostOf<GameEvents::ObjectiveBoostType::Rocket> {
public:
    static ObjectiveTrackerAttribute Attribute() {
        // Static, so the three strings can be read without creating a tracker. The first one is
        // different for each tracker class in this header.
        return {"bqy.boost.rocket", "Activate Rockets", "Tracks when a player activates rocket boosts"};
    }
};
class ObjectiveTrackerObjectiveBomb : public ObjectiveTrackerBoostOf<GameEvents::ObjectiveBoostType::Bomb> {
public:
    static ObjectiveTrackerAttribute Attribute() {
        return {"bqy.boost.bomb", "Activate Bombs", "Tracks when a player activates bomb boosts"};
    }
};
class ObjectiveTrackerObjectiveColorWheel : public ObjectiveTrackerBoostOf<GameEvents::ObjectiveBoostType::ColorWheel> {
public:
    static ObjectiveTrackerAttribute Attribute() {
        return {"bqy.boost.colorwheel", "Activate Color Wheels", "Tracks when a player activates color wheel boosts"};
    }
};
class ObjectiveTrackerObjectiveDice : public ObjectiveTrackerBoostOf<GameEvents::ObjectiveBoostType::Dice> {
public:
    static ObjectiveTrackerAttribute Attribute() {
        return {"bqy.boost.dice", "Activate Dice", "Tracks when a player activates dice boosts"};
    }
};

class ObjectiveTrackerObjectiveBuilding : public ObjectiveTrackerBase {
public:
    static ObjectiveTrackerAttribute Attribute() {
        return {"bqy.objective.building.purchased", "Build Buildings",
                "Tracks the number of building purchases or upgrades you make"};
    }
    void Init(ObjectiveOwnedElement& objective) override;
    void Destroy() override;
    void OnBuildingUpgradeWithCompletionStatus(const CasinoDataElement& casino, int buildingIndex, int level,
                                               bool completed);
};

class ObjectiveTrackerObjectiveCasinoCompletion : public ObjectiveTrackerBase {
public:
    static ObjectiveTrackerAttribute Attribute() {
        return {"bqy.casino.completed", "Build Casinos", "Tracks the number of casinos you have fully completed"};
    }
    void Init(ObjectiveOwnedElement& objective) override;
    void Destroy() override;
    void OnBuildingUpgradeWithCompletionStatus(const CasinoDataElement& casino, int buildingIndex, int level,
                                               bool completed);
    void OnCasinoUnlocked(int casinoIndex);

    // A set keeps an index at most once, so inserting the same casino again leaves a single entry.
    std::set<int> trackedCompletedCasinos; ///< In memory only.
};

class ObjectiveTrackerObjectiveHeist : public ObjectiveTrackerBase {
public:
    static ObjectiveTrackerAttribute Attribute() {
        return {"bqy.heist.played", "Complete Heists", "Tracks the number of times you play the Vault Heist minigame"};
    }
    void Init(ObjectiveOwnedElement& objective) override;
    void Destroy() override;
    // Progress grows by the multiplier and not by one per play: a heist triggered at multiplier 3
    // adds 3.
    void OnHeistMinigameTriggered(int betMultiplier) { AddProgress(betMultiplier); }
};

class ObjectiveTrackerObjectiveMoves : public ObjectiveTrackerBase {
public:
    static ObjectiveTrackerAttribute Attribute() {
        return {"bqy.moves.spent", "Spend Moves", "Tracks the total number of moves spent"};
    }
    void Init(ObjectiveOwnedElement& objective) override;
    void Destroy() override;
    // Sums the amounts and not the number of calls: spending 1 and then 10 moves adds 11.
    void OnMovesSpent(int amount) { AddProgress(amount); }
};

class ObjectiveTrackerObjectiveRaid : public ObjectiveTrackerBase {
public:
    static ObjectiveTrackerAttribute Attribute() {
        return {"bqy.raid.played", "Complete Raids", "Tracks the number of times you play the Raid minigame"};
    }
    void Init(ObjectiveOwnedElement& objective) override;
    void Destroy() override;
    // Weighted like the heist tracker: a raid at multiplier 2 counts as 2.
    void OnRaidMinigameTriggered(int betMultiplier) { AddProgress(betMultiplier); }
};

// Plays the same part for TripleFlip rewards as the boost base does for boosts: one event handler
// that the kind-specific template overrides.
class ObjectiveTrackerObjectiveTripleFlipBase : public ObjectiveTrackerBase {
public:
    void Init(ObjectiveOwnedElement& objective) override;
    void Destroy() override;
    virtual void OnTripleFlipRewardCompleted(GameEvents::ObjectiveTripleFlipReward /*reward*/, int /*betMultiplier*/) {}
};

// Fixes the reward kind at compile time, so a further kind needs only a leaf class with its own
// Attribute().
template <GameEvents::ObjectiveTripleFlipReward Kind>
class ObjectiveTrackerTripleFlipOf : public ObjectiveTrackerObjectiveTripleFlipBase {
public:
    void OnTripleFlipRewardCompleted(GameEvents::ObjectiveTripleFlipReward reward, int betMultiplier) override {
        // With Kind set to Coins, a coins reward at multiplier 4 adds 4, while wilds or free spins
        // leave the progress alone.
        if (reward == Kind)
            AddProgress(betMultiplier);
    }
};

class ObjectiveTrackerObjectiveTripleFlipCoins
    : public ObjectiveTrackerTripleFlipOf<GameEvents::ObjectiveTripleFlipReward::Coins> {
public:
    static ObjectiveTrackerAttribute Attribute() {
        return {"bqy.tripleflip.coins", "TripleFlip Sure Win", "Tracks when a player gets coins from TripleFlip"};
    }
};
class ObjectiveTrackerObjectiveTripleFlipWilds
    : public ObjectiveTrackerTripleFlipOf<GameEvents::ObjectiveTripleFlipReward::Wilds> {
public:
    static ObjectiveTrackerAttribute Attribute() {
        return {"bqy.tripleflip.wilds", "TripleFlip Wilds", "Tracks when a player gets wilds from TripleFlip"};
    }
};
class ObjectiveTrackerObjectiveTripleFlipFreeSpins
    : public ObjectiveTrackerTripleFlipOf<GameEvents::ObjectiveTripleFlipReward::FreeSpins> {
public:
    static ObjectiveTrackerAttribute Attribute() {
        return {"bqy.tripleflip.freespins", "TripleFlip Free Spins",
                "Tracks when a player gets free spins from TripleFlip"};
    }
};

} // namespace Tarv::BQY
