#pragma once

#include "game/core/global_events.h"
#include "services/cloud/analytics.h"

namespace Tarv {

/// The way into analytics: turns the framework hub's events into events for both back ends.
class MetricsCollector : public SingletonComponent<MetricsCollector> {
public:
    /// Before the components whose start-up it reports.
    static constexpr int ExecutionOrder = -100;

    /// Ties together the currency changes of one grant or action.
    static std::string CreateMetricsBatchID() { return NewGuid(); }

    static void SendOrvaneAnalytics(std::shared_ptr<Services::AnalyticsEvent> event);
    /// `SendOrvaneAnalytics(BoostExplodeEventData("Bomb"))`
    template <std::derived_from<Services::AnalyticsEvent> Record>
    static void SendOrvaneAnalytics(Record record) {
        SendOrvaneAnalytics(std::make_shared<Record>(std::move(record)));
    }
    /// `SendAppAnalytics("boost_explode", {{"boost_type", name}})`; the common parameters go first.
    static void SendAppAnalytics(std::string eventName, Services::AnalyticsParameters parameters = {});
    /// With room for that many more.
    static Services::AnalyticsParameters BuildCoreAppParameters(size_t room = 0);

    /// Listeners add fields of their own, which only the cloud back end gets.
    static inline Event<const GlobalEvents::UIEvent&, MetricsFieldsPassthrough&> OnModifyUIEventAnalytics;
    static inline Event<const GlobalEvents::FTUEEvent&, MetricsFieldsPassthrough&> OnModifyFTUEEventAnalytics;

    void Awake() override;
};

} // namespace Tarv
