/*
 * Gives game happenings typed analytics records: constructing an object fills in its parameters,
 * and the finished object is what gets sent. The choice of base decides the content, because types
 * under BQYAnalyticsEventData carry the game's state and those directly under
 * TarvAnalyticsEventData do not. Attack records also keep their values in public fields, from
 * which the app event is put together later. The heist, raid and boost leaf types add no data and
 * only fix a subtype or an event name.
 */
#pragma once

#include "game/online/analytics_events.h"

namespace Tarv::BQY {

/// The base of the game's records: adds the balances, lifetime counters and level as they are when it is built.
class BQYAnalyticsEventData : public TarvAnalyticsEventData {
public:
    explicit BQYAnalyticsEventData(std::string eventName, const Services::AnalyticsParameters& own = {},
                                   const MetricsFieldsPassthrough& fields = {});
};

// Not based on BQYAnalyticsEventData, so balances and lifetime counters are absent unless the
// fields bring them.
class LevelStartEventData : public TarvAnalyticsEventData {
public:
    LevelStartEventData(int levelIndex, const MetricsFieldsPassthrough& fields);
};

// Also without the game's state, and it accepts no passthrough fields, so its four values are all
// that this type adds.
class LevelEndEventData : public TarvAnalyticsEventData {
public:
    LevelEndEventData(std::string levelResult, int movesUsed, int levelIndex, int boostsUsed);
};

class LevelActionEventData : public BQYAnalyticsEventData {
public:
    LevelActionEventData(std::string action, std::string data, const MetricsFieldsPassthrough& fields);
};

class BuildingUpgradeEventData : public BQYAnalyticsEventData {
public:
    BuildingUpgradeEventData(std::string casinoName, int casinoIndex, int buildingIndex, int64_t cost, int level);
};

class CardPackOpenedEventData : public BQYAnalyticsEventData {
public:
    CardPackOpenedEventData(std::string packTier, std::string cardIds);
};

class CardCollectionCompletedEventData : public BQYAnalyticsEventData {
public:
    CardCollectionCompletedEventData(std::string collectionName, int collectionIndex, std::string seasonId);
};

/// The player attacked someone.
class PlayerAttackEventData : public BQYAnalyticsEventData {
public:
    PlayerAttackEventData(std::string subType, std::string opponentId, int64_t goldCollected, int64_t goldLostByTarget,
                          bool playerInitiated);

    // Copies of what the parameters already hold, kept so that SendAttack can read them by name.
    // Changing one after construction alters the app event but not the cloud record.
    std::string SubType, OpponentId;
    int64_t GoldCollected, GoldLostByTarget;
    bool PlayerInitiated;
};

// Heist and raid differ only in the subtype text; the hub event they arrive through decides the
// screen name.
class HeistPlayerAttackEventData : public PlayerAttackEventData {
public:
    HeistPlayerAttackEventData(std::string opponentId, int64_t goldCollected, int64_t goldLostByTarget,
                               bool playerInitiated)
        : PlayerAttackEventData("heist", std::move(opponentId), goldCollected, goldLostByTarget, playerInitiated) {}
};

class RaidPlayerAttackEventData : public PlayerAttackEventData {
public:
    RaidPlayerAttackEventData(std::string opponentId, int64_t goldCollected, int64_t goldLostByTarget,
                              bool playerInitiated)
        : PlayerAttackEventData("raid", std::move(opponentId), goldCollected, goldLostByTarget, playerInitiated) {}
};

/// Someone attacked the player.
class PlayerAttackedEventData : public BQYAnalyticsEventData {
public:
    PlayerAttackedEventData(std::string subType, std::string opponentId, int64_t goldLostByTarget,
                            bool playerInitiated);

    // Deliberately parallel to PlayerAttackEventData rather than derived from it: SendAttack tests
    // for that base to decide whether GoldCollected exists.
    std::string SubType, OpponentId;
    int64_t GoldLostByTarget;
    bool PlayerInitiated;
};

class HeistPlayerAttackedEventData : public PlayerAttackedEventData {
public:
    HeistPlayerAttackedEventData(std::string opponentId, int64_t goldLostByTarget, bool playerInitiated)
        : PlayerAttackedEventData("heist", std::move(opponentId), goldLostByTarget, playerInitiated) {}
};

class RaidPlayerAttackedEventData : public PlayerAttackedEventData {
public:
    RaidPlayerAttackedEventData(std::string opponentId, int64_t goldLostByTarget, bool playerInitiated)
        : PlayerAttackedEventData("raid", std::move(opponentId), goldLostByTarget, playerInitiated) {}
};

class BoostAnalyticsEventData : public BQYAnalyticsEventData {
public:
    BoostAnalyticsEventData(std::string eventName, std::string boostType);

    /// To both back ends: `BoostExplodeEventData("Bomb").Send();`
    void Send() const;

private:
    // Kept beside the parameters because Send needs the plain value for the app event.
    std::string boostType;
};

class BoostMergeStartEventData : public BoostAnalyticsEventData {
public:
    explicit BoostMergeStartEventData(std::string type)
        : BoostAnalyticsEventData("boost_merge_start", std::move(type)) {}
};

class BoostFormCompleteEventData : public BoostAnalyticsEventData {
public:
    explicit BoostFormCompleteEventData(std::string type)
        : BoostAnalyticsEventData("boost_form_complete", std::move(type)) {}
};

class BoostExplodeEventData : public BoostAnalyticsEventData {
public:
    explicit BoostExplodeEventData(std::string type) : BoostAnalyticsEventData("boost_explode", std::move(type)) {}
};

} // namespace Tarv::BQY
