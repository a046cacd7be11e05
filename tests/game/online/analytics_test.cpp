/*
 * Raises game events and checks what arrives on the app and cloud analytics channels. Events go
 * from the hub to the collector, which passes them to a dispatcher that holds them until OpenSinks
 * is called. The staging layer records what was sent, and Sent reads it back by channel and name.
 * The later tests cover experiments, whose exposures wait for the login as well.
 */
#include "game/account/player_account_data.h"
#include "game/config/core_game_config.h"
#include "game/core/game_events.h"
#include "game/online/analytics_dispatcher.h"
#include "game/online/experiment_config.h"
#include "game/online/experimentation_manager.h"
#include "game/online/game_metrics_collector.h"
#include "game/online/metrics_collector.h"
#include "game/startup/settings.h"
#include "support/services_fixture.h"

using namespace Services;
using namespace Tarv;
using Staging::Channel;

namespace {

class Analytics : public ServicesFixture {
protected:
    Analytics() {
        SceneObject::Create("Metrics")->AddComponent<MetricsCollector>();
        experiments.Start();
    }

    // Events raised before this are held back, so a test chooses by the place of this call whether
    // it builds a backlog.
    static void OpenSinks() {
        AnalyticsDispatcher::SetAppInitialized();
        AnalyticsDispatcher::SetOrvaneServicesInitialized();
    }

    /// The parameters of each such event, oldest first.
    static std::vector<Json> Sent(Channel channel, const std::string& name) {
        std::vector<Json> sent;
        for (const Staging::Activity& activity : Staging::RecentActivity()) {
            if (activity.channel == channel && activity.name == name)
                sent.push_back(activity.details);
        }
        return sent;
    }

    GlobalEvents& hub = GlobalEvents::Instance();
    // Must stand before the manager, which is constructed from it; members are initialised in the
    // order of their declaration.
    GameIntegrationSettings settings;
    ExperimentationManager experiments{settings};
};

} // namespace

TEST_F(Analytics, ABacklogDrainsInOrderTenAFrameUnderTheFinalPlayerId) {
    for (int step = 0; step < 25; ++step)
        hub.onGameLoadStep.Invoke(step, 0);
    // Set after the events were raised, yet each cloud record carries it, so the id is filled in
    // when a record is sent.
    PlayerAccountData::Instance().SetPlayerId("final");
    OpenSinks();
    // The first check comes before a frame has run: opening the sinks sends 10 at once, the next
    // frame makes 20, and the one after sends the last 5.
    for (const size_t expected : {10, 20, 25}) {
        EXPECT_EQ(Sent(Channel::AppAnalytics, "game_load_steps").size(), expected);
        EXPECT_EQ(Sent(Channel::CloudAnalytics, "game_load_steps").size(), expected);
        RunFrames();
    }

    int step = 0;
    for (const Json& record : Sent(Channel::CloudAnalytics, "game_load_steps")) {
        EXPECT_EQ(record["loadingStepIndex"].AsInt(), step++);
        EXPECT_EQ(record["orvanePlayerID"].AsString(), "final");
        // The exact size catches a parameter that is added or lost: 11 on the cloud channel, 9 on
        // the app channel.
        EXPECT_EQ(record.AsObject().size(), 9u + 2);
    }
    EXPECT_EQ(Sent(Channel::AppAnalytics, "game_load_steps").at(0).AsObject().size(), 7u + 2);
}

TEST_F(Analytics, AFailingSinkNeverReachesTheSender) {
    OpenSinks();
    Staging::SetFault("analytics", "error");
    // Calls the collector directly, so an exception from the sink would surface here.
    EXPECT_NO_THROW(MetricsCollector::SendAppAnalytics("lost"));
    EXPECT_FALSE(Staging::WasSent("lost"));
}

