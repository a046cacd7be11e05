/*
 * Times service calls and keeps one record per service name, from which it derives warnings,
 * problem lists and a summary. Both MonitorServiceCall overloads count through CountCall and
 * RecordSuccess, so averages and slow calls follow the same rules, and both pass the call's
 * exception on. The one with an error test counts a call before it runs, can simulate latency and
 * failures, and raises onServicePerformanceIssue; the other records a call once it has ended.
 */
#include "game/online/service_performance_monitor.h"

#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "services/errors.h"

namespace Tarv {
namespace {

using namespace Services;

constexpr float LatestCallWeight = 0.3f;
constexpr int FailuresTolerated = 2;
/// The share of failed, or of slow, calls above which a service is a problem.
constexpr float ProblemShare = 0.3f;
constexpr float NotableSlowPercent = 50;
constexpr int ReportedErrorLength = 100;

/// In whole milliseconds.
float SecondsSince(double startTime) {
    // Rounded down, so 1.2345 s becomes 1.234 and a call shorter than a millisecond counts as 0.
    return std::floor((Time::Real() - startTime) * 1000) / 1000;
}

float ShareOfCalls(int count, const ServiceMetrics& metrics) {
    // The cast keeps this from being an integer division. CountCall creates a record and counts
    // its first call together, so the divisor is at least 1.
    return float(count) / metrics.CallCount;
}

// Does not count the call itself; CountCall has done that by now.
void RecordFailure(ServiceMetrics& metrics, const std::exception& error) {
    ++metrics.FailureCount;
    metrics.LastErrorMessage = error.what();
    metrics.LastErrorType = EnumName(KindOf(error));
}

void RaiseIssue(const ServiceMetrics& metrics) {
    GlobalEvents::Instance().onServicePerformanceIssue.Invoke(metrics.ServiceName, metrics);
}

[[noreturn]] void ThrowRandomNetworkError() {
    switch (Random::Range(0, 4)) {
    case 0: throw ServiceError(ErrorKind::Timeout, "Simulated timeout");
    case 1: throw WebError("Simulated connection reset", TransportStatus::ConnectionClosed);
    case 2: throw WebError("Simulated DNS failure", TransportStatus::NameResolutionFailure);
    // Takes every remaining value, so the function cannot return, as its attribute promises.
    default: throw ServiceError(ErrorKind::HttpRequest, "Simulated server error (status code 503)");
    }
}

[[noreturn]] void SimulateFailure(ServiceMetrics& metrics) {
    Log::Info("[NETWORK SIMULATOR] Forcing failure for service: {0}", metrics.ServiceName);
    // The error is thrown and caught here so that it can be recorded like a real one, then passed
    // on. The issue is raised at once, without the tolerance that real failures get.
    try {
        ThrowRandomNetworkError();
    } catch (const ServiceError& error) {
        RecordFailure(metrics, error);
        Log::Warning("Simulated failure for {0}: {1}", metrics.ServiceName, error);
        RaiseIssue(metrics);
        throw;
    }
}

} // namespace

std::string ServiceMetrics::ShortErrorMessage() const {
    // Measured with the UTF-8 helpers, so a cut does not split a character. A text of 100
    // characters stays whole; one of 101 becomes its first 100 and three dots.
    const bool fits = Utf8Length(LastErrorMessage) <= ReportedErrorLength;
    return fits ? LastErrorMessage : Utf8Prefix(LastErrorMessage, ReportedErrorLength) + "...";
}

Task<> ServicePerformanceMonitor::MonitorServiceCall(std::string serviceName, ServiceCall serviceCall,
                                                     ErrorTest isNonFailureException) {
    // This reference is used again after the awaits below, so the container must keep its entries
    // in place while other calls add theirs.
    ServiceMetrics& metrics = CountCall(serviceName);
    // Taken before the simulated latency, which therefore counts as response time and can make a
    // call slow.
    const double startTime = Time::Real();
    if (simulatedLatency > 0)
        co_await RealSeconds(simulatedLatency / 1000.0);
    // A rate of 1 fails every call without relying on the random value staying below 1. The throw
    // happens outside the try block, so the failure is not recorded a second time there.
    if (simulateNetworkIssues && (failureRate >= 1 || Random::Value() < failureRate))
        SimulateFailure(metrics);

    try {
        co_await serviceCall();
    } catch (const std::exception& error) {
        // An expected error enters the statistics as a success with its response time, but the
        // caller still receives it.
        if (isNonFailureException && isNonFailureException(error)) {
            Log::Info("Non-failure exception in {0}: {1}", serviceName, error);
            RecordSuccessfulAttempt(metrics, startTime);
        } else {
            RecordFailure(metrics, error);
            // The third failure is the first that can raise an issue, and the share must be
            // exceeded too: 3 failures in 9 calls do so, 3 in 12 do not.
            if (metrics.FailureCount > FailuresTolerated && ShareOfCalls(metrics.FailureCount, metrics) > ProblemShare)
                RaiseIssue(metrics);
        }
        throw;
    }
    RecordSuccessfulAttempt(metrics, startTime);
}

Task<> ServicePerformanceMonitor::MonitorServiceCall(std::string serviceName, ServiceCall serviceCall) {
    const double startTime = Time::Real();
    try {
        co_await serviceCall();
    } catch (const std::exception& error) {
        // The call is counted only now, so one still running does not show in the metrics. The
        // time is measured before any bookkeeping.
        RecordMetrics(serviceName, SecondsSince(startTime), false, error.what(), EnumName(KindOf(error)));
        throw;
    }
    RecordMetrics(serviceName, SecondsSince(startTime), true);
}

void ServicePerformanceMonitor::RecordMetrics(const std::string& serviceName, float responseTimeSeconds, bool succeeded,
                                              const std::string& errorMessage, const std::string& errorType) {
    ServiceMetrics& metrics = CountCall(serviceName);
    if (succeeded) {
        if (RecordSuccess(metrics, responseTimeSeconds))
            DebugLogs::Add("Startup", "[Warning] Slow service call: {0} took {1:F2}s", serviceName,
                           responseTimeSeconds);
        return;
    }
    ++metrics.FailureCount;
    // A failure without a message is still counted, but the last error's text and type stay as
    // they were, as a pair.
    if (!errorMessage.empty()) {
        metrics.LastErrorMessage = errorMessage;
        metrics.LastErrorType = errorType.empty() ? "Unknown" : errorType;
    }
}

ServiceMetrics& ServicePerformanceMonitor::CountCall(const std::string& serviceName) {
    ServiceMetrics& metrics = services[serviceName];
    metrics.ServiceName = serviceName;
    metrics.LastCallTime = Clock::LocalNow();
    ++metrics.CallCount;
    return metrics;
}

bool ServicePerformanceMonitor::RecordSuccess(ServiceMetrics& metrics, float seconds) const {
    float& average = metrics.AverageResponseTime;
    // An average of 0 means that there is no sample yet, so the first time is taken whole instead
    // of being pulled towards 0. After that the latest call weighs 0.3: an average of 1 s followed
    // by a 2 s call gives 0.6 + 0.7 = 1.3 s.
    average = average == 0 ? seconds : LatestCallWeight * seconds + (1 - LatestCallWeight) * average;
    metrics.MaxResponseTime = std::max(metrics.MaxResponseTime, seconds);
    if (seconds <= SlowCallThresholdSeconds)
        return false;
    // Slow calls are counted even when logging is off; the result only tells the caller whether to
    // write a warning.
    ++metrics.SlowCallCount;
    return LogSlowCalls;
}

void ServicePerformanceMonitor::RecordSuccessfulAttempt(ServiceMetrics& metrics, double startTime) const {
    const float seconds = SecondsSince(startTime);
    if (RecordSuccess(metrics, seconds))
        Log::Warning("Slow service call: {0} took {1:F2}s", metrics.ServiceName, seconds);
}

const ServiceMetrics* ServicePerformanceMonitor::GetServiceMetrics(const std::string& serviceName) const {
    return services.TryGet(serviceName);
}

// Stricter than the event: a single failure is enough here. The result holds copies, so later
// calls do not change it.
ServicePerformanceMonitor::MetricsByService ServicePerformanceMonitor::GetProblemServices() const {
    MetricsByService problems;
    for (const auto& [name, metrics] : services) {
        if (metrics.FailureCount > 0 || ShareOfCalls(metrics.SlowCallCount, metrics) > ProblemShare ||
            metrics.AverageResponseTime > SlowCallThresholdSeconds)
            problems[name] = metrics;
    }
    return problems;
}

void ServicePerformanceMonitor::LogAllMetrics() const {
    for (const auto& [name, metrics] : services) {
        DebugLogs::Add("Startup", "Service: {0} - Avg: {1:F2}s, Max: {2:F2}s, Calls: {3}, Slow: {4}, Failures: {5}",
                       name, metrics.AverageResponseTime, metrics.MaxResponseTime, metrics.CallCount,
                       metrics.SlowCallCount, metrics.FailureCount);
    }
}

std::string ServicePerformanceMonitor::LogAndAnalyzeMetrics() const {
    LogAllMetrics();
    std::vector<std::string> issues;
    // The three tests are independent, so one service can add up to three entries.
    for (const auto& [name, metrics] : services) {
        if (metrics.FailureCount > 0)
            issues.push_back(Format("{0}: {1} failures detected", name, metrics.FailureCount));
        // Turned into a percentage to match its limit: 3 slow calls in 5 give 60, which is above
        // 50.
        const float slowPercent = ShareOfCalls(metrics.SlowCallCount, metrics) * 100;
        if (slowPercent > NotableSlowPercent)
            issues.push_back(
                Format("{0}: {1:F1}% of calls were slow (>{2}s)", name, slowPercent, SlowCallThresholdSeconds));
        // Half the slow limit, so a service is mentioned before its average counts as slow: with a
        // limit of 2 s, from just above 1 s.
        if (metrics.AverageResponseTime > SlowCallThresholdSeconds / 2)
            issues.push_back(
                Format("{0}: Average response time ({1:F2}s) is concerning", name, metrics.AverageResponseTime));
    }

    const std::string summary = issues.empty() ? "All services performing within expected parameters"
                                               : "Performance issues detected: " + Join(", ", issues);
    DebugLogs::Add("Performance", summary);
    return summary;
}

void ServicePerformanceMonitor::SimulateNetworkIssues(bool enable, float rate) {
    simulateNetworkIssues = enable;
    // A rate of 1.5 becomes 1, and a negative one becomes 0, which fails no call. The rate is
    // stored even when the simulation is being disabled.
    failureRate = std::clamp(rate, 0.0f, 1.0f);
    Log::Info("Network simulation: {0} with failure rate {1:P0}", enable ? "enabled" : "disabled", failureRate);
}

void ServicePerformanceMonitor::SetSimulatedLatency(int milliseconds) {
    // A negative value becomes 0, which turns the delay off. The latency applies whether or not
    // failures are being simulated.
    simulatedLatency = std::max(milliseconds, 0);
    Log::Info("Network simulation: Latency set to {0}ms", simulatedLatency);
}

} // namespace Tarv
