#pragma once

#include "game/core/singleton.h"

namespace Tarv {

/// How one service has fared in this process. Times are in seconds, and of successful calls only.
class ServiceMetrics {
public:
    /// The last error's message, cut to what analytics takes.
    std::string ShortErrorMessage() const;

    std::string ServiceName;
    float AverageResponseTime = 0; ///< Smoothed towards the latest calls.
    float MaxResponseTime = 0;
    int CallCount = 0; ///< Each retry counts.
    int SlowCallCount = 0;
    int FailureCount = 0;
    DateTime LastCallTime;
    std::string LastErrorMessage;
    std::string LastErrorType;
};

/// Times every attempt of every cloud call. For debugging it can also slow them down and make them fail.
class ServicePerformanceMonitor : public Singleton<ServicePerformanceMonitor> {
public:
    using ServiceMetrics = Tarv::ServiceMetrics;
    using MetricsByService = OrderedMap<std::string, ServiceMetrics>;
    using ServiceCall = std::function<Task<>()>;
    using ErrorTest = std::function<bool(const std::exception&)>;

    /// Runs one attempt. An expected failure is passed on, but counts as a success.
    Task<> MonitorServiceCall(std::string serviceName, ServiceCall serviceCall, ErrorTest isNonFailureException);
    /// Only times the call: nothing is simulated and no issue is raised.
    Task<> MonitorServiceCall(std::string serviceName, ServiceCall serviceCall);
    void RecordMetrics(const std::string& serviceName, float responseTimeSeconds, bool succeeded,
                       const std::string& errorMessage = "", const std::string& errorType = "");

    /// Null for a service that was never called.
    const ServiceMetrics* GetServiceMetrics(const std::string& serviceName) const;
    MetricsByService GetAllMetrics() const { return services; }
    MetricsByService GetProblemServices() const;
    void LogAllMetrics() const;
    /// Gives the summary that it logs.
    std::string LogAndAnalyzeMetrics() const;

    void SimulateNetworkIssues(bool enable, float rate = 0.25f);
    void SetSimulatedLatency(int milliseconds);
    bool IsSimulationEnabled() const { return simulateNetworkIssues; }
    float GetFailureRate() const { return failureRate; }
    int GetSimulatedLatency() const { return simulatedLatency; }

    float SlowCallThresholdSeconds = 5;
    bool LogSlowCalls = true;

private:
    ServiceMetrics& CountCall(const std::string& serviceName);
    /// Whether the call is to be logged as slow.
    bool RecordSuccess(ServiceMetrics& metrics, float seconds) const;
    void RecordSuccessfulAttempt(ServiceMetrics& metrics, double startTime) const;

    MetricsByService services;
    bool simulateNetworkIssues = false;
    float failureRate = 0.25f;
    int simulatedLatency = 0; ///< Milliseconds.
};

} // namespace Tarv
