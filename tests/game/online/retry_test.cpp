/*
 * Runs the retry handler against calls that fail on demand and reads the outcome from the real
 * clock, from the hub's events and from the performance monitor. Handler and monitor are
 * singletons, so the tests give their services different names to keep policies and metrics apart.
 */
#include "game/core/global_events.h"
#include "game/online/service_performance_monitor.h"
#include "game/online/service_retry_handler.h"
#include "support/services_fixture.h"

using namespace Services;
using namespace Tarv;

namespace {

class Retry : public ServicesFixture {
protected:
    /// When each attempt of a call that always fails began, in whole seconds.
    std::vector<int> AttemptTimes(const std::string& name, ServiceError error, RetryOptions options = {}) {
        std::vector<int> times;
        const double start = Time::Real();
        // The time is stored before the throw, so the vector's size is also the number of
        // attempts. The body has no co_await or co_return, which makes it a plain function: the
        // error leaves the call itself and no Task is ever returned.
        const auto fail = [&]() -> Task<int> {
            // Rounding absorbs small delays, so a wait that took 1.04 seconds counts as 1.
            times.push_back(int(std::lround(Time::Real() - start)));
            throw error;
        };
        EXPECT_EQ(FailureOf(handler.ExecuteWithRetry(name, fail, options)), error.kind);
        return times;
    }

    ServiceRetryHandler& handler = ServiceRetryHandler::Instance();
    ServicePerformanceMonitor& monitor = ServicePerformanceMonitor::Instance();
    const ServiceError timeout{ErrorKind::Timeout, "slow"};
};

} // namespace

TEST_F(Retry, WhatIsRetried) {
    const RetryPolicy policy{.RetryableExceptions = {ErrorKind::Database}};
    // A Web error is judged by its code, not its text: 504 is retried, while 404 is not, although
    // its message mentions 503. An Io error is judged by its text. Sql is not covered by a policy
    // that lists only Database.
    const std::pair<ServiceError, bool> cases[] = {
        {{ErrorKind::Database, ""}, true},
        {{ErrorKind::Sql, ""}, false},
        {{ErrorKind::Web, "", 504}, true},
        {{ErrorKind::Web, "status code 503", 404}, false},
        {{ErrorKind::Io, "failed with status code 429 Too Many"}, true},
        {{ErrorKind::Io, "status code 500"}, false},
        {{ErrorKind::Io, "(status code 503)"}, false},
    };
    for (const auto& [error, retried] : cases)
        EXPECT_EQ(policy.ShouldRetry(error), retried) << EnumName(error.kind) << " " << error.what();
}

TEST_F(Retry, WaitsGrowToTheirCapAlsoWhileTheGameClockStands) {
    // With the scale at 0 game time stands still, so a wait measured in game time would never end.
    Time::SetScale(0);
    // Five attempts with a first wait of 1000 ms that triples up to 5000 ms: the waits are 1, 3, 5
    // (instead of 9) and 5 seconds, which puts the attempts at 0, 1, 4, 9 and 14.
    handler.RegisterServicePolicy("Capped", {5, 1000, 3, 5000, {ErrorKind::Timeout}});
    EXPECT_EQ(AttemptTimes("Capped", timeout), (std::vector{0, 1, 4, 9, 14}));
    // A name without a policy gets three attempts, with waits of 1 and then 2 seconds.
    EXPECT_EQ(AttemptTimes("Unregistered", timeout), (std::vector{0, 1, 3}));
    EXPECT_EQ(
        AttemptTimes("Unregistered", {ErrorKind::Io, ""}, {.shouldRetryOverride = [](auto&) { return true; }}).size(),
        3u);
}

TEST_F(Retry, OnlyAnUnexpectedFinalFailureIsAnnounced) {
    std::vector<std::string> heard;
    GlobalEvents& hub = GlobalEvents::Instance();
    // Both events write to one list, so the last check covers their order as well as their names.
    const auto note = [&](const std::string& name, const auto&) { heard.push_back(name); };
    hub.onInitializationError.Add(Owner::Forever(), note);
    hub.onNetworkConnectivityIssue.Add(Owner::Forever(), note);
    // The exception names Database, yet it also has to cover the Sql error below, and "not found"
    // need only be a part of the message.
    handler.RegisterStandardPolicy("A.B.C", ServiceRetryHandler::RetryPolicyTemplate::DatabaseOperation)
        .AddNonFailureException(ErrorKind::Database, "not found");

    EXPECT_EQ(AttemptTimes("A.B.C", {ErrorKind::Sql, "row not found"}, {.isInitializationService = true}).size(), 1u);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(monitor.GetServiceMetrics("A.B.C")->FailureCount, 0);

    AttemptTimes("A.B.C", {ErrorKind::Io, "connection lost"}, {.isInitializationService = true});
    // The second entry is the service name with its dots turned into underscores and a suffix
    // added.
    EXPECT_EQ(heard, (std::vector<std::string>{"A.B.C", "A_B_C_Failed"}));
}

TEST_F(Retry, TheMonitorSmoothsTimesAndFindsProblems) {
    int issues = 0;
    GlobalEvents::Instance().onServicePerformanceIssue.Add(Owner::Forever(), [&] { ++issues; });
    monitor.RecordMetrics("Fine", 1.2f, true);
    monitor.RecordMetrics("Fine", 0.2f, true);
    // The first sample becomes the average and the next counts for 0.3 of it: 1.2 * 0.7 + 0.2 *
    // 0.3 = 0.9. A plain mean would be 0.7.
    EXPECT_FLOAT_EQ(monitor.GetServiceMetrics("Fine")->AverageResponseTime, 0.9f);

    AttemptTimes("Down", timeout);
    // Three failed attempts of one service raise a single issue.
    EXPECT_EQ(issues, 1);
    EXPECT_EQ(monitor.GetProblemServices().Keys(), std::vector<std::string>{"Down"});
    EXPECT_EQ(monitor.LogAndAnalyzeMetrics(), "Performance issues detected: Down: 3 failures detected");

    monitor.SimulateNetworkIssues(true, 1.7f);
    // The call itself would succeed at once, so the failure can only come from the simulation.
    EXPECT_TRUE(FailureOf(handler.ExecuteWithRetry("Simulated", [] { return Task<>(); })));
    EXPECT_EQ(issues, 1 + 3);
}
