/*
 * Builds the cloud analytics records for levels, buildings, cards, attacks and boosts by handing
 * an event name and a list of named parameters to a base constructor. Records based on
 * BQYAnalyticsEventData also pick up balances, lifetime counters and the session level while they
 * are built, whereas level start and level end go straight to TarvAnalyticsEventData without them.
 * Sending is left to the code that builds the record, except that a boost record submits itself to
 * both back ends. The parameter names are what the back end receives, so changing a string here
 * changes the reported data.
 */
#include "game/online/game_analytics_events.h"

#include "game/account/player_account_data.h"
#include "game/online/game_metrics_collector.h"
#include "game/online/metrics_collector.h"
#include "game/online/reported_values.h"
#include "game/slots/vavuz_score_keeper.h"

namespace Tarv::BQY {
namespace {

// The attack records carry the level as text, while SendAttack gives the app event the value just
// as GetPlayerLevel returns it.
std::string PlayerLevelText() {
    return ToString(PlayerAccountData::Instance().GetPlayerLevel());
}

} // namespace

// The level index comes from the collector's static field, which starts at -1, so a record built
// before a level has started reports -1.
BQYAnalyticsEventData::BQYAnalyticsEventData(std::string eventName, const Services::AnalyticsParameters& own,
                                             const MetricsFieldsPassthrough& fields)
    : TarvAnalyticsEventData(std::move(eventName),
                             {{"Moves", ReportedBalance("Moves")},
                              {"Coins", ReportedBalance("Coins")},
                              {"LifetimeMoves", VavuzScoreKeeper::GetTotalLifetimeMovesCount()},
                              {"LifetimeAutoMoves", VavuzScoreKeeper::GetTotalLifetimeAutoMovesCount()},
                              {"levelIndex", GameMetricsCollector::sessionCurrentLevelNum}}) {
    // The record's own values go in after the five state values, and the passthrough fields come
    // last.
    for (const auto& [key, value] : own)
        SetParameter(key, value);
    AddPassthroughFields(fields);
}

// Uses the index it is given rather than the session's level, and adds no balances of its own; a
// caller can still supply extra values through the fields.
LevelStartEventData::LevelStartEventData(int levelIndex, const MetricsFieldsPassthrough& fields)
    : TarvAnalyticsEventData("levelStart", {{"levelIndex", levelIndex}}, fields) {}

LevelEndEventData::LevelEndEventData(std::string levelResult, int movesUsed, int levelIndex, int boostsUsed)
    : TarvAnalyticsEventData("levelEnd", {{"levelResult", levelResult},
                                          {"movesUsed", movesUsed},
                                          {"levelIndex", levelIndex},
                                          {"boostsUsed", boostsUsed}}) {}

LevelActionEventData::LevelActionEventData(std::string action, std::string data, const MetricsFieldsPassthrough& fields)
    : BQYAnalyticsEventData("LevelAction", {{"User_Action", action}, {"Data", data}}, fields) {}

BuildingUpgradeEventData::BuildingUpgradeEventData(std::string casinoName, int casinoIndex, int buildingIndex,
                                                   int64_t cost, int level)
    : BQYAnalyticsEventData("buildingUpgrade", {{"CasinoName", casinoName},
                                                {"CasinoIndex", casinoIndex},
                                                {"BuildingIndex", buildingIndex},
                                                {"UpgardeCostCoin", cost}, // As the back end's reports spell it.
                                                {"Level", level}}) {}

CardPackOpenedEventData::CardPackOpenedEventData(std::string packTier, std::string cardIds)
    : BQYAnalyticsEventData("cardsPackOpened", {{"CardsPackTier", packTier}, {"CardsOpened", cardIds}}) {}

// An empty season becomes the text no_season in this record, while the app event for the same
// collection sends the season id unchanged.
CardCollectionCompletedEventData::CardCollectionCompletedEventData(std::string collectionName, int collectionIndex,
                                                                   std::string seasonId)
    : BQYAnalyticsEventData("cardCollectionCompleted",
                            {{"CardCollectionName", collectionName},
                             {"CardCollectionIndex", collectionIndex},
                             {"CollectionSeasonId", seasonId.empty() ? "no_season" : seasonId}}) {}

// The strings are copied into the parameters, not moved, because the base is built before the
// members: a move there would leave SubType and OpponentId with nothing to copy.
PlayerAttackEventData::PlayerAttackEventData(std::string subType, std::string opponentId, int64_t goldCollected,
                                             int64_t goldLostByTarget, bool playerInitiated)
    : BQYAnalyticsEventData("playerAttack", {{"subType", subType},
                                             {"opponentId", opponentId},
                                             {"goldCollected", goldCollected},
                                             {"goldLostByTarget", goldLostByTarget},
                                             {"PlayerLevel", PlayerLevelText()},
                                             {"playerInitiated", playerInitiated}}),
      SubType(subType), OpponentId(opponentId), GoldCollected(goldCollected), GoldLostByTarget(goldLostByTarget),
      PlayerInitiated(playerInitiated) {}

// Has no collected gold to report, since here the player is the target. The strings are copied for
// the same reason as in PlayerAttackEventData.
PlayerAttackedEventData::PlayerAttackedEventData(std::string subType, std::string opponentId, int64_t goldLostByTarget,
                                                 bool playerInitiated)
    : BQYAnalyticsEventData("playerAttacked", {{"subType", subType},
                                               {"opponentId", opponentId},
                                               {"goldLostByTarget", goldLostByTarget},
                                               {"PlayerLevel", PlayerLevelText()},
                                               {"playerInitiated", playerInitiated}}),
      SubType(subType), OpponentId(opponentId), GoldLostByTarget(goldLostByTarget), PlayerInitiated(playerInitiated) {}

// The event name can be moved since only the base needs it, but the boost type is used again for
// the member.
BoostAnalyticsEventData::BoostAnalyticsEventData(std::string eventName, std::string boostType)
    : BQYAnalyticsEventData(std::move(eventName), {{"boost_type", boostType}}), boostType(boostType) {}

void BoostAnalyticsEventData::Send() const {
    // The app event gets just the boost type here; SendAppAnalytics puts the core parameters in
    // front, and the balances stay with the cloud record.
    MetricsCollector::SendAppAnalytics(name, {{"boost_type", boostType}});
    MetricsCollector::SendOrvaneAnalytics(*this);
}

} // namespace Tarv::BQY
