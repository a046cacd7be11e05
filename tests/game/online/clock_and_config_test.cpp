/*
 * Checks the online services that supply time and settings: the server clock, the connection probe
 * and the remote configuration. Time comes from a clock the test moves by hand, and failures and
 * remote values are planted in the staging layer. The probe links the two halves, since a
 * successful one also sets the server time.
 */
#include "game/config/core_game_config.h"
#include "game/config/core_strings.h"
#include "game/core/global_events.h"
#include "game/online/network_utils.h"
#include "game/online/remote_config.h"
#include "game/online/server_time.h"
#include "game/store/surveys.h"
#include "support/services_fixture.h"

using namespace Services;
using namespace Tarv;

using Online = ServicesFixture;

TEST_F(Online, TheServerClockMovesOnlyOnTicksAndDoesNotDrift) {
    ServerTime& time = ServerTime::Instance();
    time.InitializeSessionTime(500);
    clock.Advance(9);
    time.Update();
    // Nine seconds are not enough for a tick, so the session time has not moved.
    EXPECT_EQ(time.GetTotalSessionTimeSeconds(), 500);

    const DateTime noon(2030, 1, 1, 12, 0, 0, DateTimeKind::Utc);
    time.SetServerTime(noon);
    // 3600 steps of 1/60 second make one minute. The small tolerance below would expose rounding
    // errors that add up.
    for (int tick = 0; tick < 3600; ++tick) {
        clock.Advance(1.0 / 60);
        time.Update();
    }
    // No Update follows, so these five seconds must not show in the server time.
    clock.Advance(5);
    EXPECT_EQ(time.GetServerTime(), noon.AddMinutes(1));
    EXPECT_NEAR(time.GetTotalSessionTimeSeconds(), 560, 1e-6);

    time.CheatAddTime(3600);
    // Setting the time again keeps the added hour: noon is read back as 13:00.
    time.SetServerTime(noon);
    EXPECT_EQ(time.GetServerTimeUTC(), noon.AddHours(1));
}

TEST_F(Online, TheProbeRatesTheConnectionAndTakesTheServersDate) {
    const std::tuple<const char*, const char*, const char*> cases[] = {{"network", "error", "No connection"},
                                                                       {"http", "error", "Connected: Poor"},
                                                                       {"http", "timeout", "Connected: Poor"}};
    for (const auto& [service, mode, rating] : cases) {
        int actions = 0;
        // Cleared so that a rating left by the round before cannot satisfy the check.
        NetworkUtils::LastNetworkStrength.clear();
        Staging::SetFault(service, mode);
        EXPECT_FALSE(Await(NetworkUtils::Instance().StartNetworkTestAsync([&] { ++actions; })));
        EXPECT_EQ(NetworkUtils::LastNetworkStrength, rating);
        // The callback runs once even though the probe failed, so a caller waiting on it is not
        // left hanging.
        EXPECT_EQ(actions, 1);
        Staging::SetFault(service, "off");
    }
    // None of the failed probes may have set the clock.
    EXPECT_FALSE(ServerTime::Instance().HasServerTime());

    // A local offset of two hours would shift the result by 7200 seconds if local time were mixed
    // with UTC. The expected difference is exactly one day, 86400 seconds.
    DateTime::SetLocalOffset(TimeSpan::FromHours(2));
    Staging::SetServerClockOffset(TimeSpan::FromDays(1));
    EXPECT_TRUE(Await(NetworkUtils::Instance().StartNetworkTestAsyncWithMonitoring()));
    EXPECT_NEAR((ServerTime::Instance().GetServerTimeUTC() - Clock::UtcNow()).TotalSeconds(), 86400, 1);
}

TEST_F(Online, RemoteValuesComeIntoForcePastAMalformedOne) {
    const Ref<CoreGameConfig> config = CoreGameConfig::LoadInstance();
    // Plain text stands where a section is expected. The two valid settings come in with the same
    // fetch and must still be applied.
    Staging::SetRemoteSetting(config->Experiments.RemoteConfigKey, "not a section");
    Staging::SetRemoteSetting("surveys", Json::Parse(R"({"Surveys": [{"surveyId": "nps", "questions": []}]})"));
    Staging::SetRemoteSetting(config->CoreStrings.RemoteConfigKey, Json::Object{{"DefaultAccountName", "Remote"}});
    Await(RemoteConfig::Instance().FetchRemoteConfigAuthenticated());

    EXPECT_FALSE(config->Experiments.HasRemote());
    EXPECT_EQ(SurveyScheduler::Instance()._activeSurveys.at(0).surveyId, "nps");
    EXPECT_EQ(config->CoreStrings.Current()->DefaultAccountName, "Remote");
}
