/*
 * Runs a service call in attempts until one succeeds or its policy gives up, with the policies
 * kept in a table by service name. Execute copies the policy into a RetriedCall, which counts the
 * failures, decides on another attempt and announces the outcome. The attempts go through
 * ServicePerformanceMonitor, which times them. An expected exception goes straight to the caller,
 * without retry or announcement. KeepTrying is a separate loop for a service that stays down: it
 * takes its waits from RecoveryPolicy and has no limit on attempts.
 */
#include "game/online/service_retry_handler.h"

#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "game/online/service_performance_monitor.h"

namespace Tarv {
namespace {

// Shared by the default policy and the NetworkService template, so a kind added here reaches both.
const std::set NetworkFailures{ErrorKind::Timeout, ErrorKind::HttpRequest, ErrorKind::Web, ErrorKind::Socket};

/// One call on its way through its attempts.
struct RetriedCall {
    // MaxRetries counts attempts, the first one included: with 2, the first failure passes (1 < 2)
    // and the second is final, so the service is called twice at most.
    bool MayRetry(const std::exception& error) const {
        if (failedAttempts >= policy.MaxRetries)
            return false;
        return options.shouldRetryOverride ? options.shouldRetryOverride(error) : policy.ShouldRetry(error);
    }

    // Expects `failedAttempts` to include the failure just caught, so that the delay in the line
    // is the one Execute then waits. An exception from `onRetry` ends the whole call, as it is
    // thrown inside Execute's catch block.
    void AnnounceRetry(const std::exception& error) const {
        const std::string line = Format("Retrying service {0} (attempt {1}/{2}) after {3}ms: {4}", name, failedAttempts,
                                        policy.MaxRetries, policy.DelayMsAfter(failedAttempts), error);
        DebugLogs::Add("ServiceRetry", line);
        if (options.isInitializationService)
            DebugLogs::Add("Startup", line);
        if (options.onRetry)
            options.onRetry(error, failedAttempts);
    }

    void AnnounceFailure(const std::exception& error) const {
        DebugLogs::Add("ServiceRetry", "Service {0} failed after {1} attempts: {2}", name, failedAttempts, error);
        if (options.isInitializationService)
            DebugLogs::Add("Startup", "Initialization service {0} failed: {1}", name, error);
        if (policy.IsConnectivityIssue(error))
            GlobalEvents::Instance().onNetworkConnectivityIssue.Invoke(name, error.what());
        // The dots are replaced for the event's name: "CloudSave.LoadAllAsync" is raised as
        // "CloudSave_LoadAllAsync_Failed".
        if (options.isInitializationService)
            GlobalEvents::Instance().onInitializationError.Invoke(Replace(name, ".", "_") + "_Failed", error.what());
    }

    std::string name;
    RetryPolicy policy;
    RetryOptions options;
    int failedAttempts = 0;
};

} // namespace

ServiceRetryHandler::ServiceRetryHandler() : DefaultPolicy{.RetryableExceptions = NetworkFailures} {}

RetryPolicy ServiceRetryHandler::CreateStandardPolicy(RetryPolicyTemplate policyTemplate) {
    using enum ErrorKind;
    // Attempts, first delay, its growth, longest delay, what is retried.
    switch (policyTemplate) {
    case RetryPolicyTemplate::NetworkService: return {2, 3000, 1.5f, 10000, NetworkFailures};
    case RetryPolicyTemplate::FileOperation: return {2, 1000, 1.5f, 5000, {Io, UnauthorizedAccess, Timeout, Web}};
    case RetryPolicyTemplate::DatabaseOperation: return {3, 500, 2, 5000, {Timeout, Sql, Database}};
    // Custom lands here. With one attempt the first failure is final, whatever the empty list
    // means, until the stored policy is changed.
    default: return {1, 1000, 1, 1000, {}};
    }
}

// A second registration under the same name overwrites the first. The reference stays valid while
// other services are registered, as std::map doesn't move its elements.
RetryPolicy& ServiceRetryHandler::RegisterServicePolicy(const std::string& serviceName, RetryPolicy policy) {
    return policies[serviceName] = std::move(policy);
}

RetryPolicy& ServiceRetryHandler::RegisterStandardPolicy(const std::string& serviceName,
                                                         RetryPolicyTemplate policyTemplate) {
    return RegisterServicePolicy(serviceName, CreateStandardPolicy(policyTemplate));
}

const RetryPolicy& ServiceRetryHandler::GetPolicyForService(const std::string& serviceName) const {
    const auto found = policies.find(serviceName);
    return found == policies.end() ? DefaultPolicy : found->second;
}

bool ServiceRetryHandler::IsNonFailureException(const std::string& serviceName, const std::exception& error) const {
    return GetPolicyForService(serviceName).IsNonFailureException(error);
}

void ServiceRetryHandler::ForceFailures(bool, float) {
    Log::Warning("ForceFailures has been moved to another class. This method is deprecated.");
}

Task<> ServiceRetryHandler::Execute(std::string serviceName, std::function<Task<>()> serviceCall,
                                    RetryOptions options) {
    // The policy is copied, so a change to the stored one during the waits doesn't affect a call
    // that is already running.
    RetriedCall call{serviceName, GetPolicyForService(serviceName), std::move(options)};
    const auto isExpected = [&](const std::exception& error) { return call.policy.IsNonFailureException(error); };
    DebugLogs::Add("Startup", "<> Service Start: {0}", serviceName);

    for (;;) {
        try {
            co_await ServicePerformanceMonitor::Instance().MonitorServiceCall(serviceName, serviceCall, isExpected);
            DebugLogs::Add("Startup", "<> Service Complete: {0}", serviceName);
            co_return;
        } catch (const std::exception& error) {
            ++call.failedAttempts;
            if (isExpected(error)) {
                Log::Info("Service {0} returned expected exception: {1}", serviceName, error);
                throw;
            }
            if (!call.MayRetry(error)) {
                call.AnnounceFailure(error);
                throw;
            }
            call.AnnounceRetry(error);
        }
        // Waited outside the handler because C++ forbids co_await in a catch block.
        co_await RealSeconds(call.policy.DelayMsAfter(call.failedAttempts) / 1000.0);
    }
}

Task<bool> ServiceRetryHandler::KeepTrying(std::string serviceName, std::function<Task<>()> attempt,
                                           std::function<bool()> wanted) {
    // `failed` starts at 1 because the service has already failed before this is called; the first
    // wait therefore comes before the first attempt.
    for (int failed = 1;; ++failed) {
        const int delayMs = RecoveryPolicy.DelayMsAfter(failed);
        DebugLogs::Add("ServiceRetry", "Service {0} is down, trying again in {1}ms", serviceName, delayMs);
        co_await RealSeconds(delayMs / 1000.0);
        // Asked after the wait, so that a caller who lost interest meanwhile causes no further
        // attempt.
        if (!wanted())
            co_return false;
        std::string failure;
        try {
            co_await ServicePerformanceMonitor::Instance().MonitorServiceCall(serviceName, attempt);
            DebugLogs::Add("ServiceRetry", "Service {0} is up again after {1} more attempts", serviceName, failed);
            co_return true;
        } catch (const std::exception& error) {
            failure = error.what();
        }
        DebugLogs::Add("ServiceRetry", "Service {0} is still down: {1}", serviceName, failure);
    }
}

} // namespace Tarv
