/*
 * Translates the game hub's events into analytics. Start connects the handlers, which read the
 * event, send an app event and then a cloud record through MetricsCollector; coin history entries
 * go to the cloud alone. Apart from level start and level end, the app events go out as screen
 * views whose screen name tells them apart. A level start stores its number in
 * sessionCurrentLevelNum, which later records and AddGameFields read. AddGameFields is also hooked
 * into MetricsCollector, so interface and tutorial records gain the same state.
 */
#include "game/online/game_metrics_collector.h"

#include "engine/scene/register.h"
#include "game/account/coin_history/coin_history_entry.h"
#include "game/account/player_account_data.h"
#include "game/cards/card_databases.h"
#include "game/cards/card_pack_config.h"
#include "game/casino/casino_data.h"
#include "game/core/crash_reporter.h"
#include "game/core/debug_logs.h"
#include "game/core/game_events.h"
#include "game/online/game_analytics_events.h"
#include "game/online/metrics_collector.h"
#include "game/online/reported_values.h"
#include "game/slots/vavuz_score_keeper.h"

namespace Tarv::BQY {
namespace {

namespace Standard = Services::StandardName;
using Services::AnalyticsParameters;

// Puts the screen name ahead of the caller's parameters. The list is taken by value, so the
// insertion does not touch the caller's own copy.
void SendScreenView(const std::string& screenName, AnalyticsParameters parameters) {
    parameters.insert(parameters.begin(), {Standard::ScreenName, screenName});
    MetricsCollector::SendAppAnalytics(Standard::ScreenView, std::move(parameters));
}

void OnLevelStartedEvent(const GlobalEvents::UIEvent& event) {
    // The level number arrives as text in Source. A source of 12 gives level 12 and the name
    // LEVEL_12; text that does not parse gives level 0 but keeps its wording in the name.
    const int level = ParseInt(event.Source).value_or(0);
    // Stored before anything is sent, so records built from here on report the new level. Nothing
    // in the level end handler resets it, so events between levels still carry the last one
    // started.
    GameMetricsCollector::sessionCurrentLevelNum = level;
    MetricsCollector::SendAppAnalytics(Standard::LevelStart, {{Standard::Level, level},
                                                              {Standard::LevelName, "LEVEL_" + event.Source},
                                                              {"User_Action", event.Action},
                                                              {"Data", event.Data}});
    MetricsCollector::SendOrvaneAnalytics(LevelStartEventData(level, event.AdditionalFields));
}

void OnLevelRecordDoneEvent(const GameEvents::LevelResultEventData& result) {
    // The same text goes to the app as win and to the cloud as levelResult, so the app's win
    // parameter holds the name of a reason, not a yes or no.
    const std::string reason = EnumName(result.Reason);
    // Narrowed once and used for both back ends, so the two reports agree on the count.
    const int movesUsed = Saturate<int>(result.MovesUsed);
    MetricsCollector::SendAppAnalytics(Standard::LevelEnd, {{Standard::Level, result.LevelIndex},
                                                            {"win", reason},
                                                            {"gold", Saturate<int>(result.GoldCollected)},
                                                            {"movesUsed", movesUsed},
                                                            {"autoMovesUsed", Saturate<int>(result.AutoMovesUsed)},
                                                            {"levelIndex", result.LevelIndex},
                                                            {"maxBetMultiplier", result.MaxBetMultiplierUsed},
                                                            {"continues_used", result.ContinuesUsed}});
    MetricsCollector::SendOrvaneAnalytics(LevelEndEventData(reason, movesUsed, result.LevelIndex, result.BoostsUsed));
    CrashReporterCore::SetCustomKey("LevelEvent", "Level Record Done");
}

void OnLevelActionEvent(const GameEvents::LevelActionEvent& action) {
    DebugLogs::Add("METRICS_LEVELACTION", "<ACT> {0}", action);
    // The action serves as the screen name and its data as the screen class, so each distinct
    // action shows up as a screen of its own.
    SendScreenView(action.Action, {{Standard::ScreenClass, action.Data}});
    MetricsCollector::SendOrvaneAnalytics(LevelActionEventData(action.Action, action.Data, action.AdditionalFields));
}

void OnSpecialMinigameEvent(GameEvents::PlayMinigameSpecialEvent kind) {
    // Reuses the level action path, with no additional fields set, so minigame results and starts
    // are logged and sent to both back ends in the same form.
    OnLevelActionEvent({"MinigameResult", EnumName(kind)});
}

void OnMinigameEvent(GameEvents::MinigameEvent kind) {
    OnLevelActionEvent({"MinigameStart", EnumName(kind)});
}

void OnMovesMetricsEvent(const CoinHistoryEntry& entry) {
    DebugLogs::Add("METRICS_MOVES", "<MOVES> {0}", entry);
    MetricsFieldsPassthrough fields;
    // Without an account this leaves the list empty, and the record goes out with the entry's data
    // only.
    GameMetricsCollector::AddGameFields(fields);
    MetricsCollector::SendOrvaneAnalytics(MovesMetricsEventData(entry, fields));
}

void OnBuildingUpgradeEvent(const CasinoDataElement& casino, int buildingIndex, int level) {
    // The casino comes by reference and cannot be null, so an empty key stands for a missing one.
    // Nothing is sent in that case.
    if (casino.Key().empty()) {
        Log::Error("OnBuildingUpgradeEvent: casinoData is null");
        return;
    }
    // The event carries the level reached, while the price is looked up by the level before it:
    // reaching level 3 asks for the cost at level 2.
    const int64_t cost = casino.GetUpgradeCost(buildingIndex, level - 1);
    // The cost key here ends in Coins, whereas the cloud record's ends in Coin. They are separate
    // names, so renaming one does not rename the other.
    SendScreenView("BuildingUpgrade", {{"CasinoName", casino.Key()},
                                       {"CasinoIndex", casino.CasinoIndex},
                                       {"BuildingIndex", buildingIndex},
                                       {"UpgardeCostCoins", cost},
                                       {"Level", level}});
    MetricsCollector::SendOrvaneAnalytics(
        BuildingUpgradeEventData(casino.Key(), casino.CasinoIndex, buildingIndex, cost, level));
}

void OnCardPackOpenedEvent(PackTier tier, const std::vector<std::shared_ptr<CardData>>& cards) {
    DebugLogs::Add("Cards", "OnCardPackOpenedEvent: {0} {1}", tier, cards.size());
    // Ids keep the order of the pack and repeats stay in: cards a, b and a give a,b,a. An empty
    // pack gives an empty text.
    const std::string cardIds = Join(",", Mapped(cards, [](const auto& card) { return card->id; }));
    SendScreenView("CardsPackOpened", {{"CardsPackTier", EnumName(tier)}, {"CardsOpened", cardIds}});
    MetricsCollector::SendOrvaneAnalytics(CardPackOpenedEventData(EnumName(tier), cardIds));
}

void OnCardCollectionCompletedEvent(const CardCollectionElement& collection) {
    SendScreenView("CardCollectionCompleted", {{"CardCollectionName", collection.Key()},
                                               {"CardCollectionIndex", collection.CasinoIndex},
                                               {"CollectionSeasonId", collection.currentSeasonId}});
    MetricsCollector::SendOrvaneAnalytics(
        CardCollectionCompletedEventData(collection.Key(), collection.CasinoIndex, collection.currentSeasonId));
}

/// For an attack by the player or on them; only the first has gold collected.
template <class Record>
void SendAttack(const std::string& screenName, const std::shared_ptr<Record>& attack) {
    AnalyticsParameters parameters{{"SubType", attack->SubType}, {"OpponentId", attack->OpponentId}};
    // Must be decided at compile time, because PlayerAttackedEventData has no GoldCollected member
    // and an ordinary if would not compile for it. Heist and raid attacks both pass the test
    // through their shared base.
    if constexpr (std::derived_from<Record, PlayerAttackEventData>)
        parameters.push_back({"GoldCollected", attack->GoldCollected});
    parameters.push_back({"GoldLostByTarget", attack->GoldLostByTarget});
    parameters.push_back({"PlayerLevel", PlayerAccountData::Instance().GetPlayerLevel()});
    parameters.push_back({"PlayerInitiated", ToString(attack->PlayerInitiated)});
    SendScreenView(screenName, std::move(parameters));
    // The record was built before the hub delivered it, so its balances date from then, while the
    // player level above is read at the moment of sending.
    MetricsCollector::SendOrvaneAnalytics(attack);
}

} // namespace

REGISTER_COMPONENT(GameMetricsCollector);

void GameMetricsCollector::Start() {
    GameEvents& hub = GameEvents::Instance();
    hub.onLevelStartEvent.Add(this, &OnLevelStartedEvent);
    hub.onPostLevelRecordEvent.Add(this, &OnLevelRecordDoneEvent);
    hub.onLevelActionEvent.Add(this, &OnLevelActionEvent);
    hub.onSpecialMinigameEvent.Add(this, &OnSpecialMinigameEvent);
    hub.onMinigameEvent.Add(this, &OnMinigameEvent);
    hub.onMovesMetricsEvent.Add(this, &OnMovesMetricsEvent);
    hub.onBuildingUpgrade.Add(this, &OnBuildingUpgradeEvent);
    hub.onCardPackOpened.Add(this, &OnCardPackOpenedEvent);
    hub.onCardCollectionCompleted.Add(this, &OnCardCollectionCompletedEvent);
    // The four attack events share one template, so the lambdas exist to supply the screen name;
    // the record type is deduced from the pointer.
    hub.onHeistPlayerAttack.Add(this, [](const auto& attack) { SendAttack("HeistPlayerAttack", attack); });
    hub.onRaidPlayerAttack.Add(this, [](const auto& attack) { SendAttack("RaidPlayerAttack", attack); });
    hub.onHeistPlayerAttacked.Add(this, [](const auto& attack) { SendAttack("HeistPlayerAttacked", attack); });
    hub.onRaidPlayerAttacked.Add(this, [](const auto& attack) { SendAttack("RaidPlayerAttacked", attack); });

    // Ignores the event itself. The generic first parameter lets the one lambda serve both hooks,
    // whose event types differ.
    const auto addGameFields = [](const auto&, MetricsFieldsPassthrough& fields) { AddGameFields(fields); };
    MetricsCollector::OnModifyUIEventAnalytics.Add(this, addGameFields);
    MetricsCollector::OnModifyFTUEEventAnalytics.Add(this, addGameFields);
}

void GameMetricsCollector::AddGameFields(MetricsFieldsPassthrough& fields) {
    // Checked first because the values below describe an account; the caller's list is then left
    // exactly as it was.
    if (!PlayerAccountData::Exists())
        return;
    fields.Add("Moves", ReportedBalance("Moves"));
    fields.Add("Coins", ReportedBalance("Coins"));
    fields.Add("levelIndex", sessionCurrentLevelNum);
    fields.Add("LifetimeMoves", VavuzScoreKeeper::GetTotalLifetimeMovesCount());
    fields.Add("LifetimeAutoMoves", VavuzScoreKeeper::GetTotalLifetimeAutoMovesCount());
    // This, the experience and the boost count are the three values that BQYAnalyticsEventData
    // does not include; the other five match it by name.
    fields.Add("LifetimeObjectivesDone", VavuzScoreKeeper::GetTotalLifetimeObjectivesCompletedCount());
    fields.Add("LifetimeXP", ReportedBalance("PlayerCommulativeXP"));
    fields.Add("LifetimeBoosts", VavuzScoreKeeper::GetTotalLifetimeBoostActivationsCount());
}

} // namespace Tarv::BQY