TEST_F(Analytics, EachSinkGetsItsOwnShapeOfAnEvent) {
    SceneObject::Create("GameMetrics")->AddComponent<BQY::GameMetricsCollector>();
    RunFrames();
    OpenSinks();
    // Five thousand million does not fit in 32 bits, so the event has to carry the largest 32-bit
    // value and not a wrapped one.
    PlayerAccountData::Instance().wallet.Replace("Coins", 5'000'000'000);

    // The level arrives as text and is remembered: the UI event raised next reports it as the
    // number 12.
    BQY::GameEvents::Instance().onLevelStartEvent.Invoke({"LevelScreen", "12", "Pressed"});
    hub.onUIEvent.Invoke({"Shop", "Hud", "Open"});
    const Json record = Sent(Channel::CloudAnalytics, "UIEvent").at(0);
    EXPECT_EQ(record["levelIndex"].AsInt(), 12);
    EXPECT_EQ(record["Coins"].AsInt(), INT32_MAX);
    EXPECT_FALSE(Sent(Channel::AppAnalytics, "screen_view").at(0).Contains("Coins"));

    hub.onCurrencyEvent.Invoke({"Coins", 5, "Store", "Purchase", 5});
    hub.onCurrencyEvent.Invoke({"Coins", 5, "Board", "Award", 10});
    // The app channel takes one of the two currency events under this name, while the cloud
    // channel takes both.
    EXPECT_EQ(Sent(Channel::AppAnalytics, "currency_award").size(), 1u);
    EXPECT_EQ(Sent(Channel::CloudAnalytics, "CurrencyEvent").size(), 2u);

    hub.onFacebookLogin.Invoke(true);
    // This event carries no parameters at all, not even the ones added to other events.
    EXPECT_TRUE(Sent(Channel::CloudAnalytics, "facebookLogin").at(0).AsObject().empty());
}

TEST_F(Analytics, AnExposureBeforeLoginIsReportedOnlyAfterIt) {
    OpenSinks();
    // With a single variation the result is certain, so 7 can be told apart from the fallback of
    // -1.
    settings.PreLoginExperimentsConfig = R"({"features": {"door": {"rules": [{"variations": [7]}]}}})";
    experiments.InitializePreLoginExperiments();
    EXPECT_EQ(experiments.GetFeatureValue("door", -1), 7);
    EXPECT_EQ(Sent(Channel::CloudAnalytics, "UIEvent").at(0)["ScreenName"].AsString(), "LoginScreen");
    EXPECT_FALSE(Staging::WasSent("experiment_viewed"));

    // Loading the configuration and announcing it releases the exposure that was held back since
    // the value was read.
    CoreGameConfig::LoadInstance();
    hub.onGameConfigsUpdated.Invoke();
    EXPECT_EQ(Sent(Channel::AppAnalytics, "experiment_viewed").at(0)["experiment_id"].AsString(), "door");
}

TEST_F(Analytics, FlagsLoadWithoutAPreLoginPayloadAndYieldToOverridesOfTheirType) {
    OpenSinks();
    // The settings get no pre-login payload in this test, and that must not be reported as an
    // error.
    experiments.InitializePreLoginExperiments();
    CoreGameConfig::LoadInstance();
    experiments.Initialize();
    EXPECT_FALSE(Staging::WasSent("initialization_error"));
    // The 0 comes from the loaded flag; a missing flag would have given the fallback, -1.
    EXPECT_EQ(experiments.GetFeatureValue("exp-m3-level-meta", -1), 0);

    Staging::SetFlag("exp-m3-level-meta", 2);
    const ExperimentTest test{{{"exp-m3-level-meta", true, 2}}};
    EXPECT_TRUE(test.Evaluate(&experiments));
    // The override disagrees with the test's condition in both the toggle and the value.
    experiments.OverrideFeatureToggle("exp-m3-level-meta", false, 3);
    EXPECT_FALSE(test.Evaluate(&experiments));
    EXPECT_EQ(experiments.GetFeatureValue("exp-m3-level-meta", -1), 3);
    // The override was given as an integer, so a read as a string still gets the flag's own 2.
    EXPECT_EQ(experiments.GetFeatureValue<std::string>("exp-m3-level-meta", ""), "2");
}
