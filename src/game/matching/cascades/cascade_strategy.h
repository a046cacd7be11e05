#pragma once

#include "game/core/gameplay_forward.h"
#include "game/core/prelude.h"

namespace Tarv::BQY {

struct CascadeContext {
    int DestroyedCells = 0;
    int TotalUnlockedCells = 0;
};

/// How many of the next new tiles must match, and the chance of one more.
struct CascadeResult {
    int GuaranteedCascades = 0;
    float RemainingChances = 0;
};

/// Turns the size of a wave of destruction into a budget of cascades.
class ICascadeStrategy {
public:
    virtual ~ICascadeStrategy() = default;
    virtual CascadeResult CalculateCascadeChance(CascadeContext cascadeContext) const = 0;
};

class DefaultCascadeStrategy : public ICascadeStrategy {
public:
    CascadeResult CalculateCascadeChance(CascadeContext cascadeContext) const override;

    FIELDS(CascadeMultiplier)

    int CascadeMultiplier = 3;

private:
    int ChooseMultiplier() const;
};

/// A new player's first moves make no cascades.
class FTUECascadeStrategy : public ICascadeStrategy {
public:
    CascadeResult CalculateCascadeChance(CascadeContext cascadeContext) const override;
};

struct CascadeChance {
    FIELDS(DefaultCascadeStrategy)

    BQY::DefaultCascadeStrategy DefaultCascadeStrategy;
};

namespace CascadeStrategyFactory {
/// The strategy for the player's progress.
std::shared_ptr<ICascadeStrategy> GetCascadeStrategy();
} // namespace CascadeStrategyFactory

/// Counts the tiles of one wave of destruction.
class TileDestructionTracker {
public:
    /// Ends the open sequence first.
    void StartSequence();
    void RecordDestroyedTile(Ref<Velvorn::Game::Common::Tile> tile);
    void EndSequence();
    /// Tells the objectives of a destroyed boost, once, unless it is marked as exploded.
    static void HandleObjectiveBoost(Ref<Velvorn::Game::Common::Tile> tile);

    /// With the number of tiles, when a wave of more than two ends.
    Event<int> OnCascadeTriggered;
    Event<> OnCascadeTrackingStarted;

private:
    int _destroyedTileCount = 0;
    bool isTracking = false;
};

} // namespace Tarv::BQY
