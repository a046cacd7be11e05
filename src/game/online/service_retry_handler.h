#pragma once

#include "game/core/singleton.h"
#include "game/online/retry_policy.h"

namespace Tarv {

struct RetryOptions {
    /// Told the error and the number of failed attempts before each wait.
    std::function<void(const std::exception&, int)> onRetry;
    /// Replaces the policy's decision, but not its limit on attempts.
    std::function<bool(const std::exception&)> shouldRetryOverride;
    /// The call is part of start-up: its final failure is raised as an initialisation error.
    bool isInitializationService = false;
};

/// Runs every cloud call, under the policy registered for its name.
///
///     const Json record = co_await ServiceRetryHandler::Instance().ExecuteWithRetry(
///         "CloudSave.LoadAllAsync", [] { return Services::CloudSave().LoadAll(); });
class ServiceRetryHandler : public Singleton<ServiceRetryHandler> {
public:
    NESTED_ENUM(RetryPolicyTemplate, NetworkService, FileOperation, DatabaseOperation, Custom);

    ServiceRetryHandler();

    static RetryPolicy CreateStandardPolicy(RetryPolicyTemplate policyTemplate);
    /// Both give the stored policy, which can still be changed.
    RetryPolicy& RegisterServicePolicy(const std::string& serviceName, RetryPolicy policy);
    RetryPolicy& RegisterStandardPolicy(const std::string& serviceName, RetryPolicyTemplate policyTemplate);
    const RetryPolicy& GetPolicyForService(const std::string& serviceName) const;
    bool HasPolicyForService(const std::string& serviceName) const { return policies.contains(serviceName); }
    bool IsNonFailureException(const std::string& serviceName, const std::exception& error) const;

    /// `serviceCall` starts one attempt and gives its task. The result is that of the first attempt to succeed, or
    /// the exception of the last.
    template <class Call>
    std::invoke_result_t<Call&> ExecuteWithRetry(std::string serviceName, Call serviceCall, RetryOptions options = {}) {
        std::invoke_result_t<Call&> attempt;
        co_await Execute(serviceName, [&]() -> Task<> { return attempt = serviceCall(); }, options);
        co_return attempt.Result();
    }

    /// For a service that stayed down after its retries: tries it again, one attempt at a time, until an attempt
    /// succeeds (true) or `wanted` turns false before one (false). The waits between attempts grow as the policy's
    /// do, from `RecoveryPolicy`'s first delay to its longest, so that a service that answers again is up within a
    /// few seconds. Failures are noted under "ServiceRetry", never raised or logged as errors.
    Task<bool> KeepTrying(std::string serviceName, std::function<Task<>()> attempt, std::function<bool()> wanted);

    RetryPolicy RecoveryPolicy{.InitialDelayMs = 1000, .BackoffMultiplier = 2, .MaxDelayMs = 4000};

    /// Deprecated: see ServicePerformanceMonitor::SimulateNetworkIssues.
    void ForceFailures(bool enable, float failureRate);

    RetryPolicy DefaultPolicy;

private:
    Task<> Execute(std::string serviceName, std::function<Task<>()> serviceCall, RetryOptions options);

    std::map<std::string, RetryPolicy> policies;
};

} // namespace Tarv
